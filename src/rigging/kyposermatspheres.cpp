/*
 * Computes how strongly a point is affected by a falloff zone between two unit spheres, each
 * placed by its own matrix: 1 inside the dynamic sphere, 0 outside the static one, and a ratio of
 * distances between them. The setters store each inverse beside its matrix, so calcWeight() can
 * move points into either sphere's space without inverting again.
 */
#include "rigging/kyposermatspheres.h"

#include <cmath>
#include <utility>

KyPoserMatSpheres::KyPoserMatSpheres() = default;

KyPoserMatSpheres::KyPoserMatSpheres(const KyMatrix4& dynamicMat, const KyMatrix4& staticMat)
{
    setDynamicMat(dynamicMat);
    setStaticMat(staticMat);
}

void KyPoserMatSpheres::setDynamicMat(const KyMatrix4& m)
{
    m_dynamic = m;
    m_dynamicInverse = inverse(m);
}

void KyPoserMatSpheres::setStaticMat(const KyMatrix4& m)
{
    m_static = m;
    m_staticInverse = inverse(m);
}

// Treats p as a row vector, with the translation in elements 12 to 14. The division by w is
// skipped at 1, where it changes nothing, and at 0, where it would fail.
KyVec3 KyPoserMatSpheres::multVecMatrix(const KyMatrix4& m, const KyVec3& p)
{
    const float* v = m.getValue();
    const float x = p.x * v[0] + p.y * v[4] + p.z * v[8] + v[12];
    const float y = p.x * v[1] + p.y * v[5] + p.z * v[9] + v[13];
    const float z = p.x * v[2] + p.y * v[6] + p.z * v[10] + v[14];
    const float w = p.x * v[3] + p.y * v[7] + p.z * v[11] + v[15];
    if (w == 1.0f || w == 0.0f)
        return KyVec3(x, y, z);
    return KyVec3(x / w, y / w, z / w);
}

KyMatrix4 KyPoserMatSpheres::inverse(const KyMatrix4& m)
{
    // Gauss-Jordan elimination with partial pivoting, in double precision.
    double a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m(r, c);
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r) {
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        }
        // The negated test also rejects a NaN pivot, which a plain <= would let through.
        if (!(std::fabs(a[pivot][c]) > 1e-12))
            return KyMatrix4(false);
        if (pivot != c)
            std::swap(a[pivot], a[c]);
        const double scale = 1.0 / a[c][c];
        for (double& value : a[c])
            value *= scale;
        // Clearing the column above and below the pivot leaves the inverse in the right half
        // without back substitution.
        for (int r = 0; r < 4; ++r) {
            if (r == c)
                continue;
            const double f = a[r][c];
            for (int k = 0; k < 8; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    KyMatrix4 result(false);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const float value = float(a[r][c + 4]);
            if (!std::isfinite(value))
                return KyMatrix4(false);
            result(r, c) = value;
        }
    }
    return result;
}

float KyPoserMatSpheres::calcWeight(const KyVec3& p) const
{
    KyVec3 a = multVecMatrix(m_dynamicInverse, p);
    if (a.dot(a) < 1.0f)
        return 1.0f;
    const KyVec3 b = multVecMatrix(m_staticInverse, p);
    if (b.dot(b) > 1.0f)
        return 0.0f;
    a.normalize();
    // The inner surface point on the ray from the inner centre through p, in the outer sphere's
    // space. With concentric spheres of radius 1 and 2 and p at distance 1.5, g, b and h lie at
    // 0.5, 0.75 and 1, so the weight is 0.25 / 0.5 = 0.5.
    const KyVec3 g = multVecMatrix(m_staticInverse, multVecMatrix(m_dynamic, a));
    // On the inner surface itself the ray has no length left: the full weight.
    if (g == b)
        return 1.0f;
    const KyVec3 h = getSphereIntersection(g, b);
    const float w = (h - b).length() / (h - g).length();
    // Degenerate regions (one inside the other's surface, matrices that flatten space) give
    // 0/0 or infinities here; they count as the edge of the effect.
    if (!(w > 0.0f))
        return 0.0f;
    return w < 1.0f ? w : 1.0f;
}

KyVec3 KyPoserMatSpheres::getSphereIntersection(const KyVec3& p1, const KyVec3& p2)
{
    const KyVec3 d = p2 - p1;
    const float A = d.dot(d);
    const float B = 2.0f * d.dot(p1);
    const float C = p1.dot(p1) - 1.0f;
    const float D = B * B - 4.0f * A * C;
    // Coincident points define no line.
    if (D < 0.0f || A == 0.0f)
        return p2;
    if (D == 0.0f)
        return p1 + d * (-B / (2.0f * A));
    const float root = std::sqrt(D);
    const KyVec3 q1 = p1 + d * ((root - B) / (2.0f * A));
    const KyVec3 q2 = p1 + d * ((-B - root) / (2.0f * A));
    const KyVec3 r1 = q1 - p1;
    const KyVec3 r2 = q2 - p1;
    const bool r1Ahead = r1.x * d.x >= 0.0f && r1.y * d.y >= 0.0f && r1.z * d.z >= 0.0f;
    // Picks the crossing on p2's side of p1, and the farther one if both are there. From x = 0.5
    // towards 0.75 the roots give x = 1 and x = -1; the second lies behind, so q1 is returned.
    if (!r1Ahead)
        return q2;
    if (r2.x * d.x < 0.0f || r2.y * d.y < 0.0f)
        return q1;
    if (r2.z * d.z < 0.0f)
        return q1;
    return r2.length() < r1.length() ? q1 : q2;
}
