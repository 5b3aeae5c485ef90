#pragma once

#include "base/kycoreexport.h"
#include "base/kyline3.h"
#include "base/kyvec3.h"

// Drawing and picking helpers on the current OpenGL context: circles and wire spheres from
// whole-degree tables, a window pixel as a 3D ray, and a size in pixels as world units.
class KYCORE_EXPORT KyGLUtility
{
public:
    KyGLUtility() = delete;

    // The line through window pixel (x, y), y counted from the top of the viewport, from the near
    // plane to the far plane of the current projection.
    static KyLine3 pixelToRay(int x, int y);
    // The same through matrices and a viewport read before (as OpenGL returns them), without
    // asking the context: for the moves of a drag, which all look through the press's view.
    static KyLine3 pixelToRay(int x, int y, const double* modelview, const double* projection, const int* viewport);
    // The current context's matrices and viewport, for the form above; false without a context.
    static bool readView(double* modelview, double* projection, int* viewport);
    // World units of a horizontal run of `size` pixels at the depth of `point`; 0 when the point
    // cannot be projected or unprojected.
    static float displayToPerspectiveSize(float size, const KyVec3& point);
    // A circle about axis 0 (x), 1 (y) or 2 (z) in the plane at `offset` along it; 360 / segments
    // whole degrees apart, at least one. A count below 1 counts as 1.
    static void drawCircle(int segments, float radius, int axis, bool filled, float offset = 0.0f);
    // A wire sphere of meridians and parallels about the axis; nothing when filled.
    static void drawSphere(int segments, float radius, int axis, bool filled);

private:
    static void initCircleVals();
};
