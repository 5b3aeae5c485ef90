#pragma once

#include "kynodeencoder.h"

class KySkeleton;

// A figure as one model named after its skeleton: its visible bones merged in world space with
// their seams welded, as the OBJ writer merges them.
class KySkeletonEncoder : public KyNodeEncoder
{
public:
    explicit KySkeletonEncoder(KySkeleton* skeleton);
    unsigned int encode(KyU3DOutFile& file) override;

private:
    KySkeleton* m_skeleton;
};
