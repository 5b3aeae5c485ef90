#pragma once

#include "base/kycoreexport.h"
#include "rigging/kyposerangles.h"

// How far a bend swells the flesh in its two fade zones: "pos" values while the driver's angle is
// positive, "neg" while it is negative; "Right" in the zone from D to C, "Left" from B to A.
class KYCORE_EXPORT KyPoserBulges
{
public:
    KyPoserBulges() = default;
    KyPoserBulges(float posLeft, float posRight, float negLeft, float negRight)
        : m_values{posLeft, posRight, negLeft, negRight}
    {
    }

    bool operator==(const KyPoserBulges& other) const = default;
    float operator[](int i) const { return m_values[i & 3]; }
    float& operator[](int i) { return m_values[i & 3]; }
    float getPosLeft() const { return m_values[0]; }
    float getPosRight() const { return m_values[1]; }
    float getNegLeft() const { return m_values[2]; }
    float getNegRight() const { return m_values[3]; }
    void setPosLeft(float v) { m_values[0] = v; }
    void setPosRight(float v) { m_values[1] = v; }
    void setNegLeft(float v) { m_values[2] = v; }
    void setNegRight(float v) { m_values[3] = v; }
    void setBulges(float posLeft, float posRight, float negLeft, float negRight);
    void getBulges(float& posLeft, float& posRight, float& negLeft, float& negRight) const;

    // The swelling of a point of the given zone and bend weight: largest halfway through a fade,
    // none at its edges and along the axis.
    void calcWeight(const KyVec3& p, KyPoserAngles::Quadrant quadrant, float weight,
                    KyPoserJointParam::ParamAxis axis, float& pos, float& neg) const;

private:
    float m_values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
