// A bucket's trip from the kit's threads to the handler: eight threads hand their buckets to
// bucketReceived, the queue takes them, the render thread's GUI loop drains them and the handler
// copies them into its image (BM_BucketTrip, 16 × 16 and 64 × 64 buckets), against a memcpy of the
// same bytes followed by the same copy into the image on one thread (BM_MemcpyAndCopyToImage).
// Wanted: within three times the peer per bucket. Both count the processor time of every thread
// of the process: the trip runs on several. Under a mutex around the queue it was 33.6 and 2.0
// times with four other cores busy with builds: most of it was the kernel waking the kit threads
// in turn. Pushed onto a list top by compare and exchange, with a node beside each bucket and the
// queue's shared words on one cache line, 12.3 to 16.4 times at 16 × 16 (128 to 159 ms of
// processor time). Now, with the bucket its own node, in one render cache allocation with its
// pixels, added by one exchange of the tail, the progress steps counted in slots of their own,
// the shared words on lines of their own and the render cache's frees finding their block by
// hints: 67 to 98 ms, 6.3 to 10.8 times at 16 × 16 and 2.7 to 5.8 at 64 × 64, pinned to eight
// cores, medians of three (the peer itself swings between 9 and 16 ms on this host).
// What is left at 16 × 16 is the eight threads' exchanges of the queue's tail and of this
// benchmark's own bucket counter (a third of the time: each waits for the stores before it, the
// bucket's pixels and its link, to reach the cores that hold their lines), the GUI thread's reads
// of nodes and pixels written on other cores (the whole frame waits in the queue: "blocks" counts
// the render cache's blocks, a frame's worth), and the pool lock's line going between a kit
// thread's allocation and the GUI thread's free.
// BM_OrderedHandOverFloor (below) is the least a hand-over in arrival order can do with the same
// threads and the same counter: in the same runs 7.5 to 9.0 times the peer at 16 × 16 and 2.8 to
// 4.4 at 64 × 64, and the trip 0.95 to 1.08 and 1.07 to 1.21 times it. The one shared step per
// bucket that puts the buckets in order is most of the trip, and three times the peer lies below
// it. Handed out without a counter (each thread its own share of the buckets), the floor alone
// was about three times the peer, but the trip then 6.9 to 8.8 times: the queue's tail took the
// counter's place.
//
// The rikit benchmark scene rendered through this path (BM_SceneThroughHandler: the bitmap
// driver, the queue and a handler copying into its image) against rikit rendering it straight
// into a driver that keeps the pixels (BM_SceneStraight). Wanted: the last bucket at the handler
// within 1.05 times rikit's own render; the kit threads' time inside the bucket callback below 2%
// of the render time ("callback_share"); the GUI thread below 10% of one core ("gui_core").
// Measured pinned to eight cores (four others busy), medians of five: 1.06 to 1.09 times rikit's
// own render, callback_share 1.3% to 1.6%, gui_core 16% to 17%, alike with the queue under a mutex
// and with its exchange (a 640 × 480 frame has few buckets); with the machine under a load of 30,
// 0.83 to 1.92 times and gui_core 3% to 11%. Most of the GUI thread's time was waking: a bucket
// that found it asleep posted a step event, and it went back to sleep after every few buckets.
// Now it looks at the queue once every 16 ms while buckets come: medians of three, pinned to eight
// cores, gui_core 2.5% to 2.8%, callback_share 0.33% to 0.35% (the post was in the callback),
// 0.99 to 1.04 times rikit's own render (1.03 to 1.24 before, in turn with these).
#include "kybenchcore.h"

#include "kyrenderbucketqueue.h"
#include "kyrenderthread.h"
#include "kydelighttestrenderer.h"
#include "rikitbenchscene.h"

#include "base/kyapp.h"
#include "render/kyrenderdata.h"
#include "render/kyrendercache.h"
#include "render/kyrenderhandler.h"

#include <rikit.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>
#include "kytreepaths.h"

namespace {

constexpr int kyThreads = 8;
constexpr int kyFrame = 4096;

class KyImageHandler : public KyRenderHandler
{
public:
    explicit KyImageHandler(int w, int h)
        : image(w, h, QImage::Format_ARGB32)
    {
        image.fill(0);
    }
    QImage image;
    int received = 0;
    std::chrono::steady_clock::time_point last;

