/*
 * Gives the renderer its arithmetic: a bit mixer, a square-to-disc map for sampling,
 * three-component float vectors and 4x4 double matrices. Matrices start as the identity, are built
 * by the static factories or from floats, and are chained with the product whose left factor acts
 * first. Geometry then goes through one of two paths: positions take the translation row and the
 * homogeneous divide, while directions take the upper 3x3 alone. Normals need a matrix of their
 * own, derived from the inverse. Nothing here keeps shared state.
 */
#pragma once
// Small vector and matrix types of the renderer. Matrices follow the RI convention: points are
// row vectors, p' = p * M, and a new transformation is applied before the current one.
#include <cmath>
#include <cstdint>

namespace rikit {

// A well-mixed 32-bit hash, for sample patterns that must not repeat visibly.
inline uint32_t hash32(uint32_t x)
{
    // Xor-shifts and multiplications by odd constants can each be undone modulo 2^32, so distinct
    // inputs give distinct outputs. Zero maps to zero.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// The concentric map of the square [-1, 1]^2 onto the unit disc: strata of the square stay
// strata of the disc.
inline void squareToDisc(float u, float v, float& x, float& y)
{
    float r = 0, phi = 0;
    // The centre is left at r = 0, since the division below would be 0/0 there.
    if (u != 0 || v != 0) {
        if (std::fabs(u) > std::fabs(v)) {
            // r keeps the sign of u, so a negative value points to the opposite side and two
            // branches cover all four wedges. (-1, 0) gives r = -1, phi = 0 and lands on (-1, 0);
            // (1, 1) takes the other branch with phi = pi/4 and lands on about (0.707, 0.707).
            r = u;
            phi = 0.78539816f * (v / u);
        } else {
            r = v;
            phi = 1.57079633f - 0.78539816f * (u / v);
        }
    }
    x = r * std::cos(phi);
    y = r * std::sin(phi);
}

struct Vec3
{
    float x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
// Component by component, not a dot or cross product.
inline Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }
inline Vec3 normalize(Vec3 a)
{
    const float l = length(a);
    // A zero vector comes back unchanged instead of turning into NaNs.
    return l > 0 ? a * (1.0f / l) : a;
}

struct Mat4
{
    // The identity default matters: translate, scale and rotate set only the entries that differ
    // from it.
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Mat4 fromFloats(const float f[4][4])
    {
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                r.m[i][j] = f[i][j];
        return r;
    }
    // a * b: a applied first.
    friend Mat4 operator*(const Mat4& a, const Mat4& b)
    {
        // translate(1, 0, 0) * scale(2, 2, 2) takes the origin to (1, 0, 0) and then to (2, 0, 0);
        // swapping the factors would give (1, 0, 0).
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                double s = 0;
                for (int k = 0; k < 4; ++k)
                    s += a.m[i][k] * b.m[k][j];
                r.m[i][j] = s;
            }
        return r;
    }
    Vec3 point(Vec3 p) const
    {
        const double x = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
        const double y = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
        const double z = p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2];
        const double w = p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3];
        // Affine matrices give w = 1 and skip the division. With w = 0 the point is at infinity,
        // so the undivided coordinates are returned.
        if (w != 1.0 && w != 0.0)
            return {float(x / w), float(y / w), float(z / w)};
        return {float(x), float(y), float(z)};
    }
    Vec3 vector(Vec3 v) const
    {
        // Row 3 is left out, so a translation does not change directions; the result is not
        // normalized.
        return {float(v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0]),
                float(v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1]),
                float(v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2])};
    }
    // Determinant of the upper 3x3. A negative value means that the matrix flips handedness, as
    // scale(-1, 1, 1) does with -1.
    double det3() const
    {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    }
    // Full inverse by Gauss-Jordan; false for a singular matrix.
    bool inverse(Mat4& out) const
    {
        // Works on a copy with the identity appended; the row steps that reduce the left half to
        // the identity turn the right half into the inverse.
        double a[4][8];
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                a[i][j] = m[i][j];
                a[i][j + 4] = i == j ? 1 : 0;
            }
        for (int c = 0; c < 4; ++c) {
            // The largest remaining entry of the column becomes the pivot, which limits rounding
            // error and avoids a zero on the diagonal. Rows above c are finished and must not be
            // picked.
            int p = c;
            for (int r = c + 1; r < 4; ++r)
                if (std::fabs(a[r][c]) > std::fabs(a[p][c]))
                    p = r;
            if (std::fabs(a[p][c]) < 1e-300)
                return false;
            if (p != c)
                for (int j = 0; j < 8; ++j)
                    std::swap(a[p][j], a[c][j]);
            const double inv = 1.0 / a[c][c];
            for (int j = 0; j < 8; ++j)
                a[c][j] *= inv;
            for (int r = 0; r < 4; ++r) {
                if (r == c)
                    continue;
                const double f = a[r][c];
                if (f != 0)
                    for (int j = 0; j < 8; ++j)
                        a[r][j] -= f * a[c][j];
            }
        }
        // out is written only on success, so a caller's matrix survives a failure, and out may be
        // the matrix being inverted.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                out.m[i][j] = a[i][j + 4];
        return true;
    }
    // Transforms normals: the transposed inverse, as row-vector multiplication.
    Mat4 normalMatrix() const
    {
        // Keeps normals perpendicular under uneven scaling: with scale(2, 1, 1) the tangent (1,
        // -1, 0) becomes (2, -1, 0) and the normal (1, 1, 0) becomes (0.5, 1, 0), whose dot
        // product is still 0. A singular matrix is used as it is. Apply the result with vector(),
        // because transposing moves the translation terms into the fourth column.
        Mat4 inv;
        if (!inverse(inv))
            return *this;
        Mat4 t;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                t.m[i][j] = inv.m[j][i];
        return t;
    }

    static Mat4 translate(double x, double y, double z)
    {
        Mat4 r;
        r.m[3][0] = x;
        r.m[3][1] = y;
        r.m[3][2] = z;
        return r;
    }
    static Mat4 scale(double x, double y, double z)
    {
        Mat4 r;
        r.m[0][0] = x;
        r.m[1][1] = y;
        r.m[2][2] = z;
        return r;
    }
    // Rotation by angle degrees about the axis, counter-clockwise looking down the axis towards
    // the origin in a right-handed frame (the RI rule).
    static Mat4 rotate(double angle, double x, double y, double z)
    {
        Mat4 r;
        const double l = std::sqrt(x * x + y * y + z * z);
        // A zero axis has no direction, so the result is the identity.
        if (l == 0)
            return r;
        x /= l;
        y /= l;
        z /= l;
        const double a = angle * 3.14159265358979323846 / 180.0;
        const double c = std::cos(a), s = std::sin(a), t = 1 - c;
        // The sine signs suit row vectors: 90 degrees about z sets m[0][1] = 1 and m[1][0] = -1,
        // which takes (1, 0, 0) to (0, 1, 0).
        r.m[0][0] = t * x * x + c;
        r.m[0][1] = t * x * y + s * z;
        r.m[0][2] = t * x * z - s * y;
        r.m[1][0] = t * x * y - s * z;
        r.m[1][1] = t * y * y + c;
        r.m[1][2] = t * y * z + s * x;
        r.m[2][0] = t * x * z + s * y;
        r.m[2][1] = t * y * z - s * x;
        r.m[2][2] = t * z * z + c;
        return r;
    }
};

} // namespace rikit
