#include "base/kymatrix3.h"

#include "base/kyquat.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>

void KyMatrix3::setValue(const float values[12])
{
    std::memcpy(&m_rows, values, sizeof(m_rows));
}

KyMatrix3 KyMatrix3::xRotation(float angle)
{
    KyMatrix3 m;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    m.m_rows[1][1] = c;
    m.m_rows[1][2] = s;
    m.m_rows[2][1] = -s;
    m.m_rows[2][2] = c;
    return m;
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

namespace {

// Eigenvalues d and eigenvectors (the columns of v) of the symmetric 3×3 matrix a, by cyclic
// Jacobi rotations; a is destroyed.
void kyMatrixSymmetricEigen(double a[3][3], double d[3], double v[3][3])
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            v[r][c] = (r == c) ? 1.0 : 0.0;
    }
    for (int sweep = 0; sweep < 32; ++sweep) {
        const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
        const double diag = a[0][0] * a[0][0] + a[1][1] * a[1][1] + a[2][2] * a[2][2];
        if (off <= 1e-30 * diag || off == 0.0)
            break;
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                if (a[p][q] == 0.0)
                    continue;
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                for (int k = 0; k < 3; ++k) {
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 3; ++k) {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 3; ++k) {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
        }
    }
    for (int i = 0; i < 3; ++i)
        d[i] = a[i][i];
}

// How far from flat the three vectors (rows or columns) are: |det| over the product of their
// lengths, 1 for vectors at right angles, near 0 when they nearly share a plane.
double kyMatrixSpread(double det, const double (&l)[3][3], bool rows)
{
    double product = 1.0;
    for (int i = 0; i < 3; ++i) {
        double sum = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double e = rows ? l[i][k] : l[k][i];
            sum += e * e;
        }
        product *= std::sqrt(sum);
    }
    return product > 0.0 ? std::fabs(det) / product : 0.0;
}

} // namespace

KyMatrix3 KyMatrix3::inverse() const
{
    KyMatrix3 result;
    if (isIdentity())
        return result;
    // Entries that are not numbers carry nothing that could be inverted.
    bool damaged = false;
    double l[3][3], t[3];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            double e = m_rows[r][c];
            if (!std::isfinite(e)) {
                e = 0.0;
                damaged = true;
            }
            (r < 3 ? l[r][c] : t[c]) = e;
        }
    }
    // Cofactors in double precision; the adjugate over the determinant inverts the linear part.
    const double c00 = l[1][1] * l[2][2] - l[1][2] * l[2][1], c01 = l[0][2] * l[2][1] - l[0][1] * l[2][2],
                 c02 = l[0][1] * l[1][2] - l[0][2] * l[1][1];
    const double c10 = l[1][2] * l[2][0] - l[1][0] * l[2][2], c11 = l[0][0] * l[2][2] - l[0][2] * l[2][0],
                 c12 = l[0][2] * l[1][0] - l[0][0] * l[1][2];
    const double c20 = l[1][0] * l[2][1] - l[1][1] * l[2][0], c21 = l[0][1] * l[2][0] - l[0][0] * l[2][1],
                 c22 = l[0][0] * l[1][1] - l[0][1] * l[1][0];
    const double det = l[0][0] * c00 + l[0][1] * c10 + l[0][2] * c20;
    const double f = det != 0.0 ? 1.0 / det : 0.0;
    double inv[3][3] = {{c00 * f, c01 * f, c02 * f}, {c10 * f, c11 * f, c12 * f}, {c20 * f, c21 * f, c22 * f}};
    // A matrix that flattens space, even one whose determinant rounding left just above 0 (a scale
    // of 0 between two rotations), has its directions inverted where it can: the pseudo-inverse
    // (LᵀL)⁺Lᵀ, with the flattened directions mapped to 0.
    bool flat = damaged || det == 0.0 || !std::isfinite(det) ||
                std::max(kyMatrixSpread(det, l, true), kyMatrixSpread(det, l, false)) < 1e-5;
    for (int r = 0; r < 3 && !flat; ++r) {
        for (int c = 0; c < 3; ++c)
            flat = flat || !std::isfinite(float(inv[r][c]));
    }
    if (flat) {
        double a[3][3];
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                a[r][c] = l[0][r] * l[0][c] + l[1][r] * l[1][c] + l[2][r] * l[2][c];
        }
        double d[3], v[3][3];
        kyMatrixSymmetricEigen(a, d, v);
        const double largest = std::max({d[0], d[1], d[2], 0.0});
        double dPlus[3];
        for (int i = 0; i < 3; ++i) {
            // d holds the squared scales: a scale below 1e-5 of the largest counts as 0.
            const bool kept = d[i] > 1e-10 * largest && d[i] > 1e-60;
            dPlus[i] = kept ? 1.0 / d[i] : 0.0;
            damaged = damaged || !kept;
        }
        double aPlus[3][3];
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                aPlus[r][c] = v[r][0] * dPlus[0] * v[c][0] + v[r][1] * dPlus[1] * v[c][1] + v[r][2] * dPlus[2] * v[c][2];
        }
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                inv[r][c] = aPlus[r][0] * l[c][0] + aPlus[r][1] * l[c][1] + aPlus[r][2] * l[c][2];
        }
        if (damaged)
            qWarning("Matrix that cannot be inverted passed to KyMatrix3::inverse()");
    }
    // p = q·L + T gives q = (p - T)·L⁻¹, so the new translation is -T·L⁻¹; with the pseudo-inverse
    // the directions that remain still come back to their place.
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 3; ++col) {
            const double e = r < 3 ? inv[r][col] : -(t[0] * inv[0][col] + t[1] * inv[1][col] + t[2] * inv[2][col]);
            const float value = float(e);
            result.m_rows[r][col] = std::isfinite(value) ? value : 0.0f;
        }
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
