/*
 * Ties the shared value undo template to the node's end point getter and setter, adding its own
 * size.
 */
#pragma once

#include "base/kycoreexport.h"
#include "elements/kytnodevalueundoitem.h"

// A change of a node's end point.
class KYCORE_EXPORT KyNodeEndPointUndoItem
    : public KyTNodeValueUndoItem<KyVec3, &KyNode::getEndPoint, &KyNode::setEndPoint>
{
public:
    KyNodeEndPointUndoItem(KyNode* node, const KyVec3& held);
    ~KyNodeEndPointUndoItem() override;

    int size() const override;
};
