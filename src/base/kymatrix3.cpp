#include "base/kymatrix3.h"

#include "base/kyquat.h"

#include <cmath>
#include <cstring>

KyMatrix3::KyMatrix3(bool)
{
    makeIdentity();
}

void KyMatrix3::setValue(const float values[12])
{
    std::memcpy(&m_rows, values, sizeof(m_rows));
}

void KyMatrix3::makeIdentity()
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c)
            m_rows[r][c] = (r == c) ? 1.0f : 0.0f;
    }
}

bool KyMatrix3::isIdentity() const
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (m_rows[r][c] != ((r == c) ? 1.0f : 0.0f))
                return false;
        }
    }
    return true;
}

KyMatrix3& KyMatrix3::operator*=(const KyMatrix3& other)
{
    float result[4][3];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            result[r][c] = m_rows[r][0] * other.m_rows[0][c] + m_rows[r][1] * other.m_rows[1][c] +
                           m_rows[r][2] * other.m_rows[2][c];
            if (r == 3)
                result[r][c] += other.m_rows[3][c];
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c)
            m_rows[r][c] = result[r][c];
    }
    return *this;
}

KyMatrix3 KyMatrix3::operator*(const KyMatrix3& other) const
{
    KyMatrix3 result(*this);
    result *= other;
    return result;
}

KyVec3 KyMatrix3::operator*(const KyVec3& p) const
{
    return KyVec3(p.x * m_rows[0][0] + p.y * m_rows[1][0] + p.z * m_rows[2][0] + m_rows[3][0],
                  p.x * m_rows[0][1] + p.y * m_rows[1][1] + p.z * m_rows[2][1] + m_rows[3][1],
                  p.x * m_rows[0][2] + p.y * m_rows[1][2] + p.z * m_rows[2][2] + m_rows[3][2]);
}

bool KyMatrix3::operator==(const KyMatrix3& other) const
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (m_rows[r][c] != other.m_rows[r][c])
                return false;
        }
    }
    return true;
}

KyMatrix3 KyMatrix3::inverse() const
{
    KyMatrix3 result;
    if (isIdentity())
        return result;
    // Cofactors in double precision; the adjugate over the determinant inverts the linear part.
    const double a = m_rows[0][0], b = m_rows[0][1], c = m_rows[0][2];
    const double d = m_rows[1][0], e = m_rows[1][1], f = m_rows[1][2];
    const double g = m_rows[2][0], h = m_rows[2][1], i = m_rows[2][2];
    const double c00 = e * i - f * h, c01 = c * h - b * i, c02 = b * f - c * e;
    const double c10 = f * g - d * i, c11 = a * i - c * g, c12 = c * d - a * f;
    const double c20 = d * h - e * g, c21 = b * g - a * h, c22 = a * e - b * d;
    const double det = a * c00 + b * c10 + c * c20;
    if (det == 0.0 || !std::isfinite(det))
        return result;
    const double inv[3][3] = {{c00 / det, c01 / det, c02 / det},
                              {c10 / det, c11 / det, c12 / det},
                              {c20 / det, c21 / det, c22 / det}};
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col)
            result.m_rows[r][col] = float(inv[r][col]);
    }
    // p = q·L + T gives q = (p - T)·L⁻¹, so the new translation is -T·L⁻¹.
    for (int col = 0; col < 3; ++col) {
        result.m_rows[3][col] = float(
            -(m_rows[3][0] * inv[0][col] + m_rows[3][1] * inv[1][col] + m_rows[3][2] * inv[2][col]));
    }
    return result;
}

void KyMatrix3::rotate(const KyQuat& rotation)
{
    // The rows of the rotation's matrix for row vectors are the images of the unit axes.
    KyMatrix3 r;
    const KyVec3 axes[3] = {rotation.multVec(KyVec3(1.0f, 0.0f, 0.0f)),
                            rotation.multVec(KyVec3(0.0f, 1.0f, 0.0f)),
                            rotation.multVec(KyVec3(0.0f, 0.0f, 1.0f))};
    for (int row = 0; row < 3; ++row) {
        r.m_rows[row][0] = axes[row].x;
        r.m_rows[row][1] = axes[row].y;
        r.m_rows[row][2] = axes[row].z;
    }
    *this *= r;
}

void KyMatrix3::scale(const KyVec3& factors, bool before)
{
    KyMatrix3 s;
    s.m_rows[0][0] = factors.x;
    s.m_rows[1][1] = factors.y;
    s.m_rows[2][2] = factors.z;
    if (before)
        *this = s * *this;
    else
        *this *= s;
}

void KyMatrix3::translate(const KyVec3& offset)
{
    m_rows[3][0] += offset.x;
    m_rows[3][1] += offset.y;
    m_rows[3][2] += offset.z;
}

KyMatrix4 KyMatrix3::matrix4() const
{
    // A row-vector matrix laid out row by row is the column-vector matrix laid out column by
    // column, which is OpenGL's order; only the projective column is added.
    KyMatrix4 result(false);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c)
            result[r * 4 + c] = m_rows[r][c];
    }
    result[15] = 1.0f;
    return result;
}
