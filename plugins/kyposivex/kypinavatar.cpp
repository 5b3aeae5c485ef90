/*
 * Builds the pin as a flat list of points from three rounds set end to end: the tapering needle, a
 * thin shaft and the thick head. The list is made on the first call and shared by later ones.
 */
#include "kypinavatar.h"

#include <cmath>

namespace {

constexpr int kySegments = 12;

// A round side from a circle about a to one about b, each of its radius, with the end discs.
void kyAddRound(std::vector<KyVec3>& out, const KyVec3& a, float ra, const KyVec3& b, float rb)
{
    KyVec3 axis = b - a;
    axis.normalize();
    // The helper must not run along the axis, or the cross product would be zero. The needle's
    // axis has x at about -0.51, so it takes the first choice.
    const KyVec3 helper = std::fabs(axis.x) < 0.9f ? KyVec3(1, 0, 0) : KyVec3(0, 1, 0);
    KyVec3 u = axis.cross(helper);
    u.normalize();
    const KyVec3 v = axis.cross(u);
    for (int i = 0; i < kySegments; ++i) {
        const float t0 = 6.2831853f * float(i) / kySegments, t1 = 6.2831853f * float(i + 1) / kySegments;
        const KyVec3 d0 = u * std::cos(t0) + v * std::sin(t0), d1 = u * std::cos(t1) + v * std::sin(t1);
        const KyVec3 a0 = a + d0 * ra, a1 = a + d1 * ra, b0 = b + d0 * rb, b1 = b + d1 * rb;
        out.insert(out.end(), {a0, b0, b1, a0, b1, a1});
        // A zero radius is a point, as at the needle's tip, and gets no disc.
        if (ra > 0.0f)
            out.insert(out.end(), {a, a0, a1});
        if (rb > 0.0f)
            out.insert(out.end(), {b, b1, b0});
    }
}

std::vector<KyVec3> kyMakePin()
{
    std::vector<KyVec3> out;
    const KyVec3 needleTop(-1.4f, 1.9f, 1.4f);
    const KyVec3 headBottom(-2.2f, 2.9f, 2.2f);
    const KyVec3 headTop(-3.2f, 4.3f, 3.2f);
    kyAddRound(out, KyVec3(0, 0, 0), 0.0f, needleTop, 0.06f);
    kyAddRound(out, needleTop, 0.3f, headBottom, 0.3f);
    kyAddRound(out, headBottom, 0.8f, headTop, 0.8f);
    return out;
}

} // namespace

const std::vector<KyVec3>& KyPinAvatar::triangles()
{
    static const std::vector<KyVec3> pin = kyMakePin();
    return pin;
}
