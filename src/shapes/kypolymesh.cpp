/*
 * Holds a mesh's triangles, quads and polygons in a shareable facet set and derives material
 * groups, normals, edges and border vertices from them. Between beginEdit and finishEdit,
 * startFace opens a face, addFaceEdgeChecked collects its corners in a buffer, and finishFace
 * files it by corner count and adds it to the active groups. finishEdit then drops faces that do
 * not fit the vertices and rebuilds the material groups. Normals are computed on the first query
 * after they were invalidated. Meshes can share the facet set and the buffer update record, so a
 * change to either reaches its other holders.
 */
#include "shapes/kypolymesh.h"
#include "shapes/kyupdatevbodata.h"

#include "base/kyapp.h"
#include "base/kytblockarray.h"
#include "opengl/kyopengl.h"
#include "shapes/kyedgeruns.h"
#include "shapes/kypolymesh_p.h"

#include <QtCore/QDebug>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// One comparison covers both ends: a negative index turns into a huge unsigned value, so -1
// becomes 4294967295 and fails against any count. The count itself must not be negative.
bool kyPolyMeshInside(int index, int count)
{
    return unsigned(index) < unsigned(count);
}

// A caller's normals written over the computed ones, vertices outside the array passed over.
void kyPolyMeshSetNormals(KyTSimpleArray<KyPnt3>& normals, const std::vector<int>& vertices, const std::vector<KyPnt3>& values)
{
    KyPnt3* out = normals.getValuesUnlocked();
    const int n = normals.count();
    // Pairs are taken up to the shorter of the two arrays; surplus entries of the longer one are
    // ignored.
    for (size_t i = 0, count = std::min(vertices.size(), values.size()); i < count; ++i) {
        if (kyPolyMeshInside(vertices[i], n))
            out[vertices[i]] = values[i];
    }
}

// The sides of a mesh's faces by their smaller vertex: the larger vertices of the sides from
// vertex v are larger[start[v] .. start[v + 1]), ascending once ordered. Welding and border queries ask this
// of every bone of a figure, and a comparison sort of all its sides was most of their time: the
// sides go into buckets instead, and each bucket's few larger vertices are put in order in place.
struct KyPolyMeshSides
{
    // One entry more than there are vertices, so that the last bucket has an end too. A single
    // triangle 0, 1, 2 has sides 0-1, 1-2 and 0-2, which gives start = 0, 2, 3, 3 and larger = 1,
    // 2, 2.
    std::vector<int> start;
    std::vector<int> larger;

    // Fills the buckets in face order; false when a face names a vertex outside the mesh, which
    // has no bucket.
    template <class Faces>
    bool fill(int numVerts, Faces faces)
    {
        // Counts are kept one place up, at v + 1, so that the running sum below turns them into
        // the beginnings of the buckets.
        start.assign(size_t(numVerts) + 1, 0);
        bool inside = true;
        faces([&](int, const KyHalfEdge* corners, int n, quint8) {
            for (int c = 0; c < n; ++c) {
                const int a = corners[c].vertIdx;
                const int b = corners[c + 1 < n ? c + 1 : 0].vertIdx;
                if (kyPolyMeshInside(a, numVerts) && kyPolyMeshInside(b, numVerts)) [[likely]]
                    ++start[size_t(std::min(a, b)) + 1];
                else
                    inside = false;
            }
        });
        // Only the raw counts exist at this point, so after false neither array may be read as
        // buckets.
        if (!inside)
            return false;
        for (size_t v = 1; v < start.size(); ++v)
            start[v] += start[v - 1];
        // Four more than the sides, so that a bucket's first four can be read whatever its size.
        larger.resize(size_t(start.back()) + 4);
        // next[v] runs through bucket v as it fills.
        std::vector<int> next(start.begin(), start.end() - 1);
        // The second walk must meet the same faces as the first, because the bucket sizes come
        // from that count. Its indices need no check, the first walk having found them all inside.
        faces([&](int, const KyHalfEdge* corners, int n, quint8) {
            for (int c = 0; c < n; ++c) {
                const int a = corners[c].vertIdx;
                const int b = corners[c + 1 < n ? c + 1 : 0].vertIdx;
                larger[size_t(next[size_t(std::min(a, b))]++)] = std::max(a, b);
            }
        });
        return true;
    }

    void order()
    {
        for (size_t v = 0; v + 1 < start.size(); ++v) {
            int* from = larger.data() + start[v];
            int* to = larger.data() + start[v + 1];
            // Insertion is quick for the few entries of a usual bucket, but its cost grows with
            // the square of the size, so buckets of more than 16 go to std::sort.
            if (to - from > 16) {
                // A vertex that many faces share (a fan's centre).
                std::sort(from, to);
                continue;
            }
            for (int* i = from + 1; i < to; ++i) {
                const int value = *i;
                int* j = i;
                for (; j > from && value < j[-1]; --j)
                    *j = j[-1];
                *j = value;
            }
        }
    }
};

} // namespace

// -- construction --------------------------------------------------------------------------------

KyPolyMesh::KyPolyMesh()
    : d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("geometry"));
    connectSignals();
}

// With shared faces, or when the other mesh has none, both meshes end up with the same update
// record, and the flags set below show in both. Copied faces get a record of their own, since
// their buffers no longer match the other mesh's.
KyPolyMesh::KyPolyMesh(const KyPolyMesh& other, bool shareFacets, bool shareVerts)
    : KyVertexMesh(other, shareVerts)
    , d(std::make_unique<Private>())
{
    // Brings the other mesh's record up to date before it is taken over here.
    other.updateRecordTouched();
    d->update = other.d->update;
    if (!shareFacets && other.d->facets) {
        auto* set = new KyFacetSet(*other.d->facets);
        // The copied facet set still refers to the other set's face lists until this gives it its
        // own.
        set->copyFaceLists();
        d->facets = set;
        d->update = new KyUpdateVBOData;
    } else {
        d->facets = other.d->facets;
    }
    if (!shareVerts)
        d->update->set(KyUpdateVBOData::VertexBuffer, true);
    d->update->set(KyUpdateVBOData::NormalBuffer, true);
    setObjectName(other.objectName());
    connectSignals();
}

