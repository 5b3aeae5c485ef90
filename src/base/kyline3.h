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
    KyVec3 getDirection() const { return m_end - m_origin; }
    KyVec3 getPoint(float t) const { return m_origin + getDirection() * t; }

    // The distance of the point from the line, with t the parameter of the nearest line point.
    // With clampToSegment false that point may lie beyond the ends (callers clamp when they
    // want the segment); with it true t stays within 0 to 1. A segment of zero length gives t 0.
    float minDistance(const KyVec3& point, float& t, bool clampToSegment) const;

    // Whether the two segments come within tolerance of each other (rounding of the arithmetic
    // is allowed for, so coplanar crossing segments meet at tolerance 0); point is then the
    // middle of their nearest points.
    bool segmentsIntersect(const KyLine3& other, KyVec3& point, float tolerance) const;

private:
    KyVec3 m_origin;
    KyVec3 m_end;
};

Q_DECLARE_METATYPE(KyLine3)
