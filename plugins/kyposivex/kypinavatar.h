#pragma once

#include "base/kyvec3.h"

#include <vector>

// The push-pin drawn where a bone is pinned: a needle whose point is the pin's origin and a round
// head up and to the left of it, about four units across and five high. Made once, as triangles.
class KyPinAvatar
{
public:
    // Every three points are one triangle, counter-clockwise seen from outside.
    static const std::vector<KyVec3>& triangles();
};
