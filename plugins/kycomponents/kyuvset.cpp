#include "kyuvset.h"

#include "base/kyhalfedge.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"

#include <QtCore/QString>

#include <algorithm>
#include <new>
#include <vector>

namespace {

[[noreturn]] void kyOutOfMemory()
{
    throw QStringLiteral("Out of Memory");
}

// Left uninitialised: every entry read is written first, and a large layout is built in one pass
// over memory instead of two.
template <typename T>
std::unique_ptr<T[]> kyArray(size_t n)
{
    std::unique_ptr<T[]> made(new (std::nothrow) T[n ? n : 1]);
    if (!made)
        kyOutOfMemory();
    return made;
}

} // namespace

struct KyUVSet::Private
{
    KyVertexMesh* geometry = nullptr;
    // u and v of each point, back to back.
    std::unique_ptr<float[]> points;
    int numPoints = 0;
    // Where each face's corners start in the corner list, and one entry past the last face.
    std::unique_ptr<int[]> faceStarts;
    std::unique_ptr<int[]> corners;
    std::unique_ptr<unsigned char[]> materials;
    int numFaces = 0;
    std::vector<int> shown;
    // Face materials are one byte: whether each of those is among the shown ones.
    bool shownByte[256] = {};
    // Room for every edge of every face; the first numSegments are those of the shown faces.
    mutable std::unique_ptr<float[]> segments;
    mutable int numSegments = 0;
    mutable bool segmentsValid = false;

    void build(const KyPolyMesh& mesh, int numValues);
    void addShown(int material);
    void buildSegments() const;
};

KyUVSet::KyUVSet(KyVertexMesh* geometry) : d(new (std::nothrow) Private)
{
    if (!d)
        kyOutOfMemory();
    d->geometry = geometry;
    auto* mesh = qobject_cast<KyPolyMesh*>(geometry);
    KyMap* map = mesh ? mesh->getUVs() : nullptr;
    if (!map || map->getType() != KyMap::FLOAT2_MAP || map->getNumValues() <= 0 || !map->getPnt2ArrayPtr())
        return;
    try {
        d->build(*mesh, map->getNumValues());
    } catch (const std::bad_alloc&) {
        kyOutOfMemory();
    }
}

KyUVSet::~KyUVSet() = default;

namespace {

// Writes the faces that name only UV values the map holds: their corners, starts and materials,
// and (every material being shown while a set is built) their edges as segments.
struct KyUVFaceWriter
{
    const float* uv;
    unsigned int numValues;
    int* corner;
    int* start;
    unsigned char* material;
    float* segment;

    inline bool add(const KyHalfEdge* edges, int count, unsigned char faceMaterial)
    {
        for (int c = 0; c < count; ++c) {
            if (unsigned(edges[c].uvwIdx) >= numValues) [[unlikely]]
                return false;
        }
        const float* first = uv + 2 * size_t(edges[0].uvwIdx);
        const float* a = first;
        for (int c = 0; c < count; ++c) {
            corner[c] = edges[c].uvwIdx;
            const float* b = c + 1 < count ? uv + 2 * size_t(edges[c + 1].uvwIdx) : first;
            segment[0] = a[0];
            segment[1] = a[1];
            segment[2] = b[0];
            segment[3] = b[1];
            segment += 4;
            a = b;
        }
        corner += count;
        start[1] = start[0] + count;
        ++start;
        *material++ = faceMaterial;
        return true;
    }
};

} // namespace

