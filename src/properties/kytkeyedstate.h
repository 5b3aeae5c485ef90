#pragma once

#include "base/kyerrorcodes.h"
#include "base/kytimerange.h"
#include "base/kyundostack.h"
#include "elements/kyscene.h"
#include "fileio/kyinfile.h"
#include "properties/kyproperty.h"
#include "properties/kytkeys.h"
#include "properties/kytsnapshot.h"

#include <QtCore/QMessageLogger>

// What every property with a value of its own keeps for undo: the recording flag and the edit
// that beginEdit opens, an Item made from the property (with getProperty(), and
// differsFromProperty() telling whether the property moved away from it). It also reports
// changes the way keyed properties do, and keeps what a damaged key section leaves for
// finishLoad to report.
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

    // Reading: a read starts without damage; finishLoad reports the base's error first, else the
    // damage a key section left.
    void startLoad() { m_loadError = 0; }
    void failLoad(unsigned int error) { m_loadError = error; }
    unsigned int finishLoad(unsigned int result)
    {
        if (result == 0)
            result = m_loadError;
        m_loadError = 0;
        return result;
    }
    // Reads the count that opens a key section. A count that cannot be read leaves everything as
    // it was; otherwise each of cleared is emptied for the keys that follow, and a negative count
    // is damage. True when keys follow.
    template <class... Cleared>
    bool startKeyRead(KyInFile* file, int& count, Cleared&... cleared)
    {
        count = 0;
        if (const unsigned int result = file->readInt(count)) {
            m_loadError = result;
            return false;
        }
        (cleared.clear(), ...);
        if (count < 0) {
            m_loadError = KY_FILE_FORMAT_INVALID;
            return false;
        }
        return true;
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
    unsigned int m_loadError = 0;
};

// One misuse message of a key slot, with the level its class reports it at.
struct KyTKeyMessage
{
    QtMsgType type;
    const char* text;

    void report() const
    {
        if (type == QtDebugMsg)
            QMessageLogger().debug("%s", text);
        else
            QMessageLogger().warning("%s", text);
    }
};

// How one keyed property class answers in its key slots where the classes differ: its own misuse
// messages, and two rules.
struct KyTKeyRules
{
    KyTKeyMessage keyTime;
    KyTKeyMessage keySelected;
    KyTKeyMessage selectKey;
    KyTKeyMessage deleteIndex;
    KyTKeyMessage deleteRange;
    // The key range and the selected range are the whole time line while the property cannot
    // animate.
    bool rangesNeedAnimation;
    // deleteKeys over every key deletes them all before the indices are checked, so that an empty
    // property answers deleteKeys(0, -1) without a message.
    bool wholeRunFirst;
};

// The key, selection, deletion and editing slots of a keyed property over its own keys and keyed
// state. A slave hands each to the master it answers from (master, null for a property that is
// never a slave), whatever the master's class.
template <class Property, class Array, class State>
class KyTKeySlots
{
public:
    KyTKeySlots(const Property* prop, KyProperty* master, Array& keys, State& state, const KyTKeyRules& rules)
        : m_prop(const_cast<Property*>(prop))
        , m_master(master)
        , m_keys(keys)
        , m_state(state)
        , m_rules(rules)
    {
    }

    int getNumKeys() const { return m_master ? m_master->getNumKeys() : m_keys.count(); }

    KyTime getKeyTime(int i) const
    {
        if (m_master)
            return m_master->getKeyTime(i);
        if (!isIndex(i, m_rules.keyTime))
            return 0;
        return m_keys.getValues()[i].time;
    }

    bool isKey(KyTime tm, int& index) const
    {
        return m_master ? m_master->isKey(tm, index) : m_keys.findKey(tm, index);
    }

    int getKeyIndexRange(const KyTimeRange& range, int& start) const
    {
        return m_master ? m_master->getKeyIndexRange(range, start) : m_keys.getIndexRange(range, start);
    }

    KyTimeRange getKeyRange() const
    {
        if (m_master)
            return m_master->getKeyRange();
        const int n = m_keys.count();
        if (n == 0 || !keysCount())
            return KyTimeRange::wholeTimeLine();
        return KyTimeRange(m_keys.getValues()[0].time, m_keys.getValues()[n - 1].time);
    }

    KyTimeRange getSelectedKeyRange() const
    {
        if (m_master)
            return m_master->getSelectedKeyRange();
        if (!keysCount())
            return KyTimeRange::wholeTimeLine();
        return kyTKeySelectedRange(m_keys.getValues(), m_keys.count());
    }

    int getNumSelectedKeys() const
    {
        return m_master ? m_master->getNumSelectedKeys() : kyTKeyNumSelected(m_keys.getValues(), m_keys.count());
    }

    bool isKeySelected(int i) const
    {
        if (m_master)
            return m_master->isKeySelected(i);
        return isIndex(i, m_rules.keySelected) && m_keys.getValues()[i].isSelected();
    }

    void selectKey(int i, bool onOff)
    {
        if (m_master) {
            m_master->selectKey(i, onOff);
            return;
        }
        if (isIndex(i, m_rules.selectKey) && kyTKeySelect(m_keys.getValuesUnlocked(), i, 1, onOff) > 0)
            emit m_prop->keySelectionChanged(KyTimeRange::wholeTimeLine());
    }

