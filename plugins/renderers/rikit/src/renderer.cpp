#include "renderer.h"

#include "display.h"
#include "displacement.h"
#include "raytracer.h"
#include "shadowmap.h"
#include "texture.h"
#include "texturecache.h"
#include "threadcount.h"
#include "uninitializedallocator.h"
#include "workerpool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <type_traits>

namespace rikit {

namespace {

constexpr uint32_t kNone = 0xffffffffu;
constexpr int kTile = 16; // sample positions repeat every 16 pixels

inline float unitFloat(uint32_t h)
{
    return float(h >> 8) * (1.0f / 16777216.0f);
}

inline float smoothstep(float a, float b, float x)
{
    if (a == b)
        return x < a ? 0.0f : 1.0f;
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A triangle in raster space with what sampling and shading need of it.
struct RasterTri
{
    float x[3], y[3];
    float key[3];   // 1/z in perspective, -z orthographic: larger is nearer
    float dof[3];   // 1/focaldistance - 1/z: the lens shift per unit of lens offset (before scaling)
    float ea[3], eb[3], ec[3]; // edge functions: edge i is opposite vertex i
    float invArea;
    float minx, miny, maxx, maxy;
    uint32_t mesh;
    uint32_t v[3];
    bool transparent;
};

static_assert(std::is_trivially_copyable_v<RasterTri>, "the triangle list closes up with memmove");

struct Camera
{
    bool perspective;
    float ax, bx, ay, by; // raster = a * (x / z or x) + b
    float nearKey, farKey; // key bounds: nearKey is the largest key kept
    // Depth of field.
    bool dof;
    float lensRadius;
    float invFocal;
};

struct Frame
{
    Scene* scene;
    Context* ctx;
    Camera cam;
    int W, H;
    int cx0, cx1, cy0, cy1; // crop, end exclusive
    int nsx, nsy, ns;
    int mx, my;             // filter margin in pixels
    std::vector<float> jitter; // kTile*kTile*ns*2
    std::vector<float> lens;   // kTile*kTile*ns*2, on the unit disc
    // Each pixel's samples take the lens strata one each: the sample of each stratum per tile
    // pixel. The lens cells split each stratum into g x g cells by the samples' place in it.
    std::vector<uint16_t> strataSample; // kTile*kTile*ns
    struct LensCells
    {
        int g = 1;
        std::vector<float> bounds;  // per cell: min x, max x, min y, max y of its lens positions
        std::vector<uint16_t> rows; // per cell and tile row: the tile columns with a sample in it
    };
    LensCells lensCells[3]; // g = 1, 2, 4
    std::vector<float> weights; // per tile pixel, per neighbour offset, per sample
    std::vector<float> norm;    // per tile pixel
    // The set-up triangles lie in runs of the list, in order; what lies between runs was never
    // set up (culled or clipped away) and is not read.
    std::vector<RasterTri, UninitializedAllocator<RasterTri>> tris;
    struct Run
    {
        uint32_t begin, end;
    };
    std::vector<Run> runs;
    // Per triangle of the list, the buckets its samples may reach (none when bx0 > bx1): found
    // where the triangle is set up, so that binning reads these and not the whole triangles.
    struct BucketRange
    {
        int32_t bx0, bx1, by0, by1;
    };
    std::vector<BucketRange, UninitializedAllocator<BucketRange>> ranges;
    std::vector<uint32_t> binStart, binTris;
    int bucketW, bucketH, nbx, nby;
    std::vector<int> order;
    std::vector<Display*> displays;
    std::atomic<bool> stop{false};
    int (*stopper)() = nullptr;
    bool deep = false; // a display takes deep data: the frame is a shadow map
    std::unique_ptr<RayTracer> tracer; // when the frame casts rays
};

void setupCamera(const FrameOptions& o, int W, int H, Camera& cam)
{
    float sw[4];
    if (o.screenGiven) {
        std::memcpy(sw, o.screen, sizeof(sw));
    } else {
        const float fa = o.frameAspect > 0 ? o.frameAspect : float(W) * o.pixelAspect / float(H);
        if (fa >= 1) {
            sw[0] = -fa, sw[1] = fa, sw[2] = -1, sw[3] = 1;
        } else {
            sw[0] = -1, sw[1] = 1, sw[2] = -1 / fa, sw[3] = 1 / fa;
        }
    }
    cam.perspective = o.perspective;
    const double t = o.perspective ? std::tan(o.fov * 3.14159265358979323846 / 360.0) : 1.0;
    cam.ax = float(W / ((sw[1] - sw[0]) * t));
    cam.bx = float(-sw[0] * W / (sw[1] - sw[0]));
    cam.ay = float(-H / ((sw[3] - sw[2]) * t));
    cam.by = float(sw[3] * H / (sw[3] - sw[2]));
    if (o.perspective) {
        cam.nearKey = 1.0f / o.nearClip;
        cam.farKey = o.farClip >= RI_INFINITY ? 0.0f : 1.0f / o.farClip;
    } else {
        cam.nearKey = -o.nearClip;
        cam.farKey = o.farClip >= RI_INFINITY ? -std::numeric_limits<float>::infinity() : -o.farClip;
    }
    cam.dof = o.perspective && o.fstop < RI_INFINITY && o.focalLength > 0 && o.focalDistance > 0;
    cam.lensRadius = cam.dof ? 0.5f * o.focalLength / o.fstop : 0.0f;
    cam.invFocal = cam.dof ? 1.0f / o.focalDistance : 0.0f;
}

// Sample positions and lens positions per tile pixel: stratified, jittered by a hash of the
// pixel's place in the tile and the sample.
void setupSamples(Frame& f, const FrameOptions& o)
{
    f.nsx = std::max(1, int(std::lround(o.samples[0])));
    f.nsy = std::max(1, int(std::lround(o.samples[1])));
    f.ns = f.nsx * f.nsy;
    f.jitter.resize(size_t(kTile * kTile * f.ns * 2));
    f.lens.resize(f.jitter.size());
    f.strataSample.assign(size_t(kTile * kTile * f.ns), 0);
    for (int level = 0; level < 3; ++level) {
        Frame::LensCells& lc = f.lensCells[level];
        lc.g = 1 << level;
        const size_t cells = size_t(f.ns) * size_t(lc.g * lc.g);
        lc.bounds.assign(cells * 4, 0.0f);
        for (size_t c = 0; c < cells; ++c) {
            lc.bounds[c * 4 + 0] = lc.bounds[c * 4 + 2] = std::numeric_limits<float>::max();
            lc.bounds[c * 4 + 1] = lc.bounds[c * 4 + 3] = -std::numeric_limits<float>::max();
        }
        lc.rows.assign(cells * kTile, 0);
    }
    for (int ty = 0; ty < kTile; ++ty)
        for (int tx = 0; tx < kTile; ++tx) {
            const uint32_t pix = uint32_t(ty * kTile + tx);
            // The lens takes the strata of the same grid in an order of the pixel's own, so that
            // screen and lens positions do not go together.
            std::vector<int> perm(size_t(f.ns));
            for (int k = 0; k < f.ns; ++k)
                perm[size_t(k)] = k;
            for (int k = f.ns - 1; k > 0; --k) {
                const int r = int(hash32(pix * 7919u + uint32_t(k) * 31u + 17u) % uint32_t(k + 1));
                std::swap(perm[size_t(k)], perm[size_t(r)]);
            }
            for (int j = 0; j < f.nsy; ++j)
                for (int i = 0; i < f.nsx; ++i) {
                    const int s = j * f.nsx + i;
                    const uint32_t h = hash32(pix * 1048576u + uint32_t(s) * 2u + 1u);
                    const float jx = (float(i) + unitFloat(h)) / float(f.nsx);
                    const float jy = (float(j) + unitFloat(hash32(h ^ 0x9e3779b9u))) / float(f.nsy);
                    float* js = &f.jitter[size_t((pix * uint32_t(f.ns) + uint32_t(s)) * 2)];
                    js[0] = jx;
                    js[1] = jy;
                    const int ls = perm[size_t(s)];
                    const int li = ls % f.nsx, lj = ls / f.nsx;
                    const uint32_t hl = hash32(h + 0x85ebca6bu);
                    const float cu = unitFloat(hl), cv = unitFloat(hash32(hl)); // the place in the stratum
                    const float u = 2.0f * (float(li) + cu) / float(f.nsx) - 1.0f;
                    const float v = 2.0f * (float(lj) + cv) / float(f.nsy) - 1.0f;
                    float* ls2 = &f.lens[size_t((pix * uint32_t(f.ns) + uint32_t(s)) * 2)];
                    squareToDisc(u, v, ls2[0], ls2[1]);
                    f.strataSample[size_t(pix) * size_t(f.ns) + size_t(ls)] = uint16_t(s);
                    for (Frame::LensCells& lc : f.lensCells) {
                        const int gx = std::min(lc.g - 1, int(cu * float(lc.g)));
                        const int gy = std::min(lc.g - 1, int(cv * float(lc.g)));
                        const size_t c = size_t(ls) * size_t(lc.g * lc.g) + size_t(gy * lc.g + gx);
                        float* b = &lc.bounds[c * 4];
                        b[0] = std::min(b[0], ls2[0]);
                        b[1] = std::max(b[1], ls2[0]);
                        b[2] = std::min(b[2], ls2[1]);
                        b[3] = std::max(b[3], ls2[1]);
                        lc.rows[c * kTile + size_t(ty)] |= uint16_t(1u << tx);
                    }
                }
        }
}

void setupFilter(Frame& f, const FrameOptions& o)
{
    const float hw = o.filterWidth[0] * 0.5f, hh = o.filterWidth[1] * 0.5f;
    f.mx = std::max(0, int(std::ceil(hw - 0.5f)));
    f.my = std::max(0, int(std::ceil(hh - 0.5f)));
    const int ow = 2 * f.mx + 1, oh = 2 * f.my + 1;
    f.weights.assign(size_t(kTile * kTile * ow * oh * f.ns), 0.0f);
    f.norm.assign(size_t(kTile * kTile), 1.0f);
    for (int ty = 0; ty < kTile; ++ty)
        for (int tx = 0; tx < kTile; ++tx) {
            double sum = 0;
            for (int oy = -f.my; oy <= f.my; ++oy)
                for (int ox = -f.mx; ox <= f.mx; ++ox) {
                    const int nx = (tx + ox + kTile * 4) % kTile, ny = (ty + oy + kTile * 4) % kTile;
                    const float* js = &f.jitter[size_t((ny * kTile + nx) * f.ns * 2)];
                    float* w = &f.weights[size_t((((ty * kTile + tx) * oh + (oy + f.my)) * ow + (ox + f.mx)) * f.ns)];
                    for (int s = 0; s < f.ns; ++s) {
                        const float dx = float(ox) + js[2 * s] - 0.5f;
                        const float dy = float(oy) + js[2 * s + 1] - 0.5f;
                        if (std::fabs(dx) > hw || std::fabs(dy) > hh)
                            continue;
                        w[s] = o.filter(dx, dy, o.filterWidth[0], o.filterWidth[1]);
                        sum += w[s];
                    }
                }
            f.norm[size_t(ty * kTile + tx)] = sum != 0 ? float(1.0 / sum) : 1.0f;
        }
}

// Clips a triangle against the near plane z = zn in camera space, adding the new vertices to
// the mesh; the pieces come back as vertex triples.
int clipNear(Mesh& m, const uint32_t in[3], float zn, uint32_t out[2][3])
{
    uint32_t poly[4];
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const uint32_t a = in[i], b = in[(i + 1) % 3];
        const float za = m.P[a].z, zb = m.P[b].z;
        if (za >= zn)
            poly[n++] = a;
        if ((za >= zn) != (zb >= zn)) {
            // Interpolate from the lower index so that a shared edge gives the same vertex.
            const uint32_t lo = std::min(a, b), hi = std::max(a, b);
            const float t = (zn - m.P[lo].z) / (m.P[hi].z - m.P[lo].z);
            const uint32_t v = uint32_t(m.P.size());
            m.P.push_back(m.P[lo] + (m.P[hi] - m.P[lo]) * t);
            m.P.back().z = zn;
            if (!m.N.empty())
                m.N.push_back(normalize(m.N[lo] + (m.N[hi] - m.N[lo]) * t));
            if (!m.Cs.empty())
                m.Cs.push_back(m.Cs[lo] + (m.Cs[hi] - m.Cs[lo]) * t);
            if (!m.Os.empty())
                m.Os.push_back(m.Os[lo] + (m.Os[hi] - m.Os[lo]) * t);
            if (!m.st.empty()) {
                const float s = m.st[2 * lo] + (m.st[2 * hi] - m.st[2 * lo]) * t;
                const float tt = m.st[2 * lo + 1] + (m.st[2 * hi + 1] - m.st[2 * lo + 1]) * t;
                m.st.push_back(s);
                m.st.push_back(tt);
            }
            if (n < 4)
                poly[n++] = v;
        }
    }
    if (n < 3)
        return 0;
    out[0][0] = poly[0], out[0][1] = poly[1], out[0][2] = poly[2];
    if (n == 3)
        return 1;
    out[1][0] = poly[0], out[1][1] = poly[2], out[1][2] = poly[3];
    return 2;
}

bool setupTriangle(const Frame& f, const Mesh& m, uint32_t meshIndex, const uint32_t v[3], RasterTri& t)
{
    const Camera& cam = f.cam;
    const Vec3& p0 = m.P[v[0]];
    const Vec3& p1 = m.P[v[1]];
    const Vec3& p2 = m.P[v[2]];
    if (m.state->sides == 1) {
        Vec3 n = cross(p1 - p0, p2 - p0);
        if (m.rightHanded)
            n = n * -1.0f;
        const float facing = cam.perspective ? dot(n, p0) : n.z;
        if (facing >= 0)
            return false;
    }
    const Vec3* p[3] = {&p0, &p1, &p2};
    for (int i = 0; i < 3; ++i) {
        if (cam.perspective) {
            const float iz = 1.0f / p[i]->z;
            t.x[i] = cam.ax * (p[i]->x * iz) + cam.bx;
            t.y[i] = cam.ay * (p[i]->y * iz) + cam.by;
            t.key[i] = iz;
            t.dof[i] = cam.invFocal - iz;
        } else {
            t.x[i] = cam.ax * p[i]->x + cam.bx;
            t.y[i] = cam.ay * p[i]->y + cam.by;
            t.key[i] = -p[i]->z;
            t.dof[i] = 0;
        }
        if (!std::isfinite(t.x[i]) || !std::isfinite(t.y[i]) || std::fabs(t.x[i]) > 1e15f ||
            std::fabs(t.y[i]) > 1e15f)
            return false;
        t.v[i] = v[i];
    }
    // Edge i runs between the other two vertices, so its function is vertex i's barycentric.
    double area = 0;
    for (int i = 0; i < 3; ++i) {
        const int a = (i + 1) % 3, b = (i + 2) % 3;
        t.ea[i] = t.y[a] - t.y[b];
        t.eb[i] = t.x[b] - t.x[a];
        t.ec[i] = t.x[a] * t.y[b] - t.y[a] * t.x[b];
    }
    area = double(t.ea[0]) * t.x[0] + double(t.eb[0]) * t.y[0] + double(t.ec[0]);
    if (!(std::fabs(area) > 1e-12) || !std::isfinite(area))
        return false;
    if (area < 0) {
        for (int i = 0; i < 3; ++i) {
            t.ea[i] = -t.ea[i];
            t.eb[i] = -t.eb[i];
            t.ec[i] = -t.ec[i];
        }
        area = -area;
    }
    t.invArea = float(1.0 / area);
    float grow = 0;
    if (cam.dof) {
        const float k = cam.lensRadius * std::max(std::fabs(cam.ax), std::fabs(cam.ay));
        for (int i = 0; i < 3; ++i)
            grow = std::max(grow, std::fabs(t.dof[i]) * k);
    }
    t.minx = std::min({t.x[0], t.x[1], t.x[2]}) - grow;
    t.maxx = std::max({t.x[0], t.x[1], t.x[2]}) + grow;
    t.miny = std::min({t.y[0], t.y[1], t.y[2]}) - grow;
    t.maxy = std::max({t.y[0], t.y[1], t.y[2]}) + grow;
    t.mesh = meshIndex;
    const ShadingState& s = *m.state;
    bool transparent = s.opacity.x < 1 || s.opacity.y < 1 || s.opacity.z < 1;
    if (!m.Os.empty())
        for (int i = 0; i < 3 && !transparent; ++i)
            transparent = m.Os[v[i]].x < 1 || m.Os[v[i]].y < 1 || m.Os[v[i]].z < 1;
    // An opacity map can open holes anywhere: such surfaces composite like transparent ones.
    t.transparent = transparent || s.surface.maps[OpacityValueMap] != nullptr;
    return true;
}

// Displaced meshes cut and moved before anything is binned, so that what moves out of a
// primitive's place is binned where it lands. Rays that are not to see the move keep the mesh
// as it was. In a shadow map, "Os" counts the opacity alone, without the opacity map.
void displaceMeshes(Frame& f)
{
    Scene& sc = *f.scene;
    const RasterProjection r{f.cam.perspective, f.cam.ax, f.cam.bx, f.cam.ay, f.cam.by};
    const bool rays = !f.deep && RayTracer::wanted(sc);
    const size_t n = sc.meshes.size();
    for (size_t i = 0; i < n; ++i) {
        Mesh& m = sc.meshes[i];
        if (f.deep && m.state->transmission == Transmission::Opacity && m.state->surface.maps[OpacityValueMap]) {
            auto s = std::make_shared<ShadingState>(*m.state);
            s->surface.maps[OpacityValueMap].reset();
            m.state = s;
        }
        const Displacement* d = m.state->displacement.get();
        if (!d || !d->map || d->strength == 0)
            continue;
        if (rays && m.state->trace && !m.state->traceDisplacements) {
            Mesh kept = m;
            kept.traceOnly = true;
            sc.meshes[i].cameraOnly = true;
            sc.meshes.push_back(std::move(kept));
        }
        Mesh& moved = sc.meshes[i];
        const float step = std::max(0.25f, std::sqrt(std::max(moved.state->shadingRate, 0.0f)));
        if (!displaceMesh(moved, *d, r, step) && f.ctx->fallbacksThisFrame.insert("displacement budget").second)
            f.ctx->error(RIE_LIMIT, RIE_WARNING, "a displaced surface is cut more coarsely than its shading rate asks");
    }
}

// The buckets whose samples a triangle may reach: the filter margin reaches out of each bucket.
Frame::BucketRange bucketRange(const Frame& f, const RasterTri& t)
{
    const float lx = float(f.cx0 - f.mx), hx = float(f.cx1 + f.mx);
    const float ly = float(f.cy0 - f.my), hy = float(f.cy1 + f.my);
    if (t.maxx < lx || t.minx >= hx || t.maxy < ly || t.miny >= hy)
        return {1, 0, 1, 0};
    const float x0 = std::max(t.minx, lx) - float(f.cx0), x1 = std::min(t.maxx, hx) - float(f.cx0);
    const float y0 = std::max(t.miny, ly) - float(f.cy0), y1 = std::min(t.maxy, hy) - float(f.cy0);
    return {std::clamp(int(std::floor((x0 - float(f.mx)) / float(f.bucketW))), 0, f.nbx - 1),
            std::clamp(int(std::floor((x1 + float(f.mx)) / float(f.bucketW))), 0, f.nbx - 1),
            std::clamp(int(std::floor((y0 - float(f.my)) / float(f.bucketH))), 0, f.nby - 1),
            std::clamp(int(std::floor((y1 + float(f.my)) / float(f.bucketH))), 0, f.nby - 1)};
}

void buildTriangles(Frame& f)
{
    // The triangles in front of the near plane are set up on every thread, in slices of a fixed
    // size so that their order (and so the picture) does not depend on the thread count; each
    // slice fills its own part of the list, and the parts stay where they are, gaps and all, so
    // that no thread waits for the list to close up. Those that cross the plane follow in their
    // order: clipping adds vertices to their mesh.
    Scene& sc = *f.scene;
    const float zn = f.cam.perspective ? std::max(sc.options.nearClip, 1e-6f) : -std::numeric_limits<float>::max();
    constexpr uint32_t kSliceTris = 4096;
    struct Slice
    {
        uint32_t mesh, begin, end;
        size_t at;    // where its part of the list starts
        size_t count; // the triangles it set up
        std::vector<uint32_t> crossing;
    };
    std::vector<Slice> slices;
    size_t total = 0;
    for (uint32_t mi = 0; mi < sc.meshes.size(); ++mi) {
        // What the light does not see stays out of a shadow map; a mesh kept for rays is not drawn.
        if ((f.deep && sc.meshes[mi].state->transmission == Transmission::Transparent) || sc.meshes[mi].traceOnly)
            continue;
        const uint32_t nt = uint32_t(sc.meshes[mi].tris.size() / 3);
        for (uint32_t b = 0; b < nt; b += kSliceTris) {
            const uint32_t e = std::min(nt, b + kSliceTris);
            slices.push_back({mi, b, e, total, 0, {}});
            total += e - b;
        }
    }
    f.tris.resize(total);
    f.ranges.resize(total);
    std::atomic<size_t> next{0};
    const int helpers = std::min(threadCount(), int(slices.size())) - 1;
    WorkerPool::instance().run(helpers, [&](int) {
        for (size_t j = next.fetch_add(1); j < slices.size(); j = next.fetch_add(1)) {
            Slice& sl = slices[j];
            const Mesh& m = sc.meshes[sl.mesh];
            RasterTri* out = f.tris.data() + sl.at;
            Frame::BucketRange* reach = f.ranges.data() + sl.at;
            for (uint32_t i = sl.begin; i < sl.end; ++i) {
                const uint32_t v[3] = {m.tris[3 * i], m.tris[3 * i + 1], m.tris[3 * i + 2]};
                if (f.cam.perspective) {
                    const int behind = (m.P[v[0]].z < zn) + (m.P[v[1]].z < zn) + (m.P[v[2]].z < zn);
                    if (behind == 3)
                        continue;
                    if (behind > 0) {
                        sl.crossing.push_back(i);
                        continue;
                    }
                }
                if (setupTriangle(f, m, sl.mesh, v, out[sl.count])) {
                    reach[sl.count] = bucketRange(f, out[sl.count]);
                    ++sl.count;
                }
            }
        }
    });
    f.runs.clear();
    for (const Slice& sl : slices)
        if (sl.count > 0)
            f.runs.push_back({uint32_t(sl.at), uint32_t(sl.at + sl.count)});
    const size_t clippedFrom = f.tris.size();
    for (const Slice& sl : slices) {
        Mesh& m = sc.meshes[sl.mesh];
        for (const uint32_t i : sl.crossing) {
            const uint32_t v[3] = {m.tris[3 * i], m.tris[3 * i + 1], m.tris[3 * i + 2]};
            uint32_t pieces[2][3];
            const int np = clipNear(m, v, zn, pieces);
            RasterTri t;
            for (int k = 0; k < np; ++k)
                if (setupTriangle(f, m, sl.mesh, pieces[k], t)) {
                    f.tris.push_back(t);
                    f.ranges.push_back(bucketRange(f, t));
                }
        }
    }
    if (f.tris.size() > clippedFrom)
        f.runs.push_back({uint32_t(clippedFrom), uint32_t(f.tris.size())});
}

void binTriangles(Frame& f)
{
    // The threads bin shares of the runs, counting first: the counts of the shares in order give
    // every share its place in each bucket's list, so the lists hold their triangles in list
    // order (as one thread would put them) whatever the number of threads. There are more shares
    // than threads, taken in turn, so that a thread held up elsewhere holds up little.
    const int nb = f.nbx * f.nby;
    // Shares of about equal triangle counts, cut at run boundaries or inside runs.
    size_t total = 0;
    for (const Frame::Run& r : f.runs)
        total += r.end - r.begin;
    constexpr size_t kShareTris = 16384;
    const int threads = threadCount();
    const int shares = int(std::clamp<size_t>(total / kShareTris, 1, size_t(4 * threads)));
    struct Share
    {
        std::vector<Frame::Run> runs;
        std::vector<uint32_t> at; // per bucket: the count, then where the share's next entry goes
    };
    std::vector<Share> share(static_cast<size_t>(shares));
    {
        size_t done = 0;
        size_t ri = 0, offset = 0;
        for (int k = 0; k < shares; ++k) {
            const size_t want = total * size_t(k + 1) / size_t(shares) - done;
            size_t got = 0;
            while (got < want && ri < f.runs.size()) {
                const Frame::Run& r = f.runs[ri];
                const size_t take = std::min(want - got, size_t(r.end - r.begin) - offset);
                share[size_t(k)].runs.push_back({uint32_t(r.begin + offset), uint32_t(r.begin + offset + take)});
                got += take;
                offset += take;
                if (offset == size_t(r.end - r.begin)) {
                    ++ri;
                    offset = 0;
                }
            }
            done += got;
        }
    }
    auto eachBucket = [&](const Share& sh, auto&& fn) {
        for (const Frame::Run& r : sh.runs)
            for (uint32_t ti = r.begin; ti < r.end; ++ti) {
                const Frame::BucketRange& b = f.ranges[ti];
                for (int by = b.by0; by <= b.by1; ++by)
                    for (int bx = b.bx0; bx <= b.bx1; ++bx)
                        fn(size_t(by * f.nbx + bx), ti);
            }
    };
    // Runs fn on every share, the shares taken in turn by the threads.
    auto eachShare = [&](auto&& fn) {
        std::atomic<int> next{0};
        WorkerPool::instance().run(std::min(threads, shares) - 1, [&](int) {
            for (int k = next.fetch_add(1); k < shares; k = next.fetch_add(1))
                fn(share[size_t(k)]);
        });
    };
    eachShare([&](Share& sh) {
        sh.at.assign(size_t(nb), 0);
        eachBucket(sh, [&](size_t b, uint32_t) { ++sh.at[b]; });
    });
    f.binStart.assign(size_t(nb) + 1, 0);
    uint32_t running = 0;
    for (int b = 0; b < nb; ++b) {
        f.binStart[size_t(b)] = running;
        for (Share& sh : share) {
            const uint32_t n = sh.at[size_t(b)];
            sh.at[size_t(b)] = running;
            running += n;
        }
    }
    f.binStart[size_t(nb)] = running;
    f.binTris.resize(running);
    eachShare([&](Share& sh) { eachBucket(sh, [&](size_t b, uint32_t ti) { f.binTris[sh.at[b]++] = ti; }); });
}

void bucketOrder(Frame& f, const std::string& name)
{
    const int nbx = f.nbx, nby = f.nby;
    std::vector<int>& o = f.order;
    o.clear();
    if (name == "vertical") {
        for (int x = 0; x < nbx; ++x)
            for (int y = 0; y < nby; ++y)
                o.push_back(y * nbx + x);
    } else if (name == "zigzag") {
        for (int y = 0; y < nby; ++y)
            for (int i = 0; i < nbx; ++i)
                o.push_back(y * nbx + ((y & 1) ? nbx - 1 - i : i));
    } else if (name == "spiral") {
        int x = (nbx - 1) / 2, y = (nby - 1) / 2;
        const int total = nbx * nby;
        static const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
        int dir = 0, len = 1;
        auto visit = [&](int px, int py) {
            if (px >= 0 && px < nbx && py >= 0 && py < nby)
                o.push_back(py * nbx + px);
        };
        visit(x, y);
        while (int(o.size()) < total) {
            for (int rep = 0; rep < 2 && int(o.size()) < total; ++rep) {
                for (int k = 0; k < len; ++k) {
                    x += dx[dir];
                    y += dy[dir];
                    visit(x, y);
                }
                dir = (dir + 1) % 4;
            }
            ++len;
        }
    } else if (name == "circle") {
        const double cx = (f.cx1 - f.cx0) * 0.5, cy = (f.cy1 - f.cy0) * 0.5;
        std::vector<std::pair<double, int>> d;
        for (int y = 0; y < nby; ++y)
            for (int x = 0; x < nbx; ++x) {
                const double x0 = x * f.bucketW, x1 = std::min((x + 1) * f.bucketW, f.cx1 - f.cx0);
                const double y0 = y * f.bucketH, y1 = std::min((y + 1) * f.bucketH, f.cy1 - f.cy0);
                const double ddx = (x0 + x1) * 0.5 - cx, ddy = (y0 + y1) * 0.5 - cy;
                d.push_back({ddx * ddx + ddy * ddy, y * nbx + x});
            }
        std::stable_sort(d.begin(), d.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& e : d)
            o.push_back(e.second);
    } else {
        for (int i = 0; i < nbx * nby; ++i)
            o.push_back(i);
    }
}

// Per-thread working memory of one bucket.
struct Work
{
    std::vector<float> key;
    std::vector<uint32_t> tri;
    std::vector<float> b1, b2;
    std::vector<float> color; // 4 per sample, premultiplied
    struct Fragment
    {
        uint32_t sample;
        float key;
        uint32_t tri;
        float b1, b2;
    };
    std::vector<Fragment> fragments;
    // Shading cache: (triangle, cell) to a colour.
    std::vector<uint64_t> cacheKey;
    std::vector<float> cacheColor;
    uint64_t cacheMask = 0;
    size_t cacheUsed = 0;
    std::vector<float> pixels; // 4 per pixel
    std::vector<float> depth;  // per pixel
    // A shadow map's events per sample: a surface at a depth that stops part of the light.
    struct DeepEvent
    {
        uint32_t sample;
        float z, opacity;
    };
    std::vector<DeepEvent> events;
    std::vector<DeepEvent> pixelEvents; // one pixel's events, by depth
    std::vector<int> deepOffsets;
    std::vector<RikitDeepNode> deepNodes;
    std::vector<float> sampleT;
    std::vector<unsigned char> out;
};

struct Stopwatch
{
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
};

bool checkStop(Frame& f, Stopwatch& sw, bool force)
{
    if (f.stop.load(std::memory_order_relaxed))
        return true;
    if (!f.stopper)
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (force || now - sw.last >= std::chrono::milliseconds(5)) {
        sw.last = now;
        if (f.stopper() != 0) {
            f.stop.store(true);
            return true;
        }
    }
    return false;
}

// Camera-space depth of a sample's key.
inline float depthOf(const Frame& f, float key)
{
    return f.cam.perspective ? (key > 0 ? 1.0f / key : std::numeric_limits<float>::infinity()) : -key;
}

void interpolate(const Frame& f, const RasterTri& t, float b1, float b2, ShadePoint& sp, const Mesh& m)
{
    const float b0 = 1.0f - b1 - b2;
    float w0 = b0, w1 = b1, w2 = b2;
    if (f.cam.perspective) {
        w0 *= t.key[0];
        w1 *= t.key[1];
        w2 *= t.key[2];
        const float s = w0 + w1 + w2;
        const float inv = s != 0 ? 1.0f / s : 0.0f;
        w0 *= inv;
        w1 *= inv;
        w2 *= inv;
    }
    const uint32_t a = t.v[0], b = t.v[1], c = t.v[2];
    sp.P = m.P[a] * w0 + m.P[b] * w1 + m.P[c] * w2;
    Vec3 ng = cross(m.P[b] - m.P[a], m.P[c] - m.P[a]);
    if (m.rightHanded)
        ng = ng * -1.0f;
    sp.N = m.N.empty() ? normalize(ng) : normalize(m.N[a] * w0 + m.N[b] * w1 + m.N[c] * w2);
    sp.I = f.cam.perspective ? sp.P : Vec3{0, 0, 1};
    sp.backface = dot(sp.N, sp.I) > 0;
    if (sp.backface)
        sp.N = sp.N * -1.0f;
    const ShadingState& s = *m.state;
    if (s.displacement && s.displacement->bumpMap)
        surfaceTangents(m, a, b, c, sp.dPds, sp.dPdt);
    sp.Cs = m.Cs.empty() ? s.color : m.Cs[a] * w0 + m.Cs[b] * w1 + m.Cs[c] * w2;
    sp.Os = m.Os.empty() ? s.opacity : m.Os[a] * w0 + m.Os[b] * w1 + m.Os[c] * w2;
    if (!m.st.empty()) {
        sp.s = m.st[2 * a] * w0 + m.st[2 * b] * w1 + m.st[2 * c] * w2;
        sp.t = m.st[2 * a + 1] * w0 + m.st[2 * b + 1] * w1 + m.st[2 * c + 1] * w2;
    }
}

// The texture coordinates where raster point (x, y) meets the triangle's plane.
void stAtRaster(const Frame& f, const RasterTri& t, const Mesh& m, float x, float y, float& s, float& tt)
{
    float w[3];
    for (int i = 0; i < 3; ++i)
        w[i] = (t.ea[i] * x + t.eb[i] * y + t.ec[i]) * t.invArea;
    if (f.cam.perspective) {
        float sum = 0;
        for (int i = 0; i < 3; ++i) {
            w[i] *= t.key[i];
            sum += w[i];
        }
        const float inv = sum != 0 ? 1.0f / sum : 0.0f;
        for (float& x : w)
            x *= inv;
    }
    s = tt = 0;
    for (int i = 0; i < 3; ++i) {
        s += w[i] * m.st[2 * t.v[i]];
        tt += w[i] * m.st[2 * t.v[i] + 1];
    }
}

uint64_t cacheSlot(uint64_t key, uint64_t mask)
{
    return hash32(uint32_t(key) ^ hash32(uint32_t(key >> 32))) & mask;
}

void growShadingCache(Work& w)
{
    std::vector<uint64_t> keys(w.cacheKey.size() * 2, ~uint64_t(0));
    std::vector<float> colors(keys.size() * 4);
    const uint64_t mask = keys.size() - 1;
    for (size_t i = 0; i < w.cacheKey.size(); ++i) {
        if (w.cacheKey[i] == ~uint64_t(0))
            continue;
        uint64_t slot = cacheSlot(w.cacheKey[i], mask);
        while (keys[slot] != ~uint64_t(0))
            slot = (slot + 1) & mask;
        keys[slot] = w.cacheKey[i];
        std::memcpy(&colors[slot * 4], &w.cacheColor[i * 4], sizeof(float) * 4);
    }
    w.cacheKey.swap(keys);
    w.cacheColor.swap(colors);
    w.cacheMask = mask;
}

void shadeCached(const Frame& f, Work& w, uint32_t ti, float b1, float b2, float* out)
{
    const RasterTri& t = f.tris[ti];
    const Mesh& m = f.scene->meshes[t.mesh];
    const float rate = m.state->shadingRate;
    const float ds = std::sqrt(rate);
    // The hit point seen through the lens centre picks the shading cell.
    const float b0 = 1.0f - b1 - b2;
    const float hx = b0 * t.x[0] + b1 * t.x[1] + b2 * t.x[2];
    const float hy = b0 * t.y[0] + b1 * t.y[1] + b2 * t.y[2];
    const int cx = int(std::floor(hx / ds)), cy = int(std::floor(hy / ds));
    const uint64_t key = (uint64_t(ti) << 32) ^ (uint64_t(uint32_t(cy) & 0xffff) << 16) ^ (uint32_t(cx) & 0xffff);
    uint64_t slot = cacheSlot(key, w.cacheMask);
    for (;;) {
        if (w.cacheKey[slot] == key) {
            std::memcpy(out, &w.cacheColor[slot * 4], sizeof(float) * 4);
            return;
        }
        if (w.cacheKey[slot] == ~uint64_t(0))
            break;
        slot = (slot + 1) & w.cacheMask;
    }
    // Shade at the cell's centre, kept on the triangle.
    const float px = (float(cx) + 0.5f) * ds, py = (float(cy) + 0.5f) * ds;
    float c0 = (t.ea[0] * px + t.eb[0] * py + t.ec[0]) * t.invArea;
    float c1 = (t.ea[1] * px + t.eb[1] * py + t.ec[1]) * t.invArea;
    float c2 = (t.ea[2] * px + t.eb[2] * py + t.ec[2]) * t.invArea;
    if (rate <= 1.0f / float(f.ns) || c0 < 0 || c1 < 0 || c2 < 0) {
        if (rate <= 1.0f / float(f.ns)) {
            // Finer than the samples: the sample's own point.
            c1 = b1;
            c2 = b2;
        } else {
            c0 = std::max(c0, 0.0f);
            c1 = std::max(c1, 0.0f);
            c2 = std::max(c2, 0.0f);
            const float s = c0 + c1 + c2;
            if (s > 0) {
                c1 /= s;
                c2 /= s;
            } else {
                c1 = b1;
                c2 = b2;
            }
        }
    }
    ShadePoint sp;
    interpolate(f, t, c1, c2, sp, m);
    if (m.state->surface.hasMaps && !m.st.empty()) {
        // The footprint of the shaded area, at least a pixel, one step along each raster axis.
        const float step = std::max(1.0f, ds);
        const float cb0 = 1.0f - c1 - c2;
        const float x = cb0 * t.x[0] + c1 * t.x[1] + c2 * t.x[2];
        const float y = cb0 * t.y[0] + c1 * t.y[1] + c2 * t.y[2];
        float sx, tx, sy, ty;
        stAtRaster(f, t, m, x + step, y, sx, tx);
        stAtRaster(f, t, m, x, y + step, sy, ty);
        sp.ds = std::max(std::fabs(sx - sp.s), std::fabs(sy - sp.s));
        sp.dt = std::max(std::fabs(tx - sp.t), std::fabs(ty - sp.t));
    }
    if (m.state->matte) {
        out[0] = out[1] = out[2] = out[3] = 0;
    } else {
        shadeSurface(*m.state, f.scene->lights, sp, out, f.tracer.get());
    }
    w.cacheKey[slot] = key;
    std::memcpy(&w.cacheColor[slot * 4], out, sizeof(float) * 4);
    // Transparent layers can shade more cells than the bucket has samples: keep the table at
    // most half full, so that a probe always ends.
    if (++w.cacheUsed * 2 > w.cacheKey.size())
        growShadingCache(w);
}

// Keeps a sample's hit: the nearest opaque one, or every transparent one for compositing.
inline void keepHit(Work& w, const Frame& f, const RasterTri& t, uint32_t ti, size_t si, float e1, float e2,
                    float inv)
{
    const float b1 = e1 * inv, b2 = e2 * inv, b0 = 1.0f - b1 - b2;
    const float key = b0 * t.key[0] + b1 * t.key[1] + b2 * t.key[2];
    if (key > f.cam.nearKey || key < f.cam.farKey)
        return;
    if (t.transparent) {
        w.fragments.push_back({uint32_t(si), key, ti, b1, b2});
    } else if (key > w.key[si]) {
        w.key[si] = key;
        w.tri[si] = ti;
        w.b1[si] = b1;
        w.b2[si] = b2;
    }
}

// The triangle as one sample sees it through its point on the lens (raster offset lx, ly per
// unit of the vertices' lens shift): its hit, if any.
inline void lensSample(Work& w, const Frame& f, const RasterTri& t, uint32_t ti, size_t si, float sx, float sy,
                       float lx, float ly)
{
    float x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = t.x[i] + lx * t.dof[i];
        y[i] = t.y[i] + ly * t.dof[i];
    }
    float e0 = (y[1] - y[2]) * sx + (x[2] - x[1]) * sy + (x[1] * y[2] - y[1] * x[2]);
    float e1 = (y[2] - y[0]) * sx + (x[0] - x[2]) * sy + (x[2] * y[0] - y[2] * x[0]);
    float e2 = (y[0] - y[1]) * sx + (x[1] - x[0]) * sy + (x[0] * y[1] - y[0] * x[1]);
    const float area = e0 + e1 + e2;
    if (area == 0)
        return;
    if (area < 0) {
        e0 = -e0, e1 = -e1, e2 = -e2;
    }
    if (e0 < 0 || e1 < 0 || e2 < 0)
        return;
    keepHit(w, f, t, ti, si, e1, e2, 1.0f / std::fabs(area));
}

// Samples every triangle of the bucket into the visibility buffers.
bool sampleBucket(Frame& f, Work& w, int bucket, int rx0, int ry0, int rw, int rh, Stopwatch& sw)
{
    const int ns = f.ns;
    const uint32_t* list = f.binTris.data() + f.binStart[size_t(bucket)];
    const uint32_t count = f.binStart[size_t(bucket) + 1] - f.binStart[size_t(bucket)];
    const bool dof = f.cam.dof;
    const float kx = f.cam.lensRadius * f.cam.ax, ky = f.cam.lensRadius * f.cam.ay;
    for (uint32_t li = 0; li < count; ++li) {
        if ((li & 63) == 63 && checkStop(f, sw, false))
            return false;
        const uint32_t ti = list[li];
        const RasterTri& t = f.tris[ti];
        const int px0 = std::max(rx0, int(std::floor(t.minx)));
        const int px1 = std::min(rx0 + rw - 1, int(std::floor(t.maxx)));
        const int py0 = std::max(ry0, int(std::floor(t.miny)));
        const int py1 = std::min(ry0 + rh - 1, int(std::floor(t.maxy)));
        if (px0 > px1 || py0 > py1)
            continue;
        if (dof) {
            // Cell by cell of the lens: the triangle moves over that cell's part of its circle
            // of confusion only, and only the pixels with a sample in the cell are tested. Each
            // pixel has one sample in each stratum; cells finer than the strata pay off where the
            // circle is large against the triangle.
            float dmax = 0;
            for (int i = 0; i < 3; ++i)
                dmax = std::max(dmax, std::fabs(t.dof[i]));
            const float strataBlur = dmax * std::max(std::fabs(kx), std::fabs(ky)) * 2.0f /
                                     float(std::min(f.nsx, f.nsy));
            const float size = std::max({t.x[0], t.x[1], t.x[2]}) - std::min({t.x[0], t.x[1], t.x[2]}) +
                               std::max({t.y[0], t.y[1], t.y[2]}) - std::min({t.y[0], t.y[1], t.y[2]});
            // Halving the cells saves about b t + 3 b^2 / 4 tests of a stratum's b x t box, and
            // costs the bounds of four times the cells: a few tests' worth each.
            const float b = strataBlur, side = 0.5f * size;
            const int level = b * side + 0.75f * b * b < 6.0f ? 0 : 0.5f * b * side + 0.1875f * b * b < 16.0f ? 1 : 2;
            const Frame::LensCells& lc = f.lensCells[level];
            const int cellsPerStratum = lc.g * lc.g;
            // Raster shift per unit of lens position, per vertex.
            const float shiftX[3] = {kx * t.dof[0], kx * t.dof[1], kx * t.dof[2]};
            const float shiftY[3] = {ky * t.dof[0], ky * t.dof[1], ky * t.dof[2]};
            for (int k = 0; k < ns; ++k)
                for (int j = 0; j < cellsPerStratum; ++j) {
                    const size_t c = size_t(k * cellsPerStratum + j);
                    const float* lb = &lc.bounds[c * 4];
                    if (lb[0] > lb[1])
                        continue; // no sample in this cell
                    float x0 = std::numeric_limits<float>::max(), x1 = -x0, y0 = x0, y1 = -x0;
                    for (int i = 0; i < 3; ++i) {
                        const float sx0 = lb[0] * shiftX[i], sx1 = lb[1] * shiftX[i];
                        const float sy0 = lb[2] * shiftY[i], sy1 = lb[3] * shiftY[i];
                        x0 = std::min(x0, t.x[i] + std::min(sx0, sx1));
                        x1 = std::max(x1, t.x[i] + std::max(sx0, sx1));
                        y0 = std::min(y0, t.y[i] + std::min(sy0, sy1));
                        y1 = std::max(y1, t.y[i] + std::max(sy0, sy1));
                    }
                    // A margin for the rounding of these products against the sample test's, which
                    // multiply in another order.
                    const float margin = 1e-3f * (1.0f + std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)));
                    const int qx0 = std::max(px0, int(std::floor(x0 - margin)));
                    const int qx1 = std::min(px1, int(std::floor(x1 + margin)));
                    const int qy0 = std::max(py0, int(std::floor(y0 - margin)));
                    const int qy1 = std::min(py1, int(std::floor(y1 + margin)));
                    for (int py = qy0; py <= qy1; ++py) {
                        const uint32_t row = lc.rows[c * kTile + size_t(py & (kTile - 1))];
                        if (!row)
                            continue;
                        for (int x = qx0; x <= qx1;) {
                            const int tileX = x & ~(kTile - 1);
                            const int end = std::min(qx1, tileX + kTile - 1);
                            const int a = x - tileX, b = end - tileX;
                            uint32_t hits = row & (((2u << b) - 1u) & ~((1u << a) - 1u));
                            while (hits) {
                                const int tx = __builtin_ctz(hits);
                                hits &= hits - 1;
                                const int px = tileX + tx;
                                const int tileIndex = (py & (kTile - 1)) * kTile + tx;
                                const int s = f.strataSample[size_t(tileIndex) * size_t(ns) + size_t(k)];
                                const float* js = &f.jitter[size_t((tileIndex * ns + s) * 2)];
                                const float* ls = &f.lens[size_t((tileIndex * ns + s) * 2)];
                                const size_t si =
                                    (size_t(py - ry0) * size_t(rw) + size_t(px - rx0)) * size_t(ns) + size_t(s);
                                lensSample(w, f, t, ti, si, float(px) + js[0], float(py) + js[1], ls[0] * kx,
                                           ls[1] * ky);
                            }
                            x = end + 1;
                        }
                    }
                }
            continue;
        }
        for (int py = py0; py <= py1; ++py) {
            for (int px = px0; px <= px1; ++px) {
                const int tileIndex = (py & (kTile - 1)) * kTile + (px & (kTile - 1));
                const float* js = &f.jitter[size_t(tileIndex * ns * 2)];
                const size_t base = (size_t(py - ry0) * size_t(rw) + size_t(px - rx0)) * size_t(ns);
                for (int s = 0; s < ns; ++s) {
                    const float sx = float(px) + js[2 * s], sy = float(py) + js[2 * s + 1];
                    const float e0 = t.ea[0] * sx + t.eb[0] * sy + t.ec[0];
                    const float e1 = t.ea[1] * sx + t.eb[1] * sy + t.ec[1];
                    const float e2 = t.ea[2] * sx + t.eb[2] * sy + t.ec[2];
                    // Top-left rule: a sample on a shared edge belongs to one side only.
                    if (e0 < 0 || e1 < 0 || e2 < 0)
                        continue;
                    if ((e0 == 0 && !(t.ea[0] > 0 || (t.ea[0] == 0 && t.eb[0] > 0))) ||
                        (e1 == 0 && !(t.ea[1] > 0 || (t.ea[1] == 0 && t.eb[1] > 0))) ||
                        (e2 == 0 && !(t.ea[2] > 0 || (t.ea[2] == 0 && t.eb[2] > 0))))
                        continue;
                    keepHit(w, f, t, ti, base + size_t(s), e1, e2, t.invArea);
                }
            }
        }
    }
    return true;
}

