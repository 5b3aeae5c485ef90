#pragma once

#include "base/kycoreexport.h"
#include "base/kyquat.h"
#include "base/kyundoitem.h"
#include "base/kyvec3.h"

class KyNode;

// The rig values of a node as they were when a gesture began: origin, end point and
// orientation. Undo puts them back and keeps the ones it replaced.
class KYCORE_EXPORT KyNodeEditUndoItem : public KyUndoItem
{
public:
    explicit KyNodeEditUndoItem(KyNode* node);
    ~KyNodeEditUndoItem() override;

    void undo() override;
    int size() const override;

private:
    KyNode* m_node;
    KyVec3 m_origin;
    KyVec3 m_endPoint;
    KyQuat m_orientation;
};
