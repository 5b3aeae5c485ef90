#include "opengl/kyembeddedmesh.h"

#include "opengl/kymeshmaker.h"

#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr float kyTwoPi = 6.28318531f;

using KyPoint = KyMeshMaker::Point;

std::vector<KyPoint> kyArc(float radius, float height, float fromDeg, float toDeg, int count)
{
    std::vector<KyPoint> row;
    for (int k = 0; k < count; ++k) {
        const float a = (fromDeg + (toDeg - fromDeg) * float(k) / float(count - 1)) * kyTwoPi / 360.0f;
        row.push_back({radius * std::cos(a), height, radius * std::sin(a)});
    }
    return row;
}

// A body, a film reel on top, a lens pointing down -Z and a mounting plate below.
void kyMakeCameraAvatar(KyMeshMaker& m)
{
    m.sharedBox({-7.0f, -8.0f, 0.0f}, {7.0f, 8.0f, 37.8f});
    // The reel: an 11-sided drum across X above the body.
    const int sides = 11;
    const float radius = 11.0f, cy = 32.8f - radius, cz = 18.9f;
    const int reel = m.vertexCount();
    for (const float x : {-3.0f, 3.0f})
        for (int i = 0; i < sides; ++i) {
            const float a = float(i) * kyTwoPi / float(sides);
            m.vertex(x, cy + radius * std::cos(a), cz + radius * std::sin(a));
        }
    for (int side = 0; side < 2; ++side) {
        std::vector<int> face;
        for (int i = 0; i < sides; ++i)
            face.push_back(reel + side * sides + (side ? i : sides - 1 - i));
        m.face(face);
    }
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        m.face({reel + i, reel + j, reel + sides + j, reel + sides + i});
    }
    // The lens: open at the body, widening to its front.
    const int lens = m.vertexCount();
    for (const float z : {0.0f, -12.8f}) {
        const float h = z < 0.0f ? 6.0f : 4.0f;
        m.vertex(-h, -h, z);
        m.vertex(h, -h, z);
        m.vertex(h, h, z);
        m.vertex(-h, h, z);
    }
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        m.face({lens + i, lens + 4 + i, lens + 4 + j, lens + j});
    }
    m.face({lens + 4, lens + 7, lens + 6, lens + 5});
    // The mounting plate.
    const int plate = m.vertexCount();
    m.vertex(-5.0f, -11.4f, 5.0f);
    m.vertex(5.0f, -11.4f, 5.0f);
    m.vertex(5.0f, -11.4f, 30.0f);
    m.vertex(-5.0f, -11.4f, 30.0f);
    m.face({plate, plate + 1, plate + 2, plate + 3});
}

// Three parallel arrows along +Z: the light's rays.
void kyMakeDistantLightAvatar(KyMeshMaker& m)
{
    for (const float x : {-12.3f, 0.0f, 12.3f}) {
        const float w = 1.0f, head = 2.7f;
        const int first = m.vertexCount();
        for (const float z : {-0.09f, 17.0f})
            for (int i = 0; i < 4; ++i)
                m.vertex(x + ((i == 1 || i == 2) ? w : -w), i < 2 ? -w : w, z);
        for (int i = 0; i < 4; ++i)
            m.vertex(x + ((i == 1 || i == 2) ? head : -head), i < 2 ? -head : head, 17.0f);
        const int tip = m.vertex(x, 0.0f, 26.7f);
        const auto back = [&](int i) { return first + i % 4; };
        const auto front = [&](int i) { return first + 4 + i % 4; };
        const auto rim = [&](int i) { return first + 8 + i % 4; };
        m.face({back(3), back(2), back(1), back(0)});
        for (int i = 0; i < 4; ++i) {
            m.face({back(i), back(i + 1), front(i + 1), front(i)});
            m.face({front(i), front(i + 1), rim(i + 1), rim(i)});
            m.face({rim(i), rim(i + 1), tip});
        }
    }
}

// An eight-sided lamp housing opening towards +Z, with a square lens plate in front.
void kyMakeSpotLightAvatar(KyMeshMaker& m)
{
    m.revolve(2, {0.0f, 0.0f, 0.0f}, {{5.0f, -9.3f}, {11.0f, 8.0f}}, 8, {false, 0.0f}, {false, 0.0f});
    const float h = 8.0f;
    const int a = m.vertex(-h, -h, 14.5f);
    m.vertex(h, -h, 14.5f);
    m.vertex(h, h, 14.5f);
    m.vertex(-h, h, 14.5f);
    m.face({a, a + 1, a + 2, a + 3});
}

// Two crossed bands of triangles, one upright about Z and one flat about Y.
void kyMakePointLightAvatar(KyMeshMaker& m)
{
    const int columns = 81;
    std::vector<KyPoint> a, b, c, d;
    for (int k = 0; k < columns; ++k) {
        const float t = kyTwoPi * float(k) / float(columns - 1);
        const float ct = std::cos(t), st = std::sin(t);
        a.push_back({18.0f * ct, 18.0f * st, -1.5f});
        b.push_back({18.0f * ct, 18.0f * st, 1.5f});
        c.push_back({18.0f * ct, 0.0f, 18.0f * st});
        d.push_back({15.0f * ct, 0.0f, 15.0f * st});
    }
    m.strip(a, b, true);
    m.strip(c, d, true);
}

