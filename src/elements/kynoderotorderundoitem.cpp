/*
 * Forwards both constructor arguments to the base template; the reported size depends on neither
 * of them.
 */
#include "elements/kynoderotorderundoitem.h"

KyNodeRotOrderUndoItem::KyNodeRotOrderUndoItem(KyNode* node, const KyRotationOrder& held) : KyTNodeValueUndoItem(node, held) {}

KyNodeRotOrderUndoItem::~KyNodeRotOrderUndoItem() = default;

int KyNodeRotOrderUndoItem::size() const
{
    return 8;
}
