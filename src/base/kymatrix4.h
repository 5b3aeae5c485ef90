#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QMetaType>

#include <cstring>

// A 4×4 matrix of floats, kept in the order in which OpenGL takes it (glMultMatrixf): column by
// column, so that elements 12, 13 and 14 hold the translation. That order is also the order in
// which the native file format stores the sixteen floats. Scripts read and write its elements
// through get and set.
class KYCORE_EXPORT KyMatrix4
{
    Q_GADGET

public:
    // An identity matrix when identity is true, else a matrix of zeros.
    explicit KyMatrix4(bool identity = true) { setIdentity(identity); }
    explicit KyMatrix4(const float values[16]) { setValue(values); }

    void setValue(const float values[16]) { std::memcpy(m_values, values, sizeof(m_values)); }
    // Copies the sixteen floats out in storage order.
    void value(float values[16]) const { std::memcpy(values, m_values, sizeof(m_values)); }
    const float* getValue() const { return m_values; }
    float* data() { return m_values; }

    // Element of a row and a column (row 3 is the projective row, column 3 the translation).
    float operator()(int row, int column) const { return m_values[column * 4 + row]; }
    float& operator()(int row, int column) { return m_values[column * 4 + row]; }
    float operator[](int index) const { return m_values[index]; }
    float& operator[](int index) { return m_values[index]; }
    // The same elements by row and column; one outside the matrix reads 0 and is not written.
    Q_INVOKABLE float get(int row, int column) const { return isElement(row, column) ? (*this)(row, column) : 0.0f; }
    Q_INVOKABLE void set(int row, int column, float value)
    {
        if (isElement(row, column))
            (*this)(row, column) = value;
    }

    void makeIdentity() { setIdentity(true); }
    bool isIdentity() const { return *this == KyMatrix4(true); }

    bool operator==(const KyMatrix4& other) const
    {
        for (int i = 0; i < 16; ++i) {
            if (m_values[i] != other.m_values[i])
                return false;
        }
        return true;
    }
    bool operator!=(const KyMatrix4& other) const { return !(*this == other); }

private:
    static bool isElement(int row, int column) { return unsigned(row) < 4u && unsigned(column) < 4u; }
    void setIdentity(bool identity)
    {
        for (int i = 0; i < 16; ++i)
            m_values[i] = (identity && i % 5 == 0) ? 1.0f : 0.0f;
    }

    float m_values[16];
};

Q_DECLARE_METATYPE(KyMatrix4)
