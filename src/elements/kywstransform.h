#pragma once

#include "base/kycoreexport.h"
#include "base/kymatrix3.h"
#include "base/kyquat.h"
#include "base/kytime.h"
#include "base/kyvec3.h"

class KyNode;

// A node's world-space transform at one time.
class KYCORE_EXPORT KyWSTransform
{
public:
    KyWSTransform(const KyNode* node, KyTime time);

    // Writes the transform back into the node at the same time, under its parent of now.
    void apply(KyNode* node) const;

    KyTime time;
    KyVec3 position;
    KyMatrix3 scale;
    KyQuat rotation;
};
