/*
 * Passes node and held value straight to the base template and reports a constant size.
 */
#include "elements/kynodeoriginundoitem.h"

KyNodeOriginUndoItem::KyNodeOriginUndoItem(KyNode* node, const KyVec3& held) : KyTNodeValueUndoItem(node, held) {}

KyNodeOriginUndoItem::~KyNodeOriginUndoItem() = default;

int KyNodeOriginUndoItem::size() const
{
    return 16;
}