void KyUVSet::Private::build(const KyPolyMesh& mesh, int numValues)
{
    const float* values = mesh.getUVs()->getPnt2ArrayPtr();
    numPoints = numValues;
    points = kyArray<float>(2 * size_t(numValues));
    std::copy(values, values + 2 * size_t(numValues), points.get());

    const int numTris = mesh.getTrisPtr() ? mesh.getNumTris() : 0;
    const int numQuads = mesh.getQuadsPtr() ? mesh.getNumQuads() : 0;
    const int numPolys = mesh.getPolysPtr() ? mesh.getNumPolys() : 0;
    const KyTriangle* tris = mesh.getTrisPtr();
    const KyQuad* quads = mesh.getQuadsPtr();
    const KyPolygon* polys = mesh.getPolysPtr();
    size_t maxCorners = 3 * size_t(numTris) + 4 * size_t(numQuads);
    for (int i = 0; i < numPolys; ++i)
        maxCorners += polys[i].edges ? polys[i].numEdges : 0;
    const size_t maxFaces = size_t(numTris) + size_t(numQuads) + size_t(numPolys);
    corners = kyArray<int>(maxCorners);
    faceStarts = kyArray<int>(maxFaces + 1);
    materials = kyArray<unsigned char>(maxFaces);
    segments = kyArray<float>(4 * maxCorners);
    faceStarts[0] = 0;

    KyUVFaceWriter out{points.get(), unsigned(numValues), corners.get(), faceStarts.get(), materials.get(),
                       segments.get()};
    const auto added = [&](unsigned char material) {
        if (!shownByte[material]) [[unlikely]]
            addShown(material);
    };
    for (int i = 0; i < numTris; ++i) {
        if (out.add(tris[i].edges, 3, tris[i].material))
            added(tris[i].material);
    }
    for (int i = 0; i < numQuads; ++i) {
        if (out.add(quads[i].edges, 4, quads[i].material))
            added(quads[i].material);
    }
    for (int i = 0; i < numPolys; ++i) {
        if (polys[i].edges && polys[i].numEdges >= 3 && out.add(polys[i].edges, polys[i].numEdges, polys[i].material))
            added(polys[i].material);
    }
    numFaces = int(out.start - faceStarts.get());
    numSegments = int((out.segment - segments.get()) / 4);
    segmentsValid = true;
}

void KyUVSet::Private::addShown(int material)
{
    if (std::find(shown.cbegin(), shown.cend(), material) != shown.cend())
        return;
    shown.push_back(material);
    if (material >= 0 && material < 256)
        shownByte[material] = true;
    segmentsValid = false;
}

void KyUVSet::Private::buildSegments() const
{
    // Within the room made when the set was built: the shown faces are some of its faces.
    float* out = segments.get();
    const float* uv = points.get();
    for (int f = 0; f < numFaces; ++f) {
        if (!shownByte[materials[f]])
            continue;
        const int* corner = corners.get() + faceStarts[f];
        const int count = faceStarts[f + 1] - faceStarts[f];
        for (int c = 0; c < count; ++c) {
            const float* a = uv + 2 * size_t(corner[c]);
            const float* b = uv + 2 * size_t(corner[c + 1 < count ? c + 1 : 0]);
            out[0] = a[0];
            out[1] = a[1];
            out[2] = b[0];
            out[3] = b[1];
            out += 4;
        }
    }
    numSegments = segments ? int((out - segments.get()) / 4) : 0;
    segmentsValid = true;
}

KyVertexMesh* KyUVSet::getGeometry() const
{
    return d->geometry;
}

int KyUVSet::getNumPoints() const
{
    return d->numPoints;
}

float KyUVSet::getU(int point) const
{
    return point >= 0 && point < d->numPoints ? d->points[2 * size_t(point)] : 0.0f;
}

float KyUVSet::getV(int point) const
{
    return point >= 0 && point < d->numPoints ? d->points[2 * size_t(point) + 1] : 0.0f;
}

int KyUVSet::getNumFaces() const
{
    return d->numFaces;
}

int KyUVSet::getNumCorners(int face) const
{
    return face >= 0 && face < d->numFaces ? d->faceStarts[size_t(face) + 1] - d->faceStarts[size_t(face)] : 0;
}

int KyUVSet::getCorner(int face, int corner) const
{
    if (corner < 0 || corner >= getNumCorners(face))
        return -1;
    return d->corners[size_t(d->faceStarts[size_t(face)] + corner)];
}

int KyUVSet::getFaceMaterial(int face) const
{
    return face >= 0 && face < d->numFaces ? d->materials[size_t(face)] : -1;
}

int KyUVSet::getNumShownMaterials() const
{
    return int(d->shown.size());
}

int KyUVSet::getShownMaterial(int which) const
{
    return which >= 0 && which < getNumShownMaterials() ? d->shown[size_t(which)] : -1;
}

bool KyUVSet::showsMaterial(int material) const
{
    return std::find(d->shown.cbegin(), d->shown.cend(), material) != d->shown.cend();
}

void KyUVSet::clearShownMaterials()
{
    d->shown.clear();
    std::fill(std::begin(d->shownByte), std::end(d->shownByte), false);
    d->segmentsValid = false;
}

void KyUVSet::addShownMaterial(int material)
{
    try {
        d->addShown(material);
    } catch (const std::bad_alloc&) {
        kyOutOfMemory();
    }
}

const float* KyUVSet::getSegments() const
{
    if (!d->segmentsValid)
        d->buildSegments();
    return d->segments.get();
}

int KyUVSet::getNumSegments() const
{
    getSegments();
    return d->numSegments;
}
