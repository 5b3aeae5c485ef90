#pragma once

#include "base/kycoreexport.h"
#include "base/kyline3.h"
#include "base/kyvec3.h"

// A circle in space: a centre, the normal of its plane and a radius.
class KYCORE_EXPORT KyCircle3
{
public:
    // The fields are left as the vector type leaves them (zero) until set.
    KyCircle3() = default;
    KyCircle3(const KyVec3& center, const KyVec3& normal, float radius)
        : m_normal(normal)
        , m_center(center)
        , m_radius(radius)
    {
    }

    void setCenter(const KyVec3& center) { m_center = center; }
    void setNormal(const KyVec3& normal) { m_normal = normal; }
    void setRadius(float radius) { m_radius = radius; }
    void setAttributes(const KyVec3& center, const KyVec3& normal, float radius)
    {
        m_center = center;
        m_normal = normal;
        m_radius = radius;
    }
    const KyVec3& getCenter() const { return m_center; }
    const KyVec3& getNormal() const { return m_normal; }
    float getRadius() const { return m_radius; }

    // The point of the circle nearest to the line (onCircle) and the line's point nearest to it
    // (onLine). The circle's point is taken towards where the line meets the circle's plane, or,
    // for a line parallel to the plane, towards the line's point nearest the centre: for the view
    // rays that pick a ring this is the ring point under the pointer. False, with both outputs as
    // they were, when the circle has no normal or radius or that direction is undefined (the line
    // through the centre along the normal).
    bool minDistToLine(const KyLine3& line, KyVec3& onLine, KyVec3& onCircle) const;

private:
    KyVec3 m_normal;
    KyVec3 m_center;
    float m_radius = 0.0f;
};
