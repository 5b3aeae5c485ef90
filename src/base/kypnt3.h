#pragma once

#include "base/kyvec3.h"

#include <type_traits>

// A vertex position as the meshes keep it: three floats back to back, so that a position array is
// one flat block that the file reader fills, the deformers move in place and the buffer uploads
// send as it is.
struct KyPnt3
{
    float x;
    float y;
    float z;

    KyPnt3() = default;
    constexpr KyPnt3(float px, float py, float pz)
        : x(px)
        , y(py)
        , z(pz)
    {
    }
    constexpr explicit KyPnt3(const KyVec3& v)
        : x(v.x)
        , y(v.y)
        , z(v.z)
    {
    }

    constexpr KyVec3 toVec3() const { return KyVec3(x, y, z); }
    constexpr bool operator==(const KyPnt3& other) const
    {
        return x == other.x && y == other.y && z == other.z;
    }
};

static_assert(sizeof(KyPnt3) == 12, "a position is three floats without padding");
static_assert(std::is_trivially_copyable_v<KyPnt3>);

// Scripts receive a position array as an opaque value they can hand back.
Q_DECLARE_METATYPE(KyPnt3*)
