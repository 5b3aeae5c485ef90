#include "kyuvset.h"

#include "base/kyhalfedge.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"

#include <QtCore/QString>

#include <algorithm>
#include <new>

namespace {

[[noreturn]] void kyOutOfMemory()
{
    throw QStringLiteral("Out of Memory");
}

} // namespace

struct KyUVSet::Private
{
    KyVertexMesh* geometry = nullptr;
    // u and v of each point, back to back.
    std::vector<float> points;
    // Where each face's corners start in the corner list, and one entry past the last face.
    std::vector<int> faceStarts{0};
    std::vector<int> corners;
    std::vector<unsigned char> materials;
    std::vector<int> shown;
    // Face materials are one byte: whether each of those is among the shown ones.
    bool shownByte[256] = {};
    mutable std::vector<float> segments;
    mutable bool segmentsValid = false;

    void build(const KyPolyMesh& mesh, int numValues);
    // Appends the face unless a corner names a UV value the map does not hold.
    void appendFace(const KyHalfEdge* edges, int count, int material, unsigned int numValues, int*& cornerOut,
                    int*& startOut, unsigned char*& materialOut);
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

void KyUVSet::Private::build(const KyPolyMesh& mesh, int numValues)
{
    const float* values = mesh.getUVs()->getPnt2ArrayPtr();
    points.assign(values, values + 2 * size_t(numValues));

    const int numTris = mesh.getNumTris();
    const int numQuads = mesh.getNumQuads();
    const int numPolys = mesh.getNumPolys();
    const KyTriangle* tris = mesh.getTrisPtr();
    const KyQuad* quads = mesh.getQuadsPtr();
    const KyPolygon* polys = mesh.getPolysPtr();
    size_t maxCorners = (tris ? 3 * size_t(numTris) : 0) + (quads ? 4 * size_t(numQuads) : 0);
    for (int i = 0; polys && i < numPolys; ++i)
        maxCorners += polys[i].edges ? polys[i].numEdges : 0;
    const size_t maxFaces = size_t(tris ? numTris : 0) + size_t(quads ? numQuads : 0) + size_t(polys ? numPolys : 0);

    // Sized for every face, written through pointers and cut to what was kept.
    corners.resize(maxCorners);
    faceStarts.resize(maxFaces + 1);
    materials.resize(maxFaces);
    int* cornerOut = corners.data();
    int* startOut = faceStarts.data() + 1;
    unsigned char* materialOut = materials.data();
    const auto n = unsigned(numValues);
    for (int i = 0; tris && i < numTris; ++i)
        appendFace(tris[i].edges, 3, tris[i].material, n, cornerOut, startOut, materialOut);
    for (int i = 0; quads && i < numQuads; ++i)
        appendFace(quads[i].edges, 4, quads[i].material, n, cornerOut, startOut, materialOut);
    for (int i = 0; polys && i < numPolys; ++i) {
        if (polys[i].edges && polys[i].numEdges >= 3)
            appendFace(polys[i].edges, polys[i].numEdges, polys[i].material, n, cornerOut, startOut, materialOut);
    }
    corners.resize(size_t(cornerOut - corners.data()));
    faceStarts.resize(size_t(startOut - faceStarts.data()));
    materials.resize(faceStarts.size() - 1);
}

inline void KyUVSet::Private::appendFace(const KyHalfEdge* edges, int count, int material, unsigned int numValues,
                                         int*& cornerOut, int*& startOut, unsigned char*& materialOut)
{
    for (int c = 0; c < count; ++c) {
        if (unsigned(edges[c].uvwIdx) >= numValues) [[unlikely]]
            return;
    }
    for (int c = 0; c < count; ++c)
        cornerOut[c] = edges[c].uvwIdx;
    cornerOut += count;
    *startOut = startOut[-1] + count;
    ++startOut;
    *materialOut++ = (unsigned char)material;
    if (!shownByte[material]) [[unlikely]]
        addShown(material);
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
    const size_t numFaces = materials.size();
    size_t edges = 0;
    for (size_t f = 0; f < numFaces; ++f)
        edges += shownByte[materials[f]] ? size_t(faceStarts[f + 1] - faceStarts[f]) : 0;
    segments.resize(4 * edges);
    float* out = segments.data();
    const float* uv = points.data();
    for (size_t f = 0; f < numFaces; ++f) {
        if (!shownByte[materials[f]])
            continue;
        const int* corner = corners.data() + faceStarts[f];
        const int count = faceStarts[f + 1] - faceStarts[f];
        for (int c = 0; c < count; ++c) {
            const float* a = uv + 2 * corner[c];
            const float* b = uv + 2 * corner[c + 1 < count ? c + 1 : 0];
            out[0] = a[0];
            out[1] = a[1];
            out[2] = b[0];
            out[3] = b[1];
            out += 4;
        }
    }
    segmentsValid = true;
}

KyVertexMesh* KyUVSet::getGeometry() const
{
    return d->geometry;
}

int KyUVSet::getNumPoints() const
{
    return int(d->points.size() / 2);
}

float KyUVSet::getU(int point) const
{
    return point >= 0 && point < getNumPoints() ? d->points[2 * size_t(point)] : 0.0f;
}

float KyUVSet::getV(int point) const
{
    return point >= 0 && point < getNumPoints() ? d->points[2 * size_t(point) + 1] : 0.0f;
}

int KyUVSet::getNumFaces() const
{
    return int(d->materials.size());
}

int KyUVSet::getNumCorners(int face) const
{
    return face >= 0 && face < getNumFaces() ? d->faceStarts[size_t(face) + 1] - d->faceStarts[size_t(face)] : 0;
}

int KyUVSet::getCorner(int face, int corner) const
{
    if (corner < 0 || corner >= getNumCorners(face))
        return -1;
    return d->corners[size_t(d->faceStarts[size_t(face)] + corner)];
}

int KyUVSet::getFaceMaterial(int face) const
{
    return face >= 0 && face < getNumFaces() ? d->materials[size_t(face)] : -1;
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

const std::vector<float>& KyUVSet::getSegments() const
{
    if (!d->segmentsValid) {
        try {
            d->buildSegments();
        } catch (const std::bad_alloc&) {
            kyOutOfMemory();
        }
    }
    return d->segments;
}
