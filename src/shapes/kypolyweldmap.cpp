#include "shapes/kypolyweldmap.h"

#include "base/kytsortedarray.h"
#include "shapes/kypolymesh.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

bool kyWeldHasCorner(const KyHalfEdge* corners, int n, int vertex)
{
    for (int c = 0; c < n; ++c) {
        if (corners[c].vertIdx == vertex)
            return true;
    }
    return false;
}

// The faces of one mesh by vertex, each kind in stored order, so a pair's faces are read off
// instead of searched for among all of them.
struct KyWeldCornerIndex
{
    // Faces of vertex v: entries [start[v], start[v + 1]).
    std::vector<int> start;
    std::vector<int> faces;
    std::vector<unsigned char> kinds;

    // Only the vertices marked in wanted (one flag a vertex) get their faces: a weld pairs a
    // mesh's border, a small part of its vertices.
    KyWeldCornerIndex(const KyPolyMesh& mesh, const std::vector<unsigned char>& wanted)
    {
        // One pass over the faces gathers the wanted vertices' entries in visiting order; the
        // few entries are then counted and placed by vertex, in that order within each vertex.
        struct Entry
        {
            int vertex;
            int face;
            int kind;
        };
        std::vector<Entry> found;
        visit(mesh, wanted, [&](int vertex, int face, int kind) { found.push_back({vertex, face, kind}); });
        start.assign(size_t(mesh.getNumVertices()) + 2, 0);
        for (const Entry& e : found)
            ++start[size_t(e.vertex) + 2];
        for (size_t v = 2; v < start.size(); ++v)
            start[v] += start[v - 1];
        faces.resize(found.size());
        kinds.resize(found.size());
        for (const Entry& e : found) {
            const int at = start[size_t(e.vertex) + 1]++;
            faces[size_t(at)] = e.face;
            kinds[size_t(at)] = static_cast<unsigned char>(e.kind);
        }
    }

    // Each face once per wanted vertex it has, triangles, quads, then polygons; corners outside
    // the vertices are left out. Whether a vertex is wanted is asked first: most are not.
    template <class Add>
    static void visit(const KyPolyMesh& mesh, const std::vector<unsigned char>& wanted, Add add)
    {
        const int numVerts = mesh.getNumVertices();
        auto corners = [&](const KyHalfEdge* c, int n, int face, int kind) {
            for (int k = 0; k < n; ++k) {
                const int v = c[k].vertIdx;
                if (v < 0 || v >= numVerts || !wanted[size_t(v)] || kyWeldHasCorner(c, k, v))
                    continue;
                add(v, face, kind);
            }
        };
        const KyTriangle* tris = mesh.getTrisPtr();
        for (int i = 0; tris && i < mesh.getNumTris(); ++i)
            corners(tris[i].edges, 3, i, 0);
        const KyQuad* quads = mesh.getQuadsPtr();
        for (int i = 0; quads && i < mesh.getNumQuads(); ++i)
            corners(quads[i].edges, 4, i, 1);
        const KyPolygon* polys = mesh.getPolysPtr();
        for (int i = 0; polys && i < mesh.getNumPolys(); ++i) {
            if (polys[i].edges)
                corners(polys[i].edges, polys[i].numEdges, i, 2);
        }
    }

    void addFaces(int vertex, KyWeldFaceList& list, bool first) const
    {
        const int from = start[size_t(vertex)];
        const int to = start[size_t(vertex) + 1];
        const int base = first ? KyWeldFaceList::WeldedTris : KyWeldFaceList::TargetTris;
        // The entries are already in the list's order: the kinds in turn, each by face index.
        for (int i = from; i < to; ++i) {
            list.append(faces[size_t(i)]);
            list.addToCount(KyWeldFaceList::Count(base + kinds[size_t(i)]), 1);
        }
    }
};

bool kyWeldCoincide(const KyPnt3& w, const KyPnt3& t)
{
    const float tol = KyPolyWeldMap::tolerance;
    return w.x - tol < t.x && t.x < w.x + tol && w.y - tol < t.y && t.y < w.y + tol && w.z - tol < t.z
           && t.z < w.z + tol;
}

} // namespace

void KyPolyWeldMap::generateWeldMap(KyPolyMesh* welded, KyPolyMesh* target)
{
    if (!welded || !target)
        return;
    KyTSortedArray<int> weldedBorder(16);
    KyTSortedArray<int> targetBorder(16);
    welded->getBoundaryVertices(weldedBorder);
    target->getBoundaryVertices(targetBorder);
    generateWeldMap(welded, weldedBorder, target, targetBorder);
}