// The backdrop's colour at pixel (px, py): the frame's corners take the picture's corners by
// rotation, then the flips exchange them; in between the coordinates run linearly.
void backdropColor(const Backdrop& b, const Frame& f, int px, int py, float out[4])
{
    // Corner coordinates with t up (the picture's bottom row at t = 0): lower left, lower right,
    // upper right, upper left.
    static const float kCorners[4][4][2] = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                                            {{0, 1}, {0, 0}, {1, 0}, {1, 1}},
                                            {{1, 0}, {1, 1}, {0, 1}, {0, 0}},
                                            {{1, 1}, {0, 1}, {0, 0}, {1, 0}}};
    float c[4][2];
    std::memcpy(c, kCorners[b.rotation & 3], sizeof(c));
    if (b.flipVertical) {
        std::swap(c[0], c[3]);
        std::swap(c[1], c[2]);
    }
    if (b.flipHorizontal) {
        std::swap(c[0], c[1]);
        std::swap(c[3], c[2]);
    }
    const float W = b.width > 0 ? b.width : float(f.W), H = b.height > 0 ? b.height : float(f.H);
    const float u = (float(px) + 0.5f) / W, v = 1.0f - (float(py) + 0.5f) / H;
    float st[2];
    for (int k = 0; k < 2; ++k)
        st[k] = c[0][k] * (1 - u) * (1 - v) + c[1][k] * u * (1 - v) + c[2][k] * u * v + c[3][k] * (1 - u) * v;
    const float foot = std::max(1.0f / W, 1.0f / H);
    // The picture is stretched, not tiled: its edges are not blended with the opposite ones.
    const TextureHeader& h = b.map->header();
    const float hs = 0.5f / float(h.width), ht = 0.5f / float(h.height);
    b.map->lookup(std::clamp(st[0], hs, 1.0f - hs), std::clamp(1.0f - st[1], ht, 1.0f - ht), foot, foot, out);
}

