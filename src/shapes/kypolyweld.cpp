#include "shapes/kypolyweld.h"

#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "shapes/kypolymesh.h"
#include "shapes/kyshape.h"

#include <algorithm>
#include <cmath>

#include <immintrin.h>

namespace {

// Seam faces are weighed four at a time, one per vector lane.
constexpr size_t kyWeldBlock = 4;

// The lanes of the seam faces' two edges.
enum KyWeldLane { kyWeldAx, kyWeldAy, kyWeldAz, kyWeldBx, kyWeldBy, kyWeldBz, kyWeldLanes };

// The face lists of one mesh as the weld reads them.
struct KyWeldFaces
{
    const KyTriangle* tris;
    int numTris;
    const KyQuad* quads;
    int numQuads;
    const KyPolygon* polys;
    int numPolys;

    explicit KyWeldFaces(const KyPolyMesh& mesh)
        : tris(mesh.getTrisPtr())
        , numTris(tris ? mesh.getNumTris() : 0)
        , quads(mesh.getQuadsPtr())
        , numQuads(quads ? mesh.getNumQuads() : 0)
        , polys(mesh.getPolysPtr())
        , numPolys(polys ? mesh.getNumPolys() : 0)
    {
    }

    // The corners of a face the mesh still has, or null.
    const KyHalfEdge* corners(int kind, int face, int& n) const
    {
        switch (kind) {
        case 0:
            n = 3;
            return unsigned(face) < unsigned(numTris) ? tris[face].edges : nullptr;
        case 1:
            n = 4;
            return unsigned(face) < unsigned(numQuads) ? quads[face].edges : nullptr;
        default:
            if (unsigned(face) >= unsigned(numPolys))
                return nullptr;
            n = polys[face].numEdges;
            return polys[face].edges;
        }
    }