// Takes over the other mesh's facet set and update record instead of copying them. An edit in
// progress on this mesh ends without finishEdit: its buffer is freed, the raw pointer into it is
// cleared and no face stays open.
KyPolyMesh& KyPolyMesh::operator=(const KyPolyMesh& other)
{
    if (&other == this)
        return *this;
    other.shareVertList(this);
    other.updateRecordTouched();
    d->facets = other.d->facets;
    d->update = other.d->update;
    d->dropNormals();
    d->editing = false;
    d->activeMaterial = 0;
    d->faceBuffer.reset();
    m_faceCorners = nullptr;
    m_openCorners = -1;
    m_updateFresh = false;
    d->normalBuffer = nullptr;
    d->update->set(KyUpdateVBOData::NormalBuffer, true);
    d->useVBOs = other.d->useVBOs;
    return *this;
}

KyPolyMesh::~KyPolyMesh() = default;

void KyPolyMesh::connectSignals()
{
    // Without an OpenGL object there is nothing to connect to, and the mesh works without that
    // signal.
    if (kyOGL)
        connect(kyOGL, &KyOpenGL::displayOptimizationEnabled, this, &KyPolyMesh::invalidateVBOsOnDOEnabled);
    connect(this, &KyVertexMesh::topologyChanged, this, &KyPolyMesh::setNeedFullVBOUpdate);
    // Normals follow every change of the faces or the vertex list, not only the first query.
    connect(this, &KyVertexMesh::topologyChanged, this, &KyPolyMesh::invalidateNormals);
}

// The copy shares the faces but has its own vertices, so its points can be moved without moving
// this mesh. It is newly allocated and handed to the caller.
KyVertexMesh* KyPolyMesh::getModifiableGeom(bool) const
{
    // The copy shares the record and sets its flags.
    updateRecordTouched();
    // Runs before the copy is made, so that the copy takes over the record in its prepared state.
    const_cast<KyPolyMesh*>(this)->prepareBufferObjects();
    auto* copy = new KyPolyMesh(*this, true, false);
    copy->d->update->set(KyUpdateVBOData::VertexBuffer, true);
    copy->d->update->set(KyUpdateVBOData::NormalBuffer, true);
    return copy;
}

KyFacetSet* KyPolyMesh::ensureFacetSet()
{
    // The set is made on first need; until then a mesh without faces has a null set, which the
    // query methods answer with zero or null.
    if (!d->facets)
        d->facets = new KyFacetSet(QStringLiteral("Base"));
    return d->facets;
}

void KyPolyMesh::setFacetSet(KyFacetSet* set)
{
    // Setting the set already in use is no change, so the normals are kept and no signal goes out.
    if (set == d->facets.getPointer())
        return;
    d->facets = set;
    d->dropNormals();
    emit topologyChanged();
}

KyFacetSet* KyPolyMesh::getFacetSet() const
{
    return d->facets.getPointer();
}

void KyPolyMesh::invalidateMaterialGroups()
{
    // Only marks the groups stale; finishEdit builds them again from the faces.
    if (d->facets)
        d->facets->materialGroupsValid = false;
}

void KyPolyMesh::facesChanged()
{
    markChanged();
    // During an edit the signal is held back, so that listeners do not react to each face of a
    // half-built mesh.
    if (!d->editing)
        emit topologyChanged();
}

// -- the edit cycle ------------------------------------------------------------------------------

void KyPolyMesh::beginEdit(bool)
{
    // The base is told true whatever the caller passed; the argument has no effect here.
    KyVertexMesh::beginEdit(true);
    ensureFacetSet();
    d->editing = true;
    deactivateAllVertexGroups();
    d->activeGroups.clear();
    d->activeMaterial = 0;
    // A buffer left from an edit that is still open is used again rather than allocated anew.
    if (!d->faceBuffer) {
        d->faceBuffer.reset(new (std::nothrow) KyHalfEdge[kMaxCorners]);
        if (!d->faceBuffer)
            throw QString::fromLatin1("Out of Memory");
    }
    // A plain pointer into the buffer the private data owns. It has to be cleared wherever that
    // buffer is freed.
    m_faceCorners = d->faceBuffer.get();
    // -1 means that no face is open; from 0 up it is the number of corners collected so far.
    m_openCorners = -1;
}

void KyPolyMesh::cancelEdit()
{
    // Faces and vertices added since beginEdit stay, and so does the edit: callers close it with
    // finishEdit.
}

// Without the buffer from beginEdit the face is not opened, so corners added after this are
// refused as well. Corners collected for a face that was never finished are forgotten.
void KyPolyMesh::startFace()
{
    if (!d->faceBuffer) {
        qWarning("No face creation buffer in KyPolyMesh::startFace() - make sure to call KyPolyMesh::beginEdit() first.");
        return;
    }
    m_openCorners = 0;
}

