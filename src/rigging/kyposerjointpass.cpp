#include "rigging/kyposerjointpass.h"

#include "base/kyline3.h"
#include "base/kyquat.h"

#include <algorithm>
#include <cmath>

namespace {

// The kernels compose and apply rotations in single precision; the quaternions of the toolkit
// are double and built through calls, which the per-vertex loops cannot afford.
struct KyQuatF
{
    float x, y, z, w;
};

// p ⊗ q: q is applied first, then p.
inline KyQuatF kyMul(const KyQuatF& p, const KyQuatF& q)
{
    return {p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y, p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
            p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w, p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z};
}

inline KyQuatF kyConj(const KyQuatF& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

inline void kyRotate(const KyQuatF& q, float& x, float& y, float& z)
{
    const float tx = 2.0f * (q.y * z - q.z * y);
    const float ty = 2.0f * (q.z * x - q.x * z);
    const float tz = 2.0f * (q.x * y - q.y * x);
    x += q.w * tx + (q.y * tz - q.z * ty);
    y += q.w * ty + (q.z * tx - q.x * tz);
    z += q.w * tz + (q.x * ty - q.y * tx);
}

// sin and cos of x in single precision: reduction by pi/2 in three parts and the minimax
// polynomials of the quarter period, good to about one unit in the last place.
inline void kySinCos(float x, float& s, float& c)
{
    // Rounded to the nearest quarter period; nearbyint would be a library call here.
    const float j = float(int(x * 0.63661977236758134f + (x >= 0.0f ? 0.5f : -0.5f)));
    const float y = ((x - j * 1.5703125f) - j * 4.837512969970703125e-4f) - j * 7.54978995489188216e-8f;
    const float z = y * y;
    const float sy = y + y * z * (-1.6666654611e-1f + z * (8.3321608736e-3f + z * -1.9515295891e-4f));
    const float cy = 1.0f - 0.5f * z + z * z * (4.166664568298827e-2f + z * (-1.388731625493765e-3f + z * 2.443315711809948e-5f));
    switch (int(j) & 3) {
    case 0:
        s = sy;
        c = cy;
        break;
    case 1:
        s = cy;
        c = -sy;
        break;
    case 2:
        s = -sy;
        c = -cy;
        break;
    default:
        s = -cy;
        c = sy;
        break;
    }
}

// The same without branches, for loops the compiler vectorizes: the quarter period's swap and
// signs are selections.
inline void kySinCosFlat(float x, float& s, float& c)
{
    const int j = int(x * 0.63661977236758134f + (x >= 0.0f ? 0.5f : -0.5f));
    const float fj = float(j);
    const float y = ((x - fj * 1.5703125f) - fj * 4.837512969970703125e-4f) - fj * 7.54978995489188216e-8f;
    const float z = y * y;
    const float sy = y + y * z * (-1.6666654611e-1f + z * (8.3321608736e-3f + z * -1.9515295891e-4f));
    const float cy = 1.0f - 0.5f * z + z * z * (4.166664568298827e-2f + z * (-1.388731625493765e-3f + z * 2.443315711809948e-5f));
    const bool swap = (j & 1) != 0;
    const float ss = swap ? cy : sy;
    const float cc = swap ? sy : cy;
    s = (j & 2) ? -ss : ss;
    c = ((j + 1) & 2) ? -cc : cc;
}

// The right-handed turn by angle about a unit axis.
inline KyQuatF kyTurn(const KyVec3& axis, float angle)
{
    float s, c;
    kySinCos(0.5f * angle, s, c);
    return {axis.x * s, axis.y * s, axis.z * s, c};
}

constexpr float kyInvWeight = 1.0f / 65535.0f;

inline float kyComponent(const KyPnt3& p, int k)
{
    return k == 0 ? p.x : (k == 1 ? p.y : p.z);
}

// The weight of vertex i on one axis, as its 16-bit value, or -1 for the axis's constant weight.
inline int kyWeightCode(const unsigned short* weights, int count, int i)
{
    if (!weights)
        return -1;
    return i < count ? int(weights[i]) : 0;
}

} // namespace

void KyPoserJointPass::run(KyPnt3* vertices, int count) const
{
    if (!vertices || count <= 0)
        return;
    switch (kernel) {
    case Plain:
        runPlain(vertices, count);
        break;
    case Bulge:
        runBulge(vertices, count);
        break;
    case Curve:
        if (!inverse)
            runCurve(vertices, count);
        break;
    case Nothing:
        break;
    }
}

void KyPoserJointPass::runPlain(KyPnt3* vertices, int count) const
{
    const KyQuatF l = {float(localRot[0]), float(localRot[1]), float(localRot[2]), float(localRot[3])};
    // The axes that turn, in the order of application; an axis of angle 0 adds nothing.
    int axes[3];
    int active = 0;
    for (int j = 0; j < 3; ++j) {
        const int k = order[inverse ? 2 - j : j];
        if (angle[k] != 0.0f)
            axes[active++] = k;
    }
    const KyVec3 c = ownDriver ? KyVec3() : offset;
    // Blocks of vertices in flat arrays without branches, so that the compiler turns each loop
    // into vector instructions; the weights alone depend on the vertex.
    constexpr int block = 32;
    alignas(64) float qx[block], qy[block], qz[block], qw[block], w[block];
    for (int base = 0; base < count; base += block) {
        const int m = std::min(block, count - base);
        for (int i = 0; i < m; ++i) {
            qx[i] = qy[i] = qz[i] = 0.0f;
            qw[i] = 1.0f;
        }
        for (int j = 0; j < active; ++j) {
            const int k = axes[j];
            if (weights[k]) {
                // Vertices past the map weigh 0.
                const int inside = std::clamp(weightCount[k] - base, 0, m);
                const unsigned short* from = weights[k] + base;
                for (int i = 0; i < inside; ++i)
                    w[i] = float(from[i]) * kyInvWeight;
                for (int i = inside; i < m; ++i)
                    w[i] = 0.0f;
            } else {
                for (int i = 0; i < m; ++i)
                    w[i] = defaultWeight[k];
            }
            const float half = 0.5f * angle[k];
            const float sign = inverse ? -1.0f : 1.0f;
            const float ax = axisVector[k].x * sign, ay = axisVector[k].y * sign, az = axisVector[k].z * sign;
            for (int i = 0; i < m; ++i) {
                float sn, cs;
                kySinCosFlat(w[i] * half, sn, cs);
                const KyQuatF turn = {ax * sn, ay * sn, az * sn, cs};
                const KyQuatF q = {qx[i], qy[i], qz[i], qw[i]};
                const KyQuatF r = kyMul(turn, q);
                qx[i] = r.x;
                qy[i] = r.y;
                qz[i] = r.z;
                qw[i] = r.w;
            }
        }
        KyPnt3* v = vertices + base;
        for (int i = 0; i < m; ++i) {
            KyQuatF q = {qx[i], qy[i], qz[i], qw[i]};
            if (ownDriver)
                q = inverse ? kyMul(q, l) : kyMul(kyConj(l), q);
            float x = v[i].x - c.x, y = v[i].y - c.y, z = v[i].z - c.z;
            kyRotate(q, x, y, z);
            v[i].x = x + c.x;
            v[i].y = y + c.y;
            v[i].z = z + c.z;
        }
    }
}

void KyPoserJointPass::runBulge(KyPnt3* vertices, int count) const
{
    const KyQuatF l = {float(localRot[0]), float(localRot[1]), float(localRot[2]), float(localRot[3])};
    const KyVec3 c = ownDriver ? KyVec3() : offset;
    for (int i = 0; i < count; ++i) {
        KyPnt3 v(vertices[i].x - c.x, vertices[i].y - c.y, vertices[i].z - c.z);
        if (inverse && ownDriver)
            kyRotate(l, v.x, v.y, v.z);
        for (int j = 0; j < 3; ++j) {
            const int k = order[inverse ? 2 - j : j];
            if (angle[k] == 0.0f)
                continue;
            const int code = kyWeightCode(weights[k], weightCount[k], i);
            const float w = code < 0 ? defaultWeight[k] : float(code) * kyInvWeight;
            const float b = bulgeWeights[k] && i < bulgeCount[k] ? bulgeWeights[k][i] : 0.0f;
            const KyQuatF turn = kyTurn(axisVector[k], w * angle[k]);
            if (!inverse)
                kyRotate(turn, v.x, v.y, v.z);
            if (b != 0.0f) {
                KyVec3 dir(v.x, v.y, v.z);
                (k == 0 ? dir.x : (k == 1 ? dir.y : dir.z)) = 0.0f;
                // A vertex on the axis has no direction to swell in.
                dir.normalize();
                dir *= bulgeFactor[k] * b;
                if (inverse)
                    dir = -dir;
                v = KyPnt3(v.x + dir.x, v.y + dir.y, v.z + dir.z);
            }
            if (inverse)
                kyRotate(kyConj(turn), v.x, v.y, v.z);
        }
        if (!inverse && ownDriver)
            kyRotate(kyConj(l), v.x, v.y, v.z);
        vertices[i] = KyPnt3(v.x + c.x, v.y + c.y, v.z + c.z);
    }
}

void KyPoserJointPass::runCurve(KyPnt3* vertices, int count) const
{
    const int p = pairedAxis;
    const KyQuat l(localRot[0], localRot[1], localRot[2], localRot[3]);
    const KyQuat back(-l.x, -l.y, -l.z, l.w);
    const KyLine3 line(KyVec3(), curveSegment);
    const KyVec3 d = line.getDirection();
    const auto hermite = [this](float t) {
        const float t2 = t * t, t3 = t2 * t;
        return curveM0 * (t3 - 2.0f * t2 + t) + curveP1 * (-2.0f * t3 + 3.0f * t2) + curveM1 * (t3 - t2);
    };
    for (int i = 0; i < count; ++i) {
        const int code = kyWeightCode(weights[p], weightCount[p], i);
        const float w = code < 0 ? defaultWeight[p] : float(code) * kyInvWeight;
        KyPnt3 pv = vertices[i];
        const KyQuatF turn = kyTurn(axisVector[p], w * angle[p]);
        kyRotate(turn, pv.x, pv.y, pv.z);
        const KyVec3 v = pv.toVec3();
        float t = 0.0f;
        line.minDistance(v, t, false);
        t = std::clamp(t, 0.0f, 1.0f);
        const KyVec3 r = v - line.getPoint(t);
        const KyVec3 b = hermite(t);
        const KyVec3 tangent = t + 0.01f <= 1.0f ? hermite(t + 0.01f) - b : b - hermite(t - 0.01f);
        const KyVec3 moved = tangent.getRotationTo(d).multVec(r) + b;
        vertices[i] = KyPnt3(back.multVec(moved));
    }
}
