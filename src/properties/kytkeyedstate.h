#pragma once

#include "base/kytimerange.h"
#include "base/kyundostack.h"
#include "elements/kyscene.h"
#include "properties/kyproperty.h"
#include "properties/kytsnapshot.h"

// What every property with a value of its own keeps for undo: the recording flag and the edit
// that beginEdit opens, an Item made from the property (with getProperty(), and
// differsFromProperty() telling whether the property moved away from it). It also reports
// changes the way keyed properties do.
template <class Property, class Item>
class KyTKeyedState
{
public:
    KyTKeyedState() = default;
    ~KyTKeyedState() { delete m_pending; }
    KyTKeyedState(const KyTKeyedState&) = delete;
    KyTKeyedState& operator=(const KyTKeyedState&) = delete;

    bool isRecording() const { return m_recording; }
    // Changes push their own items only while no edit is open and the stack takes items.
    bool canRecord() const { return m_recording && kyUndoStack && kyUndoStack->canPushItems(); }
    void pushSnapshot(Property* prop)
    {
        if (canRecord())
            kyTPushSnapshot<Item>(prop);
    }

    // One edit records the state before it once; a nested beginEdit keeps the first.
    void beginEdit(Property* prop)
    {
        if (m_pending)
            return;
        m_recording = false;
        m_pending = kyPropertyNew<Item>(prop);
    }
    // Pushes the edit when it changed anything.
    void finishEdit()
    {
        m_recording = true;
        Item* pending = takePending();
        if (!pending)
            return;
        if (kyUndoStack && kyUndoStack->canPushItems() && pending->differsFromProperty())
            kyUndoStack->push(pending);
        else
            delete pending;
    }
    // Puts back the state from before the edit.
    void cancelEdit()
    {
        m_recording = true;
        Item* pending = takePending();
        if (!pending)
            return;
        pending->undo();
        delete pending;
    }

    // valueChanged over range, then currentValueChanged when the scene's time lies inside it.
    static void emitChangedRange(KyProperty* prop, const KyTimeRange& range)
    {
        emit prop->valueChanged(range);
        const KyTime now = kyScene ? kyScene->getTime() : 0;
        if (range.start <= now && now <= range.end)
            emit prop->currentValueChanged();
    }
    static void emitWholeChange(KyProperty* prop)
    {
        emit prop->valueChanged(KyTimeRange::wholeTimeLine());
        emit prop->currentValueChanged();
    }

private:
    Item* takePending()
    {
        Item* pending = m_pending;
        m_pending = nullptr;
        return pending;
    }

    bool m_recording = true;
    // Owned until finishEdit pushes it or the edit ends without a change.
    Item* m_pending = nullptr;
};
