/*
 * Binds the base template to the node's origin getter and setter at compile time, so the class
 * adds no fields.
 */
#pragma once

#include "base/kycoreexport.h"
#include "elements/kytnodevalueundoitem.h"

// A change of a node's origin.
class KYCORE_EXPORT KyNodeOriginUndoItem
    : public KyTNodeValueUndoItem<KyVec3, &KyNode::getOrigin, &KyNode::setOrigin>
{
public:
    KyNodeOriginUndoItem(KyNode* node, const KyVec3& held);
    ~KyNodeOriginUndoItem() override;

    int size() const override;
};
