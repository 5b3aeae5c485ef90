#pragma once

#include "base/kycoreexport.h"
#include "rigging/kyposerjointparam.h"

// The blend zone of a twist: coordinates along the parameter's axis in the driver's unrotated
// frame, between which the twist fades in linearly.
class KYCORE_EXPORT KyPoserTwist
{
public:
    KyPoserTwist() = default;
    KyPoserTwist(float start, float end)
        : m_start(start)
        , m_end(end)
    {
    }

    bool operator==(const KyPoserTwist& other) const = default;

    void setStart(float start) { m_start = start; }
    void setEnd(float end) { m_end = end; }
    void setBlendZone(float start, float end)
    {
        m_start = start;
        m_end = end;
    }
    float getStart() const { return m_start; }
    float getEnd() const { return m_end; }
    void getBlendZone(float& start, float& end) const
    {
        start = m_start;
        end = m_end;
    }

    // 0 before the start, 1 beyond the end; a zone of no length puts each side at 0 or 1.
    float calcWeight(const KyVec3& p, KyPoserJointParam::ParamAxis axis) const;

private:
    float m_start = 0.0f;
    float m_end = 0.0f;
};
