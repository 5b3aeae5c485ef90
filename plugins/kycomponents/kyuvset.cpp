/*
 * Copies a polygon mesh's UV values and face outlines into flat arrays once, at construction, and
 * afterwards only changes which faces are shown. KyUVFaceWriter fills the arrays while build()
 * collects the materials met. Each change to the shown materials goes through materialsChanged(),
 * which decides whether the full edge array can be drawn as it is. If not, getSegments() makes a
 * filtered copy on demand and keeps it until the next change.
 */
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

// In an empty set the arrays are null and the counts zero, so readers check a count before they
// index.
struct KyUVSet::Private
{
    KyVertexMesh* geometry = nullptr;
    // u and v of each point, back to back.
    std::unique_ptr<float[]> points;
    int numPoints = 0;
    // Where each face's edges start, and one entry past the last face.
    std::unique_ptr<int[]> faceStarts;
    // The two points of each edge of every face, in face order: the first of each pair is the
    // face's corner.
    std::unique_ptr<unsigned int[]> edges;
    std::unique_ptr<unsigned char[]> materials;
    int numFaces = 0;
    // Without duplicates, in the order added. It may hold indices beyond one byte, which match no
    // face.
    std::vector<int> shown;
    // Face materials are one byte: whether each of those is among the shown ones.
    bool shownByte[256] = {};
    bool allShown = true;
    // The edges of the shown faces when some faces are not shown; made when first drawn.
    mutable std::unique_ptr<unsigned int[]> shownEdges;
    mutable int numShownEdges = 0;
    mutable bool shownEdgesValid = false;

    void build(const KyPolyMesh& mesh, int numValues);
    void addShown(int material);
    void materialsChanged();
    void buildShownEdges() const;
    // The last start is the total: a triangle and a quad give starts 0, 3, 7, so 7 edges.
    int numEdges() const { return numFaces ? faceStarts[numFaces] : 0; }
};

KyUVSet::KyUVSet(KyVertexMesh* geometry) : d(new (std::nothrow) Private)
{
    if (!d)
        kyOutOfMemory();
    d->geometry = geometry;
    auto* mesh = qobject_cast<KyPolyMesh*>(geometry);
    KyMap* map = mesh ? mesh->getUVs() : nullptr;
    // Returning here leaves the set empty. The null test must come first, as the others call
    // through the map.
    if (!map || map->getType() != KyMap::FLOAT2_MAP || map->getNumValues() <= 0 || !map->getPnt2ArrayPtr())
        return;
    // Growing the list of shown materials can throw std::bad_alloc, which leaves here as the same
    // exception as a failed array.
    try {
        d->build(*mesh, map->getNumValues());
    } catch (const std::bad_alloc&) {
        kyOutOfMemory();
    }
}

KyUVSet::~KyUVSet() = default;

namespace {

// Writes the faces that name only UV values the map holds: their edges, starts and materials.
struct KyUVFaceWriter
{
    unsigned int numValues;
    unsigned int* edge;
    int* start;
    unsigned char* material;

