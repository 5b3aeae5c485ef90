/*
 * Picks the value type, getter and setter as template arguments; the two accessors must match that
 * type or the class won't compile.
 */
#pragma once

#include "base/kycoreexport.h"
#include "elements/kytnodevalueundoitem.h"

// A change of a node's rotation order.
class KYCORE_EXPORT KyNodeRotOrderUndoItem
    : public KyTNodeValueUndoItem<KyRotationOrder, &KyNode::getRotationOrder, &KyNode::setRotationOrder>
{
public:
    KyNodeRotOrderUndoItem(KyNode* node, const KyRotationOrder& held);
    ~KyNodeRotOrderUndoItem() override;

    int size() const override;
};
