#include "kyshaderlightavatar.h"

#include "kyshaderlight.h"

#include "opengl/kyembeddedmesh.h"
#include "opengl/kymeshmaker.h"

#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

namespace {

using KyPoint = KyMeshMaker::Point;

constexpr float kyAvatarTwoPi = 6.28318531f;

// A flat polygon of `corners` points on a circle about the origin, in the plane of the two axes
// given (0 x, 1 y, 2 z).
void kyCircle(KyMeshMaker& m, int axisA, int axisB, float radius, int corners)
{
    std::vector<int> face;
    for (int k = 0; k < corners; ++k) {
        const float a = kyAvatarTwoPi * float(k) / float(corners);
        KyPoint p{0.0f, 0.0f, 0.0f};
        p[size_t(axisA)] = radius * std::cos(a);
        p[size_t(axisB)] = radius * std::sin(a);
        face.push_back(m.vertex(p));
    }
    m.face(face);
}

// A four-sided pyramid from a square base around `from` to a point at `to`; the base is `half`
// wide each way, across the direction of the ray.
void kyRay(KyMeshMaker& m, const KyPoint& from, const KyPoint& to, float half)
{
    KyPoint dir{to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    // Two directions across the ray: one from a helper axis not along it, one from both.
    const KyPoint helper = std::fabs(dir[1]) < 0.9f * std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2])
                               ? KyPoint{0.0f, 1.0f, 0.0f}
                               : KyPoint{1.0f, 0.0f, 0.0f};
    const auto cross = [](const KyPoint& a, const KyPoint& b) {
        return KyPoint{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    const auto unit = [](KyPoint v) {
        const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        return KyPoint{v[0] / l, v[1] / l, v[2] / l};
    };
    const KyPoint u = unit(cross(dir, helper));
    const KyPoint w = unit(cross(dir, u));
    const int base = m.vertexCount();
    static constexpr float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& [a, b] : corners)
        m.vertex(from[0] + half * (a * u[0] + b * w[0]), from[1] + half * (a * u[1] + b * w[1]),
                 from[2] + half * (a * u[2] + b * w[2]));
    const int tip = m.vertex(to);
    m.face({base + 3, base + 2, base + 1, base});
    for (int i = 0; i < 4; ++i)
        m.face({base + i, base + (i + 1) % 4, tip});
}

// Three great circles about the origin, one in each plane, around a small octahedron: a light
// that is everywhere and nowhere in particular.
void kyMakeNullAvatar(KyMeshMaker& m)
{
    kyCircle(m, 0, 1, 18.0f, 48);
    kyCircle(m, 1, 2, 18.0f, 48);
    kyCircle(m, 2, 0, 18.0f, 48);
    const float r = 3.0f;
    const int o = m.vertexCount();
    for (int axis = 0; axis < 3; ++axis)
        for (const float s : {r, -r}) {
            KyPoint p{0.0f, 0.0f, 0.0f};
            p[size_t(axis)] = s;
            m.vertex(p);
        }
    // Corners o+0 +x, o+1 -x, o+2 +y, o+3 -y, o+4 +z, o+5 -z.
    for (const int x : {0, 1})
        for (const int y : {2, 3})
            for (const int z : {4, 5})
                m.face({o + x, o + y, o + z});
}

// A round bulb with fourteen rays standing out of it: along the axes and the eight diagonals.
void kyMakePointAvatar(KyMeshMaker& m)
{
    std::vector<std::array<float, 2>> bulb;
    for (int i = 1; i < 6; ++i) {
        const float polar = 0.5f * kyAvatarTwoPi * float(i) / 6.0f;
        bulb.push_back({6.0f * std::sin(polar), -6.0f * std::cos(polar)});
    }
    m.revolve(1, {0.0f, 0.0f, 0.0f}, bulb, 12, {true, -6.0f}, {true, 6.0f});
    std::vector<KyPoint> directions;
    for (int axis = 0; axis < 3; ++axis)
        for (const float s : {1.0f, -1.0f}) {
            KyPoint p{0.0f, 0.0f, 0.0f};
            p[size_t(axis)] = s;
            directions.push_back(p);
        }
    const float k = 1.0f / std::sqrt(3.0f);
    for (const float x : {k, -k})
        for (const float y : {k, -k})
            for (const float z : {k, -k})
                directions.push_back({x, y, z});
    for (const KyPoint& d : directions)
        kyRay(m, {8.0f * d[0], 8.0f * d[1], 8.0f * d[2]}, {18.0f * d[0], 18.0f * d[1], 18.0f * d[2]}, 1.2f);
}

// A flat emitter plate with three arrows leaving it along +Z: parallel rays.
void kyMakeDistantAvatar(KyMeshMaker& m)
{
    const int plate = m.vertexCount();
    m.vertex(-15.0f, -2.0f, 0.0f);
    m.vertex(15.0f, -2.0f, 0.0f);
    m.vertex(15.0f, 2.0f, 0.0f);
    m.vertex(-15.0f, 2.0f, 0.0f);
    m.face({plate, plate + 1, plate + 2, plate + 3});
    for (const float x : {-11.0f, 0.0f, 11.0f}) {
        m.sharedBox({x - 1.0f, -1.0f, 0.0f}, {x + 1.0f, 1.0f, 18.0f});
        // The head: a square base across the shaft's end and a point ahead of it.
        const int base = m.vertexCount();
        m.vertex(x - 4.0f, -4.6f, 18.0f);
        m.vertex(x + 4.0f, -4.6f, 18.0f);
        m.vertex(x + 4.0f, 4.6f, 18.0f);
        m.vertex(x - 4.0f, 4.6f, 18.0f);
        const int tip = m.vertex(x, 0.0f, 26.8f);
        m.face({base + 3, base + 2, base + 1, base});
        for (int i = 0; i < 4; ++i)
            m.face({base + i, base + (i + 1) % 4, tip});
    }
}

// A round lamp housing closed at its back (+Z), whose shade flares open towards -Z, where the
// light shines, with a bracket on top.
void kyMakeSpotAvatar(KyMeshMaker& m)
{
    m.revolve(2, {0.0f, 0.0f, 0.0f}, {{11.5f, -9.3f}, {7.0f, 3.0f}, {7.0f, 18.3f}}, 16, {false, 0.0f},
              {true, 18.3f});
    m.sharedBox({-1.5f, 6.5f, 8.0f}, {1.5f, 11.0f, 12.0f});
}

struct KyAvatarRecipe
{
    const char* name;
    void (*make)(KyMeshMaker&);
    std::array<float, 6> extent;
};

const KyAvatarRecipe kyAvatarRecipes[] = {
    {"RSLNullLightAvatar", kyMakeNullAvatar, {-18.02f, 17.82f, -17.82f, 17.82f, -17.82f, 18.02f}},
    {"RSLPointlightAvatar", kyMakePointAvatar, {-18.02f, 17.82f, -17.82f, 17.82f, -17.14f, 17.14f}},
    {"RSLDistantlightAvatar", kyMakeDistantAvatar, {-15.02f, 15.02f, -4.61f, 4.61f, -0.09f, 26.82f}},
    {"RSLSpotlightAvatar", kyMakeSpotAvatar, {-12.65f, 12.46f, -10.70f, 11.02f, -9.28f, 18.29f}},
};
constexpr int kyAvatarCount = int(std::size(kyAvatarRecipes));

// Made together on first use and kept for the life of the plug-in: the records point into the
// makers' arrays.
const std::array<KyMeshMaker, kyAvatarCount>& kyAvatars()
{
    static std::array<KyMeshMaker, kyAvatarCount> meshes;
    static std::once_flag made;
    std::call_once(made, []() {
        for (int i = 0; i < kyAvatarCount; ++i) {
            kyAvatarRecipes[i].make(meshes[i]);
            meshes[i].fitTo(kyAvatarRecipes[i].extent);
            meshes[i].finish();
        }
    });
    return meshes;
}

} // namespace

const KyEmbeddedMesh* kyFindShaderLightAvatar(const char* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < kyAvatarCount; ++i)
        if (std::strcmp(name, kyAvatarRecipes[i].name) == 0)
            return kyAvatars()[i].record();
    return nullptr;
}

const KyEmbeddedMesh* kyShaderLightAvatar(int lightType)
{
    switch (lightType) {
    case KyShaderLight::NullLight:
    case KyShaderLight::AmbientLight:
        return kyFindShaderLightAvatar("RSLNullLightAvatar");
    case KyShaderLight::PointLight:
        return kyFindShaderLightAvatar("RSLPointlightAvatar");
    case KyShaderLight::DistantLight:
        return kyFindShaderLightAvatar("RSLDistantlightAvatar");
    case KyShaderLight::SpotLight:
        return kyFindShaderLightAvatar("RSLSpotlightAvatar");
    default:
        return nullptr;
    }
}