    int selectKeys(const KyTimeRange& range, bool onOff)
    {
        if (m_master)
            return m_master->selectKeys(range, onOff);
        int start = 0;
        const int n = m_keys.getIndexRange(range, start);
        if (n <= 0)
            return 0;
        const int changed = kyTKeySelect(m_keys.getValuesUnlocked(), start, n, onOff);
        emit m_prop->keySelectionChanged(range);
        return changed;
    }

    int selectAllKeys(bool onOff)
    {
        if (m_master)
            return m_master->selectAllKeys(onOff);
        const int changed = kyTKeySelect(m_keys.getValuesUnlocked(), 0, m_keys.count(), onOff);
        emit m_prop->keySelectionChanged(KyTimeRange::wholeTimeLine());
        return changed;
    }

    int deleteKeys(int first, int last)
    {
        if (m_master)
            return m_master->deleteKeys(first, last);
        if (m_prop->isLocked())
            return 0;
        const int n = m_keys.count();
        const bool whole = first == 0 && last == n - 1;
        if (!(whole && m_rules.wholeRunFirst)) {
            if (first < 0 || first >= n || last < 0 || last >= n) {
                m_rules.deleteIndex.report();
                return 0;
            }
            if (last < first) {
                m_rules.deleteRange.report();
                return 0;
            }
        }
        if (whole) {
            deleteAllKeys();
            return n;
        }
        const KyTimeRange range = kyTKeyRunRange(m_keys.getValues(), n, first, last);
        m_state.pushSnapshot(m_prop);
        m_keys.removeByIndex(first, last - first + 1);
        m_state.emitChangedRange(m_prop, range);
        return last - first + 1;
    }

    int deleteSelectedKeys()
    {
        if (m_master)
            return m_master->deleteSelectedKeys();
        if (m_prop->isLocked())
            return 0;
        m_state.pushSnapshot(m_prop);
        KyTimeRange range;
        const int removed = kyTKeyDeleteSelected(m_keys, range);
        if (range.start <= range.end)
            m_state.emitChangedRange(m_prop, range);
        return removed;
    }

    void deleteAllKeys()
    {
        if (m_master) {
            m_master->deleteAllKeys();
            return;
        }
        if (m_prop->isLocked() || m_keys.count() == 0)
            return;
        m_state.pushSnapshot(m_prop);
        m_keys.clear();
        m_state.emitWholeChange(m_prop);
    }

    // The editing cycle: the property's own, then the keyed state's.
    void beginEdit()
    {
        if (m_master) {
            m_master->beginEdit();
            return;
        }
        m_prop->KyProperty::beginEdit();
        m_state.beginEdit(m_prop);
    }

    void finishEdit()
    {
        if (m_master) {
            m_master->finishEdit();
            return;
        }
        m_prop->KyProperty::finishEdit();
        m_state.finishEdit();
    }

    void cancelEdit()
    {
        if (m_master) {
            m_master->cancelEdit();
            return;
        }
        m_prop->KyProperty::cancelEdit();
        m_state.cancelEdit();
    }

private:
    bool isIndex(int i, const KyTKeyMessage& misuse) const
    {
        if (i >= 0 && i < m_keys.count())
            return true;
        misuse.report();
        return false;
    }
    bool keysCount() const { return !m_rules.rangesNeedAnimation || m_prop->canAnimate(); }

    Property* m_prop;
    KyProperty* m_master;
    Array& m_keys;
    State& m_state;
    const KyTKeyRules& m_rules;
};

// Defines the overrides that KY_KEYED_PROPERTY_OVERRIDES declares, each answered by the
// KyTKeySlots that slotsOf (an expression over this) gives.
#define KY_KEYED_PROPERTY_SLOTS(Class, slotsOf) \
    void Class::beginEdit() { slotsOf.beginEdit(); } \
    void Class::finishEdit() { slotsOf.finishEdit(); } \
    void Class::cancelEdit() { slotsOf.cancelEdit(); } \
    void Class::selectKey(int i, bool onOff) { slotsOf.selectKey(i, onOff); } \
    int Class::selectKeys(const KyTimeRange& range, bool onOff) { return slotsOf.selectKeys(range, onOff); } \
    int Class::selectAllKeys(bool onOff) { return slotsOf.selectAllKeys(onOff); } \
    int Class::deleteKeys(int first, int last) { return slotsOf.deleteKeys(first, last); } \
    int Class::deleteSelectedKeys() { return slotsOf.deleteSelectedKeys(); } \
    void Class::deleteAllKeys() { slotsOf.deleteAllKeys(); } \
    int Class::getNumKeys() const { return slotsOf.getNumKeys(); } \
    KyTimeRange Class::getKeyRange() const { return slotsOf.getKeyRange(); } \
    KyTimeRange Class::getSelectedKeyRange() const { return slotsOf.getSelectedKeyRange(); } \
    int Class::getNumSelectedKeys() const { return slotsOf.getNumSelectedKeys(); } \
    KyTime Class::getKeyTime(int i) const { return slotsOf.getKeyTime(i); } \
    int Class::getKeyIndexRange(const KyTimeRange& range, int& start) const \
    { \
        return slotsOf.getKeyIndexRange(range, start); \
    } \
    bool Class::isKey(KyTime tm, int& index) const { return slotsOf.isKey(tm, index); } \
    bool Class::isKeySelected(int i) const { return slotsOf.isKeySelected(i); }
