#pragma once

#include "base/kyvec3.h"

#include <type_traits>

// One vertex's offset in a morph: the vertex index, then the offset. Sixteen bytes without
// padding, so that a delta set is one flat block the morph walks with a raw pointer.
struct KyMorphDelta
{
    int index = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    KyMorphDelta() = default;
    KyMorphDelta(int vertIdx, const KyVec3& offset)
        : index(vertIdx)
        , x(offset.x)
        , y(offset.y)
        , z(offset.z)
    {
    }
    KyMorphDelta(int vertIdx, const float offset[3])
        : index(vertIdx)
        , x(offset[0])
        , y(offset[1])
        , z(offset[2])
    {
    }

    KyVec3 offset() const { return KyVec3(x, y, z); }
};

static_assert(sizeof(KyMorphDelta) == 16, "a delta is an index and three floats without padding");
static_assert(std::is_trivially_copyable_v<KyMorphDelta>);