// Only negative indices are caught here. A vertex may be named before it is added to the mesh, so
// an index that is too high passes and is settled by finishEdit.
void KyPolyMesh::addFaceEdgeChecked(int vertIdx, int uvwIdx)
{
    if (m_openCorners < 0) [[unlikely]] {
        qWarning("KyPolyMesh::addFaceEdge() called with no face started. Need to call KyPolyMesh::startFace() first.");
        return;
    }
    if (vertIdx < 0) [[unlikely]] {
        qWarning("Invalid vertex index passed to KyPolyMesh::addFaceEdge(). Edge discarded.");
        return;
    }
    if (uvwIdx < 0) [[unlikely]] {
        // A bad UV index does not cost the corner; it falls back to UV 0.
        qDebug("Invalid uv index passed to KyPolyMesh::addFaceEdge().");
        uvwIdx = 0;
    }
    if (m_openCorners >= kMaxCorners) [[unlikely]] {
        qWarning("Maximum number of edges reached in KyPolyMesh::addFaceEdge(). Polygon will be split.");
        const KyHalfEdge first = d->faceBuffer[0];
        finishFace();
        startFace();
        d->faceBuffer[0] = first;
        m_openCorners = 1;
    }
    // The normal index repeats the vertex index, as the mesh keeps one normal per vertex.
    // kyPolyMeshFaceSound turns down a face where the two differ.
    d->faceBuffer[m_openCorners++] = KyHalfEdge{vertIdx, uvwIdx, vertIdx};
    if (!hasChanged())
        markChanged();
    setNeedFullVBOUpdate();
    m_updateFresh = true;
}

// Files the open face under triangles, quads or polygons by its corner count and returns that
// count. On -1 nothing was stored, and a face with one or two corners stays open, so more corners
// can still be added.
int KyPolyMesh::finishFace()
{
    const int n = m_openCorners;
    if (n < 3) {
        qWarning("Less than three edges added to the face in KyPolyMesh::finishFace(). Cannot close polygon.");
        return -1;
    }
    KyFacetSet* set = ensureFacetSet();
    // Only the low eight bits of the material index are kept: 255 stays 255, while 256 becomes 0.
    const quint8 material = quint8(d->activeMaterial & 0xFF);
    const KyHalfEdge* corners = d->faceBuffer.get();
    const int groups = d->activeGroups.count();
    KyFaceGroup* const* active = d->activeGroups.getValues();
    if (n == 3) {
        KyTriList& tris = *set->tris;
        tris.reserveOneMore();
        // Taken before the append, when the count is the place the new record will get; the active
        // groups store this number.
        const int index = tris.count();
        // Written in place: the slot is a record already.
        tris.appendBlank();
        KyTriangle& t = tris.getValuesUnlocked()[index];
        // The blank slot is not assumed to hold zeros, so each field is written.
        t.reserved = 0;
        t.material = material;
        std::copy(corners, corners + 3, t.edges);
        for (int g = 0; g < groups; ++g)
            active[g]->addTri(index);
    } else if (n == 4) {
        KyQuadList& quads = *set->quads;
        quads.reserveOneMore();
        const int index = quads.count();
        quads.appendBlank();
        KyQuad& q = quads.getValuesUnlocked()[index];
        q.reserved = 0;
        q.material = material;
        std::copy(corners, corners + 4, q.edges);
        for (int g = 0; g < groups; ++g)
            active[g]->addQuad(index);
    } else {
        KyPolyList& polys = *set->polys;
        polys.reserveOneMore();
        KyPolygon p;
        p.material = material;
        // The count is cut to eight bits, so a face must not have more than 255 corners here.
        p.numEdges = quint8(n);
        // The array passes to the polygon list with the record, and the list frees it.
        p.edges = KyPolyList::newCorners(n);
        std::copy(corners, corners + n, p.edges);
        const int index = polys.count();
        polys.append(p);
        for (int g = 0; g < groups; ++g)
            active[g]->addPoly(index);
    }
    // The new face is in none of the material groups built earlier.
    set->materialGroupsValid = false;
    m_openCorners = -1;
    return n;
}

// The order matters: unusable faces go first, so that the base class, the material groups and the
// default UVs all work on faces that fit the vertices.
void KyPolyMesh::finishEdit()
{
    // Faces that name vertices the mesh does not hold would be read past the positions by the
    // normals, the buffers and the renderer.
    if (const int removed = dropFacesOutsideMesh(); removed > 0)
        qWarning("%d faces naming vertices outside the mesh removed in KyPolyMesh::finishEdit().", removed);
    KyVertexMesh::finishEdit();
    if (d->facets) {
        // Has to follow the removal of faces, which shifts the indices the groups store.
        d->facets->buildMaterialGroups(this);
        setNeedFullVBOUpdate();
    }
    markChanged();
    d->faceBuffer.reset();
    m_faceCorners = nullptr;
    m_openCorners = -1;
    // A mesh that was given UV sets during the edit keeps them; only one without any gets the
    // default.
    if (getNumUVSets() == 0)
        generateDefaultUVs();
    // Cleared last, so that calls to facesChanged up to this point still hold back their signal.
    d->editing = false;
}

// Applies to faces finished from now on; faces already stored keep their material. The index is
// kept whole here and cut to eight bits in finishFace.
void KyPolyMesh::activateMaterial(int idx)
{
    if (idx != d->activeMaterial)
        d->activeMaterial = idx;
}

// Sets the number of records directly, for callers that write them through getTrisPtr. Outside an
// edit the call is ignored, because only finishEdit checks such records against the vertices.
void KyPolyMesh::setNumTris(int n)
{
    if (!d->editing)
        return;
    ensureFacetSet()->tris->setCount(n);
    invalidateMaterialGroups();
    emit topologyChanged();
}

void KyPolyMesh::setNumQuads(int n)
{
    if (!d->editing)
        return;
    ensureFacetSet()->quads->setCount(n);
    invalidateMaterialGroups();
    emit topologyChanged();
}

