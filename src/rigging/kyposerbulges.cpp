/*
 * Stores four bulge values and scales the pair that belongs to a point's fade zone by its weight
 * and its direction from the axis.
 */
#include "rigging/kyposerbulges.h"

#include <cmath>

void KyPoserBulges::setBulges(float posLeft, float posRight, float negLeft, float negRight)
{
    m_values[0] = posLeft;
    m_values[1] = posRight;
    m_values[2] = negLeft;
    m_values[3] = negRight;
}

void KyPoserBulges::getBulges(float& posLeft, float& posRight, float& negLeft, float& negRight) const
{
    posLeft = m_values[0];
    posRight = m_values[1];
    negLeft = m_values[2];
    negRight = m_values[3];
}

void KyPoserBulges::calcWeight(const KyVec3& p, KyPoserAngles::Quadrant quadrant, float weight,
                               KyPoserJointParam::ParamAxis axis, float& pos, float& neg) const
{
    if (quadrant == KyPoserAngles::FadeDC) {
        pos = m_values[1];
        neg = m_values[3];
    } else if (quadrant == KyPoserAngles::FadeBA) {
        pos = m_values[0];
        neg = m_values[2];
    } else {
        // Outside the two fade zones nothing swells.
        pos = neg = 0.0f;
        return;
    }
    constexpr float halfPi = 1.570796251296997f;
    float phi;
    // The angle between the point's direction and the axis, from 0 to pi; a point at the origin
    // gives 0.
    switch (axis) {
    case KyPoserJointParam::X:
        phi = std::atan2(std::sqrt(p.z * p.z + p.y * p.y), p.x);
        break;
    case KyPoserJointParam::Y:
        phi = std::atan2(std::sqrt(p.z * p.z + p.x * p.x), p.y);
        break;
    case KyPoserJointParam::Z:
        phi = std::atan2(std::sqrt(p.y * p.y + p.x * p.x), p.z);
        break;
    default:
        pos = neg = 0.0f;
        return;
    }
    if (phi < 0.0f)
        phi = -phi;
    // Folds the far side back, so 3/4 pi counts as 1/4 pi.
    if (phi > halfPi)
        phi = 3.1415927410125732f - phi;
    const float s = phi / halfPi;
    const float w = weight <= 0.5f ? weight : 1.0f - weight;
    // Square to the axis (s = 1) weight 0.5 gives f = 1, the full bulge, and weight 0.25 gives
    // 0.5. At 45 degrees s = 0.5, so weight 0.5 gives 0.25.
    const float f = s * s * 2.0f * w;
    pos *= f;
    neg *= f;
}
