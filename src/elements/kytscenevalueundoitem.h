#pragma once

#include "base/kyundoitem.h"
#include "elements/kyscene.h"

// A change of one value of the scene (the time, the time step, a range). It holds the value that
// was current when it was made; undo sets that value and keeps the one it replaced, so redo swaps
// them back. The setters push nothing of their own meanwhile: the undo stack is locked.
template <class T, T (KyScene::*Get)() const, void (KyScene::*Set)(T)>
class KyTSceneValueUndoItem : public KyUndoItem
{
public:
    explicit KyTSceneValueUndoItem(KyScene* scene) : m_scene(scene), m_value((scene->*Get)()) {}

    void undo() override
    {
        const T current = (m_scene->*Get)();
        (m_scene->*Set)(m_value);
        m_value = current;
    }
    int size() const override { return int(sizeof(T)); }

    const T& getHeld() const { return m_value; }

private:
    KyScene* m_scene;
    T m_value;
};
