/*
 * Adds surface detail from maps, either by moving vertices or by tilting the shading normal.
 * Displacement first cuts the mesh on its unmoved surface until its edges are short on screen,
 * sharing each new vertex between the triangles of its edge, and then moves the vertices in one
 * pass. Bump mapping leaves positions alone and derives a normal from the map's slopes and the
 * surface tangents, which a second helper solves from a triangle's positions and texture
 * coordinates.
 */
#include "displacement.h"

#include "renderer.h"
#include "texture.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace rikit {

namespace {

// Enough for a full-frame surface cut to single pixels several times over.
constexpr size_t kTriangleBudget = size_t(24) << 20;
// Each level halves the cut edges, so 16 levels divide an edge by up to 65536. A triangle that
// reaches the limit is kept as it is and does not make the result false.
constexpr int kMaxLevels = 16;

float grey(const Texture& t, float s, float tt)
{
    float c[4];
    t.lookup(s, tt, 0, 0, c);
    return (c[0] + c[1] + c[2]) * (1.0f / 3.0f);
}

} // namespace

// Works in place and may add vertices, so sizes and indices taken from the mesh before the call
// are out of date after it. With no map, no strength, no texture coordinates or no triangles it
// leaves the mesh untouched and answers true.
bool displaceMesh(Mesh& m, const Displacement& d, const RasterProjection& r, float step)
{
    if (!d.map || d.strength == 0 || m.st.empty() || m.tris.empty())
        return true;
    // The normals to move along: the mesh's own, or the faces' around each vertex by area.
    std::vector<Vec3> normals = m.N;
    if (normals.empty()) {
        normals.assign(m.P.size(), Vec3{});
        for (size_t i = 0; i + 2 < m.tris.size(); i += 3) {
            const uint32_t a = m.tris[i], b = m.tris[i + 1], c = m.tris[i + 2];
            // Left unnormalized, the cross product is twice the face's area long, so larger faces
            // weigh more in the sum.
            Vec3 n = cross(m.P[b] - m.P[a], m.P[c] - m.P[a]);
            if (m.rightHanded)
                n = n * -1.0f;
            normals[a] = normals[a] + n;
            normals[b] = normals[b] + n;
            normals[c] = normals[c] + n;
        }
        for (Vec3& n : normals)
            n = normalize(n);
    }
    // Fails for a point at or behind the eye plane in perspective, or one whose position is not
    // finite; an edge with such an end is not cut.
    auto raster = [&](Vec3 p, float& x, float& y) {
        if (r.perspective) {
            if (p.z <= 1e-6f)
                return false;
            x = r.ax * p.x / p.z + r.bx;
            y = r.ay * p.y / p.z + r.by;
        } else {
            x = r.ax * p.x + r.bx;
            y = r.ay * p.y + r.by;
        }
        return std::isfinite(x) && std::isfinite(y);
    };
    float extent = 0;
    for (const Vec3& p : m.P)
        extent = std::max({extent, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    // The length below which an edge is left whole whatever it covers on screen, relative to the
    // mesh's largest coordinate: 100 gives 0.0001. Halving such edges further would run into float
    // precision.
    const float tiny = 1e-6f * std::max(extent, 1e-6f);
    // Whether an edge is cut depends on its two ends only: both triangles of an edge agree.
    auto longEdge = [&](uint32_t a, uint32_t b) {
        const Vec3 pa = m.P[a], pb = m.P[b];
        if (length(pb - pa) <= tiny)
            return false;
        float xa, ya, xb, yb;
        if (!raster(pa, xa, ya) || !raster(pb, xb, yb))
            return false;
        // The larger axis counts: an edge spanning 3 by 5 raster units is cut for a step of 4.
        return std::max(std::fabs(xb - xa), std::fabs(yb - ya)) > step;
    };
    std::unordered_map<uint64_t, uint32_t> mids;
    auto mid = [&](uint32_t a, uint32_t b) {
        // The smaller index goes into the high half, so edges (7, 3) and (3, 7) have one key and
        // both triangles get the same midpoint.
        const uint64_t key = (uint64_t(std::min(a, b)) << 32) | std::max(a, b);
        const auto it = mids.find(key);
        if (it != mids.end())
            return it->second;
        // The new index is the size before the push. Each per-vertex array in use must grow by one
        // entry here, or later indices would point at the wrong data.
        const uint32_t v = uint32_t(m.P.size());
        m.P.push_back((m.P[a] + m.P[b]) * 0.5f);
        normals.push_back(normalize(normals[a] + normals[b]));
        m.st.push_back(0.5f * (m.st[2 * a] + m.st[2 * b]));
        m.st.push_back(0.5f * (m.st[2 * a + 1] + m.st[2 * b + 1]));
        if (!m.Cs.empty())
            m.Cs.push_back((m.Cs[a] + m.Cs[b]) * 0.5f);
        if (!m.Os.empty())
            m.Os.push_back((m.Os[a] + m.Os[b]) * 0.5f);
        mids.emplace(key, v);
        return v;
    };
    struct Piece
    {
        uint32_t v[3];
        int level;
    };
    std::vector<Piece> stack;
    std::vector<uint32_t> out;
    out.reserve(m.tris.size());
    bool complete = true;
    for (size_t i = 0; i + 2 < m.tris.size(); i += 3) {
        stack.push_back({{m.tris[i], m.tris[i + 1], m.tris[i + 2]}, 0});
        while (!stack.empty()) {
            const Piece p = stack.back();
            stack.pop_back();
            bool cut[3] = {false, false, false};
            if (p.level < kMaxLevels) {
                // Finished and waiting triangles both count. Once the budget is reached the
                // remaining pieces are still output, just uncut, so no part of the surface is
                // lost.
                if (out.size() / 3 + stack.size() < kTriangleBudget) {
                    for (int e = 0; e < 3; ++e)
                        cut[e] = longEdge(p.v[e], p.v[(e + 1) % 3]);
                } else {
                    complete = false;
                }
            }
            const int n = cut[0] + cut[1] + cut[2];
            const int next = p.level + 1;
            if (n == 0) {
                out.insert(out.end(), {p.v[0], p.v[1], p.v[2]});
            } else if (n == 3) {
                const uint32_t a = p.v[0], b = p.v[1], c = p.v[2];
                const uint32_t ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
                // Three corner triangles and the middle one, all wound like the parent so that the
                // faces keep their side.
                stack.push_back({{a, ab, ca}, next});
                stack.push_back({{ab, b, bc}, next});
                stack.push_back({{ca, bc, c}, next});
                stack.push_back({{ab, bc, ca}, next});
            } else if (n == 1) {
                // Turns the triangle so that its cut edge is a to b; a rotation keeps the winding.
                const int e = cut[0] ? 0 : cut[1] ? 1 : 2;
                const uint32_t a = p.v[e], b = p.v[(e + 1) % 3], c = p.v[(e + 2) % 3];
                const uint32_t ab = mid(a, b);
                stack.push_back({{a, ab, c}, next});
                stack.push_back({{ab, b, c}, next});
            } else {
                // Two cut edges meet at the corner between them: e and e + 1.
                const int e = !cut[2] ? 0 : !cut[0] ? 1 : 2;
                // The uncut edge is now c to a. The corner at b is taken off, and the remaining
                // four-sided piece is split from a to the midpoint of b and c.
                const uint32_t a = p.v[e], b = p.v[(e + 1) % 3], c = p.v[(e + 2) % 3];
                const uint32_t ab = mid(a, b), bc = mid(b, c);
                stack.push_back({{ab, b, bc}, next});
                stack.push_back({{a, ab, bc}, next});
                stack.push_back({{a, bc, c}, next});
            }
        }
    }
    m.tris.swap(out);
    // Map values 0 to 1 span min to max before the strength applies: min -1, max 1, value 0.75 and
    // strength 2 move a vertex by 2 * (-1 + 1.5) = 1.
    const float range = d.max - d.min;
    for (size_t v = 0; v < m.P.size(); ++v) {
        const float value = grey(*d.map, m.st[2 * v], m.st[2 * v + 1]);
        m.P[v] = m.P[v] + normals[v] * (d.strength * (d.min + value * range));
    }
    // The shading normals of the moved surface: its own faces'.
    m.N.clear();
    return complete;
}

// Solves e1 = s1 Ps + t1 Pt and e2 = s2 Ps + t2 Pt for the two tangents. With st steps of (1, 0)
// and (0, 1) the determinant is 1 and the tangents are the two edges themselves.
void surfaceTangents(const Mesh& m, uint32_t a, uint32_t b, uint32_t c, Vec3& dPds, Vec3& dPdt)
{
    dPds = dPdt = Vec3{};
    if (m.st.empty())
        return;
    const float s1 = m.st[2 * b] - m.st[2 * a], t1 = m.st[2 * b + 1] - m.st[2 * a + 1];
    const float s2 = m.st[2 * c] - m.st[2 * a], t2 = m.st[2 * c + 1] - m.st[2 * a + 1];
    const float det = s1 * t2 - s2 * t1;
    // Written as a negated test so that a determinant that is not a number also leaves the
    // tangents zero.
    if (!(std::fabs(det) > 1e-12f))
        return;
    const Vec3 e1 = m.P[b] - m.P[a], e2 = m.P[c] - m.P[a];
    const float inv = 1.0f / det;
    dPds = (e1 * t2 - e2 * t1) * inv;
    dPdt = (e2 * s1 - e1 * s2) * inv;
}

Vec3 bumpedNormal(const Displacement& d, const ShadePoint& p)
{
    if (!d.bumpMap || d.bumpStrength == 0)
        return p.N;
    const Vec3 ps = p.dPds, pt = p.dPdt;
    const Vec3 base = cross(ps, pt);
    // Zero or parallel tangents give no plane to tilt, so the normal stays as it was.
    if (dot(base, base) <= 0)
        return p.N;
    // The height's slope along s and t over a texel of the map's finest level.
    const TextureHeader& h = d.bumpMap->header();
    const float es = 1.0f / float(h.width), et = 1.0f / float(h.height);
    // Only the range matters for a slope, since a constant offset cancels in the differences
    // below. These span two texels: for a width of 512, from s - 1/512 to s + 1/512, divided by
    // 2/512.
    const float k = d.bumpStrength * (d.bumpMax - d.bumpMin);
    const float hs = k * (grey(*d.bumpMap, p.s + es, p.t) - grey(*d.bumpMap, p.s - es, p.t)) / (2 * es);
    const float ht = k * (grey(*d.bumpMap, p.s, p.t + et) - grey(*d.bumpMap, p.s, p.t - et)) / (2 * et);
    // (Ps + hs N) x (Pt + ht N), turned to N's side.
    Vec3 n = base + cross(ps, p.N) * ht + cross(p.N, pt) * hs;
    // The tangents' cross product may point against N, depending on how st runs over the surface,
    // and the tilted normal then has to be turned with it.
    if (dot(base, p.N) < 0)
        n = n * -1.0f;
    return normalize(n);
}

} // namespace rikit
