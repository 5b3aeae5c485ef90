#pragma once

#include <QtCore/QMetaType>

#include <cstring>

// A 4×4 matrix of floats, kept in the order in which OpenGL takes it (glMultMatrixf): column by
// column, so that elements 12, 13 and 14 hold the translation. That order is also the order in
// which the native file format stores the sixteen floats.
class KyMatrix4
{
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
    void setIdentity(bool identity)
    {
        for (int i = 0; i < 16; ++i)
            m_values[i] = (identity && i % 5 == 0) ? 1.0f : 0.0f;
    }

    float m_values[16];
};

Q_DECLARE_METATYPE(KyMatrix4)
