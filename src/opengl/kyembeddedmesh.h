#pragma once

#include "base/kycoreexport.h"

// A mesh built into the program, such as the avatars the viewports draw for cameras and lights:
// three floats a vertex, and polygons as lists of vertex indices.
struct KyEmbeddedPolygon
{
    int numVerts;
    const int* verts;
};

struct KyEmbeddedMesh
{
    int numVerts;
    const float* verts;
    int numPolys;
    const KyEmbeddedPolygon* polys;
};

// The built-in mesh of that exact name; null for a name the program has no mesh of.
KYCORE_EXPORT const KyEmbeddedMesh* kyFindEmbeddedMesh(const char* name);
