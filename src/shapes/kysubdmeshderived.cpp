// Subdivision meshes filled from polygon meshes, and copies whose patches take their UVs from
// another UV set.
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kysubdgroup.h"
#include "shapes/kysubdmesh.h"
#include "shapes/kysubdmesh_p.h"
#include "shapes/kyvertexmap.h"
#include "shapes/kyvertexmapbuilder.h"

#include <algorithm>
#include <cstring>
#include <new>

// Replaces the whole mesh with the polygon mesh's faces, splitting larger polygons into quads and
// at most one triangle. No face group is activated, so every face lands in face group 0. A null
// mesh leaves this one empty.
void KySubDMesh::fromPolyMesh(const KyPolyMesh* mesh)
{
    clearAll();
    // addFace() refuses faces outside editing mode, and the reset of the active indices here makes
    // the first material count afresh.
    beginEdit(true);
    if (!mesh) {
        finishEdit();
        return;
    }
    // The polygon mesh's UV list itself: its UV indices stay valid.
    setUVList(mesh->getUVs());
    for (int i = 0; i < mesh->getNumUVSets(); ++i)
        addUVSet(mesh->getUVSet(i));
    // The positions keep their order, so the vertex indices in the half edges hold here unchanged.
    const int numVerts = mesh->getNumVertices();
    if (numVerts > 0)
        std::memcpy(static_cast<void*>(setVertexArray(numVerts)), mesh->getVerticesPtr(), sizeof(KyPnt3) * size_t(numVerts));

    const KyTriangle* tris = mesh->getTrisPtr();
    const KyQuad* quads = mesh->getQuadsPtr();
    const KyPolygon* polys = mesh->getPolysPtr();
    const int numTris = tris ? mesh->getNumTris() : 0;
    const int numQuads = quads ? mesh->getNumQuads() : 0;
    const int numPolys = polys ? mesh->getNumPolys() : 0;
    // The sum only reserves room. A polygon of n corners makes (n + 1) / 2 - 1 patches, so one of
    // 7 corners makes 3: two quads and a triangle.
    int total = numTris + numQuads;
    for (int i = 0; i < numPolys; ++i)
        total += polys[i].edges ? (polys[i].numEdges + 1) / 2 - 1 : 0;
    d->patches->preSize(total);

    int lastMaterial = -1;
    const auto material = [&](int m) {
        if (m != lastMaterial) {
            activateMaterial(m);
            lastMaterial = m;
        }
    };
    const auto add = [&](const KyHalfEdge& a, const KyHalfEdge& b, const KyHalfEdge& c, const KyHalfEdge& e) {
        int v[4] = {a.vertIdx, b.vertIdx, c.vertIdx, e.vertIdx};
        int uv[4] = {a.uvwIdx, b.uvwIdx, c.uvwIdx, e.uvwIdx};
        addFace(v, uv);
    };
    for (int i = 0; i < numTris; ++i) {
        material(tris[i].material);
        const KyHalfEdge* c = tris[i].edges;
        add(c[0], c[1], c[2], c[2]);
    }
    for (int i = 0; i < numQuads; ++i) {
        material(quads[i].material);
        const KyHalfEdge* c = quads[i].edges;
        add(c[0], c[1], c[2], c[3]);
    }
    // From both ends towards the middle; an odd polygon ends in a triangle.
    for (int i = 0; i < numPolys; ++i) {
        const KyHalfEdge* c = polys[i].edges;
        const int n = c ? polys[i].numEdges : 0;
        // Fewer than three corners span no face; a polygon without edges counts as having none.
        if (n < 3)
            continue;
        material(polys[i].material);
        // With 7 corners this adds 0 1 5 6 and 1 2 4 5, and the odd rest below is the triangle 2 3
        // 4. With 3 corners the loop does not run and only the triangle 0 1 2 is made.
        for (int k = 0; k <= n / 2 - 2; ++k)
            add(c[k], c[k + 1], c[n - k - 2], c[n - k - 1]);
        if (n % 2) {
            const int k = n / 2 - 1;
            add(c[k], c[k + 1], c[k + 2], c[k + 2]);
        }
    }
    finishEdit();
}

