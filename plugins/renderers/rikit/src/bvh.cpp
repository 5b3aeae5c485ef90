#include "bvh.h"

#include "workerpool.h"

#include <algorithm>
#include <atomic>
#include <immintrin.h>
#include <cmath>
#include <limits>
#include <mutex>
#include <numeric>

namespace rikit {

namespace {

constexpr int kBins = 16;
constexpr uint32_t kMaxLeaf = 4;
// What visiting a node costs against testing one triangle.
constexpr float kNodeCost = 1.5f;
constexpr float kInf = std::numeric_limits<float>::infinity();

// Left uninitialized by default: a split fills only the bins it uses. Four lanes, the last
// unused, so that growing is one minimum and one maximum.
struct Box
{
    alignas(16) float lo[4];
    alignas(16) float hi[4];

    static Box empty() { return {{kInf, kInf, kInf, kInf}, {-kInf, -kInf, -kInf, -kInf}}; }
    // l and h are read four floats each: the fourth is whatever follows and lands in the unused lane.
    void grow(const float* l, const float* h)
    {
        _mm_store_ps(lo, _mm_min_ps(_mm_load_ps(lo), _mm_loadu_ps(l)));
        _mm_store_ps(hi, _mm_max_ps(_mm_load_ps(hi), _mm_loadu_ps(h)));
    }
    void grow(const Box& b) { grow(b.lo, b.hi); }
    void grow(const float* p) { grow(p, p); }
    float area() const
    {
        const float dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
        return dx < 0 ? 0.0f : dx * dy + dy * dz + dz * dx;
    }
};

// A triangle's bounds, centre and number: the builder reorders these themselves, so that every
// pass over a node reads memory in order.
struct Ref
{
    float lo[3], hi[3], c[3];
    uint32_t id; // also what the centre's four-float read takes as its last lane
};

struct Task
{
    uint32_t node, begin, end;
    Box bounds, centroids;
    uint32_t depth = 0;
};

// Below this depth every split halves its triangles, so that a traversal's stack of 64 always
// holds the way back, however unbalanced the cheapest splits above were.
constexpr uint32_t kMedianDepth = 32;

struct Builder
{
    std::vector<Ref>& refs;
    void* nodes; // Bvh::Node, written through store()
    void (*store)(void* nodes, uint32_t at, const Box& b, uint32_t first, uint32_t count);