void KyPolyMesh::setNumPolys(int n)
{
    if (!d->editing)
        return;
    if (n < 0) {
        qWarning("Count less than 0 specifed in KyTArray::setCount()");
        n = 0;
    }
    // Polygons go through resize and not setCount, as records that are cut off own corner arrays
    // that must be freed.
    ensureFacetSet()->polys->resize(n);
    invalidateMaterialGroups();
    emit topologyChanged();
}

// -- checks of the faces against the mesh ---------------------------------------------------------

namespace {

// A face the rest of the system can read: at least three corners, each on a vertex of the mesh.
bool kyPolyMeshFaceSound(const KyHalfEdge* corners, int n, int numVerts)
{
    // Polygons added by setNumPolys have no corners until someone fills them in; left that way
    // they fail here.
    if (!corners || n < 3)
        return false;
    for (int c = 0; c < n; ++c) {
        if (!kyPolyMeshInside(corners[c].vertIdx, numVerts) || corners[c].normIdx != corners[c].vertIdx)
            return false;
    }
    return true;
}

} // namespace

// Returns the number of faces removed. A bad UV index is repaired instead and is not part of that
// number, since the face can still be drawn with UV 0.
int KyPolyMesh::dropFacesOutsideMesh()
{
    if (!d->facets)
        return 0;
    const int n = getNumVertices();
    const KyMap* uvs = getUVs();
    // With no UV values there is no entry to fall back on, so the UV indices are then left as they
    // are.
    const int numUVs = uvs ? uvs->getNumValues() : 0;
    int removed = 0;
    int uvFixed = 0;
    const auto fixUVs = [&](KyHalfEdge* corners, int count) {
        for (int c = 0; c < count; ++c) {
            if (numUVs > 0 && !kyPolyMeshInside(corners[c].uvwIdx, numUVs)) {
                corners[c].uvwIdx = 0;
                ++uvFixed;
            }
        }
    };
    KyTriList& tris = *d->facets->tris;
    // Runs from the end, so that a removal shifts only faces already looked at. With faces 0 to 4
    // and face 2 bad, faces 3 and 4 have been checked before they become 2 and 3.
    for (int i = tris.count() - 1; i >= 0; --i) {
        // Fetched again on each pass rather than kept across a removal, which changes the list.
        KyTriangle& t = tris.getValuesUnlocked()[i];
        if (!kyPolyMeshFaceSound(t.edges, 3, n)) {
            removeTriFromLists(i);
            ++removed;
        } else {
            fixUVs(t.edges, 3);
        }
    }
    KyQuadList& quads = *d->facets->quads;
    for (int i = quads.count() - 1; i >= 0; --i) {
        KyQuad& q = quads.getValuesUnlocked()[i];
        if (!kyPolyMeshFaceSound(q.edges, 4, n)) {
            removeQuadFromLists(i);
            ++removed;
        } else {
            fixUVs(q.edges, 4);
        }
    }
    KyPolyList& polys = *d->facets->polys;
    for (int i = polys.count() - 1; i >= 0; --i) {
        KyPolygon& p = polys.getValuesUnlocked()[i];
        if (!kyPolyMeshFaceSound(p.edges, p.numEdges, n)) {
            removePolyFromLists(i);
            ++removed;
        } else {
            fixUVs(p.edges, p.numEdges);
        }
    }
    if (removed > 0)
        invalidateMaterialGroups();
    if (uvFixed > 0)
        qWarning("%d face corners naming UV entries outside the UV list set to UV 0 in KyPolyMesh::finishEdit().", uvFixed);
    return removed;
}

// The same test as dropFacesOutsideMesh without changing anything, and stricter on one point: a UV
// index outside the list makes the answer false here, where the other method repairs it.
bool KyPolyMesh::facesInsideMesh() const
{
    const int n = getNumVertices();
    const KyMap* uvs = getUVs();
    const int numUVs = uvs ? uvs->getNumValues() : 0;
    bool sound = true;
    forEachFace([&](int, const KyHalfEdge* corners, int count, quint8) {
        // The walk cannot be stopped from inside, so once a face has failed the remaining ones are
        // passed over.
        if (!sound || !kyPolyMeshFaceSound(corners, count, n)) {
            sound = false;
            return;
        }
        for (int c = 0; c < count && numUVs > 0; ++c)
            sound = sound && kyPolyMeshInside(corners[c].uvwIdx, numUVs);
    });
    return sound;
}

// -- face removal --------------------------------------------------------------------------------

void KyPolyMesh::removeTriFromLists(int i)
{
    KyTriList& tris = *d->facets->tris;
    if (!kyPolyMeshInside(i, tris.count())) {
        qDebug("Invalid tri index in KyPolyMesh::removeTriFromLists()");
        return;
    }
    tris.removeByIndex(i, 1);
    KyTSimpleArray<KyFaceGroup*>& groups = d->facets->faceGroups->groups;
    // Each group is told, even one without this face, because the triangles behind it move down by
    // one and the stored indices must follow.
    for (int g = 0; g < groups.count(); ++g)
        groups.getValues()[g]->removeTri(i, true);
}

void KyPolyMesh::removeQuadFromLists(int i)
{
    KyQuadList& quads = *d->facets->quads;
    if (!kyPolyMeshInside(i, quads.count())) {
        qDebug("Invalid poly index in KyPolyMesh::removeQuadFromLists()");
        return;
    }
    quads.removeByIndex(i, 1);
    KyTSimpleArray<KyFaceGroup*>& groups = d->facets->faceGroups->groups;
    for (int g = 0; g < groups.count(); ++g)
        groups.getValues()[g]->removeQuad(i, true);
}

