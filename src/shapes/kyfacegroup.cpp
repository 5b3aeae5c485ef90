/*
 * Keeps a named subset of a mesh's faces as three index lists, for triangles, quads and polygons,
 * and answers vertex and edge queries about it. The group holds no face data: each query is given
 * the face arrays, and one visitor walks the lists over them. The edge queries build on each
 * other, from all sorted sides to merged edges with a count and on to the vertices of edges
 * counted once. Index buffers and a rendering flag are stored for others to use.
 */
#include "shapes/kyfacegroup.h"

#include "base/kypolygon.h"
#include "base/kyquad.h"
#include "base/kyscriptownership.h"
#include "base/kytblockarray.h"
#include "base/kytriangle.h"
#include "shapes/kyedgeruns.h"

#include <vector>

namespace {

// Each side of a face of n corners, from (last, first) on, as one pair.
void kyFaceGroupSides(const KyHalfEdge* corners, int n, int face, KyTBlockArray<KyIndexedVertexPair>& out)
{
    // An empty face has no last corner to start from.
    if (n < 1)
        return;
    // Starting at the last corner closes the loop: corners 4, 7, 9 give the sides (9, 4), (4, 7)
    // and (7, 9).
    int previous = corners[n - 1].vertIdx;
    for (int c = 0; c < n; ++c) {
        KyIndexedVertexPair pair(previous, corners[c].vertIdx);
        pair.face = face;
        out.append(pair);
        previous = corners[c].vertIdx;
    }
}

// Calls visit(corners, cornerCount, faceIndex) for each listed face that the arrays hold.
template <class Visit>
void kyFaceGroupVisit(const KyIndexList& tris, const KyIndexList& quads, const KyIndexList& polys,
                      const KyFaceGroup::Faces& faces, Visit visit)
{
    const int* t = tris.getIndicesPtr();
    for (int i = 0; i < tris.count(); ++i) {
        // An index outside its array, or a null array, is skipped, so fewer faces may be visited
        // than getNumFaces() reports.
        if (faces.tris && t[i] >= 0 && t[i] < faces.numTris)
            visit(faces.tris[t[i]].edges, 3, t[i]);
    }
    const int* q = quads.getIndicesPtr();
    for (int i = 0; i < quads.count(); ++i) {
        if (faces.quads && q[i] >= 0 && q[i] < faces.numQuads)
            visit(faces.quads[q[i]].edges, 4, q[i]);
    }
    const int* p = polys.getIndicesPtr();
    for (int i = 0; i < polys.count(); ++i) {
        // A polygon has its corners behind a pointer of its own, which may be null even when the
        // index is in range.
        if (faces.polys && p[i] >= 0 && p[i] < faces.numPolys && faces.polys[p[i]].edges)
            visit(faces.polys[p[i]].edges, int(faces.polys[p[i]].numEdges), p[i]);
    }
}

} // namespace

struct KyFaceGroup::Private
{
    // Not owned: the group stores the pointer and hands it out, but does not delete it.
    KyPolyMesh* owner = nullptr;
    std::unique_ptr<KyIndexList> tris = std::make_unique<KyIndexList>();
    std::unique_ptr<KyIndexList> quads = std::make_unique<KyIndexList>();
    std::unique_ptr<KyIndexList> polys = std::make_unique<KyIndexList>();
    KyTArray<KyPrimIndexBuffer> buffers{8};
    bool useVBO = false;
};

KyFaceGroup::KyFaceGroup(KyPolyMesh* owner, const QString& name)
    : KyBase(nullptr, nullptr)
    , d(std::make_unique<Private>())
{
    // A null owner brings only a warning; the group is still built and getOwner() then returns
    // null.
    if (!owner)
        qWarning("NULL owner specifed in KyFaceGroup::KyFaceGroup()");
    // The group list of its mesh frees it, never a parent: scripts only look at it.
    KyScriptOwnership::keep(this);
    d->owner = owner;
    setObjectName(name);
}

KyFaceGroup::KyFaceGroup(const KyFaceGroup& other)
    : KyBase(nullptr, nullptr)
    , d(std::make_unique<Private>())
{
    // The copy belongs to the same mesh and has index lists of its own. The index buffers are not
    // taken over, so it starts without them even when the VBO flag is set.
    d->owner = other.d->owner;
    *d->tris = *other.d->tris;
    *d->quads = *other.d->quads;
    *d->polys = *other.d->polys;
    d->useVBO = other.d->useVBO;
    KyScriptOwnership::keep(this);
    setObjectName(other.objectName());
}

KyFaceGroup::~KyFaceGroup() = default;

KyPolyMesh* KyFaceGroup::getOwner() const
{
    return d->owner;
}

void KyFaceGroup::addTri(int triIdx)
{
    d->tris->addIndex(triIdx);
}

void KyFaceGroup::addQuad(int quadIdx)
{
    d->quads->addIndex(quadIdx);
}

void KyFaceGroup::addPoly(int polyIdx)
{
    d->polys->addIndex(polyIdx);
}

static bool kyFaceGroupRemove(KyIndexList& list, int idx, bool updateIndices)
{
    return updateIndices ? list.removeComponent(idx) : list.removeIndex(idx);
}

bool KyFaceGroup::removeTri(int triIdx, bool updateIndices)
{
    return kyFaceGroupRemove(*d->tris, triIdx, updateIndices);
}

