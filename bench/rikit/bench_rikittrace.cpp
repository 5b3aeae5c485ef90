// rikit's ray acceleration structure against Embree 3 on the benchmark scene's 200,000
// triangles: building it from the indexed mesh against Embree's scene set-up and commit, on every
// core; occlusion rays (shadow rays from points on the surface in random directions) against
// rtcOccluded1 on one thread; and nearest hits against rtcIntersect1. Embree is linked into this
// program only.
#include "kybenchpeers.h"

#include "bvh.h"
#include "rikitbenchscene.h"

#include <embree3/rtcore.h>

#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace {

// Times rikit's tree and Embree side by side on identical input. The mesh, the rays, the rikit
// tree and the shared Embree scene are function-local statics, each made on first use and kept to
// the end of the process, so both sides of a ray pair trace the same list through the same
// triangles. The build benchmarks make a new structure in every iteration, while the ray
// benchmarks fetch theirs before the loop starts, which keeps set-up out of their times.
const rikitbench::Mesh& mesh()
{
    static const rikitbench::Mesh m = rikitbench::bumpyTorus();
    return m;
}

int cores()
{
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of one
    // thread.
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// The triangles' corners as the renderer gathers them from the mesh.
void corners(std::vector<float>& out)
{
    const rikitbench::Mesh& m = mesh();
    // Nine floats per triangle: 200,000 triangles have 600,000 indices and give 1,800,000 floats.
    // A vector that already has this size is refilled without allocating.
    out.resize(m.verts.size() * 3);
    for (size_t i = 0; i < m.verts.size(); ++i)
        for (int k = 0; k < 3; ++k)
            out[i * 3 + size_t(k)] = m.P[size_t(m.verts[i]) * 3 + size_t(k)];
}

struct Ray
{
    float org[3], dir[3];
};

// Rays leaving the surface a little above random vertices, in random directions, 10 long.
const std::vector<Ray>& rays()
{
    static const std::vector<Ray> r = [] {
        const rikitbench::Mesh& m = mesh();
        // The fixed seed makes every benchmark of a run see the same rays.
        std::mt19937 rng(7);
        std::uniform_int_distribution<size_t> vertex(0, m.P.size() / 3 - 1);
        // Three independent normal values, scaled to length 1 below, give directions spread evenly
        // over the sphere; uniform values would crowd towards a cube's corners.
        std::normal_distribution<float> g;
        std::vector<Ray> out(1 << 16);
        for (Ray& ray : out) {
            const size_t v = vertex(rng);
            float d[3] = {g(rng), g(rng), g(rng)};
            const float l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            float nd = 0;
            for (int k = 0; k < 3; ++k) {
                d[k] /= l;
                nd += d[k] * m.N[v * 3 + size_t(k)];
            }
            // Away from the surface, as a shadow ray towards a light in front of it.
            for (int k = 0; k < 3; ++k) {
                // nd is the cosine between direction and normal. A ray with nd = -0.3 points into
                // the surface and is turned round, which makes it 0.3.
                ray.dir[k] = nd < 0 ? -d[k] : d[k];
                // The small step along the normal lifts the origin off the triangles around the
                // vertex, since the rays are traced from distance 0.
                ray.org[k] = m.P[v * 3 + size_t(k)] + 1e-3f * m.N[v * 3 + size_t(k)];
            }
        }
        return out;
    }();
    return r;
}

const rikit::Bvh& rikitBvh()
{
    static const rikit::Bvh b = [] {
        std::vector<float> c;
        corners(c);
        rikit::Bvh bvh;
        bvh.build(c.data(), nullptr, nullptr, c.size() / 9, cores());
        return bvh;
    }();
    return b;
}

RTCDevice device()
{
    static RTCDevice d = rtcNewDevice(nullptr);
    return d;
}

RTCScene embreeScene()
{
    const rikitbench::Mesh& m = mesh();
    RTCScene scene = rtcNewScene(device());
    RTCGeometry g = rtcNewGeometry(device(), RTC_GEOMETRY_TYPE_TRIANGLE);
    // Embree allocates this buffer and the geometry owns it, so the mesh is copied in, with a
    // stride of 12 bytes per vertex.
    auto* vb = static_cast<float*>(rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                           3 * sizeof(float), m.P.size() / 3));
    std::copy(m.P.begin(), m.P.end(), vb);
    auto* ib = static_cast<unsigned*>(rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                                              3 * sizeof(unsigned), m.verts.size() / 3));
    std::copy(m.verts.begin(), m.verts.end(), ib);
    // The geometry has to be committed before the scene's commit, which builds the tree.
    rtcCommitGeometry(g);
    rtcAttachGeometry(scene, g);
    // The scene holds its own reference after the attach, so only the local one is dropped here.
    // The caller owns the returned scene.
    rtcReleaseGeometry(g);
    rtcCommitScene(scene);
    return scene;
}

RTCScene sharedEmbree()
{
    static RTCScene s = embreeScene();
    return s;
}

void BM_RikitBvhBuild(benchmark::State& state)
{
    // Generates the mesh before timing, or the first iteration would pay for it.
    mesh();
    std::vector<float> c;
    {
        // Once before timing, as a frame after the first finds the memory of the one before.
        corners(c);
        rikit::Bvh warm;
        warm.build(c.data(), nullptr, nullptr, c.size() / 9, cores());
    }
    for (auto _ : state) {
        // Gathering the corners is timed because embreeScene() copies its vertices and indices
        // within the time as well.
        corners(c);
        rikit::Bvh b;
        b.build(c.data(), nullptr, nullptr, c.size() / 9, cores());
        benchmark::DoNotOptimize(b.triangles());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(mesh().triangles()));
}
// Wall-clock time, as the work is spread over threads that the main thread's CPU time would miss.
BENCHMARK(BM_RikitBvhBuild)->UseRealTime()->MinTime(2)->Unit(benchmark::kMillisecond);