void KyPolyMesh::removePolyFromLists(int i)
{
    KyPolyList& polys = *d->facets->polys;
    if (!kyPolyMeshInside(i, polys.count())) {
        qDebug("Invalid poly index in KyPolyMesh::removePolyFromLists()");
        return;
    }
    // Frees the corner array as well, which the plain removeByIndex of the other two lists would
    // not do.
    polys.removePolygon(i);
    KyTSimpleArray<KyFaceGroup*>& groups = d->facets->faceGroups->groups;
    for (int g = 0; g < groups.count(); ++g)
        groups.getValues()[g]->removePoly(i, true);
}

// An index outside the list removes nothing, yet the material groups are still marked stale and
// the change is still announced.
void KyPolyMesh::removeTri(int triIdx)
{
    if (!d->facets)
        return;
    removeTriFromLists(triIdx);
    invalidateMaterialGroups();
    facesChanged();
}

void KyPolyMesh::removeQuad(int quadIdx)
{
    if (!d->facets)
        return;
    removeQuadFromLists(quadIdx);
    invalidateMaterialGroups();
    facesChanged();
}

void KyPolyMesh::removePoly(int polyIdx)
{
    if (!d->facets)
        return;
    removePolyFromLists(polyIdx);
    invalidateMaterialGroups();
    facesChanged();
}

// Removes the faces a group names, with one signal at the end instead of one for each face. The
// group should be among the facet set's own face groups, as only those are kept in step while the
// faces go.
void KyPolyMesh::removeFaces(KyFaceGroup* faces, bool)
{
    if (!d->facets || !faces)
        return;
    // Without an application object the removal runs the same, only without progress reports.
    const bool progress = kyApp != nullptr;
    if (progress)
        kyApp->startProgress(QStringLiteral("Removing face group ") + faces->objectName(), faces->getNumFaces(), false, false);
    try {
        // The group loses each face as it goes, so its last entry is always the next one.
        for (int i = faces->getNumTris() - 1; i >= 0; --i) {
            // The indices are read from the group at each step, because every removal may have
            // renumbered them.
            removeTriFromLists(faces->getTri(i));
            if (progress)
                kyApp->stepProgress(1);
        }
        for (int i = faces->getNumQuads() - 1; i >= 0; --i) {
            removeQuadFromLists(faces->getQuad(i));
            if (progress)
                kyApp->stepProgress(1);
        }
        for (int i = faces->getNumPolys() - 1; i >= 0; --i) {
            removePolyFromLists(faces->getPoly(i));
            if (progress)
                kyApp->stepProgress(1);
        }
    } catch (...) {
        qDebug("Unknown error occured in KyPolyMesh::removeFaces()");
    }
    // Also reached after an exception, as the faces removed before it are gone and listeners must
    // hear of that.
    invalidateMaterialGroups();
    if (progress)
        kyApp->finishProgress();
    facesChanged();
}

// The groups are emptied but stay in place with their names, so new faces can be added to them.
void KyPolyMesh::removeAllFaces()
{
    if (!d->facets)
        return;
    KyFacetSet* set = d->facets;
    for (KyFaceGroupList* list : {set->faceGroups.getPointer(), set->materialGroups.getPointer()}) {
        for (int g = 0; g < list->groups.count(); ++g)
            list->groups.getValues()[g]->removeAllFaces();
    }
    // Lists that other meshes share stay as they are for them.
    set->tris = new KyTriList;
    set->quads = new KyQuadList;
    set->polys = new KyPolyList;
    facesChanged();
}

// -- face groups ---------------------------------------------------------------------------------

void KyPolyMesh::activateFaceGroup(const QString& name)
{
    if (!d->facets)
        return;
    // A group must be active only once, or finishFace would add each face to it twice.
    for (int i = d->activeGroups.count() - 1; i >= 0; --i) {
        if (d->activeGroups.getValues()[i]->objectName() == name)
            return;
    }
    if (KyFaceGroup* group = findFaceGroup(name)) {
        d->activeGroups.append(group);
        return;
    }
    auto* group = new (std::nothrow) KyFaceGroup(this, name);
    if (!group)
        throw QString::fromLatin1("Out of Memory");
    // From here the same group is in two lists: the set's, where it stays, and the active one,
    // which beginEdit empties.
    d->facets->faceGroups->groups.append(group);
    d->activeGroups.append(group);
}

void KyPolyMesh::deactivateFaceGroup(const QString& name)
{
    for (int i = d->activeGroups.count() - 1; i >= 0; --i) {
        if (d->activeGroups.getValues()[i]->objectName() == name) {
            d->activeGroups.removeByIndex(i, 1);
            return;
        }
    }
}

void KyPolyMesh::deactivateAllFaceGroups()
{
    d->activeGroups.clear();
}

// Creates nothing and reports false; groups come into being through activateFaceGroup.
bool KyPolyMesh::createFaceGroup(const QString&)
{
    return false;
}

void KyPolyMesh::addToFaceGroup(const QString&)
{
}

void KyPolyMesh::selectAllFaces(bool)
{
}

int KyPolyMesh::getNumFaceGroups() const
{
    return d->facets ? d->facets->faceGroups->groups.count() : 0;
}

// An index out of range gives a warning and null, so callers have to check the result.
KyFaceGroup* KyPolyMesh::getFaceGroup(int i) const
{
    if (!kyPolyMeshInside(i, getNumFaceGroups())) {
        qWarning("Index out of range in KyPolyMesh::getFaceGroup()");
        return nullptr;
    }
    return d->facets->faceGroups->groups.getValues()[i];
}