    void beginRender() override {}
    void finishRender() override {}
    void beginFrame(int) override {}
    void finishFrame() override {}
    void passData(const KyRenderData& data) override
    {
        data.copyToImage(image, 0, 0);
        ++received;
        last = std::chrono::steady_clock::now();
    }
    QSize getSize() const override { return image.size(); }
    int getStartingTime() const override { return 0; }
    int getNumFrames() const override { return 1; }
};

// The buckets 0 to buckets - 1 to each on one of eight threads, which take them in turn by a
// counter they share.
template <typename Each>
void kyOnThreads(int buckets, const Each& each)
{
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kyThreads; ++t)
        threads.emplace_back([&] {
            for (int i; (i = next.fetch_add(1)) < buckets;)
                each(i);
        });
    for (std::thread& t : threads)
        t.join();
}

// Eight threads share the buckets of a 4096 × 4096 frame: enough of them that starting the threads
// does not count.
void BM_BucketTrip(benchmark::State& state)
{
    const int edge = int(state.range(0));
    const int perRow = kyFrame / edge;
    const int buckets = perRow * perRow;
    KyDelightTestRenderer renderer;
    KyImageHandler handler(kyFrame, kyFrame);
    std::vector<unsigned char> pixels(size_t(edge) * edge * 4, 0x5A);
    renderer.end = [] {};
    renderer.worldEnd = [&] {
        kyOnThreads(buckets, [&](int i) {
            bucketReceived(i % perRow * edge, i / perRow * edge, edge, edge, pixels.data(), &renderer);
        });
    };
    for (auto _ : state) {
        runRenderThread(&renderer, &handler);
        // The progress steps are the application's; they are not part of the trip.
        state.PauseTiming();
        QCoreApplication::removePostedEvents(kyApp);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * buckets);
    state.counters["blocks"] = KyRenderCache::instance().getNumBlocks();
}

void BM_MemcpyAndCopyToImage(benchmark::State& state)
{
    const int edge = int(state.range(0));
    const int perRow = kyFrame / edge;
    QImage image(kyFrame, kyFrame, QImage::Format_ARGB32);
    image.fill(0);
    std::vector<unsigned char> pixels(size_t(edge) * edge * 4, 0x5A);
    KyRenderData bucket(0, 0, edge, edge);
    for (auto _ : state) {
        for (int i = 0; i < perRow * perRow; ++i) {
            std::memcpy(bucket.data(), pixels.data(), pixels.size());
            bucket.setPos(i % perRow * edge, i / perRow * edge);
            bucket.copyToImage(image, 0, 0);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * perRow * perRow);
}

// The least a hand-over that keeps the buckets in arrival order can do (BM_OrderedHandOverFloor):
// the same eight threads take the buckets by the same shared counter, whose add is the one step
// that orders them (any queue in arrival order has one such step per bucket, on a word all the
// threads share), write each bucket's pixels into a place kept ready for it, and then one thread
// copies them into the image in that order. No allocation, no link, no progress, no wait.
void BM_OrderedHandOverFloor(benchmark::State& state)
{
    const int edge = int(state.range(0));
    const int perRow = kyFrame / edge;
    const int buckets = perRow * perRow;
    QImage image(kyFrame, kyFrame, QImage::Format_ARGB32);
    image.fill(0);
    std::vector<unsigned char> pixels(size_t(edge) * edge * 4, 0x5A);
    std::vector<KyRenderData> places;
    places.reserve(size_t(buckets));
    for (int i = 0; i < buckets; ++i)
        places.emplace_back(i % perRow * edge, i / perRow * edge, edge, edge);
    for (auto _ : state) {
        kyOnThreads(buckets, [&](int i) { std::memcpy(places[size_t(i)].data(), pixels.data(), pixels.size()); });
        for (const KyRenderData& place : places)
            place.copyToImage(image, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * buckets);
}

BENCHMARK(BM_BucketTrip)->Arg(16)->Arg(64)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyAndCopyToImage)->Arg(16)->Arg(64)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderedHandOverFloor)->Arg(16)->Arg(64)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The rikit benchmark scene: its torus, camera and a distant light, with kyplastic.
const int kW = 640, kH = 480;

const rikitbench::Mesh& kyMesh()
{
    static const rikitbench::Mesh m = rikitbench::bumpyTorus();
    return m;
}

std::string kyShader(const char* name)
{
    return std::string(KY_HOME) + "/shaders/" + name + ".sdl";
}

std::atomic<long long> kyCallbackNanos{0};