// Each pixel's transmittance function from its own samples: the mean over them of the light
// that passes each sample's surfaces, nearest first, a step at every surface.
void deepBucket(const Frame& f, Work& w, int x0, int x1, int y0, int y1, int rx0, int ry0, int rw)
{
    const int ns = f.ns;
    for (size_t si = 0; si < w.tri.size(); ++si)
        if (w.tri[si] != kNone)
            w.events.push_back({uint32_t(si), depthOf(f, w.key[si]), 1.0f});
    std::sort(w.events.begin(), w.events.end(), [](const Work::DeepEvent& a, const Work::DeepEvent& b) {
        return a.sample != b.sample ? a.sample < b.sample : a.z < b.z;
    });
    w.deepOffsets.clear();
    w.deepNodes.clear();
    w.sampleT.assign(size_t(ns), 1.0f);
    std::vector<Work::DeepEvent>& pixel = w.pixelEvents;
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            w.deepOffsets.push_back(int(w.deepNodes.size()));
            const uint32_t first = uint32_t((size_t(py - ry0) * size_t(rw) + size_t(px - rx0)) * size_t(ns));
            auto lo = std::lower_bound(w.events.begin(), w.events.end(), first,
                                       [](const Work::DeepEvent& e, uint32_t s) { return e.sample < s; });
            pixel.clear();
            for (auto it = lo; it != w.events.end() && it->sample < first + uint32_t(ns); ++it)
                pixel.push_back(*it);
            if (pixel.empty())
                continue;
            std::sort(pixel.begin(), pixel.end(), [](const Work::DeepEvent& a, const Work::DeepEvent& b) { return a.z < b.z; });
            std::fill(w.sampleT.begin(), w.sampleT.end(), 1.0f);
            float sum = float(ns);
            for (size_t i = 0; i < pixel.size();) {
                const float z = pixel[i].z;
                for (; i < pixel.size() && pixel[i].z == z; ++i) {
                    float& t = w.sampleT[pixel[i].sample - first];
                    const float after = t * (1.0f - std::clamp(pixel[i].opacity, 0.0f, 1.0f));
                    sum += after - t;
                    t = after;
                }
                const float T = std::max(0.0f, sum / float(ns));
                w.deepNodes.push_back({z, {T, T, T}});
            }
        }
    w.deepOffsets.push_back(int(w.deepNodes.size()));
}