// Compares names one after another and returns the first match, or null when there is none.
KyFaceGroup* KyPolyMesh::findFaceGroup(const QString& name) const
{
    for (int i = 0; i < getNumFaceGroups(); ++i) {
        KyFaceGroup* group = d->facets->faceGroups->groups.getValues()[i];
        if (group->objectName() == name)
            return group;
    }
    return nullptr;
}

// Counts the groups as they were last built. A change of the faces marks them stale, but asking
// for the count does not rebuild them.
int KyPolyMesh::getNumMaterialGroups() const
{
    return d->facets ? d->facets->materialGroups->groups.count() : 0;
}

KyFaceGroup* KyPolyMesh::getMaterialGroup(int which) const
{
    if (!kyPolyMeshInside(which, getNumMaterialGroups())) {
        qWarning("Index out of range in KyPolyMesh::getMaterialGroup()");
        return nullptr;
    }
    return d->facets->materialGroups->groups.getValues()[which];
}

int KyPolyMesh::getNumActiveFaceGroups() const
{
    return d->activeGroups.count();
}

KyFaceGroup* KyPolyMesh::getActiveFaceGroup(int which) const
{
    if (!kyPolyMeshInside(which, d->activeGroups.count())) {
        qWarning("Index out of range in KyPolyMesh::getActiveFaceGroup()");
        return nullptr;
    }
    return d->activeGroups.getValues()[which];
}

// -- face records --------------------------------------------------------------------------------

int KyPolyMesh::getNumTris() const
{
    return d->facets ? d->facets->tris->count() : 0;
}

int KyPolyMesh::getNumQuads() const
{
    return d->facets ? d->facets->quads->count() : 0;
}

int KyPolyMesh::getNumPolys() const
{
    return d->facets ? d->facets->polys->count() : 0;
}

// Gives direct access to the records in the list, writable even from a const mesh. Records changed
// through it are not announced, and the pointer must not be kept across calls that add, remove or
// replace faces.
KyTriangle* KyPolyMesh::getTrisPtr() const
{
    return d->facets ? d->facets->tris->getValuesUnlocked() : nullptr;
}

KyQuad* KyPolyMesh::getQuadsPtr() const
{
    return d->facets ? d->facets->quads->getValuesUnlocked() : nullptr;
}

KyPolygon* KyPolyMesh::getPolysPtr() const
{
    return d->facets ? d->facets->polys->getValuesUnlocked() : nullptr;
}

KyTriangle KyPolyMesh::getTri(int i) const
{
    if (!kyPolyMeshInside(i, getNumTris())) {
        qWarning("Index out of range in KyPolyMesh::getTri()");
        // A blank record stands for an index out of range, so the result alone does not tell the
        // two cases apart from the warning.
        return KyTriangle();
    }
    return d->facets->tris->getValues()[i];
}

KyQuad KyPolyMesh::getQuad(int i) const
{
    if (!kyPolyMeshInside(i, getNumQuads())) {
        qWarning("Index out of range in KyPolyMesh::getQuad()");
        return KyQuad();
    }
    return d->facets->quads->getValues()[i];
}

// The record is copied but its corners are not: edges still points to the array the list owns,
// which must not be freed by the caller and is gone once the polygon is removed.
KyPolygon KyPolyMesh::getPoly(int i) const
{
    if (!kyPolyMeshInside(i, getNumPolys())) {
        qWarning("Index out of range in KyPolyMesh::getPoly()");
        return KyPolygon();
    }
    return d->facets->polys->getValues()[i];
}

// Bundles the three lists' pointers and counts as they are now. Adding or removing faces makes the
// bundle out of date.
KyFaceGroup::Faces KyPolyMesh::getFaces() const
{
    KyFaceGroup::Faces faces;
    faces.tris = getTrisPtr();
    faces.numTris = getNumTris();
    faces.quads = getQuadsPtr();
    faces.numQuads = getNumQuads();
    faces.polys = getPolysPtr();
    faces.numPolys = getNumPolys();
    return faces;
}

// The faces go before the vertices they name. The facet set is released, not emptied, so other
// meshes sharing it keep their faces, and the next need for a set creates a fresh one.
void KyPolyMesh::clearAll()
{
    d->facets = nullptr;
    d->activeMaterial = 0;
    m_openCorners = -1;
    d->activeGroups.clear();
    d->dropNormals();
    KyVertexMesh::clearAll();
}

// -- transforms: the normals follow the moved points ---------------------------------------------

void KyPolyMesh::transform(const KyMatrix3& matrix)
{
    KyVertexMesh::transform(matrix);
    invalidateNormals();
}

void KyPolyMesh::rotate(const KyQuat& rotation)
{
    KyVertexMesh::rotate(rotation);
    invalidateNormals();
}

void KyPolyMesh::scale(float factor)
{
    // A uniform scale keeps every direction, a negative one flips them all.
    KyVertexMesh::scale(factor);
    if (factor < 0.0f)
        invalidateNormals();
}

void KyPolyMesh::scale(const KyVec3& factors)
{
    // Unequal factors tilt the faces, so directions have to be worked out again even when all
    // factors are positive.
    KyVertexMesh::scale(factors);
    invalidateNormals();
}

// -- normals -------------------------------------------------------------------------------------

void KyPolyMesh::invalidateNormals()
{
    d->dropNormals();
}

