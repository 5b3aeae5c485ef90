/*
 * Holds the patches of a subdivision surface, edits them, and refines them by Catmull-Clark
 * passes. Faces are added between beginEdit() and finishEdit(); a change to the patches marks the
 * edge, normal and group caches stale, and the next query that needs one rebuilds it. Patches,
 * edges and groups sit in lists that copies share, so rebuilding or subdividing puts new lists in
 * place instead of rewriting the old ones. A pass reads the current patches, edges and UVs, writes
 * the refined ones aside, and swaps them in at the end.
 */
#include "shapes/kysubdmesh.h"

#include "base/kyapp.h"
#include "shapes/kyccsubdvertbuffer.h"
#include "shapes/kymap.h"
#include "shapes/kysubdedgebuffer.h"
#include "shapes/kysubdgroup.h"
#include "shapes/kysubdmesh_p.h"

#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

// Failure is thrown as a QString, so a caller that wants to handle it must catch that type and not
// std::bad_alloc.
template <class T>
T* kyNewOrThrow()
{
    T* item = new (std::nothrow) T;
    if (!item)
        throw QString::fromLatin1("Out of Memory");
    return item;
}

} // namespace

// -- construction --------------------------------------------------------------------------------

KySubDMesh::KySubDMesh()
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QString::fromLatin1("Out of Memory");
    d->patches = kyNewOrThrow<KyPatchList>();
    d->edges = kyNewOrThrow<KyPatchEdgeList>();
    d->materialGroups = kyNewOrThrow<KySubDGroupList>();
    d->faceGroups = kyNewOrThrow<KySubDGroupList>();
    setObjectName(QStringLiteral("subdivision"));
}

KySubDMesh::KySubDMesh(const KySubDMesh& other, bool shareTopology, bool shareVertices)
    : KyVertexMesh(other, shareVertices)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QString::fromLatin1("Out of Memory");
    // Sharing suits copies that only move or subdivide. A caller that rewrites patch entries in
    // place, as the alternate UV meshes do, needs its own list, or the source would change too.
    if (shareTopology) {
        d->patches = other.d->patches;
    } else {
        auto* own = new (std::nothrow) KyPatchList(*other.d->patches);
        if (!own)
            throw QString::fromLatin1("Out of Memory");
        d->patches = own;
    }
    // Edges and groups can be shared either way, because both lists start with the same patches;
    // their valid flags come along. Normals are not copied, and their flag stays false, so the
    // copy computes its own.
    d->edges = other.d->edges;
    d->materialGroups = other.d->materialGroups;
    d->faceGroups = other.d->faceGroups;
    d->edgesValid = other.d->edgesValid;
    d->groupsValid = other.d->groupsValid;
    setObjectName(other.objectName());
}

KySubDMesh& KySubDMesh::operator=(const KySubDMesh& other)
{
    if (&other == this)
        return *this;
    // After this both meshes use one vertex list, unlike the copies from getModifiableGeom().
    other.shareVertList(this);
    d->patches = other.d->patches;
    d->edges = other.d->edges;
    d->materialGroups = other.d->materialGroups;
    d->faceGroups = other.d->faceGroups;
    d->edgesValid = other.d->edgesValid;
    d->groupsValid = other.d->groupsValid;
    // The normals still belong to the former patches and positions, and the active indices to a
    // former edit, so none of them may survive the assignment.
    d->normalsValid = false;
    d->editing = false;
    d->activeMaterial = -1;
    d->activeFaceGroup = -1;
    return *this;
}

KySubDMesh::~KySubDMesh() = default;

// The argument has no effect: patches are shared and positions are separate for renders and
// viewports alike. The caller receives a new mesh.
KyVertexMesh* KySubDMesh::getModifiableGeom(bool) const
{
    auto* copy = new (std::nothrow) KySubDMesh(*this, true, false);
    if (!copy)
        throw QString::fromLatin1("Out of Memory");
    return copy;
}

// -- editing -------------------------------------------------------------------------------------

void KySubDMesh::beginEdit(bool)
{
    KyVertexMesh::beginEdit(true);
    d->editing = true;
    // Earlier choices of material and face group end here, so activateMaterial() and
    // activateFaceGroup() must be called after beginEdit(), not before.
    deactivateAllVertexGroups();
    d->activeFaceGroup = -1;
    d->activeMaterial = -1;
}

