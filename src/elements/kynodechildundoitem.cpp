#include "elements/kynodechildundoitem.h"

#include "elements/kynode.h"

KyNodeChildUndoItem::KyNodeChildUndoItem(KyNode* node, KyNode* child, bool added)
    : m_node(node), m_child(child), m_added(added)
{
}

KyNodeChildUndoItem::~KyNodeChildUndoItem() = default;

void KyNodeChildUndoItem::undo()
{
    if (m_added) {
        m_node->removeNodeChild(m_child, false);
    } else {
        // Put back as a plain append: the step's other items restore the rest of the state.
        m_node->appendRestoredChild(m_child);
    }
    m_added = !m_added;
}

int KyNodeChildUndoItem::size() const
{
    return 12;
}