bool KyFaceGroup::removeQuad(int quadIdx, bool updateIndices)
{
    return kyFaceGroupRemove(*d->quads, quadIdx, updateIndices);
}

bool KyFaceGroup::removePoly(int polyIdx, bool updateIndices)
{
    return kyFaceGroupRemove(*d->polys, polyIdx, updateIndices);
}

// Clears the face lists alone; index buffers set earlier stay until they are cleared or replaced.
void KyFaceGroup::removeAllFaces()
{
    d->tris->clear();
    d->quads->clear();
    d->polys->clear();
}

int KyFaceGroup::getNumTris() const
{
    return d->tris->count();
}

int KyFaceGroup::getNumQuads() const
{
    return d->quads->count();
}

int KyFaceGroup::getNumPolys() const
{
    return d->polys->count();
}

int KyFaceGroup::getNumFaces() const
{
    return getNumTris() + getNumQuads() + getNumPolys();
}

// i is a position in this group's list and the result an index into the mesh's triangles: with 4,
// 8, 15 listed in that order, getTri(1) is 8.
int KyFaceGroup::getTri(int i) const
{
    return d->tris->getIndex(i);
}

int KyFaceGroup::getQuad(int i) const
{
    return d->quads->getIndex(i);
}

int KyFaceGroup::getPoly(int i) const
{
    return d->polys->getIndex(i);
}

int* KyFaceGroup::setNumTris(int n)
{
    return d->tris->setCount(n);
}

int* KyFaceGroup::setNumQuads(int n)
{
    return d->quads->setCount(n);
}

int* KyFaceGroup::setNumPolys(int n)
{
    return d->polys->setCount(n);
}

// The group keeps ownership. The list object is not replaced during the group's life, so the
// pointer lasts as long as the group.
KyIndexList* KyFaceGroup::getTrisList() const
{
    return d->tris.get();
}

KyIndexList* KyFaceGroup::getQuadsList() const
{
    return d->quads.get();
}

KyIndexList* KyFaceGroup::getPolysList() const
{
    return d->polys.get();
}

// -- face queries --------------------------------------------------------------------------------

void KyFaceGroup::getVertices(const Faces& faces, KyTSortedArray<int>& result) const
{
    // Corners come in no order: gathered, then sorted once.
    std::vector<int> found(result.getValues(), result.getValues() + result.count());
    kyFaceGroupVisit(*d->tris, *d->quads, *d->polys, faces, [&](const KyHalfEdge* corners, int n, int) {
        for (int c = 0; c < n; ++c)
            found.push_back(corners[c].vertIdx);
    });
    // The gathering began with result's own entries, so the faces' vertices are added to them: 2,
    // 5 with corners 5, 1, 2 becomes 1, 2, 5.
    kyTakeSortedIndices(found, result);
}

int KyFaceGroup::getNumVerts(const Faces& faces) const
{
    // Has to start empty, because getVertices() adds to what it is given. A vertex shared by
    // several faces counts once.
    KyTSortedArray<int> vertices(16);
    getVertices(faces, vertices);
    return vertices.count();
}

void KyFaceGroup::getAllEdges(const Faces& faces, KyTSortedArray<KyIndexedVertexPair>& result) const
{
    KyTBlockArray<KyIndexedVertexPair> sides(128);
    kyFaceGroupVisit(*d->tris, *d->quads, *d->polys, faces, [&](const KyHalfEdge* corners, int n, int face) {
        kyFaceGroupSides(corners, n, face, sides);
    });
    // Replaces what result held. Equal sides stay separate entries next to each other, which the
    // merging in getEdges() relies on.
    result = sides;
}

void KyFaceGroup::getEdges(const Faces& faces, KyTSortedArray<KyIndexedVertexPair>& result) const
{
    KyTSortedArray<KyIndexedVertexPair> sides(16);
    getAllEdges(faces, sides);
    // Two triangles with one common edge give six sides, merged into five edges, the common one
    // with count 2. Without any sides, result keeps its old content, unlike in getAllEdges().
    kyMergeEdgeRuns(sides, result);
}

void KyFaceGroup::getBoundaryVertices(const Faces& faces, KyTSortedArray<int>& result) const
{
    // The boundary is that of the group, not of the mesh: an edge shared with a face outside the
    // group has count 1 here and so contributes its vertices. The local array starts empty, so a
    // group without faces adds nothing.
    KyTSortedArray<KyIndexedVertexPair> edges(512);
    getEdges(faces, edges);
    kyAddBoundaryVertices(edges, result);
}

// -- index buffers -------------------------------------------------------------------------------

void KyFaceGroup::setPrimIndexBuffers(const KyTArray<KyPrimIndexBuffer>& buffers)
{
    d->buffers = buffers;
}

// Refers to the group's own array, so its content changes with the next set or clear.
const KyTArray<KyPrimIndexBuffer>& KyFaceGroup::getPrimIndexBuffers() const
{
    return d->buffers;
}

void KyFaceGroup::clearPrimIndexBuffers()
{
    d->buffers.clear();
}

// Setting the flag neither builds nor drops index buffers; those are managed separately.
void KyFaceGroup::setUseVBORendering(bool onOff)
{
    d->useVBO = onOff;
}

bool KyFaceGroup::getUseVBORendering() const
{
    return d->useVBO;
}