void renderBucket(Frame& f, Work& w, int bucket, Stopwatch& sw)
{
    const int bx = bucket % f.nbx, by = bucket / f.nbx;
    const int x0 = f.cx0 + bx * f.bucketW, y0 = f.cy0 + by * f.bucketH;
    const int x1 = std::min(x0 + f.bucketW, f.cx1), y1 = std::min(y0 + f.bucketH, f.cy1);
    const int bw = x1 - x0, bh = y1 - y0;
    const int rx0 = x0 - f.mx, ry0 = y0 - f.my;
    const int rw = bw + 2 * f.mx, rh = bh + 2 * f.my;
    const size_t nsamp = size_t(rw) * size_t(rh) * size_t(f.ns);
    w.key.assign(nsamp, -std::numeric_limits<float>::infinity());
    w.tri.assign(nsamp, kNone);
    w.b1.resize(nsamp);
    w.b2.resize(nsamp);
    w.color.assign(nsamp * 4, 0.0f);
    w.fragments.clear();
    w.events.clear();
    size_t cap = 64;
    while (cap < nsamp * 2)
        cap <<= 1;
    w.cacheKey.assign(cap, ~uint64_t(0));
    w.cacheColor.resize(cap * 4);
    w.cacheMask = cap - 1;
    w.cacheUsed = 0;

    if (!sampleBucket(f, w, bucket, rx0, ry0, rw, rh, sw))
        return;

    for (size_t si = 0; si < nsamp; ++si) {
        if (w.tri[si] != kNone)
            shadeCached(f, w, w.tri[si], w.b1[si], w.b2[si], &w.color[si * 4]);
        if ((si & 4095) == 4095 && checkStop(f, sw, false))
            return;
    }
    if (!w.fragments.empty()) {
        // Transparent surfaces in front of the opaque ones, composited nearest first.
        auto& fr = w.fragments;
        fr.erase(std::remove_if(fr.begin(), fr.end(), [&](const Work::Fragment& a) { return a.key <= w.key[a.sample]; }),
                 fr.end());
        std::stable_sort(fr.begin(), fr.end(), [](const Work::Fragment& a, const Work::Fragment& b) {
            return a.sample != b.sample ? a.sample < b.sample : a.key > b.key;
        });
        size_t i = 0;
        while (i < fr.size()) {
            const uint32_t si = fr[i].sample;
            float acc[4] = {0, 0, 0, 0};
            for (; i < fr.size() && fr[i].sample == si; ++i) {
                float c[4];
                shadeCached(f, w, fr[i].tri, fr[i].b1, fr[i].b2, c);
                if (f.deep)
                    w.events.push_back({si, depthOf(f, fr[i].key), c[3]});
                const float k = 1.0f - acc[3];
                for (int j = 0; j < 4; ++j)
                    acc[j] += k * c[j];
            }
            float* dst = &w.color[size_t(si) * 4];
            const float k = 1.0f - acc[3];
            for (int j = 0; j < 4; ++j)
                dst[j] = acc[j] + k * dst[j];
        }
    }

    // Filter: every sample within the filter's reach of a pixel, across the bucket's edges.
    const int ow = 2 * f.mx + 1, oh = 2 * f.my + 1;
    const int ns = f.ns;
    w.pixels.assign(size_t(bw) * size_t(bh) * 4, 0.0f);
    w.depth.assign(size_t(bw) * size_t(bh), std::numeric_limits<float>::infinity());
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            const int tile = (py & (kTile - 1)) * kTile + (px & (kTile - 1));
            const float* wt = &f.weights[size_t(tile * oh * ow * ns)];
            float acc[4] = {0, 0, 0, 0};
            for (int oy = -f.my; oy <= f.my; ++oy) {
                const int ry = py + oy - ry0;
                for (int ox = -f.mx; ox <= f.mx; ++ox) {
                    const int rx = px + ox - rx0;
                    const float* ws = wt + ((oy + f.my) * ow + (ox + f.mx)) * ns;
                    const float* cs = &w.color[(size_t(ry) * size_t(rw) + size_t(rx)) * size_t(ns) * 4];
                    for (int s = 0; s < ns; ++s) {
                        const float k = ws[s];
                        acc[0] += k * cs[4 * s];
                        acc[1] += k * cs[4 * s + 1];
                        acc[2] += k * cs[4 * s + 2];
                        acc[3] += k * cs[4 * s + 3];
                    }
                }
            }
            const float nrm = f.norm[size_t(tile)];
            float* dst = &w.pixels[(size_t(py - y0) * size_t(bw) + size_t(px - x0)) * 4];
            for (int j = 0; j < 4; ++j)
                dst[j] = acc[j] * nrm;
            // Depth: the nearest of the pixel's own samples.
            const size_t own = (size_t(py - ry0) * size_t(rw) + size_t(px - rx0)) * size_t(ns);
            float best = -std::numeric_limits<float>::infinity();
            for (int s = 0; s < ns; ++s)
                best = std::max(best, w.key[own + size_t(s)]);
            float z = std::numeric_limits<float>::infinity();
            if (best > -std::numeric_limits<float>::infinity())
                z = f.cam.perspective ? (best > 0 ? 1.0f / best : z) : -best;
            w.depth[size_t(py - y0) * size_t(bw) + size_t(px - x0)] = z;
        }
    }

    const FrameOptions& o = f.scene->options;
    // Imager, exposure; the displays quantize.
    for (size_t i = 0; i < size_t(bw) * size_t(bh); ++i) {
        float* p = &w.pixels[i * 4];
        if (o.backdrop) {
            float c[4];
            backdropColor(*o.backdrop, f, x0 + int(i % size_t(bw)), y0 + int(i / size_t(bw)), c);
            const float k = 1.0f - p[3];
            p[0] += k * c[0];
            p[1] += k * c[1];
            p[2] += k * c[2];
            p[3] = 1.0f;
        } else if (o.imager) {
            const float k = 1.0f - p[3];
            p[0] += k * o.background.x;
            p[1] += k * o.background.y;
            p[2] += k * o.background.z;
            p[3] = 1.0f;
        }
        if (o.gain != 1.0f || o.gamma != 1.0f) {
            const float ig = 1.0f / o.gamma;
            for (int j = 0; j < 3; ++j)
                p[j] = std::pow(std::max(0.0f, p[j] * o.gain), ig);
        }
    }
    if (f.deep) {
        deepBucket(f, w, x0, x1, y0, y1, rx0, ry0, rw);
        const RikitDeepBucket b{bw, bh, w.deepOffsets.data(), w.deepNodes.data()};
        for (Display* d : f.displays)
            if (d->deep())
                d->deliverDeep(x0, x1, y0, y1, f.cx0, f.cy0, b);
    }
    for (Display* d : f.displays)
        if (!d->deep())
            d->deliver(x0, x1, y0, y1, f.cx0, f.cy0, w.pixels.data(), w.depth.data(), o, w.out);
}

} // namespace

