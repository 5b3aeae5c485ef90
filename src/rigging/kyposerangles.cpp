/*
 * Classifies a point by its angle about an axis: calcWeight gets the angle from atan2, then asks
 * isAngleBetween about the moving side and the two fades in turn, and falls back to the still
 * side.
 */
#include "rigging/kyposerangles.h"

#include <cmath>

namespace {

constexpr float kyTwoPi = 6.2831854820251465f;

} // namespace

void KyPoserAngles::getAngles(float& a, float& b, float& c, float& d) const
{
    a = m_values[0];
    b = m_values[1];
    c = m_values[2];
    d = m_values[3];
}

void KyPoserAngles::setAngles(float a, float b, float c, float d)
{
    m_values[0] = a;
    m_values[1] = b;
    m_values[2] = c;
    m_values[3] = d;
}

bool KyPoserAngles::isAngleBetween(float a, float b, float c, float& t)
{
    // Equal ends accept any angle, which also avoids dividing by zero below.
    if (a == b) {
        t = 0.0f;
        return true;
    }
    float upper = b;
    float value = c;
    // An arc across the seam at pi is unrolled: from a = 3 to b = -3, upper is about 3.283 and c =
    // -3.1 becomes 3.183, so t is about 0.65.
    if (a > b) {
        upper = b + kyTwoPi;
        if (c < a)
            value = c + kyTwoPi;
    }
    t = (value - a) / (upper - a);
    return a <= value && value <= upper;
}

float KyPoserAngles::calcWeight(const KyVec3& p, KyPoserJointParam::ParamAxis axis, Quadrant& quadrant) const
{
    float theta;
    switch (axis) {
    case KyPoserJointParam::X:
        theta = std::atan2(p.y, -p.z);
        break;
    case KyPoserJointParam::Y:
        theta = std::atan2(p.z, p.x);
        break;
    case KyPoserJointParam::Z:
        theta = std::atan2(p.y, p.x);
        break;
    default:
        quadrant = StillSide;
        return 0.0f;
    }
    const float a = m_values[0], b = m_values[1], c = m_values[2], d = m_values[3];
    float t = 0.0f;
    if (isAngleBetween(c, b, theta, t)) {
        quadrant = MovingSide;
        return 1.0f;
    }
    if (isAngleBetween(d, c, theta, t)) {
        quadrant = FadeDC;
        return t;
    }
    if (isAngleBetween(b, a, theta, t)) {
        quadrant = FadeBA;
        return t;
    }
    quadrant = StillSide;
    return 0.0f;
}
