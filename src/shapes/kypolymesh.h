#pragma once

#include "base/kycoreexport.h"
#include "base/kyhalfedge.h"
#include "base/kypolygon.h"
#include "base/kyquad.h"
#include "base/kytriangle.h"
#include "base/kytsimplearray.h"
#include "base/kytsortedarray.h"
#include "base/kyvec3.h"
#include "shapes/kyfacegroup.h"
#include "shapes/kyindexedvertexpair.h"
#include "shapes/kyvertexmesh.h"

#include <QtCore/QList>

#include <memory>
#include <vector>

class KyFacetSet;
class KyVertexMap;
Q_MOC_INCLUDE("shapes/kyfacegroup.h")

// The uploads send corners and positions as they lie in memory, and the file readers fill records
// in place: the record layout is part of the mesh's contract.
static_assert(sizeof(KyHalfEdge) == 12, "a corner is three 32-bit indices");
static_assert(sizeof(KyPnt3) == 12, "a position or normal is three floats");

// The mesh every figure part and prop is made of: the positions and vertex groups of the vertex
// mesh plus faces (triangles, quads and polygons of up to 255 corners), each corner naming a
// vertex and an entry of the UV list. The faces live in a facet set that mesh copies share, with
// the named face groups and the material groups; per-vertex normals and the buffer objects the
// mesh is drawn from are derived from them and rebuilt only when the faces or positions change.
class KYCORE_EXPORT KyPolyMesh : public KyVertexMesh
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPolyMesh();

    void loadSection(KyInFile* file, short sectionId) override;
    // 0x204 "File Format Invalid", with the mesh emptied, when a face names a vertex, UV entry,
    // face or corner count that the file does not hold.
    unsigned int finishLoad(const KyInFile* file) override;
    KyVertexMesh* getModifiableGeom(bool shareVerts) const override;

    // First records of the face lists, for direct reading; null without a facet set.
    KyTriangle* getTrisPtr() const;
    KyQuad* getQuadsPtr() const;
    KyPolygon* getPolysPtr() const;
    // Only while editing: importers size a list and fill its records themselves.
    void setNumTris(int n);
    void setNumQuads(int n);
    void setNumPolys(int n);
    // The face arrays as the face-group queries read them.
    KyFaceGroup::Faces getFaces() const;

    // Three floats a vertex; entry k is the normal of vertex k.
    const float* getNormalsPtr() const;
    // Normals of a caller's own for some vertices (a weld along a seam): (*normals)[i] for vertex
    // (*vertices)[i]; a vertex outside the mesh is passed over, and a later entry for a vertex
    // wins. They hold until the points or the faces change, and the normal buffer takes them at
    // its next update. The other normals are not computed for them: out of date, they are made
    // when next read, so a mesh welded along several seams computes its normals once a build.
    // Until then the mesh keeps the caller's arrays, not copies, so the caller writes into them
    // again only while it holds the last reference.
    void setVertexNormals(std::shared_ptr<const std::vector<int>> vertices,
                          std::shared_ptr<const std::vector<KyPnt3>> normals);

    void getEdges(KyTSortedArray<KyIndexedVertexPair>& edges) const;
    void getBoundaryVertices(KyTSortedArray<int>& verts) const;
    void getBoundaryFaces(KyFaceGroup* faces) const;

    // New meshes owned by the caller.
    KyPolyMesh* createMeshFromGroup(KyFaceGroup* group, KyTSimpleArray<int>* materials) const;
    KyPolyMesh* createAlternateUVMesh(KyVertexMap* uvSet) const;
    // One UV set per material group, in group order.
    KyPolyMesh* createAlternateUVMesh(const QList<KyVertexMap*>& uvSets) const;

    void setUseVBORendering(bool onOff);

    // Overrides of slots whose base has shorter forms are no slots themselves, so that scripts
    // reach every form of the base's, and through it these.
    using KyVertexMesh::beginEdit;
    using KyVertexMesh::vertexMapFromImage;
    void beginEdit(bool enableUndo) override;
    KyVertexMap* vertexMapFromImage(const QImage& image, KyMap::MapType type) const override;

