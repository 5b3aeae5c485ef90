/*
 * Aims from the centre at a target point, flattens that direction into the circle's plane, goes
 * out one radius to the rim, then asks the line for its point nearest that rim point.
 */
#include "base/kycircle3.h"

bool KyCircle3::minDistToLine(const KyLine3& line, KyVec3& onLine, KyVec3& onCircle) const
{
    KyVec3 normal = m_normal;
    // The negated comparison turns away a NaN radius as well.
    if (normal.normalize() <= 0.0f || !(m_radius > 0.0f))
        return false;
    float t = 0.0f;
    KyVec3 towards;
    if (!line.planeIntersect(m_center, normal, t, towards)) {
        line.minDistance(m_center, t, false);
        towards = line.getPoint(t);
    }
    // Into the circle's plane, then out from the centre to the rim.
    KyVec3 radial = towards - m_center;
    // Takes out the part along the normal, as the target may lie off the plane: with normal (0, 0,
    // 1), (3, 4, 5) becomes (3, 4, 0), then direction (0.6, 0.8, 0).
    radial -= normal * radial.dot(normal);
    if (radial.normalize() <= 0.0f)
        return false;
    const KyVec3 rim = m_center + radial * m_radius;
    float u = 0.0f;
    line.minDistance(rim, u, false);
    onCircle = rim;
    onLine = line.getPoint(u);
    return true;
}
