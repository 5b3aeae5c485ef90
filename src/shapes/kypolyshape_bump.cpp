// The polygon shape's bump vectors: per vertex the directions in which u and v fall, for the
// default scene shader.
#include "shapes/kypolyshape.h"

#include "base/kyline3.h"
#include "base/kypolygon.h"
#include "base/kyquad.h"
#include "base/kytriangle.h"
#include "base/kyvec3.h"
#include "elements/kyobject.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape_p.h"

#include <algorithm>
#include <new>

namespace {

// Faces of more corners take part through their first ones only.
constexpr int kyBumpMaxCorners = 32;

struct KyBumpBuild
{
    const KyPnt3* positions;
    const KyMap* uvs;
    int numVerts;
    float* out;

    KyVec3 position(int v) const { return KyVec3(positions[v].x, positions[v].y, positions[v].z); }
    KyVec3 uvOf(int idx) const
    {
        const float* value = uvs && idx >= 0 && idx < uvs->getNumValues() ? uvs->getPnt2Value(idx) : nullptr;
        return value ? KyVec3(value[0], value[1], 0.0f) : KyVec3(0.0f, 0.0f, 0.0f);
    }

    // The point of the 3D edge (a, b) that its UV edge reaches at h.
    KyVec3 along(const KyVec3& h, const KyVec3& uvA, const KyVec3& uvB, const KyVec3& pA, const KyVec3& pB) const
    {
        const float length = (uvB - uvA).length();
        const float t = length > 0.0f ? (h - uvA).length() / length : 0.0f;
        return pA + (pB - pA) * t;
    }

    // Where the UV edge crosses line, the 3D direction from the pivot to that point of the edge,
    // added when the crossing lies below the pivot in the axis, subtracted otherwise.
    void accumulate(const KyLine3& edge, const KyLine3& line, int axis, const KyVec3& pivot, const KyVec3& uvA,
                    const KyVec3& uvB, const KyVec3& pA, const KyVec3& pB, const KyVec3& pPivot, float* sum) const
    {
        KyVec3 h;
        if (!edge.segmentsIntersect(line, h, 0.0f))
            return;
        const KyVec3 dir = along(h, uvA, uvB, pA, pB) - pPivot;
        const bool below = axis == 0 ? h.x < pivot.x : h.y < pivot.y;
        const float sign = below ? 1.0f : -1.0f;
        sum[0] += sign * dir.x;
        sum[1] += sign * dir.y;
        sum[2] += sign * dir.z;
    }

    void face(const KyHalfEdge* corners, int n)
    {
        const int m = std::min(n, kyBumpMaxCorners);
        if (m <= 2)
            return;
        KyVec3 uv[kyBumpMaxCorners];
        KyVec3 p[kyBumpMaxCorners];
        int vert[kyBumpMaxCorners];
        for (int k = 0; k < m; ++k) {
            vert[k] = corners[k].vertIdx;
            if (vert[k] < 0 || vert[k] >= numVerts)
                return;
            uv[k] = uvOf(corners[k].uvwIdx);
            p[k] = position(vert[k]);
        }
        for (int i = 0; i < m; ++i) {
            const KyVec3& pivot = uv[i];
            const KyLine3 lineU(KyVec3(0.0f, pivot.y, 0.0f), KyVec3(1.0f, pivot.y, 0.0f));
            const KyLine3 lineV(KyVec3(pivot.x, 0.0f, 0.0f), KyVec3(pivot.x, 1.0f, 0.0f));
            float* s = out + 6 * qint64(vert[i]);
            float* t = s + 3;
            for (int j = 0; j < m - 2; ++j) {
                const int a = (i + 1 + j) % m;
                const int b = (i + 2 + j) % m;
                const KyLine3 edge(uv[a], uv[b]);
                // S gathers along the line of constant v, T along that of constant u.
                accumulate(edge, lineU, 0, pivot, uv[a], uv[b], p[a], p[b], p[i], s);
                accumulate(edge, lineV, 1, pivot, uv[a], uv[b], p[a], p[b], p[i], t);
            }
        }
    }
};

void kyBumpNormalize(float* v)
{
    KyVec3 vec(v[0], v[1], v[2]);
    vec.normalize();
    v[0] = vec.x;
    v[1] = vec.y;
    v[2] = vec.z;
}

} // namespace

void KyPolyShape::cacheBumpMapData()
{
    if (!d->bump)
        buildBumpVecCache();
}

void KyPolyShape::freeBumpMapCache()
{
    d->bump.reset();
    d->numBump = 0;
}

void KyPolyShape::buildBumpVecCache()
{
    auto* object = qobject_cast<KyObject*>(getElementParent());
    if (!object || d->bump)
        return;
    const auto* mesh = qobject_cast<const KyPolyMesh*>(object->getCachedGeom());
    if (!mesh)
        return;
    const int n = mesh->getNumVertices();
    std::unique_ptr<float[]> bump(new (std::nothrow) float[size_t(6) * size_t(std::max(n, 0))]());
    if (!bump)
        throw QString::fromLatin1("Out of Memory");
    const KyPnt3* positions = mesh->getVerticesPtr();
    if (positions && n > 0) {
        KyBumpBuild build{positions, mesh->getUVs(), n, bump.get()};
        const KyFaceGroup::Faces faces = mesh->getFaces();
        for (int i = 0; i < faces.numTris; ++i)
            build.face(faces.tris[i].edges, 3);
        for (int i = 0; i < faces.numQuads; ++i)
            build.face(faces.quads[i].edges, 4);
        for (int i = 0; i < faces.numPolys; ++i) {
            if (faces.polys[i].edges)
                build.face(faces.polys[i].edges, faces.polys[i].numEdges);
        }
        for (int v = 0; v < 2 * n; ++v)
            kyBumpNormalize(bump.get() + 3 * qint64(v));
    }
    d->bump = std::move(bump);
    d->numBump = n;
}
