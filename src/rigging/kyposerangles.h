#pragma once

#include "base/kycoreexport.h"
#include "rigging/kyposerjointparam.h"

// The angular zones of a bend around its axis, in radians: from C on to B the moving side (full
// weight), from D to C and from B to A the fades, from A on to D the still side.
class KYCORE_EXPORT KyPoserAngles
{
    friend struct KyPoserAnglesTestAccess;

public:
    // Where a vertex lies: 0 between C and B, 1 outside every zone, 2 between D and C, 3
    // between B and A.
    enum Quadrant { MovingSide = 0, StillSide = 1, FadeDC = 2, FadeBA = 3 };

    KyPoserAngles() = default;
    KyPoserAngles(float a, float b, float c, float d)
        : m_values{a, b, c, d}
    {
    }

    bool operator==(const KyPoserAngles& other) const = default;
    float operator[](int i) const { return m_values[i & 3]; }
    float& operator[](int i) { return m_values[i & 3]; }
    float getStaticA() const { return m_values[0]; }
    float getDynamicB() const { return m_values[1]; }
    float getDynamicC() const { return m_values[2]; }
    float getStaticD() const { return m_values[3]; }
    void getAngles(float& a, float& b, float& c, float& d) const;
    void setStaticA(float a) { m_values[0] = a; }
    void setDynamicB(float b) { m_values[1] = b; }
    void setDynamicC(float c) { m_values[2] = c; }
    void setStaticD(float d) { m_values[3] = d; }
    void setAngles(float a, float b, float c, float d);

    // The weight of a point around the axis and the zone it lies in; paired axes give 0.
    float calcWeight(const KyVec3& p, KyPoserJointParam::ParamAxis axis, Quadrant& quadrant) const;

private:
    // Whether c lies on the arc running upward from a to b, and how far along it.
    static bool isAngleBetween(float a, float b, float c, float& t);

    float m_values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
