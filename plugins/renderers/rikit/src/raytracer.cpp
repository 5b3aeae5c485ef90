/*
 * Answers shadow, reflection and refraction rays against the frame's triangles. The constructor
 * flattens the meshes into one primitive list for the acceleration structure, whose hit ids index
 * m_prims and m_opaque. Shadow rays gather transmittance through the opacity callback, while trace
 * shades each hit with shadeSurface, which may call back into shadow and trace one level deeper
 * until the depth limit ends the recursion. The scene is held by reference and must stay in place
 * while the tracer is used.
 */
#include "raytracer.h"

#include "displacement.h"
#include "renderer.h"
#include "texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace rikit {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

inline uint32_t bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}

// The largest coordinate in size, used to scale ray offsets because float rounding grows with the
// distance from the origin.
inline float largest(Vec3 p)
{
    return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
}

inline bool opaque(Vec3 o)
{
    return o.x >= 1 && o.y >= 1 && o.z >= 1;
}

} // namespace

// displaceMeshes asks this as well, to decide whether an unmoved copy of a displaced mesh must be
// kept for rays.
bool RayTracer::wanted(const Scene& scene)
{
    for (const LightSource& l : scene.lights)
        if (l.raytrace)
            return true;
    for (const Mesh& m : scene.meshes)
        if (m.state->surface.reflection > 0 || m.state->surface.refraction > 0)
            return true;
    return false;
}

RayTracer::RayTracer(const Scene& scene, int threads)
    : m_scene(scene)
{
    std::vector<float> corners;
    std::vector<uint8_t> masks;
    float extent = 0;
    for (uint32_t mi = 0; mi < scene.meshes.size(); ++mi) {
        const Mesh& m = scene.meshes[mi];
        // When a mesh is marked this way, its unmoved copy stands in for it here.
        if (m.cameraOnly)
            continue;
        const ShadingState& s = *m.state;
        const uint8_t mask = uint8_t((s.transmission != Transmission::Transparent ? ShadowRays : 0) |
                                     (s.trace ? TraceRays : 0));
        if (!mask)
            continue;
        // A mesh colour below 1 clears the flag even where per-vertex values replace it; that
        // costs only the slower path in opacity, not a different result.
        bool allOpaque = opaque(s.opacity);
        for (size_t i = 0; i < m.Os.size() && allOpaque; ++i)
            allOpaque = opaque(m.Os[i]);
        // "Os" counts the opacity only; "shader" its opacity map as well.
        if (s.transmission == Transmission::Shader && s.surface.maps[OpacityValueMap] && !m.st.empty())
            allOpaque = false;
        const uint32_t nt = uint32_t(m.tris.size() / 3);
        for (uint32_t t = 0; t < nt; ++t) {
            for (int k = 0; k < 3; ++k) {
                const Vec3 p = m.P[m.tris[3 * t + uint32_t(k)]];
                corners.insert(corners.end(), {p.x, p.y, p.z});
                extent = std::max(extent, largest(p));
            }
            // One entry per triangle goes into corners, masks, m_prims and m_opaque together; they
            // must stay in step, since a hit id indexes them all.
            masks.push_back(mask);
            m_prims.push_back({mi, t});
            m_opaque.push_back(allOpaque);
        }
    }
    // Scales with the scene: an extent of 100 gives 0.001.
    m_epsilon = std::max(1e-6f, 1e-5f * extent);
    m_bvh.build(corners.data(), nullptr, masks.data(), m_prims.size(), threads);
}

// Called back by the acceleration structure with a primitive id and the weights u and v of its
// second and third corners. Colour opacity is averaged to one number, then multiplied by the map's
// grey: 0.5 under a grey of 0.5 gives 0.25.
float RayTracer::opacity(const void* self, uint32_t id, float u, float v)
{
    const RayTracer& r = *static_cast<const RayTracer*>(self);
    if (r.m_opaque[id])
        return 1.0f;
    const Prim& p = r.m_prims[id];
    const Mesh& m = r.m_scene.meshes[p.mesh];
    const ShadingState& s = *m.state;
    const uint32_t a = m.tris[3 * p.tri], b = m.tris[3 * p.tri + 1], c = m.tris[3 * p.tri + 2];
    const float w = 1.0f - u - v;
    const Vec3 Os = m.Os.empty() ? s.opacity : m.Os[a] * w + m.Os[b] * u + m.Os[c] * v;
    float o = (Os.x + Os.y + Os.z) * (1.0f / 3.0f);
    const Texture* map = s.surface.maps[OpacityValueMap].get();
    if (s.transmission == Transmission::Shader && map && !m.st.empty()) {
        const float st = m.st[2 * a] * w + m.st[2 * b] * u + m.st[2 * c] * v;
        const float tt = m.st[2 * a + 1] * w + m.st[2 * b + 1] * u + m.st[2 * c + 1] * v;
        float texel[4];
        map->lookup(st, tt, 0, 0, texel);
        o *= (texel[0] + texel[1] + texel[2]) * (1.0f / 3.0f);
    }
    return o;
}

