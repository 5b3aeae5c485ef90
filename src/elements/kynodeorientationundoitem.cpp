/*
 * Hands the node and the held orientation on to the shared value template.
 */
#include "elements/kynodeorientationundoitem.h"

KyNodeOrientationUndoItem::KyNodeOrientationUndoItem(KyNode* node, const KyQuat& held) : KyTNodeValueUndoItem(node, held) {}

KyNodeOrientationUndoItem::~KyNodeOrientationUndoItem() = default;

int KyNodeOrientationUndoItem::size() const
{
    return 36;
}