void KySubDMesh::finishEdit()
{
    KyVertexMesh::finishEdit();
    d->editing = false;
}

void KySubDMesh::cancelEdit()
{
}

void KySubDMesh::clearAll()
{
    removeAllPatches();
    KyVertexMesh::clearAll();
}

void KySubDMesh::removePatch(int)
{
}

void KySubDMesh::removeAllPatches()
{
    // New lists are made instead of emptying the old ones, which copies of this mesh may still
    // use. The edge flag can stay as it is: if it was true, the empty table matches the empty
    // patch list, and if false, the table is built again on demand.
    d->patches = kyNewOrThrow<KyPatchList>();
    auto* edges = kyNewOrThrow<KyPatchEdgeList>();
    edges->preSize(64);
    d->edges = edges;
    d->groupsValid = false;
    d->normalsValid = false;
}

void KySubDMesh::patchesChanged()
{
    // Call this after any change to the patch list; the three caches are derived from it and
    // notice nothing themselves.
    d->edgesValid = false;
    d->groupsValid = false;
    d->normalsValid = false;
}

void KySubDMesh::addFace(int* const v, int* const uv)
{
    if (!d->editing) {
        qWarning("KySubDMesh::addFace() called outside of editing mode - call beginEdit() first!");
        return;
    }
    // Faces added before anything is activated go to material 0 and face group 0, and these then
    // count as active.
    if (d->activeMaterial < 0)
        d->activeMaterial = 0;
    if (d->activeFaceGroup < 0)
        d->activeFaceGroup = 0;
    KySubDPatch p;
    p.flags = 0;
    // A material is cut to 8 bits and a face group to 16, so the usable ranges are 0 to 255 and 0
    // to 65535; material 256 would end up as 0.
    p.material = quint8(d->activeMaterial);
    p.faceGroup = quint16(d->activeFaceGroup);
    for (int k = 0; k < 4; ++k) {
        p.verts[k] = v[k];
        p.uvs[k] = uv[k];
        // There is one normal a vertex, so a corner's normal index is its vertex index.
        p.normals[k] = v[k];
    }
    // A full list of 100 patches asks for room for 164, one of 1000 for 1500.
    KyPatchList& list = *d->patches;
    // Half as much again once the list is full, so that an importer's faces are not copied over
    // and over by the array's linear growth.
    if (list.count() >= list.getCapacity())
        list.preSize(list.count() + std::max(64, list.count() / 2));
    list.append(p);
    patchesChanged();
}

void KySubDMesh::addFace(int v1, int uv1, int v2, int uv2, int v3, int uv3, int v4, int uv4)
{
    int v[4] = {v1, v2, v3, v4};
    int uv[4] = {uv1, uv2, uv3, uv4};
    addFace(v, uv);
}

void KySubDMesh::activateFaceGroup(int which)
{
    d->activeFaceGroup = which;
}

void KySubDMesh::activateMaterial(int which)
{
    d->activeMaterial = which;
}

KySubDPatch* KySubDMesh::setPatchesArray(int numPatches)
{
    if (numPatches < 0)
        return nullptr;
    d->patches->setCount(numPatches);
    return d->patches->getValuesUnlocked();
}

// -- queries -------------------------------------------------------------------------------------

int KySubDMesh::getNumPatches() const
{
    return d->patches->count();
}

KySubDPatch KySubDMesh::getPatch(int i) const
{
    return d->patches->at(i);
}

KySubDPatch* KySubDMesh::getPatchesPtr() const
{
    return d->patches->getValuesUnlocked();
}

int KySubDMesh::getNumEdges() const
{
    if (!d->edgesValid)
        updateEdges();
    return d->edges->count();
}

KySubDEdge* KySubDMesh::getEdgesPtr() const
{
    if (!d->edgesValid)
        updateEdges();
    return d->edges->getValuesUnlocked();
}

int KySubDMesh::getNumNormals() const
{
    if (!d->normalsValid)
        updateNormals();
    return d->normals.count();
}

const KyVec3* KySubDMesh::getNormalsPtr() const
{
    if (!d->normalsValid)
        updateNormals();
    return d->normals.getValues();
}

int KySubDMesh::getNumFaceGroups() const
{
    if (!d->groupsValid)
        updateGroups();
    return d->faceGroups->count();
}

KySubDGroup* KySubDMesh::getFaceGroup(int i) const
{
    return groupAt(false, i, "Index out of range in KySubDMesh::getFaceGroup()");
}

