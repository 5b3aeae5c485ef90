#pragma once

// Polygon meshes for the cases: a builder over the edit cycle, and a way into the parts of the
// mesh that only its own code sees (the buffer tables, the image sampling, the copies).
#include "base/kytsharedpointer.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolymesh_p.h"
#include "shapes/kyupdatevbodata.h"

#include "kytesthome.h"

#include <QtCore/QString>

#include <initializer_list>
#include <vector>

class KyPolyMeshTestAccess
{
public:
    static KyUpdateVBOData& update(const KyPolyMesh& mesh) { return *mesh.d->update; }
    static KyFacetSet* facets(const KyPolyMesh& mesh) { return mesh.d->facets.getPointer(); }
    // Whether the mesh has made its normals since its points or faces last changed.
    static bool normalsMade(const KyPolyMesh& mesh) { return mesh.d->normalsValid; }
    static bool materialGroupsValid(const KyPolyMesh& mesh) { return mesh.d->facets->materialGroupsValid; }
    static void updateIndexBuffer(KyPolyMesh& mesh)
    {
        mesh.d->update->set(KyUpdateVBOData::IndexBuffers, true);
        mesh.updateIndexBuffer();
    }
    static float weight(const KyPolyMesh& mesh, const QImage& image, float u, float v)
    {
        const float uv[2] = {u, v};
        return mesh.weightFromImage(image, uv);
    }
    // A read that finds no file leaves the mesh as it was, unmarked.
    static void clearChanged(KyPolyMesh& mesh)
    {
        mesh.setFilename(KyTestHome::path() + QStringLiteral("/none/x.kso"), false);
        mesh.loadFromFile();
    }
    static void setFilename(KyPolyMesh& mesh, const QString& path, bool mark) { mesh.setFilename(path, mark); }
    // A mesh drawn from buffers whose buffers have gone.
    static void clearVertexBuffer(KyPolyMesh& mesh) { mesh.clearVertexBuffer(); }
    static void clearNormalAndUVBuffers(KyPolyMesh& mesh)
    {
        mesh.clearNormalBuffer();
        mesh.clearUVBuffer();
    }
    static KyPolyMesh* copy(const KyPolyMesh& mesh, bool shareFacets, bool shareVerts)
    {
        return new KyPolyMesh(mesh, shareFacets, shareVerts);
    }
};

// A mesh in its edit, with vertices already in place.
struct KyPolyMeshBuild
{
    explicit KyPolyMeshBuild(int numVerts)
        : mesh(new KyPolyMesh)
    {
        for (int i = 0; i < numVerts; ++i)
            mesh->addVertex(float(i), float(i * i % 7), float(i % 3));
        mesh->beginEdit();
    }
    explicit KyPolyMeshBuild(const std::vector<KyVec3>& points)
        : mesh(new KyPolyMesh)
    {
        for (const KyVec3& p : points)
            mesh->addVertex(p);
        mesh->beginEdit();
    }
    // The face joins only this group from here on.
    void group(const QString& name)
    {
        mesh->deactivateAllFaceGroups();
        mesh->activateFaceGroup(name);
    }
    int face(const std::vector<int>& verts, const std::vector<int>& uvs = {}, int material = 0)
    {
        mesh->activateMaterial(material);
        mesh->startFace();
        for (size_t i = 0; i < verts.size(); ++i)
            mesh->addFaceEdge(verts[i], i < uvs.size() ? uvs[i] : 0);
        return mesh->finishFace();
    }

    KyTSharedPointer<KyPolyMesh> mesh;
};

inline KyTSharedPointer<KyPolyMesh> kyTestPolyMesh(const std::vector<KyVec3>& points,
                                                    const std::vector<std::vector<int>>& faces)
{
    KyPolyMeshBuild b(points);
    for (const auto& f : faces)
        b.face(f);
    b.mesh->finishEdit();
    return b.mesh;
}