    // Splits a task into two, or makes it a leaf (false); the two children are the nodes at used,
    // which moves on by two.
    bool split(const Task& t, Task& left, Task& right, uint32_t& used) const
    {
        const uint32_t n = t.end - t.begin;
        if (n <= 1) {
            store(nodes, t.node, t.bounds, t.begin, n);
            return false;
        }
        int axis = -1, bin = 0;
        float best = kInf;
        Box bestL, bestLC, bestR, bestRC;
        float scale[3];
        for (int k = 0; k < 3; ++k) {
            const float ext = t.centroids.hi[k] - t.centroids.lo[k];
            scale[k] = ext > 0 ? float(kBins) * (1.0f - 1e-6f) / ext : 0.0f;
        }
        // One pass bins every axis; a small node takes as many bins as it has triangles, which
        // keeps the many small nodes near the leaves cheap.
        const int nb = int(std::min<uint32_t>(kBins, std::max<uint32_t>(n, 2)));
        for (float& sc : scale)
            sc *= float(nb) / float(kBins);
        Box bins[3][kBins], centres[3][kBins];
        uint32_t counts[3][kBins];
        for (int k = 0; k < 3; ++k)
            for (int b = 0; b < nb; ++b) {
                bins[k][b] = centres[k][b] = Box::empty();
                counts[k][b] = 0;
            }
        for (uint32_t i = t.begin; i < t.end; ++i) {
            const Ref& r = refs[i];
            for (int k = 0; k < 3; ++k) {
                const int b = std::min(nb - 1, int((r.c[k] - t.centroids.lo[k]) * scale[k]));
                ++counts[k][b];
                bins[k][b].grow(r.lo, r.hi);
                centres[k][b].grow(r.c);
            }
        }
        for (int k = 0; k < 3; ++k) {
            if (scale[k] == 0)
                continue;
            const Box* bb = bins[k];
            const Box* cb = centres[k];
            const uint32_t* cnt = counts[k];
            // Sweep: everything right of each plane, then left of it.
            Box right[kBins], rightC[kBins];
            uint32_t rightCount[kBins];
            Box acc = Box::empty(), accC = Box::empty();
            uint32_t c = 0;
            for (int b = nb - 1; b > 0; --b) {
                acc.grow(bb[b]);
                accC.grow(cb[b]);
                c += cnt[b];
                right[b] = acc;
                rightC[b] = accC;
                rightCount[b] = c;
            }
            Box la = Box::empty(), laC = Box::empty();
            uint32_t lcnt = 0;
            for (int b = 1; b < nb; ++b) {
                la.grow(bb[b - 1]);
                laC.grow(cb[b - 1]);
                lcnt += cnt[b - 1];
                if (lcnt == 0 || rightCount[b] == 0)
                    continue;
                const float cost = la.area() * float(lcnt) + right[b].area() * float(rightCount[b]);
                if (cost < best) {
                    best = cost;
                    axis = k;
                    bin = b;
                    bestL = la;
                    bestLC = laC;
                    bestR = right[b];
                    bestRC = rightC[b];
                }
            }
        }
        const float parentArea = t.bounds.area();
        // A traversal step costs about one triangle test.
        const float splitCost = parentArea > 0 ? kNodeCost + best / parentArea : kInf;
        if (n <= kMaxLeaf && splitCost >= float(n)) {
            store(nodes, t.node, t.bounds, t.begin, n);
            return false;
        }
        uint32_t mid;
        if (axis < 0 || t.depth >= kMedianDepth) {
            // Every centroid in one point, or deep down: halve the range along the widest axis.
            mid = t.begin + n / 2;
            int wide = 0;
            for (int k = 1; k < 3; ++k)
                if (t.centroids.hi[k] - t.centroids.lo[k] > t.centroids.hi[wide] - t.centroids.lo[wide])
                    wide = k;
            std::nth_element(refs.begin() + t.begin, refs.begin() + mid, refs.begin() + t.end,
                             [&](const Ref& x, const Ref& y) { return x.c[wide] < y.c[wide]; });
            left.bounds = left.centroids = right.bounds = right.centroids = Box::empty();
            for (uint32_t i = t.begin; i < t.end; ++i) {
                const Ref& r = refs[i];
                Task& side = i < mid ? left : right;
                side.bounds.grow(r.lo, r.hi);
                side.centroids.grow(r.c);
            }
        } else {
            const float lo = t.centroids.lo[axis], s = scale[axis];
            const auto m = std::partition(refs.begin() + t.begin, refs.begin() + t.end, [&](const Ref& r) {
                return std::min(nb - 1, int((r.c[axis] - lo) * s)) < bin;
            });
            mid = uint32_t(m - refs.begin());
            left.bounds = bestL;
            left.centroids = bestLC;
            right.bounds = bestR;
            right.centroids = bestRC;
        }
        const uint32_t child = used;
        used += 2;
        store(nodes, t.node, t.bounds, child, 0);
        left.depth = right.depth = t.depth + 1;
        left.node = child;
        left.begin = t.begin;
        left.end = mid;
        right.node = child + 1;
        right.begin = mid;
        right.end = t.end;
        return true;
    }

