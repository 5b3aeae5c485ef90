#include "rigging/kyposerjointpass.h"

#include "base/kyline3.h"
#include "base/kyquat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The kernels compose and apply rotations in single precision; the quaternions
// of the toolkit are double and built through calls, which the per-vertex loops
// cannot afford.
struct KyQuatF
{
    float x, y, z, w;
};

inline void kyRotate(const KyQuatF& q, float& x, float& y, float& z)
{
    const float tx = 2.0f * (q.y * z - q.z * y);
    const float ty = 2.0f * (q.z * x - q.x * z);
    const float tz = 2.0f * (q.x * y - q.y * x);
    x += q.w * tx + (q.y * tz - q.z * ty);
    y += q.w * ty + (q.z * tx - q.x * tz);
    z += q.w * tz + (q.x * ty - q.y * tx);
}

// sin and cos of x in single precision: reduction by pi/2 in three parts and
// the minimax polynomials of the quarter period, good to about one unit in the
// last place.
inline void kySinCos(float x, float& s, float& c)
{
    // Rounded to the nearest quarter period; nearbyint would be a library call
    // here.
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

// The same without branches, for loops the compiler vectorizes: the quarter
// period's swap and signs are selections.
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

// sin and cos of x for |x| <= pi/2 by their series up to the 11th and 12th
// powers (the rest stays below 6e-8): no reduction and no selection, about half
// the work of the reduced form. A weighted half angle stays in this range
// whenever the driver's angle lies within +-pi, as Euler angles do.
inline void kySinCosHalfTurn(float x, float& s, float& c)
{
    const float z = x * x;
    s = x + x * z * (-1.66666667e-1f + z * (8.33333333e-3f + z * (-1.98412698e-4f + z * (2.75573192e-6f + z * -2.50521084e-8f))));
    c = 1.0f
        + z * (-0.5f + z * (4.16666667e-2f + z * (-1.38888889e-3f + z * (2.48015873e-5f + z * (-2.75573192e-7f + z * 2.08767570e-9f)))));
}

// sin and cos of the full angle from those of its half.
template <bool reduce> inline void kySinCosOfHalf(float half, float& s, float& c)
{
    float hs, hc;
    if constexpr (reduce)
        kySinCosFlat(half, hs, hc);
    else
        kySinCosHalfTurn(half, hs, hc);
    s = 2.0f * hs * hc;
    c = 1.0f - 2.0f * hs * hs;
}

// 1/sqrt(x) for x > 0 from the exponent trick and three Newton steps (float
// precision), in plain arithmetic so that the loops around it vectorize; the
// library's root is a call with errno.
inline float kyInvSqrt(float x)
{
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits = 0x5f375a86u - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, sizeof y);
    const float half = 0.5f * x;
    y = y * (1.5f - half * y * y);
    y = y * (1.5f - half * y * y);
    y = y * (1.5f - half * y * y);
    return y;
}

// The right-handed turn by angle about a unit axis.
inline KyQuatF kyTurn(const KyVec3& axis, float angle)
{
    float s, c;
    kySinCos(0.5f * angle, s, c);
    return {axis.x * s, axis.y * s, axis.z * s, c};
}

constexpr float kyInvWeight = 1.0f / 65535.0f;

// The vertices go through the kernels in blocks of flat arrays of one fixed
// length: the loops have no branch and a known trip count, so the compiler
// turns each into vector instructions without a remainder; the last block is
// padded with still vertices of weight 0.
constexpr int kyBlock = 64;

// The weights of the m vertices from base on one axis: from the map, 0 past its
// end, or the axis's constant weight when it has none; 0 in the padding. True
// when the whole block has one weight, as the rigid and the still parts of a
// figure have: it then turns as one.
inline bool kyFillWeights(float* w, int m, int base, const unsigned short* weights, int count, float constant)
{
    if (!weights) {
        for (int i = 0; i < kyBlock; ++i)
            w[i] = constant;
        return true;
    }
    const int inside = std::clamp(count - base, 0, m);
    if (inside == kyBlock) {
        const unsigned short* from = weights + base;
        unsigned differs = 0;
        for (int i = 0; i < kyBlock; ++i) {
            differs |= unsigned(from[i] ^ from[0]);
            w[i] = float(from[i]) * kyInvWeight;
        }
        return differs == 0;
    }
    for (int i = 0; i < inside; ++i)
        w[i] = float(weights[base + i]) * kyInvWeight;
    for (int i = inside; i < kyBlock; ++i)
        w[i] = 0.0f;
    return false;
}

// The weight of vertex i on one axis, as its 16-bit value, or -1 for the axis's
// constant weight.
inline int kyWeightCode(const unsigned short* weights, int count, int i)
{
    if (!weights)
        return -1;
    return i < count ? int(weights[i]) : 0;
}

