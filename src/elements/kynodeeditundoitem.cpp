/*
 * Trades three values with the node. undo() reads all the current ones before it sets any, then
 * keeps them in place of the held ones, so that a second call reverses the first.
 */
#include "elements/kynodeeditundoitem.h"

#include "elements/kynode.h"

KyNodeEditUndoItem::KyNodeEditUndoItem(KyNode* node)
    : m_node(node), m_origin(node->getOrigin()), m_endPoint(node->getEndPoint()),
      m_orientation(node->getOrientation())
{
}

KyNodeEditUndoItem::~KyNodeEditUndoItem() = default;

void KyNodeEditUndoItem::undo()
{
    const KyVec3 origin = m_node->getOrigin();
    const KyVec3 endPoint = m_node->getEndPoint();
    const KyQuat orientation = m_node->getOrientation();
    m_node->setOrientation(m_orientation);
    m_node->setOrigin(m_origin);
    m_node->setEndPoint(m_endPoint);
    m_origin = origin;
    m_endPoint = endPoint;
    m_orientation = orientation;
}

int KyNodeEditUndoItem::size() const
{
    return 60;
}
