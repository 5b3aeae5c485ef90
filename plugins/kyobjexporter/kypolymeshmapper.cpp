#include "kypolymeshmapper.h"

#include "base/kytsortedarray.h"

#include <algorithm>
#include <vector>

namespace {

// Calls visit on every corner of every triangle, quad and polygon of the mesh.
template <class Visit>
void kyForEachCorner(const KyPolyMesh& mesh, Visit visit)
{
    KyTriangle* tris = mesh.getTrisPtr();
    for (int i = 0, n = mesh.getNumTris(); i < n; ++i)
        for (KyHalfEdge& e : tris[i].edges)
            visit(e);
    KyQuad* quads = mesh.getQuadsPtr();
    for (int i = 0, n = mesh.getNumQuads(); i < n; ++i)
        for (KyHalfEdge& e : quads[i].edges)
            visit(e);
    KyPolygon* polys = mesh.getPolysPtr();
    for (int i = 0, n = mesh.getNumPolys(); i < n; ++i)
        for (int c = 0; c < polys[i].numEdges; ++c)
            visit(polys[i].edges[c]);
}

} // namespace

// The copy owns its faces and vertices: removing vertices from a copy that shared them would
// renumber the source mesh's faces and drop its positions as well.
KyPolyMeshMapper::KyPolyMeshMapper(const KyPolyMesh& mesh)
    : KyPolyMesh(mesh, false, false)
{
}

KyPolyMeshMapper::~KyPolyMeshMapper() = default;

void KyPolyMeshMapper::removeUnreferencedVertices()
{
    const int numVerts = getNumVertices();
    std::vector<int> remap(size_t(std::max(numVerts, 0)), -1);
    kyForEachCorner(*this, [&](KyHalfEdge& e) {
        if (e.vertIdx >= 0 && e.vertIdx < numVerts)
            remap[size_t(e.vertIdx)] += 1;
    });
    KyTSortedArray<int> dropped(16);
    dropped.preSize(int(std::count(remap.begin(), remap.end(), -1)));
    int n = 0;
    for (int i = 0; i < numVerts; ++i) {
        if (remap[size_t(i)] < 0)
            dropped.add(i);
        else
            remap[size_t(i)] = n++;
    }
    if (dropped.count() == 0)
        return;
    kyForEachCorner(*this, [&](KyHalfEdge& e) {
        if (e.vertIdx >= 0 && e.vertIdx < numVerts)
            e.vertIdx = remap[size_t(e.vertIdx)];
        e.normIdx = e.vertIdx;
    });
    removeVertices(dropped);
}