public slots:
    void cancelEdit() override;
    void finishEdit() override;
    void clearAll() override;
    void transform(const KyMatrix3& matrix) override;
    void rotate(const KyQuat& rotation) override;
    void scale(float factor) override;
    void scale(const KyVec3& factors) override;

    void startFace();
    // Appends a corner to the open face. With the mesh already marked changed and a full buffer
    // update already requested, a sound corner is one store: an importer's loop.
    void addFaceEdge(int vertIdx, int uvwIdx)
    {
        if (m_openCorners >= 0 && m_openCorners < kMaxCorners && vertIdx >= 0 && uvwIdx >= 0 && m_updateFresh
            && hasChanged()) [[likely]] {
            m_faceCorners[m_openCorners++] = KyHalfEdge{vertIdx, uvwIdx, vertIdx};
            return;
        }
        addFaceEdgeChecked(vertIdx, uvwIdx);
    }
    int finishFace();
    void activateMaterial(int idx);

    void activateFaceGroup(const QString& name);
    void deactivateFaceGroup(const QString& name);
    void deactivateAllFaceGroups();

    void removeTri(int triIdx);
    void removeQuad(int quadIdx);
    void removePoly(int polyIdx);
    void removeFaces(KyFaceGroup* faces) { removeFaces(faces, true); }
    void removeFaces(KyFaceGroup* faces, bool removeVerts);
    void removeAllFaces();

    bool createFaceGroup(const QString& name);
    void addToFaceGroup(const QString& name);
    void selectAllFaces() { selectAllFaces(true); }
    void selectAllFaces(bool onOff);

    int getNumTris() const;
    int getNumQuads() const;
    int getNumPolys() const;
    KyTriangle getTri(int i) const;
    KyQuad getQuad(int i) const;
    KyPolygon getPoly(int i) const;

    int getNumNormals() const;
    KyVec3 getNormal(int i) const;

    int getNumFaceGroups() const;
    KyFaceGroup* getFaceGroup(int i) const;
    KyFaceGroup* findFaceGroup(const QString& name) const;
    int getNumMaterialGroups() const;
    KyFaceGroup* getMaterialGroup(int which) const;
    int getNumActiveFaceGroups() const;
    KyFaceGroup* getActiveFaceGroup(int which) const;

    void updateVBOs();
    void invalidateVBOs() { invalidateVBOs(false); }
    void invalidateVBOs(bool clearVBOs);
    void invalidateVBOs(bool vertexes, bool normals, bool uvs);
    bool getUseVBORendering() const;
    KyVertexBuffer* getNormalBuffer() const;

protected:
    KyPolyMesh(const KyPolyMesh& other, bool shareFacets, bool shareVerts);
    KyPolyMesh& operator=(const KyPolyMesh& other);
    ~KyPolyMesh() override;

    void writeData(KyOutFile* file) const override;
    void writeFacetSetData(const KyFacetSet* facetSet, KyOutFile* file) const;
    void setFacetSet(KyFacetSet* set);
    KyFacetSet* getFacetSet() const;
    // Whether every face names vertices, UV entries and corner counts the mesh holds.
    bool facesInsideMesh() const;

private slots:
    void setNeedUpdateNormalBO() { setNeedUpdateNormalBO(true); }
    void setNeedUpdateNormalBO(bool onOff);
    void setNeedUpdateVertexBO() { setNeedUpdateVertexBO(true); }
    void setNeedUpdateVertexBO(bool onOff);
    void setNeedUpdateTextureBO() { setNeedUpdateTextureBO(true); }
    void setNeedUpdateTextureBO(bool onOff);
    void setNeedUpdateIndexBO() { setNeedUpdateIndexBO(true); }
    void setNeedUpdateIndexBO(bool onOff);
    void setNeedFullVBOUpdate();
    void invalidateVBOsOnDOEnabled(bool displayOpt);

private:
    friend class KyPolyMeshTestAccess;

    static constexpr int kMaxCorners = 255;

    // The whole of addFaceEdge: the checks, the split of a full polygon and the requests.
    void addFaceEdgeChecked(int vertIdx, int uvwIdx);
    // The buffer record may have changed or be shared: addFaceEdge asks for a new one again.
    void updateRecordTouched() const { m_updateFresh = false; }
    void connectSignals();
    // Makes the facet set, named "Base", when the mesh has none.
    KyFacetSet* ensureFacetSet();
    void facesChanged();
    void invalidateMaterialGroups();

    // The list removals behind removeTri, removeQuad, removePoly and removeFaces.
    void removeTriFromLists(int i);
    void removeQuadFromLists(int i);
    void removePolyFromLists(int i);
    // Removes faces naming a vertex outside the mesh; puts UV indices outside a non-empty UV list
    // to 0. The number of faces removed.
    int dropFacesOutsideMesh();

    void updateNormals() const;
    void invalidateNormals();
    void getAllEdges(KyTSortedArray<KyIndexedVertexPair>& edges) const;
    void generateDefaultUVs();
    float weightFromImage(const QImage& image, const float uv[2]) const;
    // The UV list value of an index, (0, 0) for one the list does not hold.
    void uvValue(int idx, float out[2]) const;
    // Calls visit(faceNumber, corners, cornerCount, material) for every face in face-number order.
    template <class Visit>
    void forEachFace(Visit visit) const;
    KyPolyMesh* copyForAlternateUVs() const;

    bool getNeedUpdateNormalBO() const;
    bool getNeedUpdateVertexBO() const;
    bool getNeedUpdateTextureBO() const;
    bool getNeedUpdateIndexBO() const;
    bool getNoUpdateNeeded() const;
    bool decideOnUsingVBOs();
    void updateBufferObjects();
    void updateIndexBuffer();
    void updateNormalBufferObject(const KyTBlockArray<KyPair<int>>* extra);
    void prepareNormalBuffer();
    void prepareBufferObjects();
    void clearNormalBuffer();

    // Section readers.
    void loadFacetSet(KyInFile* file);
    void loadFaces(KyInFile* file, int kind, bool extraByte);
    void loadGroups(KyInFile* file);
    void loadBetaFaceSection(KyInFile* file);
    void loadBetaFaceGroupSection(KyInFile* file);
    void failLoad(unsigned int error);

    // What addFaceEdge reads, outside the private record: the corners of the open face (from
    // beginEdit to finishEdit), their count (-1 with no face open), and whether the buffer record
    // is a new one of this mesh alone.
    KyHalfEdge* m_faceCorners = nullptr;
    int m_openCorners = -1;
    mutable bool m_updateFresh = false;
    struct Private;
    std::unique_ptr<Private> d;
};
