#pragma once
// The frame's rays: shadow rays towards the lights through every primitive the lights see, and
// reflection and refraction rays among the primitives made visible to them, down to the frame's
// trace depth. Built once per frame over the scene's triangles in camera space.
#include "bvh.h"
#include "scene.h"

#include <vector>

namespace rikit {

struct ShadePoint;

class RayTracer
{
public:
    // Ray kinds, as the acceleration structure's masks.
    enum : uint8_t { ShadowRays = 1, TraceRays = 2 };

    // Whether the frame needs rays at all: a ray-traced shadow or a reflecting or refracting surface.
    static bool wanted(const Scene& scene);

    RayTracer(const Scene& scene, int threads);

    const Scene& scene() const { return m_scene; }
    int maxDepth() const { return m_scene.options.traceDepth; }

    // The part of light l that reaches P along the unit direction L (towards the light), dist
    // away (infinite for a distant light): the mean over the light's samples, spread over a cone
    // of half-angle atan(blur), each starting bias away from P.
    float shadow(const LightSource& l, Vec3 P, Vec3 L, float dist) const;

    // The colour seen along a ray of the given depth (1 for a ray from a camera hit): the
    // surfaces it meets, shaded and layered by their opacity, over bg; bg when the depth is past
    // the frame's limit or nothing is hit.
    Vec3 trace(Vec3 org, Vec3 dir, int depth, Vec3 bg) const;

private:
    struct Prim
    {
        uint32_t mesh, tri;
    };
    static float opacity(const void* self, uint32_t id, float u, float v);
    void hitPoint(const Prim& p, float u, float v, Vec3 dir, ShadePoint& sp) const;

    const Scene& m_scene;
    Bvh m_bvh;
    std::vector<Prim> m_prims;
    std::vector<uint8_t> m_opaque; // per prim: its shadow stops all light
    float m_epsilon = 1e-4f;       // the least distance a ray starts from its surface
};

} // namespace rikit