// A sphere of 20 segments and 8 rings between two poles, resting on the floor. Its map is seen
// from the front: the back half mirrors the front half's columns, the top pole has three points
// and the bottom pole, which rests on the floor, two.
void kyMakePreviewSphere(KyMeshMaker& m)
{
    const int segments = 20, rings = 8;
    std::vector<std::array<float, 2>> profile;
    for (int i = 1; i <= rings; ++i) {
        const float polar = 0.5f * kyTwoPi * float(i) / float(rings + 1);
        profile.push_back({12.0f * std::sin(polar), -12.0f * std::cos(polar)});
    }
    // The geometry comes from the revolution; the faces are remade here with their UV corners.
    KyMeshMaker shape;
    shape.revolve(1, {0.0f, 12.2f, 0.0f}, profile, segments, {true, -12.0f}, {true, 12.0f});
    const KyEmbeddedMesh* record = shape.finish();
    for (int i = 0; i < record->numVerts; ++i)
        m.vertex(record->verts[3 * i], record->verts[3 * i + 1], record->verts[3 * i + 2]);

    const int columns = segments / 2 + 1;
    const auto mirrored = [&](int j) { return std::min(j % segments, segments - j % segments); };
    for (int i = 1; i <= rings; ++i)
        for (int c = 0; c < columns; ++c)
            m.uv(float(c) / float(columns - 1), float(i) / float(rings + 1));
    const int topPoints = m.uv(0.0f, 1.0f);
    m.uv(0.5f, 1.0f);
    m.uv(1.0f, 1.0f);
    const int bottomPoints = m.uv(0.25f, 0.0f);
    m.uv(0.75f, 0.0f);

    const int bottomPole = 0, first = 1, topPole = 1 + rings * segments;
    const auto vert = [&](int ring, int j) { return first + ring * segments + j % segments; };
    const auto ringUV = [&](int ring, int j) { return ring * columns + mirrored(j); };
    // The pole point nearest the middle of the face's two mapped columns.
    const auto poleUV = [&](int j, int firstPoint, int count) {
        const float u = 0.5f * float(mirrored(j) + mirrored(j + 1)) / float(columns - 1);
        return firstPoint + std::clamp(int(u * float(count - 1) + 0.5f), 0, count - 1);
    };
    for (int j = 0; j < segments; ++j) {
        m.face({bottomPole, vert(0, j), vert(0, j + 1)}, {poleUV(j, bottomPoints, 2), ringUV(0, j), ringUV(0, j + 1)});
        for (int i = 0; i + 1 < rings; ++i)
            m.face({vert(i, j), vert(i + 1, j), vert(i + 1, j + 1), vert(i, j + 1)},
                   {ringUV(i, j), ringUV(i + 1, j), ringUV(i + 1, j + 1), ringUV(i, j + 1)});
        m.face({topPole, vert(rings - 1, j + 1), vert(rings - 1, j)},
               {poleUV(j, topPoints, 3), ringUV(rings - 1, j + 1), ringUV(rings - 1, j)});
    }
}

// The warp field's base plate: its discs, rim and the two pointers of its X axis.
void kyMakeWarpBaseMax(KyMeshMaker& m)
{
    m.revolve(1, {0.0f, 0.0f, 0.0f}, {{4.2f, 0.0f}}, 24, {false, 0.0f}, {true, 0.0f});
    m.revolve(1, {0.0f, 0.0f, 0.0f}, {{4.2f, -0.24f}}, 24, {true, -0.24f}, {false, 0.0f});
    m.revolve(1, {0.0f, 0.0f, 0.0f}, {{4.2f, -0.24f}, {4.57f, -0.12f}, {4.2f, 0.0f}}, 32, {false, 0.0f},
              {false, 0.0f});
    m.splitBox({3.0f, -0.24f, -0.3f}, {4.4f, 0.0f, 0.3f});
    m.splitBox({-4.4f, -0.24f, -0.3f}, {-3.0f, 0.0f, 0.3f});
}

// Two arcs standing on the base plate, open towards the X axis.
void kyMakeWarpBaseMin(KyMeshMaker& m)
{
    for (const float from : {10.0f, 190.0f})
        m.strip(kyArc(3.65f, -0.24f, from, from + 160.0f, 23), kyArc(3.65f, 0.0f, from, from + 160.0f, 23), false);
}

