/*
 * Finds nearest points and intersections for lines given by two end points. The methods share one
 * approach: dot products of the directions and of the offset between origins give the parameters,
 * which then give the points. Degenerate input is caught before any division by a length or
 * determinant.
 */
#include "base/kyline3.h"

#include <algorithm>
#include <cmath>

// Projects the point on the direction. For the segment (0,0,0) to (10,0,0) and the point (12,3,0),
// t is 120 / 100 = 1.2 and the distance 3; clamped, t is 1 and the distance about 3.61.
float KyLine3::minDistance(const KyVec3& point, float& t, bool clampToSegment) const
{
    const KyVec3 d = getDirection();
    const float dd = d.dot(d);
    t = dd > 0.0f ? (point - m_origin).dot(d) / dd : 0.0f;
    if (clampToSegment)
        t = std::clamp(t, 0.0f, 1.0f);
    return (point - getPoint(t)).length();
}

bool KyLine3::minDistance(const KyLine3& other, float& t, float& s) const
{
    // In double precision: the rays of a view are long, and nearly parallel lines lose much of
    // their difference in single precision.
    const KyVec3 d1f = getDirection(), d2f = other.getDirection(), rf = m_origin - other.m_origin;
    const double d1[3] = {d1f.x, d1f.y, d1f.z}, d2[3] = {d2f.x, d2f.y, d2f.z}, r[3] = {rf.x, rf.y, rf.z};
    auto dot = [](const double* p, const double* q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; };
    const double a = dot(d1, d1), b = dot(d1, d2), e = dot(d2, d2), c = dot(d1, r), f = dot(d2, r);
    // Determinant of the two conditions that the connecting line is perpendicular to both
    // directions. It equals a * e times the squared sine of the angle, so the limit below
    // corresponds to a sine of about 1e-6.
    const double denom = a * e - b * b;
    // Parallel within the rounding of the products themselves.
    if (a <= 0.0 || e <= 0.0 || denom <= 1e-12 * a * e)
        return false;
    t = float((b * f - c * e) / denom);
    s = float((a * f - b * c) / denom);
    return true;
}

bool KyLine3::planeIntersect(const KyVec3& point, const KyVec3& normal, float& t, KyVec3& hit) const
{
    const KyVec3 d = getDirection();
    const double along = double(d.dot(normal));
    // Dividing by both lengths makes the test one on the angle alone, so the normal need not have
    // unit length.
    const double scale = double(d.length()) * double(normal.length());
    if (scale <= 0.0 || std::abs(along) <= 1e-7 * scale)
        return false;
    t = float(double((point - m_origin).dot(normal)) / along);
    hit = getPoint(t);
    return true;
}

bool KyLine3::segmentsIntersect(const KyLine3& other, KyVec3& point, float tolerance) const
{
    // Nearest points of two segments (parameters s on this one, u on the other), in double
    // precision.
    const KyVec3 d1f = getDirection(), d2f = other.getDirection(), rf = m_origin - other.m_origin;
    const double d1[3] = {d1f.x, d1f.y, d1f.z}, d2[3] = {d2f.x, d2f.y, d2f.z};
    const double r[3] = {rf.x, rf.y, rf.z};
    const double o1[3] = {m_origin.x, m_origin.y, m_origin.z};
    const double o2[3] = {other.m_origin.x, other.m_origin.y, other.m_origin.z};
    auto dot = [](const double* p, const double* q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; };
    const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
    double s = 0.0, u = 0.0;
    if (a <= 0.0 && e <= 0.0) {
        s = u = 0.0;
    } else if (a <= 0.0) {
        u = std::clamp(f / e, 0.0, 1.0);
    } else {
        const double c = dot(d1, r);
        if (e <= 0.0) {
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            const double b = dot(d1, d2);
            const double denom = a * e - b * b;
            // For parallel segments any s can start the search; u is then fitted to it.
            s = denom > 0.0 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
            // The best u for this s. When it falls outside 0 to 1 it is pinned to that end and s
            // is fitted again to the end point. With (0,0,0)-(10,0,0) and (4,3,0)-(4,1,0), s is
            // 0.4 and u is 6 / 4 = 1.5, so u becomes 1, s stays 0.4 and the gap is 1.
            u = (b * s + f) / e;
            if (u < 0.0) {
                u = 0.0;
                s = std::clamp(-c / a, 0.0, 1.0);
            } else if (u > 1.0) {
                u = 1.0;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    double p1[3], p2[3], gap = 0.0;
    for (int k = 0; k < 3; ++k) {
        p1[k] = o1[k] + s * d1[k];
        p2[k] = o2[k] + u * d2[k];
        gap += (p1[k] - p2[k]) * (p1[k] - p2[k]);
    }
    const double scale = std::max({std::sqrt(a), std::sqrt(e), 1.0});
    // The rounding allowance grows with the longer segment: at length 1000 a gap of 0.001 still
    // counts as meeting.
    const double allowed = std::max(double(tolerance), 1e-6 * scale);
    if (gap > allowed * allowed)
        return false;
    point.setValue(float((p1[0] + p2[0]) / 2.0), float((p1[1] + p2[1]) / 2.0),
                   float((p1[2] + p2[2]) / 2.0));
    return true;
}
