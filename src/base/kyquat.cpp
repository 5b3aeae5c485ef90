#include "base/kyquat.h"

#include <algorithm>
#include <cmath>

namespace {

// Right-handed turn by angle radians about the coordinate axis 0 (X), 1 (Y) or 2 (Z).
KyQuat kyQuatAboutAxis(int axis, double angle)
{
    double v[3] = {0.0, 0.0, 0.0};
    v[axis] = std::sin(angle / 2.0);
    return KyQuat(v[0], v[1], v[2], std::cos(angle / 2.0));
}

float kyQuatComponent(const KyVec3& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

void kyQuatSetComponent(KyVec3& v, int axis, float value)
{
    (axis == 0 ? v.x : (axis == 1 ? v.y : v.z)) = value;
}

} // namespace

KyQuat::KyQuat(const KyVec3& axis, float angle)
{
    setValue(axis, angle);
}

KyQuat::KyQuat(KyRotationOrder order, const KyVec3& angles)
{
    setValue(order, angles);
}

void KyQuat::setValue(float qx, float qy, float qz, float qw, bool normalizeIt)
{
    x = qx;
    y = qy;
    z = qz;
    w = qw;
    if (normalizeIt)
        normalize();
}

void KyQuat::getValue(float& qx, float& qy, float& qz, float& qw) const
{
    qx = float(x);
    qy = float(y);
    qz = float(z);
    qw = float(w);
}

void KyQuat::setValue(const KyVec3& axis, float angle)
{
    const double ax = axis.x, ay = axis.y, az = axis.z;
    const double length = std::sqrt(ax * ax + ay * ay + az * az);
    if (length == 0.0) {
        makeIdentity();
        return;
    }
    // A right-handed turn by -angle about the axis.
    const double s = std::sin(-double(angle) / 2.0) / length;
    x = ax * s;
    y = ay * s;
    z = az * s;
    w = std::cos(-double(angle) / 2.0);
}

void KyQuat::getValue(KyVec3& axis, float& angle) const
{
    double qx = x, qy = y, qz = z, qw = w;
    if (qw < 0.0) {
        qx = -qx;
        qy = -qy;
        qz = -qz;
        qw = -qw;
    }
    const double s = std::sqrt(qx * qx + qy * qy + qz * qz);
    if (s < 1e-12) {
        axis.setValue(0.0f, 0.0f, 1.0f);
        angle = 0.0f;
        return;
    }
    // (qx, qy, qz) / s is the axis of a right-handed turn by the angle; this type's convention
    // turns the other way about the given axis, so the axis is reversed.
    angle = float(2.0 * std::atan2(s, qw));
    axis.setValue(float(-qx / s), float(-qy / s), float(-qz / s));
}

void KyQuat::setValue(KyRotationOrder order, const KyVec3& angles)
{
    int axes[3];
    if (!order.getAxisOrder(axes[0], axes[1], axes[2]))
        return;
    KyQuat result;
    for (int axis : axes)
        result *= kyQuatAboutAxis(axis, kyQuatComponent(angles, axis));
    *this = result;
}

void KyQuat::getValue(KyRotationOrder order, KyVec3& angles) const
{
    int i, j, k;
    if (!order.getAxisOrder(i, j, k))
        return;
    // Rotation matrix of the unit quaternion, for column vectors: v' = m v.
    const double n = x * x + y * y + z * z + w * w;
    const double s = n > 0.0 ? 2.0 / n : 0.0;
    const double xx = x * x * s, yy = y * y * s, zz = z * z * s;
    const double xy = x * y * s, xz = x * z * s, yz = y * z * s;
    const double wx = w * x * s, wy = w * y * s, wz = w * z * s;
    const double m[3][3] = {{1.0 - yy - zz, xy - wz, xz + wy},
                            {xy + wz, 1.0 - xx - zz, yz - wx},
                            {xz - wy, yz + wx, 1.0 - xx - yy}};
    // m = R_k(c) R_j(b) R_i(a); the sign follows the parity of the axis permutation.
    const double parity = ((j - i + 3) % 3 == 1) ? 1.0 : -1.0;
    const double sinB = std::clamp(-parity * m[k][i], -1.0, 1.0);
    double a, b, c;
    if (std::abs(sinB) < 0.9999999) {
        b = std::asin(sinB);
        a = std::atan2(parity * m[k][j], m[k][k]);
        c = std::atan2(parity * m[j][i], m[i][i]);
    } else {
        // Gimbal lock: only a combination of the first and third angles is defined.
        b = sinB > 0.0 ? M_PI / 2.0 : -M_PI / 2.0;
        a = std::atan2(-parity * m[j][k], m[j][j]);
        c = 0.0;
    }
    kyQuatSetComponent(angles, i, float(a));
    kyQuatSetComponent(angles, j, float(b));
    kyQuatSetComponent(angles, k, float(c));
}

void KyQuat::normalize()
{
    const double length = std::sqrt(x * x + y * y + z * z + w * w);
    if (length == 0.0) {
        makeIdentity();
        return;
    }
    x /= length;
    y /= length;
    z /= length;
    w /= length;
}

KyQuat KyQuat::slerp(const KyQuat& a, const KyQuat& b, float t)
{
    if (t == 0.0f)
        return a;
    if (t == 1.0f)
        return b;
    double bx = b.x, by = b.y, bz = b.z, bw = b.w;
    double cosine = a.x * bx + a.y * by + a.z * bz + a.w * bw;
    if (cosine < 0.0) {
        // q and -q are the same rotation; the negated end lies on the shorter arc.
        cosine = -cosine;
        bx = -bx;
        by = -by;
        bz = -bz;
        bw = -bw;
    }
    double wa, wb;
    if (cosine > 0.9999) {
        wa = 1.0 - t;
        wb = t;
    } else {
        const double angle = std::acos(std::min(cosine, 1.0));
        const double sine = std::sin(angle);
        wa = std::sin((1.0 - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    KyQuat result(wa * a.x + wb * bx, wa * a.y + wb * by, wa * a.z + wb * bz, wa * a.w + wb * bw);
    result.normalize();
    return result;
}
