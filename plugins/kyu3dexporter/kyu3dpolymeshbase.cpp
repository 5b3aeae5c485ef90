/*
 * Turns the triangle, quad and polygon lists of a mesh into one run of triangles behind the vertex
 * data. countTriangles() gives the number of faces that write() puts out, so a change to the
 * splitting in one must be made in the other too.
 */
#include "kyu3dpolymeshbase.h"

#include "base/kypolygon.h"
#include "base/kyquad.h"
#include "base/kytriangle.h"
#include "shapes/kypolymesh.h"

namespace {

// The slots are fixed as position, normal and texture coordinate, the same order that the
// subdivision mesh uses.
void cornerOf(qint32 out[3], const KyHalfEdge& corner)
{
    out[0] = corner.vertIdx;
    out[1] = corner.normIdx;
    out[2] = corner.uvwIdx;
}

} // namespace

KyU3DPolyMeshBase::KyU3DPolyMeshBase(const MeshResource& resource)
    : U3DClodBase(resource)
{
}

quint32 KyU3DPolyMeshBase::countTriangles(const KyPolyMesh& mesh)
{
    // Four triangles, three quads and one pentagon make 4 + 6 + 3 = 13. Polygons with fewer than
    // three edges are skipped, which also keeps the unsigned subtraction from wrapping.
    quint32 count = quint32(mesh.getNumTris()) + 2u * quint32(mesh.getNumQuads());
    const KyPolygon* polys = mesh.getPolysPtr();
    for (int k = 0, n = mesh.getNumPolys(); k < n; ++k)
        if (polys[k].numEdges > 2)
            count += quint32(polys[k].numEdges) - 2u;
    return count;
}

unsigned int KyU3DPolyMeshBase::write(U3DBitStream& stream)
{
    // Unchecked cast: the resource must have been made with a KyPolyMesh.
    const auto* mesh = static_cast<const KyPolyMesh*>(getResource().mesh.getPointer());
    writeVertexData(stream, mesh->getNormalsPtr());
    qint32 corners[3][3];
    auto triangle = [&](quint32 shading, const KyHalfEdge& a, const KyHalfEdge& b, const KyHalfEdge& c) {
        cornerOf(corners[0], a);
        cornerOf(corners[1], b);
        cornerOf(corners[2], c);
        writeFace(stream, shading, corners);
    };
    const KyTriangle* tris = mesh->getTrisPtr();
    for (int k = 0, n = mesh->getNumTris(); k < n; ++k)
        triangle(tris[k].material, tris[k].edges[0], tris[k].edges[1], tris[k].edges[2]);
    const KyQuad* quads = mesh->getQuadsPtr();
    for (int k = 0, n = mesh->getNumQuads(); k < n; ++k) {
        const KyHalfEdge* e = quads[k].edges;
        triangle(quads[k].material, e[0], e[1], e[2]);
        triangle(quads[k].material, e[0], e[2], e[3]);
    }
    const KyPolygon* polys = mesh->getPolysPtr();
    for (int k = 0, n = mesh->getNumPolys(); k < n; ++k) {
        const KyHalfEdge* e = polys[k].edges;
        // A pentagon gives the corners 0 1 2, 0 2 3 and 0 3 4; with fewer than three edges the
        // loop does not run, as in the count.
        for (int j = 2; j < polys[k].numEdges; ++j)
            triangle(polys[k].material, e[0], e[j - 1], e[j]);
    }
    return 0;
}
