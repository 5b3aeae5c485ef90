/*
 * Writes the vertex data and then two faces for each patch, taking the patch's own position,
 * normal and texture indices. The resource's mesh must be a KySubDMesh, as the cast is unchecked.
 */
#include "kyu3dsubdmeshbase.h"

#include "base/kysubdpatch.h"
#include "shapes/kysubdmesh.h"

KyU3DSubDMeshBase::KyU3DSubDMeshBase(const MeshResource& resource)
    : U3DClodBase(resource)
{
}

unsigned int KyU3DSubDMeshBase::write(U3DBitStream& stream)
{
    const auto* mesh = static_cast<const KySubDMesh*>(getResource().mesh.getPointer());
    // The normals are passed on as a flat run of floats.
    writeVertexData(stream, reinterpret_cast<const float*>(mesh->getNormalsPtr()));
    const KySubDPatch* patches = mesh->getPatchesPtr();
    qint32 corners[3][3];
    for (int k = 0, n = mesh->getNumPatches(); k < n; ++k) {
        const KySubDPatch& p = patches[k];
        // Both triangles start at corner 0 and share the diagonal to corner 2, which keeps the
        // patch's winding.
        static constexpr int kyOrders[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& order : kyOrders) {
            for (int c = 0; c < 3; ++c) {
                corners[c][0] = p.verts[order[c]];
                corners[c][1] = p.normals[order[c]];
                corners[c][2] = p.uvs[order[c]];
            }
            writeFace(stream, 0, corners);
        }
    }
    return 0;
}
