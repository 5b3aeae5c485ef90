#include "shapes/kypolyweld.h"

#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "shapes/kypolymesh.h"
#include "shapes/kyshape.h"

#include <cmath>

namespace {

// The faces of one mesh as the weld reads them, fetched once per apply.
struct KyWeldFaces
{
    const KyPnt3* points;
    int numVerts;
    const KyTriangle* tris;
    int numTris;
    const KyQuad* quads;
    int numQuads;
    const KyPolygon* polys;
    int numPolys;

    explicit KyWeldFaces(const KyPolyMesh& mesh)
        : points(mesh.getVerticesPtr())
        , numVerts(mesh.getNumVertices())
        , tris(mesh.getTrisPtr())
        , numTris(tris ? mesh.getNumTris() : 0)
        , quads(mesh.getQuadsPtr())
        , numQuads(quads ? mesh.getNumQuads() : 0)
        , polys(mesh.getPolysPtr())
        , numPolys(polys ? mesh.getNumPolys() : 0)
    {
    }

    // The face's normal weighted by its angle at the second corner; zero for a degenerate face or
    // one that reaches outside the mesh.
    KyVec3 weighted(const KyHalfEdge* c, int n) const
    {
        if (n < 3)
            return KyVec3(0.0f, 0.0f, 0.0f);
        const int i0 = c[0].vertIdx, i1 = c[1].vertIdx, i2 = c[2].vertIdx;
        if (unsigned(i0) >= unsigned(numVerts) || unsigned(i1) >= unsigned(numVerts)
            || unsigned(i2) >= unsigned(numVerts)) [[unlikely]]
            return KyVec3(0.0f, 0.0f, 0.0f);
        const KyVec3 p0(points[i0].x, points[i0].y, points[i0].z);
        const KyVec3 p1(points[i1].x, points[i1].y, points[i1].z);
        const KyVec3 p2(points[i2].x, points[i2].y, points[i2].z);
        const KyVec3 a = p2 - p1;
        const KyVec3 b = p0 - p1;
        // One cross product gives both the normal and the sine of the angle.
        KyVec3 normal = a.cross(b);
        const float length = normal.length();
        if (length == 0.0f)
            return KyVec3(0.0f, 0.0f, 0.0f);
        normal /= length;
        return normal * std::atan2(length, a.dot(b));
    }

    // Zero for a face the mesh no longer has.
    KyVec3 weighted(int kind, int face) const
    {
        switch (kind) {
        case 0:
            if (unsigned(face) < unsigned(numTris))
                return weighted(tris[face].edges, 3);
            break;
        case 1:
            if (unsigned(face) < unsigned(numQuads))
                return weighted(quads[face].edges, 4);
            break;
        default:
            if (unsigned(face) < unsigned(numPolys) && polys[face].edges)
                return weighted(polys[face].edges, polys[face].numEdges);
            break;
        }
        return KyVec3(0.0f, 0.0f, 0.0f);
    }
};

} // namespace

KyPolyWeld::KyPolyWeld(KyNode* weldedNode, KyNode* targetNode)
    : m_weldedNode(weldedNode)
    , m_targetNode(targetNode)
{
}

KyPolyWeld::~KyPolyWeld() = default;

void KyPolyWeld::invalidateWeldMap()
{
    m_valid = false;
}

void KyPolyWeld::updateWeldMap()
{
    const KyObject* weldedObject = m_weldedNode->getObject();
    const KyObject* targetObject = m_targetNode->getObject();
    const KyShape* weldedShape = weldedObject ? weldedObject->getCurrentShape() : nullptr;
    const KyShape* targetShape = targetObject ? targetObject->getCurrentShape() : nullptr;
    if (!weldedShape || !targetShape)
        return;
    KyGeometry* welded = weldedShape->getGeometry();
    KyGeometry* target = targetShape->getGeometry();
    if (m_valid && welded == m_weldedMesh && target == m_targetMesh)
        return;
    m_map.clear();
    planSeamFaces();
    if (welded != m_weldedMesh) {
        m_weldedMesh = welded;
        if (auto* mesh = qobject_cast<KyVertexMesh*>(welded))
            connect(mesh, &KyVertexMesh::topologyChanged, this, &KyPolyWeld::invalidateWeldMap, Qt::UniqueConnection);
    }
    if (target != m_targetMesh) {
        m_targetMesh = target;
        if (auto* mesh = qobject_cast<KyVertexMesh*>(target))
            connect(mesh, &KyVertexMesh::topologyChanged, this, &KyPolyWeld::invalidateWeldMap, Qt::UniqueConnection);
    }
    m_valid = true;
    auto* weldedPoly = qobject_cast<KyPolyMesh*>(welded);
    auto* targetPoly = qobject_cast<KyPolyMesh*>(target);
    if (weldedPoly && targetPoly)
        m_map.generateWeldMap(weldedPoly, targetPoly);
    planSeamFaces();
}

