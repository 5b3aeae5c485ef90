/*
 * undo() reads the node's current object before putting in the held one, then keeps it, so
 * repeated calls alternate; the destructor deletes whichever is held, null included.
 */
#include "elements/kynodeobjectundoitem.h"

#include "elements/kynode.h"
#include "elements/kyobject.h"

KyNodeObjectUndoItem::KyNodeObjectUndoItem(KyNode* node, KyObject* object) : m_node(node), m_object(object) {}

KyNodeObjectUndoItem::~KyNodeObjectUndoItem()
{
    delete m_object;
}

void KyNodeObjectUndoItem::undo()
{
    KyObject* current = m_node->getObject();
    m_node->setObjectInternal(m_object, true);
    m_object = current;
}

int KyNodeObjectUndoItem::size() const
{
    return 8;
}
