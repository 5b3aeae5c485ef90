/*
 * Collects vertices, UV points and faces in growing arrays and exposes them as one embedded mesh
 * record. The box, revolve and strip pieces all append through vertex() and face(), so pieces can
 * be combined in any order and earlier indices stay valid. fitTo() rescales the vertices present
 * when it is called, so it belongs after the last piece. finish() comes last, because the record
 * points straight into the arrays.
 */
#include "opengl/kymeshmaker.h"

#include "opengl/kyembeddedmesh.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kyMakerTwoPi = 6.28318531f;

// Corner numbers hold x in bit 0, y in bit 1 and z in bit 2: 0, 1, 3, 2 all lack bit 2 and form
// the face at the low z. Neighbouring corners differ in one bit, so each quad follows its outline
// without crossing itself.
constexpr int kyBoxFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};

// A radius of 0 gives a point on the axis whatever the angle, which is how revolve() places its
// poles.
KyMeshMaker::Point kyRevolvedPoint(int axis, const KyMeshMaker::Point& centre, float radius, float height, float angle)
{
    const float c = radius * std::cos(angle), s = radius * std::sin(angle);
    // Even permutations of (cos, height, sin), so that every axis winds the same way.
    const KyMeshMaker::Point local = axis == 0   ? KyMeshMaker::Point{height, s, c}
                                     : axis == 1 ? KyMeshMaker::Point{c, height, s}
                                                 : KyMeshMaker::Point{s, c, height};
    return {centre[0] + local[0], centre[1] + local[1], centre[2] + local[2]};
}

} // namespace

struct KyMeshMaker::Private
{
    std::vector<float> verts;
    std::vector<float> uvs;
    std::vector<std::vector<int>> faces;
    std::vector<std::vector<int>> faceUVs;
    std::vector<KyEmbeddedPolygon> polys;
    KyEmbeddedMesh mesh{};
};

KyMeshMaker::KyMeshMaker()
    : d(std::make_unique<Private>())
{
}

KyMeshMaker::~KyMeshMaker() = default;

int KyMeshMaker::vertex(float x, float y, float z)
{
    d->verts.insert(d->verts.end(), {x, y, z});
    return vertexCount() - 1;
}

int KyMeshMaker::vertexCount() const
{
    // Three floats make a vertex, so 24 floats are 8 vertices and the next index is 8.
    return int(d->verts.size() / 3);
}

int KyMeshMaker::uv(float u, float v)
{
    d->uvs.insert(d->uvs.end(), {u, v});
    return int(d->uvs.size() / 2) - 1;
}

void KyMeshMaker::face(const std::vector<int>& corners, const std::vector<int>& uvs)
{
    d->faces.push_back(corners);
    // Without UVs each corner refers to point 0. Given UVs must match the corners in number, as
    // finish() records only the corner count.
    d->faceUVs.push_back(uvs.empty() ? std::vector<int>(corners.size(), 0) : uvs);
}

void KyMeshMaker::sharedBox(const Point& lo, const Point& hi)
{
    const int first = vertexCount();
    for (int i = 0; i < 8; ++i)
        vertex(i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]);
    for (const auto& q : kyBoxFaces)
        face({first + q[0], first + q[1], first + q[2], first + q[3]});
}

void KyMeshMaker::splitBox(const Point& lo, const Point& hi, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    for (const auto& q : kyBoxFaces) {
        std::vector<int> corners;
        for (const int i : q) {
            const float x = i & 1 ? hi[0] : lo[0];
            const float z = i & 4 ? hi[2] : lo[2];
            // Each face adds its own four corners, 24 for the box. The turn mixes x and z only: at
            // a quarter turn (1, y, 0) goes to (0, y, 1).
            corners.push_back(vertex(c * x - s * z, i & 2 ? hi[1] : lo[1], s * x + c * z));
        }
        face(corners);
    }
}

