#pragma once

#include "base/kyhalfedge.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class KyMap;
class KyPolyMesh;

// A primitive's mesh read back into flat arrays, with the checks that a solid is closed and
// turned outward.
struct KyPrimitiveTestMesh
{
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<float, 2>> uvs;
    std::vector<std::vector<KyHalfEdge>> tris;
    std::vector<std::vector<KyHalfEdge>> quads;

    static KyPrimitiveTestMesh read(const KyPolyMesh* mesh);
    // Runs a generator on a fresh mesh, opened for editing as the panes open it.
    static KyPrimitiveTestMesh build(const std::function<void(KyPolyMesh*, KyMap*)>& generator);

    int numFaces() const { return int(tris.size() + quads.size()); }
    // For every vertex, the first vertex closer than tolerance (itself when there is none).
    std::vector<int> merged(float tolerance) const;
    // The sum over the faces' triangles (a fan from each face's first corner) of (a x b) . c / 6.
    double signedVolume() const;
    // Empty when, with positions within tolerance merged, every edge is used exactly twice, once
    // in each direction, and no face collapses an edge; otherwise what is wrong.
    std::string closureFault(float tolerance) const;
    // Vertices, edges and faces after merging: V - E + F.
    int eulerCharacteristic(float tolerance) const;
};
