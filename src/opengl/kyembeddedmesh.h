#pragma once

#include "base/kycoreexport.h"

class KyPolyMesh;

// A mesh built into the program, such as the avatars the viewports draw for cameras and lights:
// three floats a vertex, two floats a UV point, and polygons as lists of vertex indices with one
// UV index per corner.
struct KyEmbeddedPolygon
{
    int numVerts;
    const int* verts;
    const int* uvs;
};

struct KyEmbeddedMesh
{
    int numVerts;
    const float* verts;
    int numPolys;
    const KyEmbeddedPolygon* polys;
    int numUVs;
    const float* uvs;
};

// The built-in mesh of that exact name; null for a name the program has no mesh of.
KYCORE_EXPORT const KyEmbeddedMesh* kyFindEmbeddedMesh(const char* name);

// Replaces the geometry of `mesh` with the built-in mesh of that name and appends its UV points to
// the mesh's UV map when that map holds 2-D points. False, with the mesh untouched, for an unknown
// name or a null mesh.
KYCORE_EXPORT bool kyBuildEmbeddedMesh(const char* name, KyPolyMesh* mesh);