int KySubDMesh::getNumMaterialGroups() const
{
    if (!d->groupsValid)
        updateGroups();
    return d->materialGroups->count();
}

KySubDGroup* KySubDMesh::getMaterialGroup(int which) const
{
    return groupAt(true, which, "Index out of range in KySubDMesh::getMaterialGroup()");
}

KySubDGroup* KySubDMesh::groupAt(bool material, int which, const char* warning) const
{
    if (!d->groupsValid)
        updateGroups();
    const KySubDGroupList& groups = material ? *d->materialGroups : *d->faceGroups;
    if (which < 0 || which >= groups.count()) {
        qWarning("%s", warning);
        return nullptr;
    }
    return groups[which];
}

KySubDGroup* KySubDMesh::activeGroup(bool material) const
{
    // This is -1 after beginEdit() until an index is activated or a face is added.
    const int which = material ? d->activeMaterial : d->activeFaceGroup;
    if (which < 0)
        return nullptr;
    if (!d->groupsValid)
        updateGroups();
    // The array's own lookup warns and answers with its first group.
    KySubDGroupList& groups = material ? *d->materialGroups : *d->faceGroups;
    return groups.at(which);
}

KySubDGroup* KySubDMesh::getActiveFaceGroup() const
{
    return activeGroup(false);
}

KySubDGroup* KySubDMesh::getActiveMaterialGroup() const
{
    return activeGroup(true);
}

// -- caches --------------------------------------------------------------------------------------

void KySubDMesh::updateEdges() const
{
    KySubDEdgeBuffer buffer;
    buffer.build(d->patches->getValues(), d->patches->count());
    auto* edges = kyNewOrThrow<KyPatchEdgeList>();
    // Holds the new table while it is filled, so that an exception frees it and leaves the old one
    // in place. Copies that share the old table keep it.
    KyTSharedPointer<KyPatchEdgeList> hold(edges);
    buffer.makeEdges(*edges, d->patches->getValuesUnlocked());
    d->edges = edges;
    d->edgesValid = true;
}

void KySubDMesh::updateNormals() const
{
    const int n = getNumVertices();
    d->normals.setCount(n, false);
    KyVec3* normals = d->normals.getValuesUnlocked();
    // The sums below need a zero start, also for vertices that no patch uses.
    std::fill(normals, normals + n, KyVec3(0.0f, 0.0f, 0.0f));
    const KyPnt3* pos = getVerticesPtr();
    const KySubDPatch* patches = d->patches->getValues();
    for (int i = 0; i < d->patches->count(); ++i) {
        const KySubDPatch& p = patches[i];
        const KyVec3 a = pos[p.verts[0]].toVec3();
        const KyVec3 b = pos[p.verts[1]].toVec3();
        const KyVec3 c = pos[p.verts[2]].toVec3();
        // The normal is taken at the second corner, so it also works for a triangle, whose last
        // two corners coincide. Corners (0,0,0), (1,0,0), (1,1,0) give (0,1,0) x (-1,0,0) =
        // (0,0,1), towards the side from which they run counterclockwise.
        KyVec3 normal = (c - b).cross(a - b);
        normal.normalize();
        // Unit normals are added, so a large patch weighs no more than a small one. A triangle
        // counts twice at its repeated corner.
        for (int k = 0; k < 4; ++k)
            normals[p.normals[k]] += normal;
    }
    for (int v = 0; v < n; ++v) {
        // A vertex without patches, or one whose patch normals cancel out, has no direction to
        // normalize and gets the y axis.
        if (normals[v].normalize() == 0.0f)
            normals[v] = KyVec3(0.0f, 1.0f, 0.0f);
    }
    d->normalsValid = true;
}