bool kyTimedBucket(int x, int y, int w, int h, const unsigned char* pixels, void* userdata)
{
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = bucketReceived(x, y, w, h, pixels, userdata);
    kyCallbackNanos.fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count());
    return ok;
}

void kyDescribe(const char* driver, void* function, void* userdata)
{
    RiBegin(RI_NULL);
    RiFormat(kW, kH, 1);
    RiPixelSamples(2, 2);
    RiPixelFilter(RiGaussianFilter, 2, 2);
    RiShadingRate(1);
    RiDeclare((char*)"userdata", (char*)"pointer");
    RtToken dt[] = {(RtToken) "function", (RtToken) "userdata"};
    RtPointer dv[] = {&function, &userdata};
    RiDisplayV((char*)"bench", (RtToken)driver, (RtToken) "rgba", function ? 2 : 0, dt, dv);
    const rikitbench::Camera cam = rikitbench::defaultCamera();
    float fov = cam.fov;
    RtToken ft[] = {(RtToken) "fov"};
    RtPointer fv[] = {&fov};
    RiProjectionV((RtToken) "perspective", 1, ft, fv);
    RiClipping(cam.nearClip, cam.farClip);
    RiScale(1, 1, -1);
    RiRotate(cam.angle, cam.axis[0], cam.axis[1], cam.axis[2]);
    RiTranslate(-cam.pos[0], -cam.pos[1], -cam.pos[2]);
    RiWorldBegin();
    float intensity = 1;
    RtToken lt[] = {(RtToken) "float intensity"};
    RtPointer lv[] = {&intensity};
    const std::string light = kyShader("distantlight");
    RiLightSourceV((RtToken)light.c_str(), 1, lt, lv);
    const std::string surface = kyShader("kyplastic");
    RiSurfaceV((RtToken)surface.c_str(), 0, nullptr, nullptr);
    const rikitbench::Mesh& m = kyMesh();
    RtToken t[] = {(RtToken) "P", (RtToken) "N", (RtToken) "st"};
    RtPointer v[] = {(RtPointer)m.P.data(), (RtPointer)m.N.data(), (RtPointer)m.st.data()};
    RiPointsPolygonsV(m.triangles(), (RtInt*)m.nverts.data(), (RtInt*)m.verts.data(), 3, t, v);
}

// The threads rikit renders on: as many as the cores, at most RIKIT_THREADS.
int kyKitThreads()
{
    int n = std::max(1, int(std::thread::hardware_concurrency()));
    if (const char* env = std::getenv("RIKIT_THREADS"))
        n = std::min(n, std::max(1, std::atoi(env)));
    return n;
}

double kyThreadSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_SceneThroughHandler(benchmark::State& state)
{
    kyMesh();
    KyDelightTestRenderer renderer;
    double render = 0, callback = 0, gui = 0;
    for (auto _ : state) {
        KyImageHandler handler(kW, kH);
        bool (*function)(int, int, int, int, const unsigned char*, void*) = &kyTimedBucket;
        kyDescribe(KY_BITMAP_DRIVER, reinterpret_cast<void*>(function), &renderer);
        kyCallbackNanos = 0;
        const double cpu0 = kyThreadSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        runRenderThread(&renderer, &handler);
        const double seconds = std::chrono::duration<double>(handler.last - t0).count();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        gui += (kyThreadSeconds() - cpu0) / wall;
        state.SetIterationTime(seconds);
        render += seconds;
        callback += double(kyCallbackNanos.load()) / 1e9 / seconds;
        QCoreApplication::removePostedEvents(kyApp);
    }
    const double n = double(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["callback_share"] = callback / n / kyKitThreads();
    state.counters["gui_core"] = gui / n;
    (void)render;
}

void BM_SceneStraight(benchmark::State& state)
{
    kyMesh();
    for (auto _ : state) {
        kyDescribe(KY_NULL_DRIVER, nullptr, nullptr);
        const auto t0 = std::chrono::steady_clock::now();
        RiWorldEnd();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        RiEnd();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_SceneThroughHandler)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneStraight)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Eight kit threads, as many as the trip's.
    setenv("RIKIT_THREADS", "8", 0);
    return kyBenchRunInCore(argc, argv,
                            {{"BM_BucketTrip", "BM_MemcpyAndCopyToImage"},
                             {"BM_OrderedHandOverFloor", "BM_MemcpyAndCopyToImage"},
                             {"BM_BucketTrip", "BM_OrderedHandOverFloor"},
                             {"BM_SceneThroughHandler", "BM_SceneStraight"}});
}
