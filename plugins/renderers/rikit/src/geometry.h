#pragma once
// Polygons into the scene: checked, moved to camera space and cut into triangles.
#include "context.h"

namespace rikit {

// verts null: the polygons' corners are the vertices in order (RiPolygon).
void addPolygons(Context& c, const char* request, int npolys, const int* nverts, const int* verts, int nvertices,
                 const std::vector<Param>& params);

// Cuts one polygon, given as positions of its corners in order, into triangles of corner numbers;
// concave polygons by ear clipping in the polygon's plane. A polygon of n >= 3 corners always
// gives n - 2 triangles (what ear clipping cannot cut is fanned), fewer corners none.
void triangulate(const Vec3* corners, int n, std::vector<uint32_t>& out, std::vector<int>& scratch);

} // namespace rikit