void KySubDMesh::updateGroups() const
{
    // Both lists are completed before either replaces the mesh's, so an exception halfway keeps
    // the former groups.
    auto* materials = kyNewOrThrow<KySubDGroupList>();
    KyTSharedPointer<KySubDGroupList> holdMaterials(materials);
    auto* faceGroups = kyNewOrThrow<KySubDGroupList>();
    KyTSharedPointer<KySubDGroupList> holdFaceGroups(faceGroups);
    const KySubDPatch* patches = d->patches->getValues();
    const int n = d->patches->count();
    std::vector<int> materialCounts;
    std::vector<int> faceGroupCounts;
    for (int i = 0; i < n; ++i) {
        const size_t m = patches[i].material;
        const size_t g = patches[i].faceGroup;
        // The counts reach up to the highest index in use. Patches with materials 0, 2, 2 give
        // counts 1, 0, 2 and so three groups: patch 0, none, and patches 1 and 2.
        if (m >= materialCounts.size())
            materialCounts.resize(m + 1, 0);
        if (g >= faceGroupCounts.size())
            faceGroupCounts.resize(g + 1, 0);
        ++materialCounts[m];
        ++faceGroupCounts[g];
    }
    // Group k stands for index k; the patch indices go in ascending, so each list is filled in
    // place.
    const auto fill = [&](KySubDGroupList& list, const std::vector<int>& counts, auto field) {
        // The next free place in each group's array. It stays null for an empty group, which no
        // patch leads to.
        std::vector<int*> write(counts.size(), nullptr);
        for (size_t k = 0; k < counts.size(); ++k) {
            auto* group = new (std::nothrow) KySubDGroup(const_cast<KySubDMesh*>(this), QString(), false);
            if (!group)
                throw QString::fromLatin1("Out of Memory");
            list.append(KyTSharedPointer<KySubDGroup>(group));
            if (counts[k] > 0)
                write[k] = group->setCount(counts[k]);
        }
        for (int i = 0; i < n; ++i)
            *write[size_t(field(patches[i]))]++ = i;
    };
    fill(*materials, materialCounts, [](const KySubDPatch& p) { return p.material; });
    fill(*faceGroups, faceGroupCounts, [](const KySubDPatch& p) { return p.faceGroup; });
    d->materialGroups = materials;
    d->faceGroups = faceGroups;
    d->groupsValid = true;
}

// -- subdivision ---------------------------------------------------------------------------------

void KySubDMesh::subdivideCatmullClark(int level)
{
    // A core without an interface (a render slave, the tests) has no cursor to show.
    const bool cursor = level > 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (cursor)
        KyApp::setBusyCursor();
    // Each pass refines the result of the one before: 10 patches become at most 40, then at most
    // 160.
    for (int i = 0; i < level; ++i)
        subdivideCatmullClark();
    if (cursor)
        KyApp::clearBusyCursor();
}

void KySubDMesh::subdivideCatmullClark()
{
    KyTSharedPointer<KyPatchList> children = kyNewOrThrow<KyPatchList>();
    KyTSharedPointer<KyMap> uvs = new (std::nothrow) KyMap(KyMap::FLOAT2_MAP);
    if (!uvs)
        throw QString::fromLatin1("Out of Memory");
    const int P = getNumPatches();
    // This builds the edge table if it is stale, so it has to run before the table's pointer is
    // taken below.
    const int E = getNumEdges();
    const int V = getNumVertices();
    // With nothing to refine, the mesh still ends up with the new, empty patch and UV lists.
    if (V > 0 && P > 0 && E > 0) {
        const KyMap* old = getUVs();
        // UVs of another type than FLOAT2_MAP are treated as absent.
        const int U = old && old->getType() == KyMap::FLOAT2_MAP ? old->getNumValues() : 0;
        KyCCSubDVertBuffer pass(d->patches->getValues(), P, d->edges->getValuesUnlocked(), E, V,
                                U > 0 ? old->getPnt2ArrayPtr() : nullptr, U);
        // The seam count is part of the UV list's size, so the seams are marked before the list is
        // allocated.
        const int X = pass.markSeams();
        uvs->setNumValues(U + P + E + X);
        // The positions of a copy are its own before they grow and move.
        makeVertsUnique();
        // Room for the old vertices plus one for each patch and each edge: a cube of quads grows
        // to 8 + 6 + 12 = 26 positions.
        KyPnt3* pos = setVertexArray(V + P + E);
        // Four children a patch is the upper bound, 24 for the cube; the pass returns how many it
        // wrote, and the list is cut to that.
        children->setCount(4 * P, false);
        const int count = pass.subdivide(pos, uvs->getPnt2ArrayPtr(), children->getValuesUnlocked());
        children->setCount(count);
    }
    // The swap waits until the pass is done, because the pass was given raw pointers into the old
    // patches and UVs.
    d->patches = children;
    setUVList(uvs);
    // The caches are marked stale before the signal, so that a slot asking for edges or groups
    // gets those of the new patches.
    patchesChanged();
    emit topologyChanged();
}