// The patches must be the copy's own because the callers rewrite their UV entries; the positions
// do not change and are shared.
KySubDMesh* KySubDMesh::copyForAlternateUVs() const
{
    auto* copy = new (std::nothrow) KySubDMesh(*this, false, true);
    if (!copy)
        throw QString::fromLatin1("Out of Memory");
    return copy;
}

KySubDMesh* KySubDMesh::createAlternateUVMesh(const KyVertexMap* uvSet) const
{
    KySubDMesh* copy = copyForAlternateUVs();
    // Without a set the copy keeps its present UVs.
    if (!uvSet)
        return copy;
    KySubDPatch* patches = copy->getPatchesPtr();
    for (int i = 0; i < copy->getNumPatches(); ++i) {
        // The index is looked up by vertex and patch together, so a vertex on a UV seam can have
        // different entries in neighbouring patches.
        for (int k = 0; k < 4; ++k)
            patches[i].uvs[k] = uvSet->getMapIndex(patches[i].verts[k], i);
    }
    copy->setUVList(const_cast<KyVertexMap*>(uvSet));
    return copy;
}

KySubDMesh* KySubDMesh::createAlternateUVMesh(const QList<KyVertexMap*>& uvSets) const
{
    KySubDMesh* copy = copyForAlternateUVs();
    if (!d->groupsValid)
        updateGroups();
    // A wrong number of sets gives a warning and a copy with unchanged UVs, not null.
    if (int(uvSets.size()) != getNumMaterialGroups()) {
        qWarning("UV Set iterator passed to KySubDMesh::createAlternateUVMesh() must have the same number of items as the material group list.");
        return copy;
    }
    if (uvSets.isEmpty())
        return copy;
    KyVertexMapBuilder builder(getNumVertices(), KyMap::FLOAT2_MAP);
    // A material without a UV set of its own keeps the values its patches have now.
    const KyMap* ownUVs = getUVs();
    const int numOwn = ownUVs && ownUVs->getType() == KyMap::FLOAT2_MAP ? ownUVs->getNumValues() : 0;
    const KySubDPatch* patches = getPatchesPtr();
    const int n = getNumPatches();
    int lastMaterial = -1;
    const KyVertexMap* set = nullptr;
    for (int i = 0; i < n; ++i) {
        const KySubDPatch& p = patches[i];
        // The set is looked up again only when the material changes from one patch to the next.
        if (p.material != lastMaterial) {
            lastMaterial = p.material;
            // The size was checked against the cached groups. Patches written through
            // setPatchesArray() leave that cache alone and may name a higher material, which takes
            // the first set.
            if (lastMaterial >= uvSets.size()) {
                qWarning("Index out of range in KyTArray::operator[]");
                set = uvSets.first();
            } else {
                set = uvSets.at(lastMaterial);
            }
        }
        for (int k = 0; k < 4; ++k) {
            const int v = p.verts[k];
            if (set) {
                builder.setPnt2Value(v, i, set->getPnt2Value(set->getMapIndex(v, i)));
            } else {
                const float none[2] = {0.0f, 0.0f};
                // The unsigned comparison also rejects negative indices, as -1 turns into the
                // largest value. Such corners, and all corners when there are no usable UVs, get
                // (0, 0).
                const bool inside = unsigned(p.uvs[k]) < unsigned(numOwn);
                builder.setPnt2Value(v, i, inside ? ownUVs->getPnt2Value(p.uvs[k]) : none);
            }
        }
    }
    KyTSharedPointer<KyVertexMap> map(builder.getMap());
    if (!map)
        return copy;
    // Indices can be assigned only now that the map holds all values. The copy's patches are in
    // the same order, so patch i here is the i the builder was given.
    KySubDPatch* own = copy->getPatchesPtr();
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 4; ++k)
            own[i].uvs[k] = map->getMapIndex(own[i].verts[k], i);
    }
    // The new indices count in this map, so the list has to change along with them.
    copy->setUVList(map);
    return copy;
}