void cropBounds(int n, float min, float max, int& begin, int& end)
{
    auto edge = [n](float v) {
        const double x = double(n) * double(v);
        const double r = std::nearbyint(x);
        // A window made of whole pixels lands within rounding of a pixel edge: take that edge.
        if (std::fabs(x - r) <= 1e-3)
            return int(r);
        return int(std::ceil(x));
    };
    begin = std::clamp(edge(min), 0, n);
    end = std::clamp(edge(max), 0, n);
}

void beginWorld(Context& c)
{
    c.scene = std::make_unique<Scene>();
}

void renderWorld(Context& c)
{
    std::unique_ptr<Scene> scene = std::move(c.scene);
    if (!scene)
        return;

    scene->options = c.options;
    const FrameOptions& o = scene->options;
    if (o.width <= 0 || o.height <= 0) {
        c.error(RIE_RANGE, RIE_ERROR, "the picture has no pixels: nothing is rendered");
        return;
    }
    Frame f;
    f.scene = scene.get();
    f.ctx = &c;
    f.W = o.width;
    f.H = o.height;
    cropBounds(f.W, o.crop[0], o.crop[1], f.cx0, f.cx1);
    cropBounds(f.H, o.crop[2], o.crop[3], f.cy0, f.cy1);
    if (f.cx1 <= f.cx0 || f.cy1 <= f.cy0) {
        c.error(RIE_RANGE, RIE_ERROR, "the crop window holds no pixel: nothing is rendered");
        return;
    }
    f.stopper = o.stopper;
    TextureCache::instance().limitFromEnvironment();
    setupCamera(o, f.W, f.H, f.cam);
    setupSamples(f, o);
    setupFilter(f, o);
    f.bucketW = std::max(1, o.bucket[0]);
    f.bucketH = std::max(1, o.bucket[1]);
    f.nbx = (f.cx1 - f.cx0 + f.bucketW - 1) / f.bucketW;
    f.nby = (f.cy1 - f.cy0 + f.bucketH - 1) / f.bucketH;
    bucketOrder(f, o.bucketOrder);

    // The camera for the displays: world to camera, and on to the screen window's unit square.
    {
        Mat4 toScreen;
        toScreen.m[0][0] = f.cam.ax / float(f.W);
        toScreen.m[1][1] = f.cam.ay / float(f.H);
        toScreen.m[2][2] = 1;
        if (f.cam.perspective) {
            // x' = x a + z b, w' = z: the divide gives a x / z + b.
            toScreen.m[2][0] = f.cam.bx / float(f.W);
            toScreen.m[2][1] = f.cam.by / float(f.H);
            toScreen.m[2][3] = 1;
            toScreen.m[3][3] = 0;
        } else {
            toScreen.m[3][0] = f.cam.bx / float(f.W);
            toScreen.m[3][1] = f.cam.by / float(f.H);
        }
        const Mat4 screen = c.cameraTransform * toScreen;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                scene->options.worldToCamera[i * 4 + j] = float(c.cameraTransform.m[i][j]);
                scene->options.worldToScreen[i * 4 + j] = float(screen.m[i][j]);
            }
    }
    std::vector<std::unique_ptr<Display>> displays;
    for (const DisplaySpec& spec : o.displays) {
        auto d = std::make_unique<Display>();
        if (d->open(c, spec, f.cx1 - f.cx0, f.cy1 - f.cy0, o))
            displays.push_back(std::move(d));
    }
    for (auto& d : displays) {
        f.displays.push_back(d.get());
        f.deep = f.deep || d->deep();
    }

    Stopwatch first;
    if (!checkStop(f, first, true)) {
        displaceMeshes(f);
        buildTriangles(f);
        binTriangles(f);
        if (!f.deep && RayTracer::wanted(*f.scene))
            f.tracer = std::make_unique<RayTracer>(*f.scene, threadCount());
        std::atomic<int> next{0};
        const int nthreads = std::min(threadCount(), int(f.order.size()));
        // The pool's threads render the buckets, each with working memory it keeps from frame
        // to frame: new threads and fresh memory for every frame cost more than small frames take.
        WorkerPool::instance().run(nthreads - 1, [&](int) {
            static thread_local Work w;
            Stopwatch sw;
            for (;;) {
                if (checkStop(f, sw, true))
                    break;
                const int i = next.fetch_add(1);
                if (i >= int(f.order.size()))
                    break;
                renderBucket(f, w, f.order[size_t(i)], sw);
            }
        });
    }
    for (auto& d : displays)
        d->close();
}