float RayTracer::shadow(const LightSource& l, Vec3 P, Vec3 L, float dist) const
{
    const float start = std::max(l.bias, m_epsilon * (1.0f + largest(P)));
    // Stops just short of the light, so that geometry at the light's own position does not shadow
    // it.
    const float end = dist < kInf ? dist * (1.0f - 1e-5f) - m_epsilon : kInf;
    // A point closer to the light than the offsets counts as fully lit.
    if (!(end > start))
        return 1.0f;
    if (l.blur <= 0 || l.samples <= 1)
        return m_bvh.transmittance(P, L, start, end, ShadowRays, &RayTracer::opacity, this);
    // A stratified grid over the cone's disc, turned by a hash of the point so that neighbouring
    // points do not share one pattern.
    const int n = std::max(1, int(std::lround(std::sqrt(l.samples))));
    // Picks an axis that is not nearly parallel to L, so the cross product cannot vanish.
    const Vec3 a = std::fabs(L.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    const Vec3 T = normalize(cross(L, a)), B = cross(L, T);
    const uint32_t h = hash32(bits(P.x) ^ hash32(bits(P.y) ^ hash32(bits(P.z))));
    const float ru = float(h >> 8) * (1.0f / 16777216.0f);
    const float rv = float(hash32(h) >> 8) * (1.0f / 16777216.0f);
    float sum = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            float dx, dy;
            squareToDisc(2 * (float(i) + ru) / float(n) - 1, 2 * (float(j) + rv) / float(n) - 1, dx, dy);
            // dx and dy lie on the unit disc, so the offset is at most blur against a unit L,
            // which makes the half-angle atan(blur).
            const Vec3 d = normalize(L + T * (l.blur * dx) + B * (l.blur * dy));
            sum += m_bvh.transmittance(P, d, start, end, ShadowRays, &RayTracer::opacity, this);
        }
    return sum / float(n * n);
}

void RayTracer::hitPoint(const Prim& p, float u, float v, Vec3 dir, ShadePoint& sp) const
{
    const Mesh& m = m_scene.meshes[p.mesh];
    const ShadingState& s = *m.state;
    const uint32_t a = m.tris[3 * p.tri], b = m.tris[3 * p.tri + 1], c = m.tris[3 * p.tri + 2];
    const float w = 1.0f - u - v;
    sp.P = m.P[a] * w + m.P[b] * u + m.P[c] * v;
    Vec3 ng = cross(m.P[b] - m.P[a], m.P[c] - m.P[a]);
    // The flip for handedness and the turn towards the viewer below match interpolate in
    // renderer.cpp, so a surface shades alike for camera and traced rays.
    if (m.rightHanded)
        ng = ng * -1.0f;
    sp.N = m.N.empty() ? normalize(ng) : normalize(m.N[a] * w + m.N[b] * u + m.N[c] * v);
    sp.I = dir;
    sp.backface = dot(sp.N, dir) > 0;
    if (sp.backface)
        sp.N = sp.N * -1.0f;
    if (s.displacement && s.displacement->bumpMap)
        surfaceTangents(m, a, b, c, sp.dPds, sp.dPdt);
    sp.Cs = m.Cs.empty() ? s.color : m.Cs[a] * w + m.Cs[b] * u + m.Cs[c] * v;
    sp.Os = m.Os.empty() ? s.opacity : m.Os[a] * w + m.Os[b] * u + m.Os[c] * v;
    if (!m.st.empty()) {
        sp.s = m.st[2 * a] * w + m.st[2 * b] * u + m.st[2 * c] * v;
        sp.t = m.st[2 * a + 1] * w + m.st[2 * b + 1] * u + m.st[2 * c + 1] * v;
    }
}

Vec3 RayTracer::trace(Vec3 org, Vec3 dir, int depth, Vec3 bg) const
{
    // This ends the mutual recursion with shadeSurface, which passes depth + 1.
    if (depth > maxDepth())
        return bg;
    Vec3 acc{0, 0, 0};
    float remaining = 1.0f;
    // Layer by layer through what lets light through, a bounded number of times.
    for (int layer = 0; layer < 64; ++layer) {
        BvhHit hit;
        const float start = m_epsilon * (1.0f + largest(org));
        if (!m_bvh.intersect(org, dir, start, kInf, TraceRays, hit))
            return acc + bg * remaining;
        const Prim& p = m_prims[hit.id];
        const ShadingState& s = *m_scene.meshes[p.mesh].state;
        if (s.matte)
            return acc; // a holdout: nothing of what lies behind it
        ShadePoint sp;
        hitPoint(p, hit.u, hit.v, dir, sp);
        float c[4];
        shadeSurface(s, m_scene.lights, sp, c, this, depth);
        // The colour already carries its opacity, so it is weighted only by what the layers in
        // front let through. Two layers of opacity 0.5 leave 0.25 for the background.
        acc = acc + Vec3{c[0], c[1], c[2]} * remaining;
        remaining *= 1.0f - std::clamp(c[3], 0.0f, 1.0f);
        if (remaining < 1e-3f)
            return acc;
        // The next layer starts from this hit, and the start offset keeps the ray from meeting the
        // same surface again.
        org = sp.P;
    }
    return acc;
}

} // namespace rikit
