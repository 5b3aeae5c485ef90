#include "bvh.h"

#include "workerpool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numeric>

namespace rikit {

namespace {

constexpr int kBins = 16;
constexpr uint32_t kMaxLeaf = 4;
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Box
{
    float lo[3] = {kInf, kInf, kInf};
    float hi[3] = {-kInf, -kInf, -kInf};

    void grow(const float* l, const float* h)
    {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], l[k]);
            hi[k] = std::max(hi[k], h[k]);
        }
    }
    void grow(const Box& b) { grow(b.lo, b.hi); }
    void grow(const float* p) { grow(p, p); }
    float area() const
    {
        const float dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
        return dx < 0 ? 0.0f : dx * dy + dy * dz + dz * dx;
    }
};

struct Ref
{
    float lo[3], hi[3], c[3];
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
    const std::vector<Ref>& refs;
    std::vector<uint32_t>& order;
    std::atomic<uint32_t>& used;
    void* nodes; // Bvh::Node, written through store()
    void (*store)(void* nodes, uint32_t at, const Box& b, uint32_t first, uint32_t count);

    // Splits a task into two, or makes it a leaf (false).
    bool split(const Task& t, Task& left, Task& right) const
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
        for (int k = 0; k < 3; ++k) {
            if (scale[k] == 0)
                continue;
            Box bb[kBins], cb[kBins];
            uint32_t cnt[kBins] = {};
            for (uint32_t i = t.begin; i < t.end; ++i) {
                const Ref& r = refs[order[i]];
                const int b = std::min(kBins - 1, int((r.c[k] - t.centroids.lo[k]) * scale[k]));
                ++cnt[b];
                bb[b].grow(r.lo, r.hi);
                cb[b].grow(r.c);
            }
            // Sweep: everything right of each plane, then left of it.
            Box right[kBins], rightC[kBins];
            uint32_t rightCount[kBins] = {};
            Box acc, accC;
            uint32_t c = 0;
            for (int b = kBins - 1; b > 0; --b) {
                acc.grow(bb[b]);
                accC.grow(cb[b]);
                c += cnt[b];
                right[b] = acc;
                rightC[b] = accC;
                rightCount[b] = c;
            }
            Box la, laC;
            uint32_t lcnt = 0;
            for (int b = 1; b < kBins; ++b) {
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
        const float splitCost = parentArea > 0 ? 1.0f + best / parentArea : kInf;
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
            std::nth_element(order.data() + t.begin, order.data() + mid, order.data() + t.end,
                             [&](uint32_t x, uint32_t y) { return refs[x].c[wide] < refs[y].c[wide]; });
            left.bounds = left.centroids = right.bounds = right.centroids = Box();
            for (uint32_t i = t.begin; i < t.end; ++i) {
                const Ref& r = refs[order[i]];
                Task& side = i < mid ? left : right;
                side.bounds.grow(r.lo, r.hi);
                side.centroids.grow(r.c);
            }
        } else {
            const float lo = t.centroids.lo[axis], s = scale[axis];
            auto* first = order.data() + t.begin;
            auto* last = order.data() + t.end;
            auto* m = std::partition(first, last, [&](uint32_t i) {
                return std::min(kBins - 1, int((refs[i].c[axis] - lo) * s)) < bin;
            });
            mid = uint32_t(m - order.data());
            left.bounds = bestL;
            left.centroids = bestLC;
            right.bounds = bestR;
            right.centroids = bestRC;
        }
        const uint32_t child = used.fetch_add(2, std::memory_order_relaxed);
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

    void subtree(const Task& root) const
    {
        std::vector<Task> stack{root};
        while (!stack.empty()) {
            const Task t = stack.back();
            stack.pop_back();
            Task l, r;
            if (split(t, l, r)) {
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

} // namespace

void Bvh::build(const float* corners, const uint32_t* ids, const uint8_t* masks, size_t count, int threads)
{
    m_nodes.clear();
    m_tris.clear();
    m_ids.clear();
    m_masks.clear();
    if (count == 0)
        return;
    std::vector<Ref> refs(count);
    Box bounds, centroids;
    for (size_t i = 0; i < count; ++i) {
        const float* p = corners + 9 * i;
        Ref& r = refs[i];
        for (int k = 0; k < 3; ++k) {
            r.lo[k] = std::min({p[k], p[3 + k], p[6 + k]});
            r.hi[k] = std::max({p[k], p[3 + k], p[6 + k]});
            r.c[k] = 0.5f * (r.lo[k] + r.hi[k]);
        }
        bounds.grow(r.lo, r.hi);
        centroids.grow(r.c);
    }
    std::vector<uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    m_nodes.resize(2 * count);
    std::atomic<uint32_t> used{1};
    Builder b{refs, order, used, m_nodes.data(),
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
        b.subtree(root);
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
            if (b.split(t, l, r)) {
                tasks.push_back(l);
                tasks.push_back(r);
            }
        }
        std::sort(tasks.begin(), tasks.end(),
                  [](const Task& x, const Task& y) { return x.end - x.begin > y.end - y.begin; });
        std::atomic<size_t> next{0};
        WorkerPool::instance().run(std::min(threads, int(tasks.size())) - 1, [&](int) {
            for (size_t i = next.fetch_add(1); i < tasks.size(); i = next.fetch_add(1))
                b.subtree(tasks[i]);
        });
    }
    m_nodes.resize(used.load());
    m_nodes.shrink_to_fit();
    m_tris.resize(count);
    m_ids.resize(count);
    m_masks.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t src = order[i];
        const float* p = corners + 9 * size_t(src);
        Tri& t = m_tris[i];
        for (int k = 0; k < 3; ++k) {
            t.v0[k] = p[k];
            t.e1[k] = p[3 + k] - p[k];
            t.e2[k] = p[6 + k] - p[k];
        }
        m_ids[i] = ids ? ids[src] : src;
        m_masks[i] = masks ? masks[src] : 0xff;
    }
}

template <int Kind>
float Bvh::traverse(Vec3 org, Vec3 dir, float tmin, float tmax, uint8_t mask, BvhHit* hit, Opacity opacity,
                    const void* user) const
{
    // Kind 0: the nearest hit (1 when found); 1: any hit (0 when blocked); 2: the light passed.
    constexpr float kMissed = Kind == 0 ? 0.0f : 1.0f;
    if (m_nodes.empty() || !(tmax > tmin))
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
                if (!(m_masks[i] & mask))
                    continue;
                const Tri& tr = m_tris[i];
                float t, u, v;
                if (!hitTri(tr.v0, tr.e1, tr.e2, org, dir, t, u, v) || !(t > tmin) || !(t < tmax))
                    continue;
                if constexpr (Kind == 0) {
                    tmax = t;
                    hit->t = t;
                    hit->id = m_ids[i];
                    hit->u = u;
                    hit->v = v;
                    found = true;
                } else if constexpr (Kind == 1) {
                    return 0.0f;
                } else {
                    const float o = opacity ? opacity(user, m_ids[i], u, v) : 1.0f;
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
