#pragma once
// Displaced meshes: cut finely enough on screen (about one vertex per shading-rate area) that
// the map's detail shows in the outline, then moved along their normals by the map.
#include "scene.h"

namespace rikit {

struct ShadePoint;

// Raster position of a camera-space point: a * (x / z) + b in perspective, a * x + b otherwise.
struct RasterProjection
{
    bool perspective = false;
    float ax = 1, bx = 0, ay = 1, by = 0;
};

// Cuts the mesh's triangles until no edge spans more than step raster units on screen, each
// new vertex shared by the triangles of its edge so that no crack opens, then moves every
// vertex along its normal by the displacement's amount at its (s, t). Its normals then come
// from the moved surface. False when the triangle budget stopped the cutting early.
bool displaceMesh(Mesh& m, const Displacement& d, const RasterProjection& r, float step);

// The tangents dP/ds and dP/dt of the mesh's triangle (a, b, c); zero where st does not span it.
void surfaceTangents(const Mesh& m, uint32_t a, uint32_t b, uint32_t c, Vec3& dPds, Vec3& dPdt);

// The shading normal of the surface raised along it by the bump map's height: the normal of
// P + h(s, t) N, on the side of N.
Vec3 bumpedNormal(const Displacement& d, const ShadePoint& p);

} // namespace rikit