int KyMeshMaker::revolve(int axis, const Point& centre, const std::vector<std::array<float, 2>>& rings, int segments,
                         Pole bottom, Pole top)
{
    const int bottomPole = bottom.present ? vertex(kyRevolvedPoint(axis, centre, 0.0f, bottom.height, 0.0f)) : -1;
    // Taken after the bottom pole, so the returned index is that of the first ring vertex. A pole
    // needs at least one ring to connect to.
    const int first = vertexCount();
    for (const auto& ring : rings)
        for (int j = 0; j < segments; ++j)
            vertex(kyRevolvedPoint(axis, centre, ring[0], ring[1], kyMakerTwoPi * float(j) / float(segments)));
    const int topPole = top.present ? vertex(kyRevolvedPoint(axis, centre, 0.0f, top.height, 0.0f)) : -1;
    // The remainder closes the ring: with 4 segments, j + 1 = 4 leads back to vertex 0.
    const auto at = [&](int ring, int j) { return first + ring * segments + j % segments; };
    for (int j = 0; j < segments; ++j) {
        if (bottomPole >= 0)
            face({bottomPole, at(0, j), at(0, j + 1)});
        for (int i = 0; i + 1 < int(rings.size()); ++i)
            face({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
        if (topPole >= 0) {
            const int last = int(rings.size()) - 1;
            // The ring corners run opposite to those of the bottom fan, so that both caps face
            // away from the surface.
            face({topPole, at(last, j + 1), at(last, j)});
        }
    }
    return first;
}

void KyMeshMaker::strip(const std::vector<Point>& rowA, const std::vector<Point>& rowB, bool triangles)
{
    const int a = vertexCount();
    for (const Point& p : rowA)
        vertex(p);
    const int b = vertexCount();
    for (const Point& p : rowB)
        vertex(p);
    // Four points a row give three quads or six triangles. The index runs over rowA, so rowB must
    // not be shorter.
    for (int k = 0; k + 1 < int(rowA.size()); ++k) {
        if (triangles) {
            face({a + k, b + k, b + k + 1});
            face({a + k, b + k + 1, a + k + 1});
        } else {
            face({a + k, b + k, b + k + 1, a + k + 1});
        }
    }
}

void KyMeshMaker::fitTo(const std::array<float, 6>& extent)
{
    std::vector<float>& verts = d->verts;
    if (verts.empty())
        return;
    for (int axis = 0; axis < 3; ++axis) {
        float lo = verts[axis], hi = verts[axis];
        for (size_t i = axis; i < verts.size(); i += 3) {
            lo = std::min(lo, verts[i]);
            hi = std::max(hi, verts[i]);
        }
        // Vertices from -1 to 3 fitted to 0 to 2 get scale 0.5, so 1 lands on 1. A flat axis gets
        // scale 0 and falls on the lower bound, which avoids a division by zero.
        const float scale = hi > lo ? (extent[2 * axis + 1] - extent[2 * axis]) / (hi - lo) : 0.0f;
        for (size_t i = axis; i < verts.size(); i += 3)
            verts[i] = extent[2 * axis] + (verts[i] - lo) * scale;
    }
}

const KyEmbeddedMesh* KyMeshMaker::finish()
{
    // Faces without UVs refer to point 0, so it has to exist.
    if (d->uvs.empty())
        uv(0.0f, 0.0f);
    // Rebuilt from the faces each time, so a second call does not list polygons twice.
    d->polys.clear();
    for (size_t f = 0; f < d->faces.size(); ++f)
        d->polys.push_back({int(d->faces[f].size()), d->faces[f].data(), d->faceUVs[f].data()});
    d->mesh = {vertexCount(), d->verts.data(), int(d->polys.size()), d->polys.data(), int(d->uvs.size() / 2),
               d->uvs.data()};
    return &d->mesh;
}

const KyEmbeddedMesh* KyMeshMaker::record() const
{
    // Before finish() this is the zeroed record, with no vertices or polygons.
    return &d->mesh;
}