    // The face's first three corners, or false for a face of fewer.
    bool firstCorners(int kind, int face, int* out) const
    {
        int n = 0;
        const KyHalfEdge* c = corners(kind, face, n);
        if (!c || n < 3)
            return false;
        out[0] = c[0].vertIdx;
        out[1] = c[1].vertIdx;
        out[2] = c[2].vertIdx;
        return true;
    }
};

// Four faces' normals a x b, each of unit length times the angle between a and b, which comes
// from the same cross product's length and the dot product: atan2 reduced to the first octant and
// a polynomial there, within a few units in the last place of the library's atan2f. Every seam
// face round every pair is weighed on every frame, where four library calls a block were the
// larger part of the weld. A degenerate face (a x b of length 0) gives 0. The normals go out as
// x, y, z, 0 a face, ready to be summed four floats at once.
inline void kyWeldWeighBlock(const float* lanes, size_t stride, size_t at, float* normals)
{
    const auto lane = [&](int which) { return lanes + size_t(which) * stride + at; };
    const __m128 ax = _mm_loadu_ps(lane(kyWeldAx)), ay = _mm_loadu_ps(lane(kyWeldAy)), az = _mm_loadu_ps(lane(kyWeldAz));
    const __m128 bx = _mm_loadu_ps(lane(kyWeldBx)), by = _mm_loadu_ps(lane(kyWeldBy)), bz = _mm_loadu_ps(lane(kyWeldBz));
    const __m128 nx = _mm_sub_ps(_mm_mul_ps(ay, bz), _mm_mul_ps(az, by));
    const __m128 ny = _mm_sub_ps(_mm_mul_ps(az, bx), _mm_mul_ps(ax, bz));
    const __m128 nz = _mm_sub_ps(_mm_mul_ps(ax, by), _mm_mul_ps(ay, bx));
    const __m128 sine = _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, nx), _mm_mul_ps(ny, ny)), _mm_mul_ps(nz, nz)));
    const __m128 cosine = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ax, bx), _mm_mul_ps(ay, by)), _mm_mul_ps(az, bz));
    const __m128 signBit = _mm_set1_ps(-0.0f);
    const __m128 c = _mm_andnot_ps(signBit, cosine);
    const __m128 steep = _mm_cmpgt_ps(sine, c);
    const __m128 zero = _mm_setzero_ps();
    const __m128 real = _mm_cmpneq_ps(sine, zero);
    // Divisors of 1 where the face is degenerate, so no lane divides 0 by 0; the reciprocal of
    // the sine is taken beside the octant's ratio rather than after the polynomial.
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 big = _mm_or_ps(_mm_and_ps(real, _mm_max_ps(sine, c)), _mm_andnot_ps(real, one));
    const __m128 overSine = _mm_div_ps(one, _mm_or_ps(_mm_and_ps(real, sine), _mm_andnot_ps(real, one)));
    const __m128 t = _mm_div_ps(_mm_min_ps(sine, c), big);
    // The polynomial in t^2 by pairs of terms (Estrin's scheme), a shorter chain than one term
    // after the other. Below 2^-12 (right angles, where seam faces mostly meet) t^3 / 3 is under
    // half a unit in the last place of t, and the angle is t itself: the powers are taken from
    // t^2 kept at 2^-24 or more, so that none of them falls below the normal floats, which
    // multiply many times slower.
    const __m128 t2 = _mm_mul_ps(t, t);
    const __m128 flat = _mm_cmplt_ps(t2, _mm_set1_ps(0x1p-24f));
    const __m128 t2k = _mm_max_ps(t2, _mm_set1_ps(0x1p-24f));
    const __m128 t4 = _mm_mul_ps(t2k, t2k);
    const __m128 t8 = _mm_mul_ps(t4, t4);
    const auto pair = [&](float low, float high) { return _mm_add_ps(_mm_set1_ps(low), _mm_mul_ps(_mm_set1_ps(high), t2k)); };
    const __m128 u01 = pair(-0.333331018686294555664062f, 0.199926957488059997558594f);
    const __m128 u23 = pair(-0.142027363181114196777344f, 0.106347933411598205566406f);
    const __m128 u45 = pair(-0.0748900920152664184570312f, 0.0425049886107444763183594f);
    const __m128 u67 = pair(-0.0159569028764963150024414f, 0.00282363896258175373077393f);
    const __m128 u = _mm_add_ps(_mm_add_ps(u01, _mm_mul_ps(t4, u23)), _mm_mul_ps(t8, _mm_add_ps(u45, _mm_mul_ps(t4, u67))));
    __m128 angle = _mm_andnot_ps(flat, _mm_add_ps(t, _mm_mul_ps(_mm_mul_ps(t, t2k), u)));
    angle = _mm_or_ps(angle, _mm_and_ps(flat, t));
    const __m128 halfPi = _mm_set1_ps(1.57079632679489661923f);
    angle = _mm_or_ps(_mm_and_ps(steep, _mm_sub_ps(halfPi, angle)), _mm_andnot_ps(steep, angle));
    const __m128 obtuse = _mm_cmplt_ps(cosine, zero);
    const __m128 pi = _mm_set1_ps(3.14159265358979323846f);
    angle = _mm_or_ps(_mm_and_ps(obtuse, _mm_sub_ps(pi, angle)), _mm_andnot_ps(obtuse, angle));
    const __m128 scale = _mm_and_ps(real, _mm_mul_ps(angle, overSine));
    __m128 rx = _mm_mul_ps(nx, scale), ry = _mm_mul_ps(ny, scale), rz = _mm_mul_ps(nz, scale), rw = zero;
    _MM_TRANSPOSE4_PS(rx, ry, rz, rw);
    float* out = normals + 4 * at;
    _mm_storeu_ps(out, rx);
    _mm_storeu_ps(out + 4, ry);
    _mm_storeu_ps(out + 8, rz);
    _mm_storeu_ps(out + 12, rw);
}

// Four pairs' sums (x, y, z, 0 each) made unit length, (0, 1, 0) for a sum of length 0; the first
// n are written.
inline void kyWeldNormalizeBlock(const float* sums, size_t at, KyPnt3* out, size_t n)
{
    const float* in = sums + 4 * at;
    __m128 x = _mm_loadu_ps(in), y = _mm_loadu_ps(in + 4), z = _mm_loadu_ps(in + 8), w = _mm_loadu_ps(in + 12);
    _MM_TRANSPOSE4_PS(x, y, z, w);
    const __m128 length = _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z)));
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 real = _mm_cmpneq_ps(length, _mm_setzero_ps());
    const __m128 inverse = _mm_and_ps(real, _mm_div_ps(one, _mm_or_ps(_mm_and_ps(real, length), _mm_andnot_ps(real, one))));
    alignas(16) float nx[kyWeldBlock], ny[kyWeldBlock], nz[kyWeldBlock];
    _mm_store_ps(nx, _mm_mul_ps(x, inverse));
    // Up where the sum vanishes.
    _mm_store_ps(ny, _mm_or_ps(_mm_mul_ps(y, inverse), _mm_andnot_ps(real, one)));
    _mm_store_ps(nz, _mm_mul_ps(z, inverse));
    for (size_t k = 0; k < n; ++k)
        out[at + k] = KyPnt3(nx[k], ny[k], nz[k]);
}

} // namespace

