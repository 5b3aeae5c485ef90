#pragma once

#include "base/kycoreexport.h"
#include "base/kytarray.h"
#include "shapes/kyvertexweld.h"

class KyPolyMesh;
template <class T>
class KyTSortedArray;

// The vertex pairs of one weld: each border vertex of the target mesh that lies on a border vertex
// of the welded mesh, with the faces round both, so posing only copies and sums.
class KYCORE_EXPORT KyPolyWeldMap : public KyTArray<KyVertexWeld>
{
public:
    // Border vertices closer than this on every axis coincide.
    static constexpr float tolerance = 0.0001f;

    KyPolyWeldMap() : KyTArray<KyVertexWeld>(8) {}

    // Appends a pair for each target border vertex, in ascending order, that coincides with a
    // welded border vertex: the lowest such welded vertex.
    void generateWeldMap(KyPolyMesh* welded, KyPolyMesh* target);
    // The same with both meshes' borders (getBoundaryVertices) given, for a caller that welds one
    // mesh to several and finds each border once.
    void generateWeldMap(KyPolyMesh* welded, const KyTSortedArray<int>& weldedBorder, KyPolyMesh* target,
                         const KyTSortedArray<int>& targetBorder);
    // The weld's faces anew: round its welded vertex in welded, then round its target vertex in
    // target.
    static void findFaces(KyVertexWeld& weld, KyPolyMesh* welded, KyPolyMesh* target);
    // Appends every triangle, then quad, then polygon of mesh with vertex at a corner, counted in
    // the welded counts when first, else in the target counts.
    static void findFaces(KyPolyMesh* mesh, int vertex, KyWeldFaceList& list, bool first);
};