void KyPolyWeldMap::generateWeldMap(KyPolyMesh* welded, const KyTSortedArray<int>& weldedBorder, KyPolyMesh* target,
                                    const KyTSortedArray<int>& targetBorder)
{
    if (!welded || !target)
        return;
    const KyPnt3* wp = welded->getVerticesPtr();
    const KyPnt3* tp = target->getVerticesPtr();
    if (weldedBorder.count() == 0 || targetBorder.count() == 0 || !wp || !tp)
        return;

    // The welded border by x: a target vertex looks only at the strip of x round its own.
    struct Entry
    {
        float x;
        int vertex;
    };
    std::vector<Entry> byX;
    byX.reserve(size_t(weldedBorder.count()));
    const int numWelded = welded->getNumVertices();
    for (int i = 0; i < weldedBorder.count(); ++i) {
        const int v = weldedBorder.getValues()[i];
        if (v >= 0 && v < numWelded)
            byX.push_back({wp[v].x, v});
    }
    std::sort(byX.begin(), byX.end(), [](const Entry& a, const Entry& b) { return a.x < b.x; });
    // Wider than the test itself, so rounding never leaves a partner outside the strip.
    const float strip = 2.0f * tolerance;

    const int numTarget = target->getNumVertices();
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(size_t(targetBorder.count()));
    for (int i = 0; i < targetBorder.count(); ++i) {
        const int t = targetBorder.getValues()[i];
        if (t < 0 || t >= numTarget)
            continue;
        const KyPnt3& pt = tp[t];
        auto it = std::lower_bound(byX.begin(), byX.end(), pt.x - strip,
                                   [](const Entry& e, float x) { return e.x < x; });
        int best = -1;
        for (; it != byX.end() && it->x <= pt.x + strip; ++it) {
            // Of several welded vertices on the spot, the lowest one.
            if ((best < 0 || it->vertex < best) && kyWeldCoincide(wp[it->vertex], pt))
                best = it->vertex;
        }
        if (best >= 0)
            pairs.emplace_back(best, t);
    }
    if (pairs.empty())
        return;

    std::vector<unsigned char> weldedWanted(size_t(numWelded), 0);
    std::vector<unsigned char> targetWanted(size_t(numTarget), 0);
    for (const auto& [w, t] : pairs) {
        weldedWanted[size_t(w)] = 1;
        targetWanted[size_t(t)] = 1;
    }
    const KyWeldCornerIndex weldedFaces(*welded, weldedWanted);
    const KyWeldCornerIndex targetFaces(*target, targetWanted);
    // Room for every pair at once: the map never grows pair by pair.
    preSize(count() + int(pairs.size()));
    for (const auto& [w, t] : pairs) {
        appendBlank();
        KyVertexWeld& weld = getValuesUnlocked()[count() - 1];
        weld.weldedVertex = w;
        weld.targetVertex = t;
        weld.faces.clear();
        weldedFaces.addFaces(w, weld.faces, true);
        targetFaces.addFaces(t, weld.faces, false);
    }
}

void KyPolyWeldMap::findFaces(KyVertexWeld& weld, KyPolyMesh* welded, KyPolyMesh* target)
{
    weld.faces.clear();
    if (welded)
        findFaces(welded, weld.weldedVertex, weld.faces, true);
    if (target)
        findFaces(target, weld.targetVertex, weld.faces, false);
}

void KyPolyWeldMap::findFaces(KyPolyMesh* mesh, int vertex, KyWeldFaceList& list, bool first)
{
    if (!mesh)
        return;
    const int base = first ? KyWeldFaceList::WeldedTris : KyWeldFaceList::TargetTris;
    const KyTriangle* tris = mesh->getTrisPtr();
    for (int i = 0; tris && i < mesh->getNumTris(); ++i) {
        if (kyWeldHasCorner(tris[i].edges, 3, vertex)) {
            list.append(i);
            list.addToCount(KyWeldFaceList::Count(base), 1);
        }
    }
    const KyQuad* quads = mesh->getQuadsPtr();
    for (int i = 0; quads && i < mesh->getNumQuads(); ++i) {
        if (kyWeldHasCorner(quads[i].edges, 4, vertex)) {
            list.append(i);
            list.addToCount(KyWeldFaceList::Count(base + 1), 1);
        }
    }
    const KyPolygon* polys = mesh->getPolysPtr();
    for (int i = 0; polys && i < mesh->getNumPolys(); ++i) {
        if (polys[i].edges && kyWeldHasCorner(polys[i].edges, polys[i].numEdges, vertex)) {
            list.append(i);
            list.addToCount(KyWeldFaceList::Count(base + 2), 1);
        }
    }
}