void shadeSurface(const ShadingState& state, const std::vector<LightSource>& lights, const ShadePoint& p,
                  float out[4], const RayTracer* tracer, int depth)
{
    const SurfaceShading& s = state.surface;
    const Vec3 N = state.displacement ? bumpedNormal(*state.displacement, p) : p.N;
    const Vec3 V = normalize(p.I) * -1.0f;
    Vec3 diffuse{0, 0, 0}, specular{0, 0, 0};
    // Colour maps multiply their colour, value maps their strength by the map's grey.
    Vec3 Cs = p.Cs, Os = p.Os, ambientColor = s.ambientColor, specularColor = s.specularColor;
    float kd = s.diffuse, ka = s.ambient, ks = s.specular, roughness = s.roughness;
    float kr = s.reflection, kt = s.refraction;
    Vec3 reflectionColor = s.reflectionColor, refractionColor = s.refractionColor;
    if (s.hasMaps) {
        auto rgb = [&](SurfaceMap which, Vec3& v) {
            if (const Texture* t = s.maps[which].get()) {
                float c[4];
                t->lookup(p.s, p.t, p.ds, p.dt, c);
                v = v * Vec3{c[0], c[1], c[2]};
            }
        };
        auto grey = [&](SurfaceMap which, float& v) {
            if (const Texture* t = s.maps[which].get()) {
                float c[4];
                t->lookup(p.s, p.t, p.ds, p.dt, c);
                v *= (c[0] + c[1] + c[2]) * (1.0f / 3.0f);
            }
        };
        rgb(DiffuseColorMap, Cs);
        grey(DiffuseValueMap, kd);
        float o = 1.0f;
        grey(OpacityValueMap, o);
        Os = Os * o;
        rgb(AmbientColorMap, ambientColor);
        grey(AmbientValueMap, ka);
        rgb(SpecularColorMap, specularColor);
        grey(SpecularValueMap, ks);
        if (s.maps[GlossinessValueMap]) {
            float g = 1.0f - s.roughness;
            grey(GlossinessValueMap, g);
            roughness = std::clamp(1.0f - g, 0.001f, 1.0f);
        }
        if (kr > 0) {
            rgb(ReflectionColorMap, reflectionColor);
            grey(ReflectionValueMap, kr);
        }
        if (kt > 0) {
            rgb(RefractionColorMap, refractionColor);
            grey(RefractionValueMap, kt);
        }
    }
    const float exponent = 1.0f / (roughness * 0.125f);
    const bool glossy = s.model == SurfaceModel::Glossy || s.model == SurfaceModel::GlossyMetal;
    const bool wrap = s.model == SurfaceModel::Skin;
    const bool wantSpecular = s.model != SurfaceModel::Matte && s.model != SurfaceModel::Shadow;
    if (s.model != SurfaceModel::Shadow) {
        for (const uint32_t li : state.lights) {
            const LightSource& l = lights[li];
            Vec3 L;
            Vec3 Cl = l.color;
            float dist = std::numeric_limits<float>::infinity();
            if (l.model == LightModel::Distant) {
                L = l.direction * -1.0f;
            } else {
                const Vec3 d = l.position - p.P;
                dist = length(d);
                if (dist <= 0)
                    continue;
                L = d * (1.0f / dist);
                if (l.decay != 0)
                    Cl = Cl * (1.0f / std::pow(dist, l.decay));
                if (l.model == LightModel::Spot) {
                    const float cosA = -dot(L, l.direction);
                    if (cosA < l.cosOuter)
                        continue;
                    float k = l.cosInner > l.cosOuter ? smoothstep(l.cosOuter, l.cosInner, cosA) : 1.0f;
                    if (l.beam != 0)
                        k *= std::pow(std::max(cosA, 0.0f), l.beam);
                    Cl = Cl * k;
                }
            }
            for (const LightSource::ShadowView& v : l.shadows) {
                const Vec3 pl = v.toCamera.point(p.P);
                const Vec3 ps = v.toScreen.point(p.P);
                if (l.shadows.size() > 1 && !(pl.z > 0 && ps.x >= 0 && ps.x < 1 && ps.y >= 0 && ps.y < 1))
                    continue;
                Cl = Cl * v.map->filtered(ps.x, ps.y, pl.z, l.blur, int(l.samples), l.bias);
                break;
            }
            const float nl = dot(N, L);
            if (l.raytrace && tracer) {
                // A ray only where the light would add something.
                const bool lit = (!l.nonDiffuse && (wrap ? nl > -0.25f : nl > 0)) || (!l.nonSpecular && wantSpecular && nl > 0);
                if (!lit)
                    continue;
                Cl = Cl * tracer->shadow(l, p.P, L, dist);
            }
            if (!l.nonDiffuse) {
                float d = wrap ? (nl + 0.25f) / 1.25f : nl;
                if (d > 0) {
                    if (s.toon)
                        d = d < 0.2f ? 0.2f * 0.5f : d < 0.6f ? 0.5f : 1.0f;
                    diffuse = diffuse + Cl * d;
                }
            }
            if (!l.nonSpecular && wantSpecular && nl > 0) {
                const Vec3 H = normalize(L + V);
                const float nh = dot(N, H);
                if (nh > 0) {
                    float sp = std::pow(nh, exponent);
                    if (glossy)
                        sp = smoothstep(0.32f, 0.68f, sp);
                    if (s.toon)
                        sp = sp > 0.5f ? 1.0f : 0.0f;
                    specular = specular + Cl * sp;
                }
            }
        }
    }
    const Vec3 ambient = ambientColor * ka;
    Vec3 base, spec{0, 0, 0};
    switch (s.model) {
    case SurfaceModel::Matte:
        base = Cs * (ambient + diffuse * kd);
        break;
    case SurfaceModel::Metal:
    case SurfaceModel::GlossyMetal:
        base = Cs * ambient;
        spec = Cs * specularColor * specular * ks;
        break;
    case SurfaceModel::Shadow:
        base = Cs * kd;
        break;
    default:
        base = Cs * (ambient + diffuse * kd);
        spec = specularColor * specular * ks;
        break;
    }
    const Vec3 specOs = s.specularThroughOpacity != 0 ? spec * Os : spec;
    Vec3 ci = base * Os + specOs;
    if (kr > 0 || kt > 0) {
        // Traced rays: what a ray past the depth limit or into nothing finds is the shader's bgcolor.
        const Vec3 I = normalize(p.I);
        const float cosi = -dot(I, N);
        auto traced = [&](Vec3 dir) {
            return tracer ? tracer->trace(p.P, normalize(dir), depth + 1, s.bgcolor) : s.bgcolor;
        };
        const Vec3 R = I + N * (2.0f * cosi);
        if (kr > 0)
            ci = ci + reflectionColor * traced(R) * kr;
        if (kt > 0) {
            // Into the surface the ratio is 1 / eta, out of it eta; past the critical angle the
            // ray reflects.
            const float ratio = p.backface ? s.eta : (s.eta != 0 ? 1.0f / s.eta : 1.0f);
            const float k = 1.0f - ratio * ratio * (1.0f - cosi * cosi);
            const Vec3 T = k < 0 ? R : I * ratio + N * (ratio * cosi - std::sqrt(k));
            ci = ci + refractionColor * traced(T) * kt;
        }
    }
    out[0] = ci.x;
    out[1] = ci.y;
    out[2] = ci.z;
    out[3] = (Os.x + Os.y + Os.z) * (1.0f / 3.0f);
}

} // namespace rikit
