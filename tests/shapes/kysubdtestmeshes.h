#pragma once

// Subdivision meshes for the cases: built patch by patch from corner lists, and a mesh whose file
// name the cases set.
#include "base/kytsharedpointer.h"
#include "shapes/kymap.h"
#include "shapes/kysubdmesh.h"

#include <array>
#include <vector>

class KyTestSubDMesh : public KySubDMesh
{
public:
    using KyStorable::setFilename;
};

struct KyTestPatch
{
    std::array<int, 4> verts;
    std::array<int, 4> uvs;
};

// The patches in an edit; with no UV values given, the mesh has none and every UV index is 0.
inline KyTSharedPointer<KyTestSubDMesh> kyTestSubDMesh(const std::vector<KyVec3>& points,
                                                       const std::vector<KyTestPatch>& patches,
                                                       const std::vector<std::array<float, 2>>& uvs = {})
{
    KyTSharedPointer<KyTestSubDMesh> mesh(new KyTestSubDMesh);
    for (const KyVec3& p : points)
        mesh->addVertex(p);
    if (!uvs.empty()) {
        KyTSharedPointer<KyMap> list(new KyMap(KyMap::FLOAT2_MAP));
        for (const auto& uv : uvs)
            list->appendPnt2Value(uv.data());
        mesh->setUVList(list);
    }
    mesh->beginEdit();
    for (KyTestPatch p : patches)
        mesh->addFace(p.verts.data(), p.uvs.data());
    mesh->finishEdit();
    return mesh;
}

// Quads and triangles ({a, b, c, c}) with UV index = vertex index.
inline KyTSharedPointer<KyTestSubDMesh> kyTestSubDFaces(const std::vector<KyVec3>& points,
                                                        const std::vector<std::array<int, 4>>& faces)
{
    std::vector<KyTestPatch> patches;
    for (const auto& f : faces)
        patches.push_back({f, f});
    return kyTestSubDMesh(points, patches);
}

// A closed cube of six outward quads around the origin, edge length 2.
inline std::vector<KyVec3> kyTestCubePoints()
{
    return {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
}

inline std::vector<std::array<int, 4>> kyTestCubeFaces()
{
    return {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
}