    // The nodes below root from used on; a subtree of n triangles takes at most 2 (n - 1).
    void subtree(const Task& root, uint32_t& used) const
    {
        std::vector<Task> stack{root};
        while (!stack.empty()) {
            const Task t = stack.back();
            stack.pop_back();
            Task l, r;
            if (split(t, l, r, used)) {
                stack.push_back(r);
                stack.push_back(l);
            }
        }
    }
};

inline bool hitTri(const float* v0, const float* e1, const float* e2, Vec3 o, Vec3 d, float& t, float& u, float& v)
{
    const float px = d.y * e2[2] - d.z * e2[1];
    const float py = d.z * e2[0] - d.x * e2[2];
    const float pz = d.x * e2[1] - d.y * e2[0];
    const float det = e1[0] * px + e1[1] * py + e1[2] * pz;
    if (std::fabs(det) < 1e-20f)
        return false;
    const float inv = 1.0f / det;
    const float sx = o.x - v0[0], sy = o.y - v0[1], sz = o.z - v0[2];
    u = (sx * px + sy * py + sz * pz) * inv;
    if (u < 0 || u > 1)
        return false;
    const float qx = sy * e1[2] - sz * e1[1];
    const float qy = sz * e1[0] - sx * e1[2];
    const float qz = sx * e1[1] - sy * e1[0];
    v = (d.x * qx + d.y * qy + d.z * qz) * inv;
    if (v < 0 || u + v > 1)
        return false;
    t = (e2[0] * qx + e2[1] * qy + e2[2] * qz) * inv;
    return true;
}



// One spare buffer of each kind, kept from the last structure for the next one.
template <class V>
V& spare()
{
    static V v;
    return v;
}
std::mutex& spareMutex()
{
    static std::mutex m;
    return m;
}

template <class V>
void take(V& v)
{
    std::lock_guard<std::mutex> lock(spareMutex());
    V& s = spare<V>();
    if (s.capacity() > v.capacity())
        v.swap(s);
    v.clear();
}

template <class V>
void give(V& v)
{
    std::lock_guard<std::mutex> lock(spareMutex());
    V& s = spare<V>();
    if (v.capacity() > s.capacity())
        v.swap(s);
}

} // namespace

Bvh::~Bvh()
{
    give(m_nodes);
    give(m_tris);
}

void Bvh::build(const float* corners, const uint32_t* ids, const uint8_t* masks, size_t count, int threads)
{
    take(m_nodes);
    take(m_tris);
    m_nodeCount = 0;
    m_tris.clear();
    if (count == 0)
        return;
    std::vector<Ref> refs;
    take(refs);
    refs.resize(count);
    Box bounds = Box::empty(), centroids = Box::empty();
    for (size_t i = 0; i < count; ++i) {
        const float* p = corners + 9 * i;
        Ref& r = refs[i];
        for (int k = 0; k < 3; ++k) {
            r.lo[k] = std::min({p[k], p[3 + k], p[6 + k]});
            r.hi[k] = std::max({p[k], p[3 + k], p[6 + k]});
            r.c[k] = 0.5f * (r.lo[k] + r.hi[k]);
        }
        r.id = uint32_t(i);
        bounds.grow(r.lo, r.hi);
        centroids.grow(r.c);
    }
    m_nodes.resize(2 * count);
    uint32_t used = 1;
    Builder b{refs, m_nodes.data(),
              [](void* nodes, uint32_t at, const Box& box, uint32_t first, uint32_t n) {
                  Node& node = static_cast<Node*>(nodes)[at];
                  for (int k = 0; k < 3; ++k) {
                      node.lo[k] = box.lo[k];
                      node.hi[k] = box.hi[k];
                  }
                  node.first = first;
                  node.count = n;
              }};
    const Task root{0, 0, uint32_t(count), bounds, centroids, 0};
    if (threads <= 1 || count < 20000) {
        b.subtree(root, used);
    } else {
        // The top levels on this thread, the subtrees below them on every thread, largest first.
        std::vector<Task> tasks{root}, done;
        const uint32_t grain = uint32_t(count / size_t(threads * 8));
        while (!tasks.empty() && tasks.size() + done.size() < size_t(threads * 8)) {
            const auto big = std::max_element(tasks.begin(), tasks.end(), [](const Task& x, const Task& y) {
                return x.end - x.begin < y.end - y.begin;
            });
            if (big->end - big->begin <= grain)
                break;
            const Task t = *big;
            tasks.erase(big);
            Task l, r;
            if (b.split(t, l, r, used)) {
                tasks.push_back(l);
                tasks.push_back(r);
            }
        }
        std::sort(tasks.begin(), tasks.end(),
                  [](const Task& x, const Task& y) { return x.end - x.begin > y.end - y.begin; });
        // Each subtree's nodes in a range of its own, laid out before the threads start: no
        // counter shared between them, and no cache line of nodes written by two.
        std::vector<uint32_t> ranges(tasks.size());
        for (size_t i = 0; i < tasks.size(); ++i) {
            ranges[i] = used;
            used += 2 * (tasks[i].end - tasks[i].begin - 1);
        }
        std::atomic<size_t> next{0};
        WorkerPool::instance().run(std::min(threads, int(tasks.size())) - 1, [&](int) {
            for (size_t i = next.fetch_add(1); i < tasks.size(); i = next.fetch_add(1))
                b.subtree(tasks[i], ranges[i]);
        });
        // Past the last range; the ranges' unused ends lie between, never reached.
    }
    m_nodeCount = used;
    m_nodes.resize(m_nodeCount);
    m_tris.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t src = refs[i].id;
        const float* p = corners + 9 * size_t(src);
        Tri& t = m_tris[i];
        for (int k = 0; k < 3; ++k) {
            t.v0[k] = p[k];
            t.e1[k] = p[3 + k] - p[k];
            t.e2[k] = p[6 + k] - p[k];
        }
        t.id = ids ? ids[src] : src;
        t.mask = masks ? masks[src] : 0xff;
    }
    give(refs);
}