    // Tests every corner before writing anything, so a refused face leaves no partial edges
    // behind.
    inline bool add(const KyHalfEdge* corners, int count, unsigned char faceMaterial)
    {
        for (int c = 0; c < count; ++c) {
            // The cast lets one comparison catch both ends: -1 becomes the largest unsigned value
            // and fails too.
            if (unsigned(corners[c].uvwIdx) >= numValues) [[unlikely]]
                return false;
        }
        const auto first = unsigned(corners[0].uvwIdx);
        unsigned int a = first;
        for (int c = 1; c < count; ++c) {
            const auto b = unsigned(corners[c].uvwIdx);
            edge[0] = a;
            edge[1] = b;
            edge += 2;
            a = b;
        }
        // Closes the loop: corners 5, 6, 7 are written as the pairs 5-6, 6-7, 7-5.
        edge[0] = a;
        edge[1] = first;
        edge += 2;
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

    // A missing array counts as no faces, whatever number the mesh reports.
    const int numTris = mesh.getTrisPtr() ? mesh.getNumTris() : 0;
    const int numQuads = mesh.getQuadsPtr() ? mesh.getNumQuads() : 0;
    const int numPolys = mesh.getPolysPtr() ? mesh.getNumPolys() : 0;
    const KyTriangle* tris = mesh.getTrisPtr();
    const KyQuad* quads = mesh.getQuadsPtr();
    const KyPolygon* polys = mesh.getPolysPtr();
    // An upper bound, since faces may still be refused: two triangles and a quad reserve 10 edges,
    // or 20 indices.
    size_t maxEdges = 3 * size_t(numTris) + 4 * size_t(numQuads);
    for (int i = 0; i < numPolys; ++i)
        maxEdges += polys[i].edges ? polys[i].numEdges : 0;
    const size_t maxFaces = size_t(numTris) + size_t(numQuads) + size_t(numPolys);
    edges = kyArray<unsigned int>(2 * maxEdges);
    faceStarts = kyArray<int>(maxFaces + 1);
    materials = kyArray<unsigned char>(maxFaces);
    faceStarts[0] = 0;

    KyUVFaceWriter out{unsigned(numValues), edges.get(), faceStarts.get(), materials.get()};
    // Runs for accepted faces only, so a material used just by refused faces is not listed. The
    // byte flag keeps the list search to the first face of each material.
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
    // The writer moves its start pointer once per accepted face, so the distance is their number.
    // Until now the count was zero, which kept the materialsChanged() calls made by addShown()
    // from scanning unfinished arrays.
    numFaces = int(out.start - faceStarts.get());
    // Every material a face uses is shown: the edges are drawn as they are.
    allShown = true;
}

void KyUVSet::Private::addShown(int material)
{
    if (std::find(shown.cbegin(), shown.cend(), material) != shown.cend())
        return;
    shown.push_back(material);
    // An index outside this range is listed but needs no flag, as no face byte can equal it.
    if (material >= 0 && material < 256)
        shownByte[material] = true;
    materialsChanged();
}

void KyUVSet::Private::materialsChanged()
{
    // Also true when there are no faces.
    allShown = std::all_of(materials.get(), materials.get() + numFaces,
                           [this](unsigned char material) { return shownByte[material]; });
    shownEdgesValid = false;
}

void KyUVSet::Private::buildShownEdges() const
{
    // Sized for all edges, so any choice of faces fits. The assignment frees the previous array,
    // and with it pointers getSegments() returned earlier.
    shownEdges = kyArray<unsigned int>(2 * size_t(numEdges()));
    unsigned int* out = shownEdges.get();
    for (int f = 0; f < numFaces; ++f) {
        if (!shownByte[materials[f]])
            continue;
        // Starts count edges, and each edge has two indices: starts 3 and 7 copy entries 6 to 13.
        out = std::copy(edges.get() + 2 * size_t(faceStarts[f]), edges.get() + 2 * size_t(faceStarts[f + 1]), out);
    }
    numShownEdges = int((out - shownEdges.get()) / 2);
    shownEdgesValid = true;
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
    // A bad face has zero corners, so this test covers it too.
    if (corner < 0 || corner >= getNumCorners(face))
        return -1;
    return int(d->edges[2 * size_t(d->faceStarts[size_t(face)] + corner)]);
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
    // Searches the list rather than the byte flags, so indices above 255 are found as well.
    return std::find(d->shown.cbegin(), d->shown.cend(), material) != d->shown.cend();
}

void KyUVSet::clearShownMaterials()
{
    d->shown.clear();
    std::fill(std::begin(d->shownByte), std::end(d->shownByte), false);
    // With faces present this leaves nothing to draw: getNumSegments() becomes 0.
    d->materialsChanged();
}

void KyUVSet::addShownMaterial(int material)
{
    try {
        d->addShown(material);
    } catch (const std::bad_alloc&) {
        kyOutOfMemory();
    }
}

const float* KyUVSet::getPointData() const
{
    return d->points.get();
}

const unsigned int* KyUVSet::getSegments() const
{
    if (d->allShown)
        return d->edges.get();
    // Filled in from a const method through mutable members, so several material changes in a row
    // cost one rebuild.
    if (!d->shownEdgesValid) {
        try {
            d->buildShownEdges();
        } catch (const std::bad_alloc&) {
            kyOutOfMemory();
        }
    }
    return d->shownEdges.get();
}

int KyUVSet::getNumSegments() const
{
    if (d->allShown)
        return d->numEdges();
    // Called for its effect: it brings the edge count up to date before it is read.
    getSegments();
    return d->numShownEdges;
}
