#pragma once

#include "base/kyundoitem.h"
#include "elements/kynode.h"

// A change of one rig value of a node. It holds the value of before; undo sets it and keeps the
// one it replaced, so redo swaps them back.
template <class T, auto Get, auto Set>
class KyTNodeValueUndoItem : public KyUndoItem
{
public:
    KyTNodeValueUndoItem(KyNode* node, const T& held) : m_node(node), m_held(held) {}

    void undo() override
    {
        const T current = (m_node->*Get)();
        (m_node->*Set)(m_held);
        m_held = current;
    }

private:
    KyNode* m_node;
    T m_held;
};
