#pragma once

#include "base/kycoreexport.h"
#include "base/kymatrix4.h"
#include "base/kyvec3.h"

#include <QtCore/QMetaType>
#include <QtCore/QtGlobal>

class KyQuat;

// An affine transform of 3D space: four rows of three floats, for row vectors. Rows 0 to 2 are the
// linear part, row 3 the translation, so a point p becomes p·L + T. Every operation that changes
// the matrix appends its transform: from the identity, *= S, rotate(R), translate(P) maps p to
// R(S p) + P. Scripts read and write its elements through get and set.
class KYCORE_EXPORT KyMatrix3
{
    Q_GADGET

public:
    // The identity. Callers that fill the rows themselves pass false; the matrix then starts as
    // the identity too, so that scaling or rotating it is never done on undefined values.
    explicit KyMatrix3(bool identity = true)
    {
        (void)identity;
        makeIdentity();
    }

    // A row or column outside the matrix reads 0 and is not written.
    Q_INVOKABLE float get(int row, int column) const
    {
        return isElement(row, column) ? m_rows[row][column] : 0.0f;
    }
    Q_INVOKABLE void set(int row, int column, float value)
    {
        if (isElement(row, column))
            m_rows[row][column] = value;
    }
    // The twelve floats row by row, as files store them.
    const float* getValue() const { return &m_rows[0][0]; }
    void setValue(const float values[12]);
    // The matrix's 32-bit word, kept beside the rows and stored with them in files; the arithmetic
    // leaves it as it is.
    quint32 getFlags() const { return m_flags; }
    void setFlags(quint32 flags) { m_flags = flags; }

    // These and the point transform are defined here: poses use them for every bone.
    void makeIdentity()
    {
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 3; ++c)
                m_rows[r][c] = (r == c) ? 1.0f : 0.0f;
        }
    }
    bool isIdentity() const
    {
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 3; ++c) {
                if (m_rows[r][c] != ((r == c) ? 1.0f : 0.0f))
                    return false;
            }
        }
        return true;
    }
    // The turn about the X axis by angle radians, Y towards Z.
    static KyMatrix3 xRotation(float angle);

    // This transform, then the other.
    KyMatrix3& operator*=(const KyMatrix3& other);
    KyMatrix3 operator*(const KyMatrix3& other) const;
    // The point transformed.
    KyVec3 operator*(const KyVec3& p) const
    {
        return KyVec3(p.x * m_rows[0][0] + p.y * m_rows[1][0] + p.z * m_rows[2][0] + m_rows[3][0],
                      p.x * m_rows[0][1] + p.y * m_rows[1][1] + p.z * m_rows[2][1] + m_rows[3][1],
                      p.x * m_rows[0][2] + p.y * m_rows[1][2] + p.z * m_rows[2][2] + m_rows[3][2]);
    }
    bool operator==(const KyMatrix3& other) const;
    bool operator!=(const KyMatrix3& other) const { return !(*this == other); }

    // The inverse transform. A matrix that flattens a direction (a scale of 0) cannot be inverted:
    // that direction maps to 0, the others and the translation are inverted as far as they go
    // (q = (p - T)·L⁺), and one warning is given. The result is always finite.
    KyMatrix3 inverse() const;
    void rotate(const KyQuat& rotation);
    // Appends a scale along the coordinate axes; with before set the scale is applied first, in
    // the matrix's own frame, instead.
    void scale(const KyVec3& factors, bool before);
    void translate(const KyVec3& offset);

    KyVec3 getTranslation() const { return KyVec3(m_rows[3][0], m_rows[3][1], m_rows[3][2]); }
    // The same transform as OpenGL takes it (glMultMatrixf), for column vectors.
    KyMatrix4 matrix4() const;

private:
    static bool isElement(int row, int column) { return unsigned(row) < 4u && unsigned(column) < 3u; }

    float m_rows[4][3];
    quint32 m_flags = 0;
};

Q_DECLARE_METATYPE(KyMatrix3)
