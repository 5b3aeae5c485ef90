// Eight kit threads send 64 × 64 buckets through the bucket callback while the render thread
// waits for them and the GUI thread drains the queue into a frame; half-way the user cancels, the
// callback sets the stop flag and the threads, polling the stopper, stop. Built with
// ThreadSanitizer over instrumented copies of the queue, the render thread, the wrapper and the
// buckets, so a race among them fails the run.
#include "kyrenderbucketqueue.h"
#include "kyrenderthread.h"

#include "kydelighttestrenderer.h"

#include "base/kyapp.h"
#include "render/kyrendercache.h"
#include "render/kyrenderdata.h"
#include "render/kyrenderhandler.h"

#include <QtGui/QImage>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kyThreads = 8;
constexpr int kyBucket = 64;
constexpr int kyBucketsPerThread = 400;
constexpr int kyCancelAfter = 300;
// Each thread waits after this many buckets until the user has cancelled, so that the cancel
// comes while the threads still have buckets to send, however fast they are.
constexpr int kyWaitAfter = 100;
static_assert(kyThreads * kyWaitAfter >= kyCancelAfter);

std::atomic<bool> kyCancelled{false};

class KyStressHandler : public KyRenderHandler
{
public:
    QImage frame{8 * kyBucket, kyThreads * kyBucket, QImage::Format_ARGB32};
    int received = 0;
    int badPixels = 0;

    void beginRender() override {}
    void finishRender() override {}
    void beginFrame(int) override {}
    void finishFrame() override {}
    void passData(const KyRenderData& data) override
    {
        const unsigned char value = (unsigned char)(data.getY() / kyBucket * 16 + 1);
        const size_t bytes = size_t(data.getWidth()) * size_t(data.getHeight()) * 4;
        if (!data.data() || data.data()[0] != value || data.data()[bytes - 1] != value)
            ++badPixels;
        data.copyToImage(frame, 0, 0);
        if (++received == kyCancelAfter) {
            kyApp->cancelProgress();
            kyCancelled.store(true);
        }
    }
    QSize getSize() const override { return frame.size(); }
    int getStartingTime() const override { return 0; }
    int getNumFrames() const override { return 1; }
};

} // namespace

int main(int argc, char** argv)
{
    int failed = 0;
    int passed = 0;
    const auto check = [&](bool ok, const char* what) {
        std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
        ok ? ++passed : ++failed;
    };
    KyApp app(argc, argv, false, true);
    if (!app.init(false, QString())) {
        std::printf("the core did not start\n");
        return 2;
    }
    // The world's end is eight kit threads delivering buckets until they are done or the stopper
    // says stop.
    KyDelightTestRenderer renderer;
    std::atomic<int> sent{0};
    renderer.worldEnd = [&]() {
        std::vector<std::thread> threads;
        for (int t = 0; t < kyThreads; ++t)
            threads.emplace_back([&renderer, &sent, t]() {
                std::vector<unsigned char> pixels(size_t(kyBucket) * kyBucket * 4, (unsigned char)(t * 16 + 1));
                for (int i = 0; i < kyBucketsPerThread && !isRenderStopped(); ++i) {
                    if (i == kyWaitAfter)
                        while (!kyCancelled.load())
                            std::this_thread::yield();
                    bucketReceived((i % 8) * kyBucket, t * kyBucket, kyBucket, kyBucket, pixels.data(), &renderer);
                    sent.fetch_add(1);
                }
            });
        for (std::thread& thread : threads)
            thread.join();
    };
    renderer.end = []() {};
    KyStressHandler handler;
    handler.frame.fill(0);
    renderStopped.store(0);
    runRenderThread(&renderer, &handler);
    check(renderStopped.load() == 1, "the cancel set the stop flag");
    check(handler.received >= kyCancelAfter, "buckets arrived before the cancel");
    check(sent.load() < kyThreads * kyBucketsPerThread, "the threads stopped early");
    check(handler.received == sent.load(), "every bucket sent reached the handler");
    check(handler.badPixels == 0, "every bucket kept its thread's pixels");
    check(qAlpha(handler.frame.pixel(1, 1)) != 0, "the buckets reached the frame");
    check(KyRenderCache::instance().getNumUsedUnits() == 0, "every bucket's memory is free again");
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
