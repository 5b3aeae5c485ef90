#pragma once
// The rays' acceleration structure: a binary bounding volume hierarchy over triangles, split by
// the surface-area cost of binned candidates. Sibling nodes sit side by side in one flat array
// and each leaf's triangles in another, already in the form the hit test takes, so that a ray
// walks memory in order; the structure is read-only once built and shared by every thread.
#include "rimath.h"
#include "uninitializedallocator.h"

#include <cstdint>
#include <vector>

namespace rikit {

struct BvhHit
{
    float t = 0;
    uint32_t id = 0;  // the caller's number of the triangle
    float u = 0, v = 0; // barycentric weights of the second and third corners
};

class Bvh
{
public:
    Bvh() = default;
    Bvh(Bvh&&) = default;
    Bvh& operator=(Bvh&&) = default;
    // Hands its memory on to the next structure built: every frame builds one, and fresh memory
    // costs more in page faults than the build itself.
    ~Bvh();
    // Decides what a hit along a shadow ray lets through: the opacity of triangle id at (u, v),
    // 1 for an opaque hit, which ends the ray.
    using Opacity = float (*)(const void* user, uint32_t id, float u, float v);

    // Triangles as nine floats each (three corners), with the caller's numbers and masks, the
    // ray kinds each takes part in. threads > 1 builds the large subtrees in parallel.
    void build(const float* corners, const uint32_t* ids, const uint8_t* masks, size_t count, int threads = 1);

    bool empty() const { return m_nodeCount == 0; }
    size_t triangles() const { return m_tris.size(); }

    // The nearest hit of a triangle sharing bits with mask at a distance in (tmin, tmax) along
    // org + t dir.
    bool intersect(Vec3 org, Vec3 dir, float tmin, float tmax, uint8_t mask, BvhHit& hit) const;
    // Whether any such triangle lies on the way.
    bool occluded(Vec3 org, Vec3 dir, float tmin, float tmax, uint8_t mask) const;
    // The light that passes every such triangle on the way: the product of one minus each hit's
    // opacity, 0 as soon as an opaque one is met.
    float transmittance(Vec3 org, Vec3 dir, float tmin, float tmax, uint8_t mask, Opacity opacity,
                        const void* user) const;

private:
    struct Node
    {
        float lo[3];
        uint32_t first; // inner: the left child (the right one follows); leaf: the first triangle
        float hi[3];
        uint32_t count; // 0 for an inner node
    };
    // A leaf's triangle with all its test reads: the corner, the two edges, the number, the mask.
    struct Tri
    {
        float v0[3], e1[3], e2[3];
        uint32_t id, mask;
    };
    template <int Kind>
    float traverse(Vec3 org, Vec3 dir, float tmin, float tmax, uint8_t mask, BvhHit* hit, Opacity opacity,
                   const void* user) const;

    // Every node and triangle kept is written by the build: none is cleared first.
    std::vector<Node, UninitializedAllocator<Node>> m_nodes;
    uint32_t m_nodeCount = 0;
    std::vector<Tri, UninitializedAllocator<Tri>> m_tris;
};

} // namespace rikit
