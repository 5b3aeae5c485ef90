#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QMetaType>

#include <cmath>

class KyMatrix3;
class KyQuat;

// A point or direction of 3D space in single precision. Scripts read and write its components
// by name (v.x).
class KYCORE_EXPORT KyVec3
{
    Q_GADGET
    Q_PROPERTY(float x MEMBER x)
    Q_PROPERTY(float y MEMBER y)
    Q_PROPERTY(float z MEMBER z)

public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr KyVec3() = default;
    constexpr KyVec3(float vx, float vy, float vz)
        : x(vx)
        , y(vy)
        , z(vz)
    {
    }

    void setValue(float vx, float vy, float vz)
    {
        x = vx;
        y = vy;
        z = vz;
    }

    KyVec3 operator+(const KyVec3& v) const { return KyVec3(x + v.x, y + v.y, z + v.z); }
    KyVec3 operator-(const KyVec3& v) const { return KyVec3(x - v.x, y - v.y, z - v.z); }
    KyVec3 operator-() const { return KyVec3(-x, -y, -z); }
    KyVec3 operator*(float f) const { return KyVec3(x * f, y * f, z * f); }
    KyVec3 operator/(float f) const { return KyVec3(x / f, y / f, z / f); }
    friend KyVec3 operator*(float f, const KyVec3& v) { return v * f; }

    KyVec3& operator+=(const KyVec3& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    // Adds three floats in x, y, z order.
    KyVec3& operator+=(const float v[3])
    {
        x += v[0];
        y += v[1];
        z += v[2];
        return *this;
    }
    KyVec3& operator-=(const KyVec3& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    KyVec3& operator*=(float f)
    {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }
    KyVec3& operator/=(float f)
    {
        x /= f;
        y /= f;
        z /= f;
        return *this;
    }
    // The point transformed by the matrix.
    KyVec3& operator*=(const KyMatrix3& m);

    bool operator==(const KyVec3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const KyVec3& v) const { return !(*this == v); }

    float dot(const KyVec3& v) const { return x * v.x + y * v.y + z * v.z; }
    KyVec3 cross(const KyVec3& v) const
    {
        return KyVec3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // Scales the vector to the given length; a zero vector stays zero.
    void setLength(float newLength);
    // Makes the vector unit length and returns the length it had (0 for a zero vector, which
    // stays as it is).
    float normalize();
    // The angle between the two directions, in radians (0 to pi); 0 when either is zero.
    float getAngleTo(const KyVec3& v) const;
    // The rotation that turns this direction into the direction of v.
    KyQuat getRotationTo(const KyVec3& v) const;
};

Q_DECLARE_METATYPE(KyVec3)