// Row-major 3x3 matrices, composed in double once per pass.
struct KyMat3d
{
    double m[9];

    KyMat3d operator*(const KyMat3d& b) const
    {
        KyMat3d r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i * 3 + j] = m[i * 3] * b.m[j] + m[i * 3 + 1] * b.m[3 + j] + m[i * 3 + 2] * b.m[6 + j];
        return r;
    }
    KyMat3d transposed() const { return {{m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]}}; }
};

// The matrix that turns a vector as the unit quaternion (x, y, z, w) does.
KyMat3d kyQuatMatrix(double x, double y, double z, double w)
{
    return {{1.0 - 2.0 * (y * y + z * z), 2.0 * (x * y - w * z), 2.0 * (x * z + w * y), 2.0 * (x * y + w * z), 1.0 - 2.0 * (x * x + z * z),
             2.0 * (y * z - w * x), 2.0 * (x * z - w * y), 2.0 * (y * z + w * x), 1.0 - 2.0 * (x * x + y * y)}};
}

// The plain kernel's pass in the driver's frame: every turn about a driver axis
// n_k = A e_k is A R_k A^T, so the whole vertex rotation is out * R_2 R_1 R_0 *
// in, with in and out fixed per pass (A^T and A, with the driver's local
// rotation folded into one of them for the own driver) and each R_k a turn
// about a coordinate axis: four products per axis instead of a quaternion.
// Both kernels take a block out of the vertex array as in (v - offset) and put it back as
// out p + offset.
struct KyKernelFrame
{
    float in[9];
    float out[9];
    float offset[3];
};

inline void kyLoadBlock(const KyKernelFrame& f, const KyPnt3* v, int m, float (&p)[3][kyBlock])
{
    const float* in = f.in;
    const float cx = f.offset[0], cy = f.offset[1], cz = f.offset[2];
    for (int i = 0; i < m; ++i) {
        const float x = v[i].x - cx, y = v[i].y - cy, z = v[i].z - cz;
        p[0][i] = in[0] * x + in[1] * y + in[2] * z;
        p[1][i] = in[3] * x + in[4] * y + in[5] * z;
        p[2][i] = in[6] * x + in[7] * y + in[8] * z;
    }
    for (int i = m; i < kyBlock; ++i)
        p[0][i] = p[1][i] = p[2][i] = 0.0f;
}

inline void kyStoreBlock(const KyKernelFrame& f, const float (&p)[3][kyBlock], int m, KyPnt3* v)
{
    const float* out = f.out;
    const float cx = f.offset[0], cy = f.offset[1], cz = f.offset[2];
    for (int i = 0; i < m; ++i) {
        const float x = p[0][i], y = p[1][i], z = p[2][i];
        v[i].x = out[0] * x + out[1] * y + out[2] * z + cx;
        v[i].y = out[3] * x + out[4] * y + out[5] * z + cy;
        v[i].z = out[6] * x + out[7] * y + out[8] * z + cz;
    }
}

struct KyPlainSetup : KyKernelFrame
{
    int axes[3];
    int active;
    float half[3];
    bool reduce[3];
    const unsigned short* weights[3];
    int weightCount[3];
    float defaultWeight[3];
};

// Turns the coordinates a, b of a block about the third axis by the weighted
// angles.
template <bool reduce> inline void kyTurnBlock(float* __restrict a, float* __restrict b, const float* __restrict w, float half)
{
    for (int i = 0; i < kyBlock; ++i) {
        float s, c;
        kySinCosOfHalf<reduce>(w[i] * half, s, c);
        const float x = a[i], y = b[i];
        a[i] = c * x - s * y;
        b[i] = s * x + c * y;
    }
}

// The same for a block of one weight: one sine and cosine for all.
template <bool reduce> inline void kyTurnBlockUniform(float* __restrict a, float* __restrict b, float weight, float half)
{
    float s, c;
    kySinCosOfHalf<reduce>(weight * half, s, c);
    for (int i = 0; i < kyBlock; ++i) {
        const float x = a[i], y = b[i];
        a[i] = c * x - s * y;
        b[i] = s * x + c * y;
    }
}

#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__)
// Built twice, for the base x86-64 and for machines with 256-bit vectors and
// fused multiply-add, and chosen when the library is loaded.
#define KY_JOINT_KERNEL __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define KY_JOINT_KERNEL
#endif

// Every block of the array goes in, through the step of each turning axis in the order of
// application, and back out.
// Kept inside each build of its kernels, whose vector width it takes.
template <typename Setup, typename Step>
[[gnu::always_inline]] inline void kyRunBlocks(const Setup& s, KyPnt3* vertices, int count, Step&& step)
{
    alignas(64) float p[3][kyBlock];
    for (int base = 0; base < count; base += kyBlock) {
        const int m = std::min(kyBlock, count - base);
        KyPnt3* v = vertices + base;
        kyLoadBlock(s, v, m, p);
        for (int j = 0; j < s.active; ++j)
            step(p, m, base, s.axes[j]);
        kyStoreBlock(s, p, m, v);
    }
}