KyPolyWeld::KyPolyWeld(KyNode* weldedNode, KyNode* targetNode)
    : m_weldedNode(weldedNode)
    , m_targetNode(targetNode)
    , m_weldedVertices(std::make_shared<std::vector<int>>())
    , m_targetVertices(std::make_shared<std::vector<int>>())
    , m_pairNormals(std::make_shared<std::vector<KyPnt3>>())
{
}

KyPolyWeld::~KyPolyWeld() = default;

const KyPolyWeldMap* KyPolyWeld::getWeldMapFor(const KyPolyMesh* welded, const KyPolyMesh* target)
{
    if (!m_weldedNode || !m_targetNode || !welded || !target)
        return nullptr;
    updateWeldMap();
    const bool same = m_valid && static_cast<const KyGeometry*>(welded) == m_weldedMesh.data() &&
                      static_cast<const KyGeometry*>(target) == m_targetMesh.data();
    return same ? &m_map : nullptr;
}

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
    m_pairFaces.clear();
    m_pairStart.assign(1, 0);
    // Each side's faces in the order met, and the slot of each face seen so far on its side, by
    // kind; grown as faces are met. A pair's face is noted by its side's slot, the target's
    // marked negative, and the target's faces follow the welded mesh's once all are known.
    std::vector<SeamFace> sideFaces[2];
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
                        seen[size_t(face)] = int(sideFaces[side].size());
                        sideFaces[side].push_back({face, static_cast<unsigned char>(kind), side != 0});
                    }
                    m_pairFaces.push_back(side ? -1 - seen[size_t(face)] : seen[size_t(face)]);
                }
            }
        }
        m_pairStart.push_back(int(m_pairFaces.size()));
    }
    m_weldedFaceCount = sideFaces[0].size();
    m_seamFaces = std::move(sideFaces[0]);
    m_seamFaces.insert(m_seamFaces.end(), sideFaces[1].begin(), sideFaces[1].end());
    for (int& face : m_pairFaces) {
        if (face < 0)
            face = int(m_weldedFaceCount) - 1 - face;
    }
    m_cornersValid = false;
    m_faceCorners.assign(m_seamFaces.size() * 3, -1);
    m_faceStride = (m_seamFaces.size() + kyWeldBlock - 1) / kyWeldBlock * kyWeldBlock;
    // The slots after the last face stay zero: degenerate faces that weigh nothing.
    m_faceLanes.assign(m_faceStride * kyWeldLanes, 0.0f);
    m_faceNormals.assign(m_faceStride * 4, 0.0f);
    auto weldedVertices = std::make_shared<std::vector<int>>(size_t(count));
    auto targetVertices = std::make_shared<std::vector<int>>(size_t(count));
    for (int i = 0; i < count; ++i) {
        (*weldedVertices)[size_t(i)] = welds[i].weldedVertex;
        (*targetVertices)[size_t(i)] = welds[i].targetVertex;
    }
    m_weldedVertices = std::move(weldedVertices);
    m_targetVertices = std::move(targetVertices);
    m_pairNormals = std::make_shared<std::vector<KyPnt3>>(size_t(count));
    m_pairSums.assign((size_t(count) + kyWeldBlock - 1) / kyWeldBlock * kyWeldBlock * 4, 0.0f);
}

