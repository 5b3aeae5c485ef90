#pragma once

#include "base/kycoreexport.h"
#include "base/kysubdedge.h"
#include "base/kysubdpatch.h"
#include "base/kyvec3.h"
#include "shapes/kyvertexmesh.h"

#include <QtCore/QList>

#include <memory>

class KyPolyMesh;
class KySubDGroup;
class KyVertexMap;
Q_MOC_INCLUDE("shapes/kypolymesh.h")
Q_MOC_INCLUDE("shapes/kysubdgroup.h")

// The geometry of every subdivision surface: a vertex mesh whose faces are patches (quads, and
// triangles whose fourth corner repeats the third). Beside the patches it keeps three caches made
// on demand: the edge table, one normal per vertex, and the material and face groups. The patch
// list, the edge table and the groups are shared with the copies that deformers and the
// Catmull-Clark pass work on; a pass replaces the copy's own lists and never touches the mesh the
// copy came from.
class KYCORE_EXPORT KySubDMesh : public KyVertexMesh
{
    Q_OBJECT
public:
    Q_INVOKABLE KySubDMesh();

    void loadSection(KyInFile* file, short sectionId) override;
    // 0x204, with the mesh emptied, when a patch names a vertex or normal outside the vertices or
    // a UV entry outside a non-empty UV list.
    unsigned int finishLoad(const KyInFile* file) override;
    // A copy that shares the patches and has positions of its own.
    KyVertexMesh* getModifiableGeom(bool shareVerts) const override;

    // Corners v[0..3] with the UV entries uv[0..3]; a triangle names its third corner twice.
    void addFace(int* const v, int* const uv);
    KySubDPatch getPatch(int i) const;
    KySubDPatch* getPatchesPtr() const;
    KySubDEdge* getEdgesPtr() const;
    // One normal a vertex.
    const KyVec3* getNormalsPtr() const;

    // New meshes owned by the caller, sharing the positions, with patches of their own whose UV
    // entries name the given UV set, or per material the set listed for it (one entry a material
    // group; a null entry keeps that material's UVs).
    KySubDMesh* createAlternateUVMesh(const KyVertexMap* uvSet) const;
    KySubDMesh* createAlternateUVMesh(const QList<KyVertexMap*>& uvSets) const;

    // Overrides of slots whose base has shorter forms are no slots themselves, so that scripts
    // reach every form of the base's, and through it these.
    using KyVertexMesh::beginEdit;
    void beginEdit(bool enableUndo) override;

public slots:
    void fromPolyMesh(const KyPolyMesh* mesh);
    void clearAll() override;
    void removePatch(int polyIdx);
    void removeAllPatches();
    void finishEdit() override;
    // The mesh stays in editing mode.
    void cancelEdit() override;
    void addFace(int v1, int uv1, int v2, int uv2, int v3, int uv3, int v4, int uv4);
    void activateFaceGroup(int which);
    void activateMaterial(int which);
    // level passes in a row; none for 0 or below.
    void subdivideCatmullClark(int level);
    // Room for numPatches patches (existing ones kept) for the caller to fill; null for a negative
    // count. The caches are left as they are.
    KySubDPatch* setPatchesArray(int numPatches);
    int getNumPatches() const;
    int getNumNormals() const;
    int getNumEdges() const;
    int getNumFaceGroups() const;
    KySubDGroup* getFaceGroup(int i) const;
    KySubDGroup* getActiveFaceGroup() const;
    int getNumMaterialGroups() const;
    KySubDGroup* getMaterialGroup(int which) const;
    KySubDGroup* getActiveMaterialGroup() const;

protected:
    ~KySubDMesh() override;
    // Section 0x60 (the patches) after the vertex mesh's.
    void writeData(KyOutFile* file) const override;

private:
    KySubDMesh(const KySubDMesh& other, bool shareTopology, bool shareVertices);
    KySubDMesh& operator=(const KySubDMesh& other);

    // One Catmull-Clark pass.
    void subdivideCatmullClark();
    void updateEdges() const;
    void updateNormals() const;
    void updateGroups() const;
    void patchesChanged();
    KySubDMesh* copyForAlternateUVs() const;
    KySubDGroup* activeGroup(bool material) const;
    // Null, with the warning, outside the groups.
    KySubDGroup* groupAt(bool material, int which, const char* warning) const;
    // Whether every patch names vertices, normals and UV entries the mesh holds.
    bool patchesInsideMesh() const;

    struct Private;
    std::unique_ptr<Private> d;
};
