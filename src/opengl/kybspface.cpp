/*
 * Derives a polygon's plane from its first three corners.
 */
#include "opengl/kybspface.h"

#include <cmath>

void KyBSPFace::computePlane()
{
    normal[0] = normal[1] = normal[2] = 0.0f;
    d = 0.0f;
    if (numPoints < 3)
        return;
    const float* p0 = positions;
    const float* p1 = positions + 3;
    const float* p2 = positions + 6;
    const float a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const float b[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    // For (0,0,2), (1,0,2), (1,1,2) the cross product is (0,0,1) and d becomes 2.
    const float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Repeated points give length zero and overflow gives infinity or NaN; all keep the zero plane
    // set above.
    if (!(length > 0.0f) || !std::isfinite(length))
        return;
    for (int i = 0; i < 3; ++i)
        normal[i] = n[i] / length;
    d = normal[0] * p1[0] + normal[1] * p1[1] + normal[2] * p1[2];
}
