#pragma once

#include "base/kycoreexport.h"
#include "base/kyvec3.h"

#include <QtCore/QMetaType>

// A segment from an origin to an end. A parameter t names the point origin + t·(end − origin).
class KYCORE_EXPORT KyLine3
{
public:
    KyLine3() = default;
    KyLine3(const KyVec3& origin, const KyVec3& end)
        : m_origin(origin)
        , m_end(end)
    {
    }

    const KyVec3& getOrigin() const { return m_origin; }
    const KyVec3& getEnd() const { return m_end; }
    void setOrigin(const KyVec3& origin) { m_origin = origin; }
    void setEnd(const KyVec3& end) { m_end = end; }
    void setEnds(const KyVec3& origin, const KyVec3& end)
    {
        m_origin = origin;
        m_end = end;
    }
    KyVec3 getDirection() const { return m_end - m_origin; }
    KyVec3 getPoint(float t) const { return m_origin + getDirection() * t; }

    // The distance of the point from the line, with t the parameter of the nearest line point.
    // With clampToSegment false that point may lie beyond the ends (callers clamp when they
    // want the segment); with it true t stays within 0 to 1. A segment of zero length gives t 0.
    float minDistance(const KyVec3& point, float& t, bool clampToSegment) const;

    // The parameters of the nearest points of the two lines, taken as unbounded: t on this one, s
    // on the other. False, with t and s as they were, when the lines are parallel or one of them
    // has no length, so that no single nearest pair exists.
    bool minDistance(const KyLine3& other, float& t, float& s) const;

    // Where the line, taken as unbounded, meets the plane through point with the normal: t its
    // parameter, hit the point. False, with t and hit as they were, when the line runs parallel
    // to the plane or has no length.
    bool planeIntersect(const KyVec3& point, const KyVec3& normal, float& t, KyVec3& hit) const;

    // Whether the two segments come within tolerance of each other (rounding of the arithmetic
    // is allowed for, so coplanar crossing segments meet at tolerance 0); point is then the
    // middle of their nearest points.
    bool segmentsIntersect(const KyLine3& other, KyVec3& point, float tolerance) const;

private:
    KyVec3 m_origin;
    KyVec3 m_end;
};

Q_DECLARE_METATYPE(KyLine3)