KY_JOINT_KERNEL void kyRunPlain(const KyPlainSetup& s, KyPnt3* vertices, int count)
{
    alignas(64) float w[kyBlock];
    kyRunBlocks(
        s, vertices, count, [&](float(&p)[3][kyBlock], int m, int base, int k) __attribute__((always_inline)) {
            const bool uniform = kyFillWeights(w, m, base, s.weights[k], s.weightCount[k], s.defaultWeight[k]);
            float* a = p[(k + 1) % 3];
            float* b = p[(k + 2) % 3];
            if (uniform && w[0] == 0.0f)
                return;
            if (uniform)
                s.reduce[k] ? kyTurnBlockUniform<true>(a, b, w[0], s.half[k]) : kyTurnBlockUniform<false>(a, b, w[0], s.half[k]);
            else
                s.reduce[k] ? kyTurnBlock<true>(a, b, w, s.half[k]) : kyTurnBlock<false>(a, b, w, s.half[k]);
        });
}

// The bulge kernel stays in the node's frame, where the swelling removes one of
// the vertex's own coordinates: each axis turns by Rodrigues' form about its
// driver axis, then swells.
struct KyBulgeSetup : KyKernelFrame
{
    bool inverse;
    int axes[3];
    int active;
    float axis[3][3];
    float half[3];
    bool reduce[3];
    const unsigned short* weights[3];
    int weightCount[3];
    float defaultWeight[3];
    const float* bulges[3];
    int bulgeCount[3];
    float bulgeFactor[3];
};

// v turned by the angle of sin s and cos c about the unit axis n.
inline void kyTurnAbout(float nx, float ny, float nz, float s, float c, float& x, float& y, float& z)
{
    const float d = (nx * x + ny * y + nz * z) * (1.0f - c);
    const float qx = ny * z - nz * y, qy = nz * x - nx * z, qz = nx * y - ny * x;
    x = c * x + s * qx + d * nx;
    y = c * y + s * qy + d * ny;
    z = c * z + s * qz + d * nz;
}

// One axis over a block: forward it turns, then swells; undoing, it shrinks,
// then turns back.
template <bool reduce, bool inverse, bool swell>
[[gnu::always_inline]] inline void kyTurnBulgeBlock(float* __restrict px, float* __restrict py, float* __restrict pz,
                                                    const float* __restrict w, const float* __restrict b, const float* n, float half, int k)
{
    const float nx = n[0], ny = n[1], nz = n[2];
    const float keepX = k == 0 ? 0.0f : 1.0f, keepY = k == 1 ? 0.0f : 1.0f, keepZ = k == 2 ? 0.0f : 1.0f;
    const float sign = inverse ? -1.0f : 1.0f;
    for (int i = 0; i < kyBlock; ++i) {
        float s, c;
        kySinCosOfHalf<reduce>(w[i] * half, s, c);
        float x = px[i], y = py[i], z = pz[i];
        if constexpr (!inverse)
            kyTurnAbout(nx, ny, nz, s, c, x, y, z);
        if constexpr (swell) {
            // The swelling's direction: the vertex without its coordinate k; on the
            // axis there is none.
            const float dx = x * keepX, dy = y * keepY, dz = z * keepZ;
            const float length2 = dx * dx + dy * dy + dz * dz;
            // A selection would keep the loop from vectorizing: the tiny term keeps
            // the root finite on the axis, where the direction is zero and so is the
            // swelling, and is lost in the length of any vertex further than 1e-11
            // from it.
            const float scale = sign * b[i] * kyInvSqrt(length2 + 1e-30f);
            x += dx * scale;
            y += dy * scale;
            z += dz * scale;
        }
        if constexpr (inverse)
            kyTurnAbout(nx, ny, nz, s, c, x, y, z);
        px[i] = x;
        py[i] = y;
        pz[i] = z;
    }
}

// The block loop of one combination of the flags; inlined into each build of the kernel.
template <bool reduce, bool inverse>
[[gnu::always_inline]] inline void kyTurnBulgeBlockIf(bool swell, float* px, float* py, float* pz, const float* w, const float* b,
                                                      const float* n, float half, int k)
{
    if (swell)
        kyTurnBulgeBlock<reduce, inverse, true>(px, py, pz, w, b, n, half, k);
    else
        kyTurnBulgeBlock<reduce, inverse, false>(px, py, pz, w, b, n, half, k);
}