namespace {

// Adds the unit normal of the face's first three corners to each corner's entry.
inline void kyPolyMeshAddFace(const KyPnt3* p, KyPnt3* normals, const KyHalfEdge* c, int n, int numVerts)
{
    // All corners are checked before anything is added, so a face with a single bad index
    // contributes nothing at all.
    for (int k = 0; k < n; ++k) {
        if (!kyPolyMeshInside(c[k].vertIdx, numVerts) || !kyPolyMeshInside(c[k].normIdx, numVerts)) [[unlikely]]
            return;
    }
    const KyPnt3& p0 = p[c[0].vertIdx];
    const KyPnt3& p1 = p[c[1].vertIdx];
    const KyPnt3& p2 = p[c[2].vertIdx];
    // The normal is the cross product of p2 - p1 and p0 - p1. For p0 = (0,0,0), p1 = (1,0,0), p2 =
    // (1,1,0) these are (0,1,0) and (-1,0,0), which gives (0,0,1): it points to the side from
    // which the corners run counterclockwise.
    const float ax = p2.x - p1.x, ay = p2.y - p1.y, az = p2.z - p1.z;
    const float bx = p0.x - p1.x, by = p0.y - p1.y, bz = p0.z - p1.z;
    float x = ay * bz - az * by;
    float y = az * bx - ax * bz;
    float z = ax * by - ay * bx;
    const float len = std::sqrt(x * x + y * y + z * z);
    // When the three corners lie on one line the product has no length; dividing would give NaN,
    // so the face adds zero.
    if (len > 0.0f) {
        const float inv = 1.0f / len;
        x *= inv;
        y *= inv;
        z *= inv;
    }
    // Adding unit normals gives every face the same weight at a vertex, whatever its area.
    for (int k = 0; k < n; ++k) {
        KyPnt3& e = normals[c[k].normIdx];
        e.x += x;
        e.y += y;
        e.z += z;
    }
}

} // namespace

// Sums the face normals at each vertex, scales the sums to unit length and lays the callers' held
// normals on top. The result is kept until invalidateNormals, so repeated queries cost only the
// test of the flag.
void KyPolyMesh::updateNormals() const
{
    if (d->normalsValid)
        return;
    if (!d->facets) {
        // With no faces the held normals are discarded too, not kept for faces that come later.
        d->heldNormals.clear();
        d->normalsValid = true;
        return;
    }
    const int n = getNumVertices();
    KyTSimpleArray<KyPnt3>& normals = d->normals;
    normals.setCount(n, false);
    KyPnt3* out = normals.getValuesUnlocked();
    // The entries are used as sums, so they must start from zero and not from the previous
    // normals.
    if (n > 0)
        std::fill(out, out + n, KyPnt3(0, 0, 0));
    const KyPnt3* p = getVerticesPtr();
    const KyFacetSet& set = *d->facets;
    const KyTriangle* t = set.tris->getValues();
    for (int i = 0, c = set.tris->count(); i < c; ++i)
        kyPolyMeshAddFace(p, out, t[i].edges, 3, n);
    const KyQuad* q = set.quads->getValues();
    for (int i = 0, c = set.quads->count(); i < c; ++i)
        kyPolyMeshAddFace(p, out, q[i].edges, 4, n);
    const KyPolygon* poly = set.polys->getValues();
    for (int i = 0, c = set.polys->count(); i < c; ++i) {
        // A polygon slot that has no corners yet would be read through a null pointer.
        if (poly[i].edges && poly[i].numEdges >= 3)
            kyPolyMeshAddFace(p, out, poly[i].edges, poly[i].numEdges, n);
    }
    for (int i = 0; i < n; ++i) {
        KyPnt3& e = out[i];
        const float len = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
        // No face uses this vertex, or its faces cancel each other out. It gets an upward unit
        // vector, so that readers never meet a normal without length.
        if (len == 0.0f) {
            e = KyPnt3(0, 1, 0);
        } else {
            const float inv = 1.0f / len;
            e.x *= inv;
            e.y *= inv;
            e.z *= inv;
        }
    }
    // Applied in the order they were handed in, so for a vertex named twice the later normal wins.
    // They are written as given, after the scaling, and are not brought to unit length.
    for (const Private::HeldNormals& held : std::as_const(d->heldNormals))
        kyPolyMeshSetNormals(normals, *held.vertices, *held.normals);
    // Held normals serve one computation; when the normals are next invalidated the callers have
    // to hand theirs in again.
    d->heldNormals.clear();
    d->normalsValid = true;
}

int KyPolyMesh::getNumNormals() const
{
    updateNormals();
    return d->normals.count();
}

KyVec3 KyPolyMesh::getNormal(int i) const
{
    updateNormals();
    if (!kyPolyMeshInside(i, d->normals.count())) {
        qWarning("Index out of range in KyPolyMesh::getNormal()");
        return KyVec3(0, 0, 0);
    }
    return d->normals.getValues()[i].toVec3();
}

// Points to the x of the first normal, with the others following in vertex order. It is null when
// there are no normals and must be fetched again after a change to the mesh.
const float* KyPolyMesh::getNormalsPtr() const
{
    updateNormals();
    return d->normals.count() > 0 ? &d->normals.getValues()->x : nullptr;
}

// Replaces the normals of some vertices with the caller's. If the normals are current they are
// overwritten at once; otherwise the arrays are held until updateNormals has computed the rest,
// which would overwrite them if they were written now.
void KyPolyMesh::setVertexNormals(std::shared_ptr<const std::vector<int>> vertices,
                                  std::shared_ptr<const std::vector<KyPnt3>> normals)
{
    if (!vertices || !normals || vertices->empty() || normals->empty())
        return;
    updateRecordTouched();
    d->update->set(KyUpdateVBOData::NormalBuffer, true);
    if (d->normalsValid) {
        kyPolyMeshSetNormals(d->normals, *vertices, *normals);
        return;
    }
    // Sharing the arrays keeps them alive until they are used, without copying them.
    d->heldNormals.append({std::move(vertices), std::move(normals)});
}

// -- edges ---------------------------------------------------------------------------------------