// The handle: a post on a collar, with a knob on top.
void kyMakeWarpHandleMax(KyMeshMaker& m)
{
    std::vector<std::array<float, 2>> post;
    for (int i = 0; i < 12; ++i)
        post.push_back({0.35f, 0.3f + 7.0f * float(i) / 11.0f});
    m.revolve(1, {0.0f, 0.0f, 0.0f}, post, 16, {false, 0.0f}, {false, 0.0f});
    m.revolve(1, {0.0f, 0.0f, 0.0f}, {{1.1f, 7.8f}, {1.1f, 8.6f}}, 24, {true, 7.2f}, {true, 9.19f});
    m.revolve(1, {0.0f, 0.0f, 0.0f}, {{2.44f, 0.0f}, {0.5f, 0.3f}}, 42, {false, 0.0f}, {false, 0.0f});
}

// A flared sleeve around the handle's post, with three fins.
void kyMakeWarpHandleMin(KyMeshMaker& m)
{
    m.revolve(1, {0.0f, 0.0f, 0.0f}, {{2.41f, 2.93f}, {0.9f, 4.2f}, {0.6f, 9.17f}}, 38, {false, 0.0f},
              {false, 0.0f});
    for (int fin = 0; fin < 3; ++fin)
        m.splitBox({0.6f, 4.2f, -0.06f}, {1.6f, 8.0f, 0.06f}, kyTwoPi * float(fin) / 3.0f);
}

struct KyEmbeddedMeshRecipe
{
    const char* name;
    void (*make)(KyMeshMaker&);
    bool fit;
    std::array<float, 6> extent;
};

const KyEmbeddedMeshRecipe kyEmbeddedMeshRecipes[] = {
    {"CameraAvatar", kyMakeCameraAvatar, false, {}},
    {"WarpField_base_ColorMax", kyMakeWarpBaseMax, true, {-4.57f, 4.57f, -0.24f, 0.0f, -4.57f, 4.57f}},
    {"WarpField_base_ColorMin", kyMakeWarpBaseMin, true, {-3.65f, 3.65f, -0.24f, 0.0f, -3.65f, 3.53f}},
    {"WarpField_handle_ColorMax", kyMakeWarpHandleMax, true, {-2.44f, 2.44f, 0.0f, 9.19f, -2.44f, 2.44f}},
    {"WarpField_handle_ColorMin", kyMakeWarpHandleMin, true, {-2.41f, 2.41f, 2.93f, 9.17f, -2.41f, 2.41f}},
    {"DistantlightAvatar", kyMakeDistantLightAvatar, true, {-15.0f, 15.0f, -2.7f, 2.7f, -0.09f, 26.7f}},
    {"MaterialPreviewSphere", kyMakePreviewSphere, true, {-12.2f, 12.2f, 0.19f, 24.2f, -12.0f, 12.0f}},
    {"PointlightAvatar", kyMakePointLightAvatar, true, {-18.0f, 17.8f, -17.8f, 17.8f, -17.1f, 17.1f}},
    {"SpotlightAvatar", kyMakeSpotLightAvatar, true, {-12.7f, 12.5f, -10.7f, 11.0f, -9.3f, 14.5f}},
};
constexpr int kyEmbeddedMeshCount = int(std::size(kyEmbeddedMeshRecipes));

// Made together on first use, in place (the records point into the makers' arrays), and kept for
// the life of the program.
const std::array<KyMeshMaker, kyEmbeddedMeshCount>& kyEmbeddedMeshes()
{
    static std::array<KyMeshMaker, kyEmbeddedMeshCount> meshes;
    static std::once_flag made;
    std::call_once(made, []() {
        for (int i = 0; i < kyEmbeddedMeshCount; ++i) {
            kyEmbeddedMeshRecipes[i].make(meshes[i]);
            if (kyEmbeddedMeshRecipes[i].fit)
                meshes[i].fitTo(kyEmbeddedMeshRecipes[i].extent);
            meshes[i].finish();
        }
    });
    return meshes;
}

} // namespace

const KyEmbeddedMesh* kyFindEmbeddedMesh(const char* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < kyEmbeddedMeshCount; ++i)
        if (std::strcmp(name, kyEmbeddedMeshRecipes[i].name) == 0)
            return kyEmbeddedMeshes()[i].record();
    return nullptr;
}

bool kyBuildEmbeddedMesh(const char* name, KyPolyMesh* mesh)
{
    const KyEmbeddedMesh* record = kyFindEmbeddedMesh(name);
    if (!record || !mesh)
        return false;
    KyMap* uvs = mesh->getUVs();
    mesh->clearAll();
    mesh->beginEdit(false);
    for (int i = 0; i < record->numVerts; ++i)
        mesh->addVertex(record->verts[3 * i], record->verts[3 * i + 1], record->verts[3 * i + 2]);
    for (int f = 0; f < record->numPolys; ++f) {
        const KyEmbeddedPolygon& poly = record->polys[f];
        mesh->startFace();
        for (int c = 0; c < poly.numVerts; ++c)
            mesh->addFaceEdge(poly.verts[c], poly.uvs[c]);
        mesh->finishFace();
    }
    mesh->finishEdit();
    if (uvs && uvs->getType() == KyMap::FLOAT2_MAP)
        for (int i = 0; i < record->numUVs; ++i)
            uvs->appendPnt2Value(record->uvs + 2 * i);
    return true;
}
