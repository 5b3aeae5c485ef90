/*
 * Ties the shared value undo template to the node's orientation getter and setter, adding its own
 * size.
 */
#pragma once

#include "base/kycoreexport.h"
#include "elements/kytnodevalueundoitem.h"

// A change of a node's orientation.
class KYCORE_EXPORT KyNodeOrientationUndoItem
    : public KyTNodeValueUndoItem<KyQuat, &KyNode::getOrientation, &KyNode::setOrientation>
{
public:
    KyNodeOrientationUndoItem(KyNode* node, const KyQuat& held);
    ~KyNodeOrientationUndoItem() override;

    int size() const override;
};
