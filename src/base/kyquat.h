#pragma once

#include "base/kycoreexport.h"
#include "base/kyrotationorder.h"
#include "base/kyvec3.h"

#include <QtCore/QMetaType>

// A rotation as a unit quaternion in double precision. The axis-angle form follows the drawing
// code's convention: KyQuat(axis, a) rotates as glRotatef(-a in degrees, axis), so a positive
// angle about (-1, 0, 0), the node's X rotation axis, is a right-handed turn about +X. In a product
// a *= b, a is applied first, then b. Scripts read and write its components by name (q.w).
class KYCORE_EXPORT KyQuat
{
    Q_GADGET
    Q_PROPERTY(double x MEMBER x)
    Q_PROPERTY(double y MEMBER y)
    Q_PROPERTY(double z MEMBER z)
    Q_PROPERTY(double w MEMBER w)

public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;

    constexpr KyQuat() = default;
    // The four components as given, or made unit length when normalize is set.
    KyQuat(double qx, double qy, double qz, double qw, bool normalizeIt = false)
        : x(qx)
        , y(qy)
        , z(qz)
        , w(qw)
    {
        if (normalizeIt)
            normalize();
    }
    KyQuat(const KyVec3& axis, float angle);
    // Euler angles in radians (x, y, z about X, Y and Z), composed in the rotation order.
    KyQuat(KyRotationOrder order, const KyVec3& angles);

    // The four components, as files store them; normalize makes the result unit length.
    void setValue(float qx, float qy, float qz, float qw, bool normalize = false);
    void getValue(float& qx, float& qy, float& qz, float& qw) const;
    void setValue(const KyVec3& axis, float angle);
    // A unit axis and an angle in 0 to pi that give this rotation back through setValue.
    void getValue(KyVec3& axis, float& angle) const;
    // Composes the angles in the order; an invalid order leaves the rotation as it is.
    void setValue(KyRotationOrder order, const KyVec3& angles);
    // The Euler angles in radians that the order composes into this rotation; at gimbal lock the
    // third angle is 0. An invalid order leaves the angles as they are.
    void getValue(KyRotationOrder order, KyVec3& angles) const;

    // Defined here, as the vector turn below: poses compose these for every bone.
    KyQuat& operator*=(const KyQuat& q)
    {
        // The Hamilton product q ⊗ this: this is applied first, then q.
        const double px = q.w * x + q.x * w + q.y * z - q.z * y;
        const double py = q.w * y - q.x * z + q.y * w + q.z * x;
        const double pz = q.w * z + q.x * y - q.y * x + q.z * w;
        const double pw = q.w * w - q.x * x - q.y * y - q.z * z;
        x = px;
        y = py;
        z = pz;
        w = pw;
        return *this;
    }
    bool operator==(const KyQuat& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const KyQuat& q) const { return !(*this == q); }

    // The conjugate: the inverse of a unit quaternion.
    void invert()
    {
        x = -x;
        y = -y;
        z = -z;
    }
    void makeIdentity() { *this = KyQuat(); }
    bool isIdentity() const { return x == 0.0 && y == 0.0 && z == 0.0 && (w == 1.0 || w == -1.0); }
    void normalize();

    // The vector rotated.
    KyVec3 multVec(const KyVec3& v) const
    {
        // v + 2w (u × v) + 2 u × (u × v), u the vector part.
        const double vx = v.x, vy = v.y, vz = v.z;
        const double tx = 2.0 * (y * vz - z * vy);
        const double ty = 2.0 * (z * vx - x * vz);
        const double tz = 2.0 * (x * vy - y * vx);
        return KyVec3(float(vx + w * tx + (y * tz - z * ty)), float(vy + w * ty + (z * tx - x * tz)),
                      float(vz + w * tz + (x * ty - y * tx)));
    }

    // Spherical interpolation along the shorter arc: t = 0 gives a's rotation, t = 1 b's.
    static KyQuat slerp(const KyQuat& a, const KyQuat& b, float t);
};

Q_DECLARE_METATYPE(KyQuat)
