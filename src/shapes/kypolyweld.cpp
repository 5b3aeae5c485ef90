#include "shapes/kypolyweld.h"

#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "shapes/kypolymesh.h"
#include "shapes/kyshape.h"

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

    // The face's normal weighted by its angle at the second corner; nothing for a degenerate
    // face or one that reaches outside the mesh.
    void add(const KyHalfEdge* c, int n, KyVec3& sum) const
    {
        if (n < 3)
            return;
        const int i0 = c[0].vertIdx, i1 = c[1].vertIdx, i2 = c[2].vertIdx;
        if (unsigned(i0) >= unsigned(numVerts) || unsigned(i1) >= unsigned(numVerts)
            || unsigned(i2) >= unsigned(numVerts)) [[unlikely]]
            return;
        const KyVec3 p0(points[i0].x, points[i0].y, points[i0].z);
        const KyVec3 p1(points[i1].x, points[i1].y, points[i1].z);
        const KyVec3 p2(points[i2].x, points[i2].y, points[i2].z);
        const KyVec3 a = p2 - p1;
        const KyVec3 b = p0 - p1;
        KyVec3 normal = a.cross(b);
        if (normal.normalize() == 0.0f)
            return;
        sum += normal * std::fabs(a.getAngleTo(b));
    }

    // The sum over the faces of one side of the list, starting at entry from.
    int addSide(const KyWeldFaceList& list, int from, int numT, int numQ, int numP, KyVec3& sum) const
    {
        const int* faces = list.faces();
        const int end = list.count();
        for (int k = 0; k < numT && from < end; ++k, ++from) {
            if (unsigned(faces[from]) < unsigned(numTris))
                add(tris[faces[from]].edges, 3, sum);
        }
        for (int k = 0; k < numQ && from < end; ++k, ++from) {
            if (unsigned(faces[from]) < unsigned(numQuads))
                add(quads[faces[from]].edges, 4, sum);
        }
        for (int k = 0; k < numP && from < end; ++k, ++from) {
            if (unsigned(faces[from]) < unsigned(numPolys) && polys[faces[from]].edges)
                add(polys[faces[from]].edges, polys[faces[from]].numEdges, sum);
        }
        return from;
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
    for (int i = 0; i < count; ++i) {
        const KyVertexWeld& weld = welds[i];
        if (unsigned(weld.weldedVertex) >= numWelded || unsigned(weld.targetVertex) >= numTarget)
            continue;
        const KyWeldFaceList& faces = weld.faces;
        KyVec3 sum(0.0f, 0.0f, 0.0f);
        const int next = weldedFaces.addSide(faces, 0, faces.getCount(KyWeldFaceList::WeldedTris),
                                             faces.getCount(KyWeldFaceList::WeldedQuads),
                                             faces.getCount(KyWeldFaceList::WeldedPolys), sum);
        targetFaces.addSide(faces, next, faces.getCount(KyWeldFaceList::TargetTris),
                            faces.getCount(KyWeldFaceList::TargetQuads), faces.getCount(KyWeldFaceList::TargetPolys),
                            sum);
        if (sum.normalize() == 0.0f)
            sum.setValue(0.0f, 1.0f, 0.0f);
        const KyPnt3 normal(sum.x, sum.y, sum.z);
        targetNormals[weld.targetVertex] = normal;
        weldedNormals[weld.weldedVertex] = normal;
    }
}
