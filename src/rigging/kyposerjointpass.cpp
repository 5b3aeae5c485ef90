#include "rigging/kyposerjointpass.h"

#include "base/kyline3.h"
#include "base/kyquat.h"

#include <algorithm>
#include <cmath>

#ifdef __SSE__
#include <xmmintrin.h>
#endif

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

// The root of a number that is never negative, without the library's errno path, which would
// keep the loop around it from being vectorized.
inline float kySqrt(float x)
{
#ifdef __SSE__
    return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(x)));
#else
    return std::sqrt(x);
#endif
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

// The weights of the m vertices from base on one axis: from the map, 0 past its end, or the
// axis's constant weight when it has none.
inline void kyFillWeights(float* w, int m, int base, const unsigned short* weights, int count, float constant)
{
    if (!weights) {
        for (int i = 0; i < m; ++i)
            w[i] = constant;
        return;
    }
    const int inside = std::clamp(count - base, 0, m);
    for (int i = 0; i < inside; ++i)
        w[i] = float(weights[base + i]) * kyInvWeight;
    for (int i = inside; i < m; ++i)
        w[i] = 0.0f;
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
            kyFillWeights(w, m, base, weights[k], weightCount[k], defaultWeight[k]);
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
    const KyQuatF lBack = kyConj(l);
    const KyVec3 c = ownDriver ? KyVec3() : offset;
    // Blocks of vertices in flat arrays, as in the plain kernel; the axes turn one after the
    // other, each followed (or, undoing, preceded) by its swelling.
    constexpr int block = 32;
    alignas(64) float px[block], py[block], pz[block], w[block], b[block];
    for (int base = 0; base < count; base += block) {
        const int m = std::min(block, count - base);
        KyPnt3* v = vertices + base;
        for (int i = 0; i < m; ++i) {
            float x = v[i].x - c.x, y = v[i].y - c.y, z = v[i].z - c.z;
            if (inverse && ownDriver)
                kyRotate(l, x, y, z);
            px[i] = x;
            py[i] = y;
            pz[i] = z;
        }
        for (int j = 0; j < 3; ++j) {
            const int k = order[inverse ? 2 - j : j];
            if (angle[k] == 0.0f)
                continue;
            kyFillWeights(w, m, base, weights[k], weightCount[k], defaultWeight[k]);
            const int swelling = bulgeWeights[k] ? std::clamp(bulgeCount[k] - base, 0, m) : 0;
            for (int i = 0; i < swelling; ++i)
                b[i] = bulgeWeights[k][base + i] * bulgeFactor[k];
            for (int i = swelling; i < m; ++i)
                b[i] = 0.0f;
            const float half = 0.5f * angle[k];
            const float sign = inverse ? -1.0f : 1.0f;
            const float ax = axisVector[k].x * sign, ay = axisVector[k].y * sign, az = axisVector[k].z * sign;
            const float keepX = k == 0 ? 0.0f : 1.0f, keepY = k == 1 ? 0.0f : 1.0f, keepZ = k == 2 ? 0.0f : 1.0f;
            for (int i = 0; i < m; ++i) {
                float sn, cs;
                kySinCosFlat(w[i] * half, sn, cs);
                const KyQuatF turn = {ax * sn, ay * sn, az * sn, cs};
                float x = px[i], y = py[i], z = pz[i];
                if (!inverse)
                    kyRotate(turn, x, y, z);
                // The swelling's direction: the vertex without its coordinate k; on the axis
                // there is none.
                const float dx = x * keepX, dy = y * keepY, dz = z * keepZ;
                const float length2 = dx * dx + dy * dy + dz * dz;
                const float scale = length2 > 0.0f ? sign * b[i] / kySqrt(length2) : 0.0f;
                x += dx * scale;
                y += dy * scale;
                z += dz * scale;
                if (inverse)
                    kyRotate(turn, x, y, z);
                px[i] = x;
                py[i] = y;
                pz[i] = z;
            }
        }
        for (int i = 0; i < m; ++i) {
            float x = px[i], y = py[i], z = pz[i];
            if (!inverse && ownDriver)
                kyRotate(lBack, x, y, z);
            v[i].x = x + c.x;
            v[i].y = y + c.y;
            v[i].z = z + c.z;
        }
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
