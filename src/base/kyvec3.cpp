#include "base/kyvec3.h"

#include "base/kymatrix3.h"
#include "base/kyquat.h"

#include <cmath>

KyVec3& KyVec3::operator*=(const KyMatrix3& matrix)
{
    *this = matrix * *this;
    return *this;
}

void KyVec3::setLength(float newLength)
{
    const float current = length();
    if (current == 0.0f)
        return;
    *this *= newLength / current;
}

float KyVec3::normalize()
{
    const float current = length();
    if (current == 0.0f)
        return 0.0f;
    *this /= current;
    return current;
}

float KyVec3::getAngleTo(const KyVec3& v) const
{
    const KyVec3 c = cross(v);
    return std::atan2(c.length(), dot(v));
}

KyQuat KyVec3::getRotationTo(const KyVec3& v) const
{
    double ux = x, uy = y, uz = z;
    double tx = v.x, ty = v.y, tz = v.z;
    const double lu = std::sqrt(ux * ux + uy * uy + uz * uz);
    const double lt = std::sqrt(tx * tx + ty * ty + tz * tz);
    if (lu == 0.0 || lt == 0.0)
        return KyQuat();
    ux /= lu, uy /= lu, uz /= lu;
    tx /= lt, ty /= lt, tz /= lt;
    const double d = ux * tx + uy * ty + uz * tz;
    if (d < -1.0 + 1e-9) {
        // Opposite directions: half a turn about any axis at right angles to this one.
        double ax = 0.0, ay = -uz, az = uy;
        if (ax * ax + ay * ay + az * az < 1e-6) {
            ax = uz;
            ay = 0.0;
            az = -ux;
        }
        return KyQuat(ax, ay, az, 0.0, true);
    }
    // Half-way quaternion: the axis u × t with w = 1 + u·t, normalised, turns u onto t.
    return KyQuat(uy * tz - uz * ty, uz * tx - ux * tz, ux * ty - uy * tx, 1.0 + d, true);
}
