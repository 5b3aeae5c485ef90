/*
 * Hands the node and the held end point on to the shared value template.
 */
#include "elements/kynodeendpointundoitem.h"

KyNodeEndPointUndoItem::KyNodeEndPointUndoItem(KyNode* node, const KyVec3& held) : KyTNodeValueUndoItem(node, held) {}

KyNodeEndPointUndoItem::~KyNodeEndPointUndoItem() = default;

int KyNodeEndPointUndoItem::size() const
{
    return 16;
}