template <int Kind>
float Bvh::traverse(Vec3 org, Vec3 dir, float tmin, float tmax, uint8_t mask, BvhHit* hit, Opacity opacity,
                    const void* user) const
{
    // Kind 0: the nearest hit (1 when found); 1: any hit (0 when blocked); 2: the light passed.
    constexpr float kMissed = Kind == 0 ? 0.0f : 1.0f;
    if (!m_nodeCount || !(tmax > tmin))
        return kMissed;
    // A zero component becomes a tiny one: an infinite inverse would meet a zero distance.
    auto inverse = [](float d) { return 1.0f / (std::fabs(d) > 1e-20f ? d : std::copysign(1e-20f, d)); };
    const float ix = inverse(dir.x), iy = inverse(dir.y), iz = inverse(dir.z);
    const float ox = org.x * ix, oy = org.y * iy, oz = org.z * iz;
    // Slab test; the near and far planes of each axis picked by the ray's signs once.
    const int sx = ix < 0, sy = iy < 0, sz = iz < 0;
    auto box = [&](const Node& n, float far) {
        const float* b[2] = {n.lo, n.hi};
        const float x0 = b[sx][0] * ix - ox, x1 = b[1 - sx][0] * ix - ox;
        const float y0 = b[sy][1] * iy - oy, y1 = b[1 - sy][1] * iy - oy;
        const float z0 = b[sz][2] * iz - oz, z1 = b[1 - sz][2] * iz - oz;
        const float enter = std::max(std::max(x0, y0), std::max(z0, tmin));
        const float leave = std::min(std::min(x1, y1), std::min(z1, far));
        return enter <= leave ? enter : kInf;
    };
    if (box(m_nodes[0], tmax) == kInf)
        return kMissed;
    struct Entry
    {
        uint32_t node;
        float t;
    };
    Entry stack[64];
    int sp = 0;
    uint32_t at = 0;
    float passed = 1.0f;
    bool found = false;
    for (;;) {
        const Node& n = m_nodes[at];
        if (n.count) {
            const uint32_t end = n.first + n.count;
            for (uint32_t i = n.first; i < end; ++i) {
                const Tri& tr = m_tris[i];
                if (!(tr.mask & mask))
                    continue;
                float t, u, v;
                if (!hitTri(tr.v0, tr.e1, tr.e2, org, dir, t, u, v) || !(t > tmin) || !(t < tmax))
                    continue;
                if constexpr (Kind == 0) {
                    tmax = t;
                    hit->t = t;
                    hit->id = tr.id;
                    hit->u = u;
                    hit->v = v;
                    found = true;
                } else if constexpr (Kind == 1) {
                    return 0.0f;
                } else {
                    const float o = opacity ? opacity(user, tr.id, u, v) : 1.0f;
                    passed *= 1.0f - std::clamp(o, 0.0f, 1.0f);
                    if (passed <= 0.0f)
                        return 0.0f;
                }
            }
        } else {
            uint32_t a = n.first, b = n.first + 1;
            float ta = box(m_nodes[a], tmax), tb = box(m_nodes[b], tmax);
            if (tb < ta) {
                std::swap(ta, tb);
                std::swap(a, b);
            }
            if (ta != kInf) {
                if (tb != kInf && sp < 64)
                    stack[sp++] = {b, tb};
                at = a;
                continue;
            }
        }
        // Back to the nearest pending node that the hit so far does not hide.
        for (;;) {
            if (sp == 0)
                return Kind == 0 ? (found ? 1.0f : 0.0f) : passed;
            const Entry e = stack[--sp];
            if (Kind != 0 || e.t < tmax) {
                at = e.node;
                break;
            }
        }
    }
}

bool Bvh::intersect(Vec3 org, Vec3 dir, float tmin, float tmax, uint8_t mask, BvhHit& hit) const
{
    return traverse<0>(org, dir, tmin, tmax, mask, &hit, nullptr, nullptr) != 0.0f;
}

bool Bvh::occluded(Vec3 org, Vec3 dir, float tmin, float tmax, uint8_t mask) const
{
    return traverse<1>(org, dir, tmin, tmax, mask, nullptr, nullptr, nullptr) == 0.0f;
}

float Bvh::transmittance(Vec3 org, Vec3 dir, float tmin, float tmax, uint8_t mask, Opacity opacity,
                         const void* user) const
{
    return traverse<2>(org, dir, tmin, tmax, mask, nullptr, opacity, user);
}

} // namespace rikit
