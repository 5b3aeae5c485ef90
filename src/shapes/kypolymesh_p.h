#pragma once

#include "base/kypnt3.h"
#include "base/kytsharedpointer.h"
#include "base/kytsimplearray.h"
#include "shapes/kybufferobject.h"
#include "shapes/kyfacetset.h"
#include "shapes/kypolymesh.h"
#include "shapes/kyupdatevbodata.h"

#include <QtCore/QVarLengthArray>

#include <memory>
#include <vector>

// The mesh's own state, shared by the sources that implement its parts (faces, buffers, file).
struct KyPolyMesh::Private
{
    KyTSharedPointer<KyFacetSet> facets;
    // Entry k is the normal of vertex k; sized to the vertex count in one step when rebuilt.
    mutable KyTSimpleArray<KyPnt3> normals{16};
    mutable bool normalsValid = false;
    // Normals set by a caller (the welds along the seams) while the computed ones were out of
    // date, in the order set: they replace the computed ones when those are made. The caller's
    // own arrays are kept, not copies.
    struct HeldNormals
    {
        std::shared_ptr<const std::vector<int>> vertices;
        std::shared_ptr<const std::vector<KyPnt3>> normals;
    };
    mutable QVarLengthArray<HeldNormals, 4> heldNormals;
    bool editing = false;
    int activeMaterial = 0;
    // The corners of the face being built, from beginEdit to finishEdit (the mesh's
    // m_faceCorners points into it).
    std::unique_ptr<KyHalfEdge[]> faceBuffer;
    // Oldest face layout: running face number to triangle, quad (bit 30) or polygon (bit 31);
    // -1 for a face that was skipped.
    std::vector<int> betaFaceMap;
    KyTSharedPointer<KyVertexBuffer> normalBuffer;
    KyTSharedPointer<KyUpdateVBOData> update;
    bool useVBOs = false;
    KyTSimpleArray<KyFaceGroup*> activeGroups{16};
    // The first read failure of the sections: reported by finishLoad.
    unsigned int loadError = 0;

    Private() { update = new KyUpdateVBOData; }

    // The points or the faces changed: the normals are computed again, and normals set for the
    // old ones no longer hold.
    void dropNormals()
    {
        normalsValid = false;
        heldNormals.clear();
    }
};

template <class Visit>
inline void KyPolyMesh::forEachFace(Visit visit) const
{
    if (!d->facets)
        return;
    const KyTriList& tris = *d->facets->tris;
    const KyQuadList& quads = *d->facets->quads;
    const KyPolyList& polys = *d->facets->polys;
    int face = 0;
    for (int i = 0; i < tris.count(); ++i)
        visit(face++, tris.getValues()[i].edges, 3, tris.getValues()[i].material);
    for (int i = 0; i < quads.count(); ++i)
        visit(face++, quads.getValues()[i].edges, 4, quads.getValues()[i].material);
    for (int i = 0; i < polys.count(); ++i) {
        const KyPolygon& p = polys.getValues()[i];
        visit(face++, p.edges, p.edges ? int(p.numEdges) : 0, p.material);
    }
}

