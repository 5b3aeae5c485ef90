/*
 * The list alone decides which way undo() goes: when empty, it is filled from the node before the
 * children are removed; otherwise they are added back and it is cleared.
 */
#include "elements/kynodechildlistundoitem.h"

#include "elements/kynode.h"

KyNodeChildListUndoItem::KyNodeChildListUndoItem(KyNode* node, const QList<KyNode*>& children)
    : m_node(node), m_children(children)
{
}

KyNodeChildListUndoItem::~KyNodeChildListUndoItem() = default;

void KyNodeChildListUndoItem::undo()
{
    if (m_children.isEmpty()) {
        m_node->getNodeChildren(m_children, false);
        m_node->removeAllNodeChildren();
        return;
    }
    for (KyNode* child : std::as_const(m_children))
        m_node->addNodeChild(child, false);
    m_children.clear();
}

int KyNodeChildListUndoItem::size() const
{
    return 36;
}
