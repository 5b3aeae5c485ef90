#pragma once

#include "base/kytarray.h"
#include "rigging/kymorphdelta.h"

// The deltas of a set in insertion order, grown in blocks of 128 at the least.
class KyMorphDeltasArray : public KyTArray<KyMorphDelta>
{
public:
    KyMorphDeltasArray() : KyTArray<KyMorphDelta>(128) {}
};
