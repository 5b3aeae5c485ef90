#pragma once
// The in-process renderer: buckets rendered on every core, handed to the display drivers.
#include "context.h"

namespace rikit {

void beginWorld(Context& c);
void renderWorld(Context& c);

// The crop window's pixel bounds on one axis: ceil(n * min) to ceil(n * max) - 1, taken so that a
// window made of whole pixels in single precision hits exactly those pixels. end is exclusive.
void cropBounds(int n, float min, float max, int& begin, int& end);

// Shades one point with a standard model (exposed for the shading tests through the renderer).
struct ShadePoint
{
    Vec3 P, N, I, Cs, Os;
    float s = 0, t = 0;   // texture coordinates
    float ds = 0, dt = 0; // their footprint: how far they change over the shaded area
    bool backface = false; // N was turned to face the viewer: the ray comes from inside
    Vec3 dPds, dPdt;       // the surface's tangents along s and t, for bump maps
};
class RayTracer;
// tracer, when given, traces the surface's ray-traced shadows, reflection and refraction; its
// rays are of depth + 1.
void shadeSurface(const ShadingState& state, const std::vector<LightSource>& lights, const ShadePoint& p,
                  float out[4], const RayTracer* tracer = nullptr, int depth = 0);

} // namespace rikit
