/*
 * Turns a point's coordinate on one axis into a weight from 0 to 1.
 */
#include "rigging/kyposertwist.h"

float KyPoserTwist::calcWeight(const KyVec3& p, KyPoserJointParam::ParamAxis axis) const
{
    float x;
    switch (axis) {
    case KyPoserJointParam::X:
        x = p.x;
        break;
    case KyPoserJointParam::Y:
        x = p.y;
        break;
    case KyPoserJointParam::Z:
        x = p.z;
        break;
    default:
        return 0.0f;
    }
    const float t = (x - m_start) / (m_end - m_start);
    if (t > 1.0f)
        return 1.0f;
    // The negated test also catches NaN, which 0 / 0 gives for a point exactly on a zone of no
    // length.
    if (!(t > 0.0f))
        return 0.0f;
    return t;
}