void BM_EmbreeCommit(benchmark::State& state)
{
    mesh();
    device();
    // One untimed round, so that creating the device and Embree's first build stay out of the
    // measurement.
    rtcReleaseScene(embreeScene());
    for (auto _ : state) {
        RTCScene s = embreeScene();
        rtcReleaseScene(s);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(mesh().triangles()));
}
BENCHMARK(BM_EmbreeCommit)->UseRealTime()->MinTime(2)->Unit(benchmark::kMillisecond);

void BM_RikitOccluded(benchmark::State& state)
{
    const rikit::Bvh& b = rikitBvh();
    const std::vector<Ray>& r = rays();
    int64_t blocked = 0;
    for (auto _ : state)
        for (const Ray& ray : r)
            blocked += b.occluded({ray.org[0], ray.org[1], ray.org[2]}, {ray.dir[0], ray.dir[1], ray.dir[2]}, 0,
                                  10, 0xff);
    state.SetItemsProcessed(state.iterations() * int64_t(r.size()));
    // The share of rays that hit something. The Embree benchmark reports the same counter, so a
    // clear difference shows that the two don't answer the same question.
    state.counters["blocked"] = double(blocked) / double(state.iterations() * int64_t(r.size()));
}
BENCHMARK(BM_RikitOccluded);

void BM_EmbreeOccluded(benchmark::State& state)
{
    RTCScene s = sharedEmbree();
    const std::vector<Ray>& r = rays();
    RTCIntersectContext ctx;
    rtcInitIntersectContext(&ctx);
    int64_t blocked = 0;
    for (auto _ : state)
        for (const Ray& ray : r) {
            // Filled anew for each ray, because the query writes its answer into tfar.
            RTCRay e;
            e.org_x = ray.org[0], e.org_y = ray.org[1], e.org_z = ray.org[2];
            e.dir_x = ray.dir[0], e.dir_y = ray.dir[1], e.dir_z = ray.dir[2];
            e.tnear = 0, e.tfar = 10, e.time = 0, e.mask = ~0u, e.id = 0, e.flags = 0;
            rtcOccluded1(s, &ctx, &e);
            // Embree sets tfar to minus infinity when something is hit and leaves it at 10
            // otherwise.
            blocked += e.tfar < 0;
        }
    state.SetItemsProcessed(state.iterations() * int64_t(r.size()));
    state.counters["blocked"] = double(blocked) / double(state.iterations() * int64_t(r.size()));
}
BENCHMARK(BM_EmbreeOccluded);

void BM_RikitIntersect(benchmark::State& state)
{
    const rikit::Bvh& b = rikitBvh();
    const std::vector<Ray>& r = rays();
    double sum = 0;
    for (auto _ : state)
        for (const Ray& ray : r) {
            rikit::BvhHit h;
            if (b.intersect({ray.org[0], ray.org[1], ray.org[2]}, {ray.dir[0], ray.dir[1], ray.dir[2]}, 0, 10,
                            0xff, h))
                sum += h.t;
        }
    state.SetItemsProcessed(state.iterations() * int64_t(r.size()));
    // Misses add nothing but still count in the divisor: hits at 2 and 4 and one miss give a mean
    // of 2.
    state.counters["mean_t"] = sum / double(state.iterations() * int64_t(r.size()));
}
BENCHMARK(BM_RikitIntersect);

void BM_EmbreeIntersect(benchmark::State& state)
{
    RTCScene s = sharedEmbree();
    const std::vector<Ray>& r = rays();
    RTCIntersectContext ctx;
    rtcInitIntersectContext(&ctx);
    double sum = 0;
    for (auto _ : state)
        for (const Ray& ray : r) {
            RTCRayHit e;
            e.ray.org_x = ray.org[0], e.ray.org_y = ray.org[1], e.ray.org_z = ray.org[2];
            e.ray.dir_x = ray.dir[0], e.ray.dir_y = ray.dir[1], e.ray.dir_z = ray.dir[2];
            e.ray.tnear = 0, e.ray.tfar = 10, e.ray.time = 0, e.ray.mask = ~0u, e.ray.id = 0, e.ray.flags = 0;
            // A miss leaves geomID untouched, so it must be invalid beforehand for the test after
            // the call to work.
            e.hit.geomID = RTC_INVALID_GEOMETRY_ID;
            rtcIntersect1(s, &ctx, &e);
            if (e.hit.geomID != RTC_INVALID_GEOMETRY_ID)
                sum += e.ray.tfar;
        }
    state.SetItemsProcessed(state.iterations() * int64_t(r.size()));
    state.counters["mean_t"] = sum / double(state.iterations() * int64_t(r.size()));
}
BENCHMARK(BM_EmbreeIntersect);

} // namespace

int main(int argc, char** argv)
{
    // The strings repeat the benchmark functions' names, so renaming one means changing it here
    // too.
    return kyBenchRunWithPeers(argc, argv,
                               {{"BM_RikitBvhBuild", "BM_EmbreeCommit"},
                                {"BM_RikitOccluded", "BM_EmbreeOccluded"},
                                {"BM_RikitIntersect", "BM_EmbreeIntersect"}});
}