KY_JOINT_KERNEL void kyRunBulge(const KyBulgeSetup& s, KyPnt3* vertices, int count)
{
    alignas(64) float w[kyBlock];
    alignas(64) float b[kyBlock];
    kyRunBlocks(
        s, vertices, count, [&](float(&p)[3][kyBlock], int m, int base, int k) __attribute__((always_inline)) {
            kyFillWeights(w, m, base, s.weights[k], s.weightCount[k], s.defaultWeight[k]);
            const int swelling = s.bulges[k] ? std::clamp(s.bulgeCount[k] - base, 0, m) : 0;
            const float factor = s.bulgeFactor[k];
            // Blocks without a swelling on this axis only turn.
            std::uint32_t swells = 0;
            for (int i = 0; i < swelling; ++i) {
                b[i] = s.bulges[k][base + i] * factor;
                std::uint32_t bits;
                std::memcpy(&bits, &b[i], sizeof bits);
                swells |= bits << 1;
            }
            for (int i = swelling; i < kyBlock; ++i)
                b[i] = 0.0f;
            float* x = p[0];
            float* y = p[1];
            float* z = p[2];
            const float* n = s.axis[k];
            const float half = s.half[k];
            const bool swell = swells != 0;
            if (s.inverse)
                s.reduce[k] ? kyTurnBulgeBlockIf<true, true>(swell, x, y, z, w, b, n, half, k)
                            : kyTurnBulgeBlockIf<false, true>(swell, x, y, z, w, b, n, half, k);
            else
                s.reduce[k] ? kyTurnBulgeBlockIf<true, false>(swell, x, y, z, w, b, n, half, k)
                            : kyTurnBulgeBlockIf<false, false>(swell, x, y, z, w, b, n, half, k);
        });
}

// The per-axis values both kernels share: the turning axes in the order of
// application (an axis of angle 0 adds nothing), their signed half angles and
// whether those need a reduction.
template <typename Setup> void kyFillAxes(const KyPoserJointPass& pass, Setup& s)
{
    s.active = 0;
    for (int j = 0; j < 3; ++j) {
        const int k = pass.order[pass.inverse ? 2 - j : j];
        s.weights[k] = pass.weights[k];
        s.weightCount[k] = pass.weightCount[k];
        s.defaultWeight[k] = pass.defaultWeight[k];
        s.half[k] = (pass.inverse ? -0.5f : 0.5f) * pass.angle[k];
        s.reduce[k] = !(std::fabs(pass.angle[k]) <= 3.14159265f);
        if (pass.angle[k] != 0.0f)
            s.axes[s.active++] = k;
    }
}

void kyStore(const KyMat3d& m, float* to)
{
    for (int i = 0; i < 9; ++i)
        to[i] = float(m.m[i]);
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
    KyPlainSetup s;
    kyFillAxes(*this, s);
    const KyMat3d frame = {{axisVector[0].x, axisVector[1].x, axisVector[2].x, axisVector[0].y, axisVector[1].y, axisVector[2].y,
                            axisVector[0].z, axisVector[1].z, axisVector[2].z}};
    KyMat3d in = frame.transposed();
    KyMat3d out = frame;
    if (ownDriver) {
        if (inverse)
            in = in * kyQuatMatrix(localRot[0], localRot[1], localRot[2], localRot[3]);
        else
            out = kyQuatMatrix(-localRot[0], -localRot[1], -localRot[2], localRot[3]) * out;
    }
    kyStore(in, s.in);
    kyStore(out, s.out);
    const KyVec3 c = ownDriver ? KyVec3() : offset;
    s.offset[0] = c.x;
    s.offset[1] = c.y;
    s.offset[2] = c.z;
    kyRunPlain(s, vertices, count);
}

void KyPoserJointPass::runBulge(KyPnt3* vertices, int count) const
{
    KyBulgeSetup s;
    kyFillAxes(*this, s);
    s.inverse = inverse;
    // The own driver's rotation comes before the undoing and after the forward pass.
    const KyMat3d identity = {{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}};
    const bool turnIn = ownDriver && inverse;
    const bool turnOut = ownDriver && !inverse;
    kyStore(turnIn ? kyQuatMatrix(localRot[0], localRot[1], localRot[2], localRot[3]) : identity, s.in);
    kyStore(turnOut ? kyQuatMatrix(-localRot[0], -localRot[1], -localRot[2], localRot[3]) : identity, s.out);
    const KyVec3 c = ownDriver ? KyVec3() : offset;
    s.offset[0] = c.x;
    s.offset[1] = c.y;
    s.offset[2] = c.z;
    for (int k = 0; k < 3; ++k) {
        s.axis[k][0] = axisVector[k].x;
        s.axis[k][1] = axisVector[k].y;
        s.axis[k][2] = axisVector[k].z;
        s.bulges[k] = bulgeWeights[k];
        s.bulgeCount[k] = bulgeCount[k];
        s.bulgeFactor[k] = bulgeFactor[k];
    }
    kyRunBulge(s, vertices, count);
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
