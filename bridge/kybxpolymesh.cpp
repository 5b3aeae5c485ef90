/*
 * Hands the host a core mesh without copying it: vertices, normals and UVs go out as the core's
 * own arrays, and faces as small adapters built on request. A face getter first runs takeFaces,
 * then checks the index against the mesh's current count and the array against null. Triangles,
 * quads and polygons are numbered separately, each from 0, and end in the same polygon adapter.
 */
#include "kybxpolymesh.h"

#include "kybxpolygon.h"

#include "base/kypolygon.h"
#include "base/kyquad.h"
#include "base/kytriangle.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"

KyBxPolyMesh::KyBxPolyMesh(KyPolyMesh* mesh) : m_mesh(mesh) {}

// The face arrays are taken at the first face asked for: they change only with the scene, which
// makes the adapter invalid anyway, and a host that reads only the vertices never needs them.
void KyBxPolyMesh::takeFaces()
{
    // The flag is separate because an array may be null even after it was taken, so a null pointer
    // cannot stand for "not asked yet".
    if (m_facesTaken)
        return;
    m_tris = m_mesh->getTrisPtr();
    m_quads = m_mesh->getQuadsPtr();
    m_polys = m_mesh->getPolysPtr();
    m_facesTaken = true;
}

int KyBxPolyMesh::getNumVertices()
{
    return kyBxGuard(0, [this]() { return m_mesh->getNumVertices(); });
}

const KyBxVec3* KyBxPolyMesh::getVertices()
{
    return kyBxGuard<const KyBxVec3*>(nullptr, [this]() {
        // The cast copies nothing and relies on each row of the core's array being three packed
        // floats.
        return reinterpret_cast<const KyBxVec3*>(m_mesh->getVerticesPtr());
    });
}

const KyBxVec3* KyBxPolyMesh::getNormals()
{
    return kyBxGuard<const KyBxVec3*>(nullptr, [this]() {
        return reinterpret_cast<const KyBxVec3*>(m_mesh->getNormalsPtr());
    });
}

const KyBxVec2* KyBxPolyMesh::getUVs()
{
    return kyBxGuard<const KyBxVec2*>(nullptr, [this]() -> const KyBxVec2* {
        // A mesh may have no UV map; the host then gets null instead of an array.
        KyMap* uvs = m_mesh->getUVs();
        return uvs ? reinterpret_cast<const KyBxVec2*>(uvs->getPnt2ArrayPtr()) : nullptr;
    });
}

int KyBxPolyMesh::getNumTriangles()
{
    return kyBxGuard(0, [this]() { return m_mesh->getNumTris(); });
}

IKyBxPolygon* KyBxPolyMesh::getTriangle(int index)
{
    return kyBxGuard<IKyBxPolygon*>(nullptr, [&]() -> IKyBxPolygon* {
        takeFaces();
        if (index < 0 || index >= m_mesh->getNumTris() || !m_tris)
            return nullptr;
        return kyBxMake<KyBxPolygon>(3, m_tris[index].edges, m_tris[index].material);
    });
}

int KyBxPolyMesh::getNumQuads()
{
    return kyBxGuard(0, [this]() { return m_mesh->getNumQuads(); });
}

IKyBxPolygon* KyBxPolyMesh::getQuad(int index)
{
    return kyBxGuard<IKyBxPolygon*>(nullptr, [&]() -> IKyBxPolygon* {
        takeFaces();
        if (index < 0 || index >= m_mesh->getNumQuads() || !m_quads)
            return nullptr;
        return kyBxMake<KyBxPolygon>(4, m_quads[index].edges, m_quads[index].material);
    });
}

int KyBxPolyMesh::getNumPolygons()
{
    return kyBxGuard(0, [this]() { return m_mesh->getNumPolys(); });
}

IKyBxPolygon* KyBxPolyMesh::getPolygon(int index)
{
    return kyBxGuard<IKyBxPolygon*>(nullptr, [&]() -> IKyBxPolygon* {
        takeFaces();
        if (index < 0 || index >= m_mesh->getNumPolys() || !m_polys)
            return nullptr;
        const KyPolygon& poly = m_polys[index];
        // Without an edge array the corner count becomes 0: a record with 5 edges and a null
        // pointer is served as a face of 0 corners, and its getVertexIndex(0) answers -1 instead
        // of reading through null.
        return kyBxMake<KyBxPolygon>(poly.edges ? int(poly.numEdges) : 0, poly.edges, poly.material);
    });
}
