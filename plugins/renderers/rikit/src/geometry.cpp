/*
 * Turns a polygon request into one camera-space triangle mesh and adds it to the scene. Parameters
 * are matched by name, type and element count, and their classes decide whether the mesh keeps the
 * caller's shared vertices or gets one vertex per corner. A counting pass then fixes where each
 * piece of faces writes, so threads fill the mesh side by side with the same result for any thread
 * count. Each face is cut in its own plane, and its corner numbers are mapped back to mesh
 * vertices.
 */
#include "geometry.h"

#include "threadcount.h"
#include "workerpool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace rikit {

namespace {

// A matched parameter and how its values are indexed. p is null when nothing matched; otherwise it
// points into the caller's list, which must outlive it.
struct Source
{
    const Param* p = nullptr;
    int perFace = 0; // 1: uniform, 2: facevarying, 3: constant; 0: per vertex
};

// There is no early exit, so the last of several matching parameters wins. Classes the switch does
// not name are read per vertex.
Source find(const std::vector<Param>& params, const char* name, ParamType type, int elements)
{
    Source s;
    for (const Param& p : params) {
        if (p.decl.name == name && p.decl.type == type && p.decl.elements() == elements) {
            s.p = &p;
            switch (p.decl.cls) {
            case ParamClass::Uniform: s.perFace = 1; break;
            case ParamClass::FaceVarying:
            case ParamClass::FaceVertex: s.perFace = 2; break;
            case ParamClass::Constant: s.perFace = 3; break;
            default: s.perFace = 0; break;
            }
        }
    }
    return s;
}

// Twice the signed area: positive when a, b, c turn counter-clockwise, zero when they lie in line.
// (0,0), (1,0), (0,1) gives 1.
float area2(const float* a, const float* b, const float* c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Runs fn(begin, end) over [0, n) in pieces of a fixed size, on the pool's threads when there is
// more than a piece: what each piece writes is its own, so the result does not depend on the
// number of threads.
template <class Fn>
void forPieces(size_t n, size_t piece, const Fn& fn)
{
    // Rounds up: 20000 items in pieces of 8192 make 3 pieces, the last with 3616.
    const size_t pieces = (n + piece - 1) / piece;
    if (pieces <= 1) {
        if (n > 0)
            fn(size_t(0), n);
        return;
    }
    // Each fetch_add hands out a piece number once. The counter and fn are used by reference, so
    // this relies on run returning only when the pieces are done.
    std::atomic<size_t> next{0};
    const int helpers = int(std::min<size_t>(size_t(threadCount()), pieces)) - 1;
    WorkerPool::instance().run(helpers, [&](int) {
        for (size_t k = next.fetch_add(1); k < pieces; k = next.fetch_add(1))
            fn(k * piece, std::min(n, (k + 1) * piece));
    });
}

} // namespace

void triangulate(const Vec3* p, int n, std::vector<uint32_t>& out, std::vector<int>& idx)
{
    if (n < 3)
        return;
    if (n == 3) {
        out.insert(out.end(), {0u, 1u, 2u});
        return;
    }
    // The polygon's normal by Newell's method picks the plane to work in.
    Vec3 nn{0, 0, 0};
    for (int i = 0; i < n; ++i) {
        const Vec3& a = p[i];
        const Vec3& b = p[(i + 1) % n];
        nn.x += (a.y - b.y) * (a.z + b.z);
        nn.y += (a.z - b.z) * (a.x + b.x);
        nn.z += (a.x - b.x) * (a.y + b.y);
    }
    // Dropping the axis with the largest normal component keeps the projection from collapsing to
    // a line. u and v follow in cyclic order and a negative sign mirrors v, so the outline comes
    // out counter-clockwise, which the sign tests below depend on.
    const float ax = std::fabs(nn.x), ay = std::fabs(nn.y), az = std::fabs(nn.z);
    int u = 0, v = 1;
    float sign = nn.z;
    if (ax >= ay && ax >= az) {
        u = 1;
        v = 2;
        sign = nn.x;
    } else if (ay >= az) {
        u = 2;
        v = 0;
        sign = nn.y;
    }
    std::vector<float> q(size_t(2 * n));
    for (int i = 0; i < n; ++i) {
        const float c[3] = {p[i].x, p[i].y, p[i].z};
        q[size_t(2 * i)] = c[u];
        q[size_t(2 * i + 1)] = sign >= 0 ? c[v] : -c[v];
    }
    // Convex polygons (every turn the same way) are fanned.
    bool convex = true;
    for (int i = 0; i < n && convex; ++i)
        convex = area2(&q[size_t(2 * i)], &q[size_t(2 * ((i + 1) % n))], &q[size_t(2 * ((i + 2) % n))]) >= 0;
    if (convex) {
        for (int k = 2; k < n; ++k)
            out.insert(out.end(), {0u, uint32_t(k - 1), uint32_t(k)});
        return;
    }
    idx.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        idx[size_t(i)] = i;
    int remaining = n;
    int guard = 0;
    int i = 0;
    // guard counts the corners tried in a row without finding an ear; after 2 * remaining failures
    // the loop gives up instead of running forever. i is not wrapped, so each use reduces it
    // modulo remaining.
    while (remaining > 3 && guard < 2 * remaining) {
        const int i0 = idx[size_t((i + remaining - 1) % remaining)];
        const int i1 = idx[size_t(i % remaining)];
        const int i2 = idx[size_t((i + 1) % remaining)];
        const float* a = &q[size_t(2 * i0)];
        const float* b = &q[size_t(2 * i1)];
        const float* c = &q[size_t(2 * i2)];
        // An ear needs a strict left turn and no other remaining corner inside it or on its edges.
        // Corners are told apart by number, so another corner at the same position as one of these
        // three blocks the ear.
        bool ear = area2(a, b, c) > 0;
        for (int k = 0; k < remaining && ear; ++k) {
            const int j = idx[size_t(k)];
            if (j == i0 || j == i1 || j == i2)
                continue;
            const float* t = &q[size_t(2 * j)];
            ear = !(area2(a, b, t) >= 0 && area2(b, c, t) >= 0 && area2(c, a, t) >= 0);
        }
        if (ear) {
            out.insert(out.end(), {uint32_t(i0), uint32_t(i1), uint32_t(i2)});
            idx.erase(idx.begin() + (i % remaining));
            --remaining;
            guard = 0;
        } else {
            ++i;
            ++guard;
        }
    }
    // An ordinary finish also comes through here with three corners left: a concave polygon of
    // five gives two ears above and its third triangle here.
    if (remaining >= 3) {
        // What is left is degenerate or self-crossing: fan it so nothing is lost.
        for (int k = 2; k < remaining; ++k)
            out.insert(out.end(), {uint32_t(idx[0]), uint32_t(idx[size_t(k - 1)]), uint32_t(idx[size_t(k)])});
    }
}

// The caller must pass indices below nvertices in verts, and enough values in each parameter for
// its class: npolys for uniform, one per corner for facevarying.
void addPolygons(Context& c, const char* request, int npolys, const int* nverts, const int* verts, int nvertices,
                 const std::vector<Param>& params)
{
    const Source P = find(params, "P", ParamType::Point, 1);
    // Positions have to be per vertex, because fill reads them by vertex number whatever the other
    // parameters do.
    if (!P.p || P.perFace != 0) {
        c.error(RIE_MISSINGDATA, RIE_ERROR, "%s without vertex positions \"P\": skipped", request);
        return;
    }
    const float* pos = P.p->floats();
    // Checked before anything is built, so one bad position drops the whole request and leaves the
    // scene as it was.
    for (int i = 0; i < 3 * nvertices; ++i) {
        if (!std::isfinite(pos[i])) {
            c.error(RIE_CONSISTENCY, RIE_ERROR, "%s with positions that are not finite: skipped", request);
            return;
        }
    }
    const Source N = find(params, "N", ParamType::Normal, 1);
    const Source Cs = find(params, "Cs", ParamType::Color, 1);
    const Source Os = find(params, "Os", ParamType::Color, 1);
    const Source st = find(params, "st", ParamType::Float, 2);
    const Source s1 = find(params, "s", ParamType::Float, 1);
    const Source t1 = find(params, "t", ParamType::Float, 1);

    long long corners = 0;
    for (int f = 0; f < npolys; ++f)
        corners += nverts[f];
    // Data per face or per corner needs a vertex per corner.
    const bool perCorner = (N.p && N.perFace) || (Cs.p && Cs.perFace) || (Os.p && Os.perFace) ||
                           (st.p && st.perFace) || (s1.p && s1.perFace) || (t1.p && t1.perFace);

    Mesh mesh;
    const Mat4& m = c.ctm();
    // Normals do not transform like points under uneven scaling, so they take their own matrix and
    // are normalized again in fill.
    const Mat4 nm = m.normalMatrix();
    using O = Attributes::Orientation;
    const O o = c.attr().orientation;
    const bool currentRH = m.det3() < 0; // camera space is left-handed
    // Outside follows the handedness of the current space and Inside is its opposite, so a
    // mirroring transform swaps both, while RH is taken as given. The renderer negates the
    // geometric normal when this is set.
    mesh.rightHanded = o == O::RH || (o == O::Outside && currentRH) || (o == O::Inside && !currentRH);
    mesh.state = c.attr().state;

    const size_t outVerts = perCorner ? size_t(corners) : size_t(nvertices);
    mesh.P.resize(outVerts);
    if (N.p)
        mesh.N.resize(outVerts);
    if (Cs.p)
        mesh.Cs.resize(outVerts);
    if (Os.p)
        mesh.Os.resize(outVerts);
    // The zeros remain for the missing coordinate when only one of s and t is given.
    if (st.p || s1.p || t1.p)
        mesh.st.assign(outVerts * 2, 0.0f);

    // Fills output vertex o from source vertex v of face f at corner k (the running corner index).
    auto fill = [&](size_t out, int v, int f, long long k) {
        // Counts whole values; the callers multiply by 3 or 2 to reach the floats. With shared
        // vertices each source found is per vertex, so the f and k passed then do not matter.
        auto pick = [&](const Source& s) -> long long {
            switch (s.perFace) {
            case 1: return f;
            case 2: return k;
            case 3: return 0;
            default: return v;
            }
        };
        mesh.P[out] = m.point({pos[3 * v], pos[3 * v + 1], pos[3 * v + 2]});
        if (N.p) {
            const float* n = N.p->floats() + 3 * pick(N);
            mesh.N[out] = normalize(nm.vector({n[0], n[1], n[2]}));
        }
        if (Cs.p) {
            const float* x = Cs.p->floats() + 3 * pick(Cs);
            mesh.Cs[out] = {x[0], x[1], x[2]};
        }
        if (Os.p) {
            const float* x = Os.p->floats() + 3 * pick(Os);
            mesh.Os[out] = {x[0], x[1], x[2]};
        }
        // "st" wins over separate "s" and "t" when both are given.
        if (st.p) {
            const float* x = st.p->floats() + 2 * pick(st);
            mesh.st[2 * out] = x[0];
            mesh.st[2 * out + 1] = x[1];
        } else {
            if (s1.p)
                mesh.st[2 * out] = s1.p->floats()[pick(s1)];
            if (t1.p)
                mesh.st[2 * out + 1] = t1.p->floats()[pick(t1)];
        }
    };

    // Large meshes are moved and cut on every thread, a piece of vertices or faces each. A face
    // of n corners gives n - 2 triangles: where each piece's corners and triangles start follows
    // from the counts before it.
    constexpr size_t kPieceFaces = 8192;
    // With 20000 quads there are 3 pieces, whose corners start at 0, 32768 and 65536 and whose
    // triangles start at 0, 16384 and 32768.
    const size_t pieces = (size_t(npolys) + kPieceFaces - 1) / kPieceFaces;
    std::vector<long long> pieceCorner(pieces + 1, 0);
    std::vector<size_t> pieceTri(pieces + 1, 0);
    for (size_t p = 0; p < pieces; ++p) {
        long long cornerCount = 0;
        size_t triCount = 0;
        for (size_t f = p * kPieceFaces, e = std::min(size_t(npolys), f + kPieceFaces); f < e; ++f) {
            cornerCount += nverts[f];
            triCount += size_t(std::max(0, nverts[f] - 2));
        }
        pieceCorner[p + 1] = pieceCorner[p] + cornerCount;
        pieceTri[p + 1] = pieceTri[p] + triCount;
    }
    // Has to finish before the faces are cut: a face reads the moved positions of vertices that
    // another piece may have filled.
    if (!perCorner)
        forPieces(size_t(nvertices), 16384, [&](size_t begin, size_t end) {
            for (size_t v = begin; v < end; ++v)
                fill(v, int(v), 0, 0);
        });
    mesh.tris.resize(pieceTri[pieces] * 3);
    forPieces(size_t(npolys), kPieceFaces, [&](size_t begin, size_t end) {
        std::vector<uint32_t> local;
        std::vector<int> scratch;
        std::vector<Vec3> ring;
        // Finding the starts this way needs kPieceFaces to be the piece size given to forPieces.
        long long k = pieceCorner[begin / kPieceFaces];
        uint32_t* out = mesh.tris.data() + 3 * pieceTri[begin / kPieceFaces];
        for (size_t f = begin; f < end; ++f) {
            const int n = nverts[f];
            ring.resize(size_t(n));
            for (int j = 0; j < n; ++j) {
                const int v = verts ? verts[k + j] : int(k + j);
                if (perCorner)
                    fill(size_t(k + j), v, int(f), k + j);
                ring[size_t(j)] = mesh.P[perCorner ? size_t(k + j) : size_t(v)];
            }
            local.clear();
            triangulate(ring.data(), n, local, scratch);
            // The face's place holds n - 2 triangles; should the cut ever give another number, the
            // list keeps its shape (a missing triangle is degenerate and never drawn).
            local.resize(3 * size_t(std::max(0, n - 2)), 0u);
            // The cut numbers corners within the face. With k = 8, local corner 2 is running
            // corner 10: vertex 10 itself when there is a vertex per corner, otherwise verts[10].
            for (const uint32_t l : local) {
                const long long corner = k + l;
                *out++ = perCorner ? uint32_t(corner) : uint32_t(verts ? verts[corner] : int(corner));
            }
            // Faces with fewer than three corners give no triangles but still use up their
            // corners.
            k += n;
        }
    });
    if (!mesh.tris.empty())
        c.scene->meshes.push_back(std::move(mesh));
}

} // namespace rikit
