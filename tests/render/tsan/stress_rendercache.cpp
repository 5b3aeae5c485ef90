// Eight renderer threads make and drop buckets of random sizes while handing some of them to the
// main thread through a queue under its own mutex, as a renderer hands its buckets to the GUI
// thread; the main thread drains the queue, copies the pixels into a frame and drops them. Built
// with ThreadSanitizer over instrumented copies of the cache and the buckets, so a race inside
// them fails the run. Afterwards every unit is free again and the blocks the threads made are in
// the log.
#include "base/kyapp.h"
#include "render/kyrendercache.h"
#include "render/kyrenderdata.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QThread>
#include <QtGui/QImage>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kyThreads = 8;
constexpr int kyRoundsPerThread = 4000;
// Bucket edges: 16 and 64 are the renderer's usual sizes; 300 needs the heap.
constexpr int kyEdges[] = {1, 8, 16, 23, 32, 64, 100, 256, 300};

struct KyQueue
{
    QMutex mutex;
    std::vector<KyRenderData> buckets;
    int finishedThreads = 0;
    int badPixels = 0;
};

void kyRenderThread(KyQueue& queue, int index)
{
    std::mt19937 random(unsigned(index) * 7919u + 1u);
    std::vector<KyRenderData> live;
    int badPixels = 0;
    for (int round = 0; round < kyRoundsPerThread; ++round) {
        const int w = kyEdges[random() % std::size(kyEdges)];
        const int h = kyEdges[random() % std::size(kyEdges)];
        KyRenderData data(int(random() % 64), int(random() % 64), w, h);
        const unsigned char value = (unsigned char)(index * 16 + 1);
        std::memset(data.data(), value, size_t(w) * size_t(h) * 4);
        const unsigned roll = random() % 4;
        if (roll == 0) {
            // Every reference to a queued bucket is taken and dropped under the queue's mutex.
            QMutexLocker lock(&queue.mutex);
            queue.buckets.push_back(std::move(data));
        } else {
            live.push_back(std::move(data));
        }
        if (live.size() > 24 || (roll == 3 && !live.empty())) {
            const size_t drop = random() % live.size();
            const KyRenderData& bucket = live[drop];
            if (bucket.data()[0] != value || bucket.data()[size_t(bucket.getWidth()) * size_t(bucket.getHeight()) * 4 - 1] != value)
                ++badPixels;
            live.erase(live.begin() + std::ptrdiff_t(drop));
        }
    }
    live.clear();
    QMutexLocker lock(&queue.mutex);
    queue.badPixels += badPixels;
    ++queue.finishedThreads;
}

int kyDrain(KyQueue& queue, QImage& frame)
{
    std::vector<KyRenderData> taken;
    {
        QMutexLocker lock(&queue.mutex);
        taken.swap(queue.buckets);
    }
    for (const KyRenderData& bucket : taken)
        bucket.copyToImage(frame, 0, 0);
    return int(taken.size());
}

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
    KyQueue queue;
    std::vector<QThread*> threads;
    for (int i = 0; i < kyThreads; ++i) {
        threads.push_back(QThread::create([&queue, i]() { kyRenderThread(queue, i); }));
        threads.back()->start();
    }
    QImage frame(400, 400, QImage::Format_ARGB32);
    frame.fill(0);
    int drained = 0;
    for (;;) {
        drained += kyDrain(queue, frame);
        QMutexLocker lock(&queue.mutex);
        if (queue.finishedThreads == kyThreads)
            break;
        lock.unlock();
        QThread::yieldCurrentThread();
    }
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    drained += kyDrain(queue, frame);
    {
        QMutexLocker lock(&queue.mutex);
        check(queue.badPixels == 0, "every bucket kept the pixels its thread wrote");
    }
    check(drained > kyThreads * kyRoundsPerThread / 8, "buckets reached the main thread");
    check(qAlpha(frame.pixel(10, 10)) != 0, "the drained buckets reached the frame");
    KyRenderCache& cache = KyRenderCache::instance();
    check(cache.getNumUsedUnits() == 0, "every unit is free again");
    check(cache.getNumBlocks() >= 1, "the threads made blocks");
    app.flushLogBuffer();
    QFile log(app.getHomePath() + QStringLiteral("/log.txt"));
    const QString text = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    check(text.count(QStringLiteral("Created RenderCacheBlock\n")) == cache.getNumBlocks(),
          "each block made on a renderer thread is in the log");
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