KyPolyWeld::FaceLists KyPolyWeld::faceLists(const KyPolyMesh* mesh)
{
    FaceLists lists;
    if (!mesh)
        return lists;
    lists.tris = mesh->getTrisPtr();
    lists.quads = mesh->getQuadsPtr();
    lists.polys = mesh->getPolysPtr();
    lists.numTris = lists.tris ? mesh->getNumTris() : 0;
    lists.numQuads = lists.quads ? mesh->getNumQuads() : 0;
    lists.numPolys = lists.polys ? mesh->getNumPolys() : 0;
    return lists;
}

void KyPolyWeld::updateFaceCorners(const KyPolyMesh& welded, const KyPolyMesh& target)
{
    const FaceLists built[2] = {faceLists(&welded), faceLists(&target)};
    if (m_cornersValid && built[0] == m_cornerLists[0] && built[1] == m_cornerLists[1])
        return;
    // The shapes' meshes hold their lists, so lists found there are not freed and their faces
    // change only with a topology change, which plans the seam again.
    const FaceLists own[2] = {faceLists(qobject_cast<const KyPolyMesh*>(m_weldedMesh.data())),
                              faceLists(qobject_cast<const KyPolyMesh*>(m_targetMesh.data()))};
    m_cornersValid = built[0] == own[0] && built[1] == own[1];
    m_cornerLists[0] = built[0];
    m_cornerLists[1] = built[1];
    const KyWeldFaces faces[2] = {KyWeldFaces(welded), KyWeldFaces(target)};
    int* corners = m_faceCorners.data();
    m_highestCorner[0] = m_highestCorner[1] = 0;
    for (size_t f = 0; f < m_seamFaces.size(); ++f) {
        const SeamFace& face = m_seamFaces[f];
        const int side = face.target ? 1 : 0;
        int* c = corners + 3 * f;
        // A face the mesh no longer has, or one of fewer corners, weighs nothing: its three
        // corners on one vertex make it degenerate.
        if (!faces[side].firstCorners(face.kind, face.index, c) || c[0] < 0 || c[1] < 0 || c[2] < 0) {
            c[0] = c[1] = c[2] = 0;
            continue;
        }
        m_highestCorner[side] = std::max({m_highestCorner[side], c[0], c[1], c[2]});
    }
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
    const Build welded{weldedObject, weldedObject->getCachedGeomSerial()};
    const Build target{targetObject, targetObject->getCachedGeomSerial()};
    if (welded == m_weldedBuild && target == m_targetBuild)
        return;
    m_weldedBuild = welded;
    m_targetBuild = target;
    auto* weldedGeom = qobject_cast<KyPolyMesh*>(weldedObject->getCachedGeom());
    auto* targetGeom = qobject_cast<KyPolyMesh*>(targetObject->getCachedGeom());
    if (!weldedGeom || !targetGeom || !weldedGeom->getVerticesPtr() || !targetGeom->getVerticesPtr())
        return;
    updateWeldMap();

    KyPnt3* weldedPoints = weldedGeom->getVerticesPtr();
    const KyPnt3* targetPoints = targetGeom->getVerticesPtr();
    const unsigned numWelded = unsigned(weldedGeom->getNumVertices());
    const unsigned numTarget = unsigned(targetGeom->getNumVertices());
    const int count = m_map.count();
    const int* weldedVertices = m_weldedVertices->data();
    const int* targetVertices = m_targetVertices->data();
    // A map built for meshes that changed under it may name vertices they no longer have: those
    // pairs are left alone.
    bool allInside = true;
    for (int i = 0; i < count; ++i) {
        const int w = weldedVertices[i], t = targetVertices[i];
        if (unsigned(w) < numWelded && unsigned(t) < numTarget)
            weldedPoints[w] = targetPoints[t];
        else
            allInside = false;
    }

    // The points' buffers learn of the move. The normals are not dropped with them: a mesh welded
    // along two seams would lose the first seam's normals to the second weld. The seam's normals
    // are handed to both meshes, which make the rest from the moved points when they are read.
    weldedGeom->invalidateVBOs(true, false, false);
    targetGeom->invalidateVBOs(true, false, false);
    // No pair lies inside a mesh without vertices.
    if (count < 1 || numWelded == 0 || numTarget == 0)
        return;
    updateFaceCorners(*weldedGeom, *targetGeom);
    const size_t numFaces = m_seamFaces.size();
    const int* corners = m_faceCorners.data();
    float* lanes = m_faceLanes.data();
    const size_t stride = m_faceStride;
    // Each face's edges from its second corner to the third (a) and to the first (b), the welded
    // mesh's faces first. A face that reaches outside its mesh, which has lost vertices since
    // the corners were read, is made degenerate, weighing nothing.
    const auto gather = [&](size_t from, size_t to, const KyPnt3* points, unsigned numVerts, bool inside) {
        for (size_t f = from; f < to; ++f) {
            int i0 = corners[3 * f], i1 = corners[3 * f + 1], i2 = corners[3 * f + 2];
            if (!inside && !(unsigned(i0) < numVerts && unsigned(i1) < numVerts && unsigned(i2) < numVerts))
                i0 = i1 = i2 = 0;
            const KyPnt3& p0 = points[i0];
            const KyPnt3& p1 = points[i1];
            const KyPnt3& p2 = points[i2];
            lanes[size_t(kyWeldAx) * stride + f] = p2.x - p1.x;
            lanes[size_t(kyWeldAy) * stride + f] = p2.y - p1.y;
            lanes[size_t(kyWeldAz) * stride + f] = p2.z - p1.z;
            lanes[size_t(kyWeldBx) * stride + f] = p0.x - p1.x;
            lanes[size_t(kyWeldBy) * stride + f] = p0.y - p1.y;
            lanes[size_t(kyWeldBz) * stride + f] = p0.z - p1.z;
        }
    };
    const size_t weldedFaces = m_weldedFaceCount;
    gather(0, weldedFaces, weldedPoints, numWelded, unsigned(m_highestCorner[0]) < numWelded);
    gather(weldedFaces, numFaces, targetPoints, numTarget, unsigned(m_highestCorner[1]) < numTarget);
    // Four faces at a time, once all are gathered: a block read at once right after its four
    // slots were written one by one would wait for the writes.
    float* faceNormals = m_faceNormals.data();
    for (size_t f = 0; f < numFaces; f += kyWeldBlock)
        kyWeldWeighBlock(lanes, stride, f, faceNormals);
    const int* pairFaces = m_pairFaces.data();
    const int* pairStart = m_pairStart.data();
    float* sums = m_pairSums.data();
    const auto faceNormal = [&](int k) { return _mm_loadu_ps(faceNormals + 4 * size_t(pairFaces[k])); };
    for (int i = 0; i < count; ++i) {
        const int from = pairStart[i], to = pairStart[i + 1];
        __m128 sum;
        // Most border vertices of a seam have two faces on each side, summed in the same order.
        if (to - from == 4) {
            sum = _mm_add_ps(_mm_add_ps(_mm_add_ps(faceNormal(from), faceNormal(from + 1)), faceNormal(from + 2)), faceNormal(from + 3));
        } else {
            sum = _mm_setzero_ps();
            for (int k = from; k < to; ++k)
                sum = _mm_add_ps(sum, faceNormal(k));
        }
        _mm_storeu_ps(sums + 4 * size_t(i), sum);
    }
    if (m_pairNormals.use_count() > 1)
        m_pairNormals = std::make_shared<std::vector<KyPnt3>>(size_t(count));
    KyPnt3* pairNormals = m_pairNormals->data();
    for (size_t i = 0; i < size_t(count); i += kyWeldBlock)
        kyWeldNormalizeBlock(sums, i, pairNormals, std::min(kyWeldBlock, size_t(count) - i));
    if (allInside) [[likely]] {
        weldedGeom->setVertexNormals(m_weldedVertices, m_pairNormals);
        targetGeom->setVertexNormals(m_targetVertices, m_pairNormals);
        return;
    }
    auto weldedInside = std::make_shared<std::vector<int>>();
    auto targetInside = std::make_shared<std::vector<int>>();
    auto normals = std::make_shared<std::vector<KyPnt3>>();
    for (int i = 0; i < count; ++i) {
        if (unsigned(weldedVertices[i]) < numWelded && unsigned(targetVertices[i]) < numTarget) {
            weldedInside->push_back(weldedVertices[i]);
            targetInside->push_back(targetVertices[i]);
            normals->push_back(pairNormals[i]);
        }
    }
    weldedGeom->setVertexNormals(weldedInside, normals);
    targetGeom->setVertexNormals(targetInside, normals);
}