void KyPolyWeld::planSeamFaces()
{
    m_seamFaces.clear();
    m_pairFaces.clear();
    m_pairStart.assign(1, 0);
    // Slot of each face seen so far, by side and kind; grown as faces are met.
    std::vector<int> seenFaces[2][3];
    const int count = m_map.count();
    const KyVertexWeld* welds = m_map.getValues();
    for (int i = 0; i < count; ++i) {
        const KyWeldFaceList& list = welds[i].faces;
        const int* faces = list.faces();
        const int end = list.count();
        int from = 0;
        for (int side = 0; side < 2; ++side) {
            const int base = side ? KyWeldFaceList::TargetTris : KyWeldFaceList::WeldedTris;
            for (int kind = 0; kind < 3; ++kind) {
                const int n = list.getCount(KyWeldFaceList::Count(base + kind));
                std::vector<int>& seen = seenFaces[side][kind];
                for (int k = 0; k < n && from < end; ++k, ++from) {
                    const int face = faces[from];
                    if (face < 0)
                        continue;
                    if (size_t(face) >= seen.size())
                        seen.resize(size_t(face) + 1, -1);
                    if (seen[size_t(face)] < 0) {
                        seen[size_t(face)] = int(m_seamFaces.size());
                        m_seamFaces.push_back({face, static_cast<unsigned char>(kind), side != 0});
                    }
                    m_pairFaces.push_back(seen[size_t(face)]);
                }
            }
        }
        m_pairStart.push_back(int(m_pairFaces.size()));
    }
    m_faceNormals.resize(m_seamFaces.size());
}

void KyPolyWeld::apply()
{
    if (!m_weldedNode || !m_targetNode) {
        qWarning("NULL node pointer in KyPolyWeld::apply()");
        return;
    }
    KyObject* weldedObject = m_weldedNode->getObject();
    KyObject* targetObject = m_targetNode->getObject();
    if (!weldedObject || !targetObject)
        return;
    const Build welded{weldedObject, weldedObject->getCachedGeom(), weldedObject->getCachedGeomSerial()};
    const Build target{targetObject, targetObject->getCachedGeom(), targetObject->getCachedGeomSerial()};
    if (welded == m_weldedBuild && target == m_targetBuild)
        return;
    m_weldedBuild = welded;
    m_targetBuild = target;
    auto* weldedGeom = qobject_cast<KyPolyMesh*>(welded.mesh.data());
    auto* targetGeom = qobject_cast<KyPolyMesh*>(target.mesh.data());
    if (!weldedGeom || !targetGeom || !weldedGeom->getVerticesPtr() || !targetGeom->getVerticesPtr())
        return;
    updateWeldMap();

    KyPnt3* weldedPoints = weldedGeom->getVerticesPtr();
    const KyPnt3* targetPoints = targetGeom->getVerticesPtr();
    const unsigned numWelded = unsigned(weldedGeom->getNumVertices());
    const unsigned numTarget = unsigned(targetGeom->getNumVertices());
    const int count = m_map.count();
    const KyVertexWeld* welds = m_map.getValues();
    // A map built for meshes that changed under it may name vertices they no longer have.
    for (int i = 0; i < count; ++i) {
        const KyVertexWeld& weld = welds[i];
        if (unsigned(weld.weldedVertex) < numWelded && unsigned(weld.targetVertex) < numTarget)
            weldedPoints[weld.weldedVertex] = targetPoints[weld.targetVertex];
    }

    // The points' buffers learn of the move. The normals are not dropped with them: a mesh welded
    // along two seams would lose the first seam's normals to the second weld. The normals come
    // from the moved points where this build has none yet, and the normal buffers learn of the
    // ones written here.
    weldedGeom->invalidateVBOs(true, false, false);
    targetGeom->invalidateVBOs(true, false, false);
    KyPnt3* weldedNormals = reinterpret_cast<KyPnt3*>(weldedGeom->getModifiableNormalsPtr());
    KyPnt3* targetNormals = reinterpret_cast<KyPnt3*>(targetGeom->getModifiableNormalsPtr());
    if (!weldedNormals || !targetNormals)
        return;
    const KyWeldFaces weldedFaces(*weldedGeom);
    const KyWeldFaces targetFaces(*targetGeom);
    const size_t numFaces = m_seamFaces.size();
    const SeamFace* seamFaces = m_seamFaces.data();
    KyVec3* faceNormals = m_faceNormals.data();
    for (size_t f = 0; f < numFaces; ++f) {
        const SeamFace& face = seamFaces[f];
        faceNormals[f] = (face.target ? targetFaces : weldedFaces).weighted(face.kind, face.index);
    }
    const int* pairFaces = m_pairFaces.data();
    const int* pairStart = m_pairStart.data();
    for (int i = 0; i < count; ++i) {
        const KyVertexWeld& weld = welds[i];
        if (unsigned(weld.weldedVertex) >= numWelded || unsigned(weld.targetVertex) >= numTarget)
            continue;
        KyVec3 sum(0.0f, 0.0f, 0.0f);
        for (int k = pairStart[i]; k < pairStart[i + 1]; ++k)
            sum += faceNormals[pairFaces[k]];
        if (sum.normalize() == 0.0f)
            sum.setValue(0.0f, 1.0f, 0.0f);
        const KyPnt3 normal(sum.x, sum.y, sum.z);
        targetNormals[weld.targetVertex] = normal;
        weldedNormals[weld.weldedVertex] = normal;
    }
}