void KyPolyMesh::getAllEdges(KyTSortedArray<KyIndexedVertexPair>& edges) const
{
    edges.clear();
    KyPolyMeshSides sides;
    if (!sides.fill(getNumVertices(), [this](auto visit) { forEachFace(visit); })) {
        // A face naming vertices the mesh does not hold: no bucket for them, so a plain sort.
        KyTBlockArray<KyIndexedVertexPair> all(128);
        forEachFace([&](int, const KyHalfEdge* corners, int n, quint8) {
            for (int c = 0; c < n; ++c)
                all.append(KyIndexedVertexPair(corners[c].vertIdx, corners[(c + 1) % n].vertIdx));
        });
        edges.setCount(all.count());
        all.copyTo(edges.getValuesUnlocked());
        std::sort(edges.getValuesUnlocked(), edges.getValuesUnlocked() + edges.count());
        return;
    }
    sides.order();
    // The last entry of start is the number of sides; the size of larger would count its four
    // spare places too.
    edges.setCount(sides.start.back());
    KyIndexedVertexPair* out = edges.getValuesUnlocked();
    // Going through the buckets by vertex, each already in order, yields the whole list sorted
    // without comparing pairs.
    for (int v = 0, k = 0; v + 1 < int(sides.start.size()); ++v) {
        for (int i = sides.start[size_t(v)]; i < sides.start[size_t(v) + 1]; ++i, ++k) {
            out[k] = KyIndexedVertexPair();
            out[k].vertex1 = v;
            out[k].vertex2 = sides.larger[size_t(i)];
        }
    }
}

void KyPolyMesh::getEdges(KyTSortedArray<KyIndexedVertexPair>& edges) const
{
    KyTSortedArray<KyIndexedVertexPair> all(512);
    // Equal sides come out next to each other, which is what allows them to be merged as runs.
    getAllEdges(all);
    kyMergeEdgeRuns(all, edges);
}

// Adds the border vertices to those already in verts and leaves the array ascending without
// repeats. In the mesh of triangles 0, 1, 2 and 2, 1, 3 only side 1-2 occurs twice, so all four
// vertices lie on the border.
void KyPolyMesh::getBoundaryVertices(KyTSortedArray<int>& verts) const
{
    const int numVerts = getNumVertices();
    KyPolyMeshSides sides;
    if (!sides.fill(numVerts, [this](auto visit) { forEachFace(visit); })) {
        KyTSortedArray<KyIndexedVertexPair> edges(512);
        getEdges(edges);
        kyAddBoundaryVertices(edges, verts);
        return;
    }
    // A side that no other side lies on is on the border, and so are both its vertices. The
    // sides of each bucket are counted by their larger vertex, without the branches a sort's
    // comparisons would mispredict.
    std::vector<unsigned char> border(size_t(numVerts), 0);
    // Must be all zero whenever a bucket begins; the branch that uses it sets back the entries it
    // touched.
    std::vector<int> seen(size_t(numVerts), 0);
    const int* larger = sides.larger.data();
    unsigned char any = 0;
    for (int v = 0; v < numVerts; ++v) {
        const int from = sides.start[size_t(v)];
        const int to = sides.start[size_t(v) + 1];
        unsigned char here = 0;
        if (to - from <= 4) {
            // The usual few sides, in four slots whose empty ones hold values no vertex has and
            // no other slot holds: each against all, the same work for every vertex.
            int x[4];
            for (int k = 0; k < 4; ++k)
                x[k] = k < to - from ? larger[from + k] : -1 - k;
            for (int k = 0; k < 4; ++k) {
                const int same = (x[k] == x[0]) + (x[k] == x[1]) + (x[k] == x[2]) + (x[k] == x[3]);
                const unsigned char alone = same == 1 && x[k] >= 0;
                // An empty slot has no vertex to mark, so it writes to v instead, where its alone
                // is 0 and changes nothing.
                border[size_t(x[k] >= 0 ? x[k] : v)] |= alone;
                here |= alone;
            }
        } else if (to - from <= 8) {
            // Each against all, which needs no memory of counts.
            for (int i = from; i < to; ++i) {
                int same = 0;
                for (int j = from; j < to; ++j)
                    same += larger[j] == larger[i];
                const unsigned char alone = same == 1;
                border[size_t(larger[i])] |= alone;
                here |= alone;
            }
        } else {
            // Counting takes two passes over the bucket, where comparing each with all would grow
            // with the square of its size.
            for (int i = from; i < to; ++i)
                ++seen[size_t(larger[i])];
            for (int i = from; i < to; ++i) {
                const unsigned char alone = seen[size_t(larger[i])] == 1;
                border[size_t(larger[i])] |= alone;
                here |= alone;
            }
            // Resets just the entries this bucket used, as clearing the whole array for each
            // vertex would cost far more.
            for (int i = from; i < to; ++i)
                seen[size_t(larger[i])] = 0;
        }
        // The vertex that owns the bucket is on the border as soon as one of its sides is.
        border[size_t(v)] |= here;
        any |= here;
    }
    // A closed mesh has no border, and verts is left exactly as it came.
    if (!any)
        return;
    std::vector<int> found(verts.getValues(), verts.getValues() + verts.count());
    for (int v = 0; v < numVerts; ++v) {
        if (border[size_t(v)])
            found.push_back(v);
    }
    // The caller's earlier entries stand in front of the new ones and may name the same vertices,
    // so the joined list is sorted and cleared of repeats before it goes back.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    verts.setCount(int(found.size()));
    std::memcpy(verts.getValuesUnlocked(), found.data(), found.size() * sizeof(int));
}

// Does nothing; the group passed in is left as it was.
void KyPolyMesh::getBoundaryFaces(KyFaceGroup*) const
{
}
