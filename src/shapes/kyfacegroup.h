#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"
#include "base/kytarray.h"
#include "base/kytsortedarray.h"
#include "shapes/kyindexedvertexpair.h"
#include "shapes/kyindexlist.h"
#include "shapes/kyprimindexbuffer.h"

#include <memory>

class KyPolyMesh;
struct KyPolygon;
struct KyQuad;
struct KyTriangle;

// A named group of a polygon mesh's faces: the indices of its triangles, quads and polygons in the
// mesh's three face arrays, and the element buffers through which the group is drawn. It answers
// which vertices the group touches, which edges it has and which of its vertices lie on its
// boundary. The object name is the group name.
class KYCORE_EXPORT KyFaceGroup : public KyBase
{
    Q_OBJECT
public:
    // The face arrays the queries read the group's faces from: the owner's.
    struct Faces
    {
        const KyTriangle* tris = nullptr;
        int numTris = 0;
        const KyQuad* quads = nullptr;
        int numQuads = 0;
        const KyPolygon* polys = nullptr;
        int numPolys = 0;
    };

    KyFaceGroup(KyPolyMesh* owner, const QString& name);
    // The face lists, the owner, the name and the drawing flag; no index buffers.
    KyFaceGroup(const KyFaceGroup& other);
    ~KyFaceGroup() override;

    int* setNumTris(int n);
    int* setNumQuads(int n);
    int* setNumPolys(int n);
    KyIndexList* getTrisList() const;
    KyIndexList* getQuadsList() const;
    KyIndexList* getPolysList() const;

    // Every corner vertex of the group's faces, added to result (sorted, no duplicates).
    void getVertices(const Faces& faces, KyTSortedArray<int>& result) const;
    int getNumVerts(const Faces& faces) const;
    // The group's edges, ascending, each with the number of the group's face sides on it; result is
    // replaced, or left as it was when the group has no faces.
    void getEdges(const Faces& faces, KyTSortedArray<KyIndexedVertexPair>& result) const;
    // Both vertices of every edge that only one face side of the group lies on, added to result.
    void getBoundaryVertices(const Faces& faces, KyTSortedArray<int>& result) const;

    // Takes a copy of every record (sharing the buffers) and the array's block size.
    void setPrimIndexBuffers(const KyTArray<KyPrimIndexBuffer>& buffers);
    const KyTArray<KyPrimIndexBuffer>& getPrimIndexBuffers() const;
    void clearPrimIndexBuffers();
    void setUseVBORendering(bool onOff);
    bool getUseVBORendering() const;

    KyPolyMesh* getOwner() const;

public slots:
    void addTri(int triIdx);
    void addQuad(int quadIdx);
    void addPoly(int polyIdx);
    // With updateIndices the list follows the renumbering of the owner's faces after the removal.
    bool removeTri(int triIdx, bool updateIndices = false);
    bool removeQuad(int quadIdx, bool updateIndices = false);
    bool removePoly(int polyIdx, bool updateIndices = false);
    void removeAllFaces();
    int getNumTris() const;
    int getNumQuads() const;
    int getNumPolys() const;
    int getNumFaces() const;
    int getTri(int i) const;
    int getQuad(int i) const;
    int getPoly(int i) const;

private:
    // Every side of every listed face as a pair, sorted; equal pairs stay.
    void getAllEdges(const Faces& faces, KyTSortedArray<KyIndexedVertexPair>& result) const;

    struct Private;
    std::unique_ptr<Private> d;
};
