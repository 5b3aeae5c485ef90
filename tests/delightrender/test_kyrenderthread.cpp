// Rendering on the render thread: buckets from the kit's threads through the bitmap driver and
// the queue to the handler, the progress they advance, the GUI thread meanwhile, and stopping.
#include "kyapptestcore.h"
#include "kydelightrendertest.h"
#include "kymessagecatcher.h"
#include "kyrenderbucketqueue.h"
#include "kyrenderthread.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kyprogressstepevent.h"
#include "render/kyrenderdata.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

// The progress steps posted to the application, in order.
class KyStepSpy : public QObject
{
public:
    KyStepSpy() { kyApp->installEventFilter(this); }
    ~KyStepSpy() override
    {
        if (kyApp)
            kyApp->removeEventFilter(this);
    }
    std::vector<int> steps;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (receiver == kyApp && event->type() == QEvent::Type(KyProgressStepEvent::Type))
            steps.push_back(static_cast<KyProgressStepEvent*>(event)->getNumSteps());
        return false;
    }
};

// The GUI thread's share of one core over a stretch of wall time.
class KyThreadClock
{
public:
    KyThreadClock()
    {
        m_wall.start();
        m_cpu = cpu();
    }
    double share() const { return (cpu() - m_cpu) / (double(m_wall.nsecsElapsed()) / 1e9); }

private:
    static double cpu()
    {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    QElapsedTimer m_wall;
    double m_cpu;
};

int kyNice(pid_t thread)
{
    errno = 0;
    return getpriority(PRIO_PROCESS, id_t(thread));
}

class KyRenderThreadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        renderStopped.store(0);
        drainRenderBuckets(nullptr);
    }
    // Runs body while the application runs, with the render files in the home.
    void run(const std::function<void()>& body)
    {
        ASSERT_TRUE(m_core.run([&]() {
            kyInstallRenderFiles();
            body();
        }));
    }

    KyAppTestCore m_core;
};

} // namespace

TEST_F(KyRenderThreadTest, TheKitsBucketsReachTheHandlerOnceEachWithTheirProgress)
{
    run([] {
        KyDelightTestRenderer renderer;
        KyRecordingHandler handler(QSize(64, 48));
        KyStepSpy spy;
        kyApp->startProgress(QString(), 64 * 48, true, false);
        int progress = -1;
        QObject::connect(kyApp, &KyApp::progressUpdate, &handler, [&](int n) { progress = n; });
        KyTestScene scene;
        scene.userdata = &renderer;
        kyDescribeScene(renderer, scene);
        runRenderThread(&renderer, &handler);
        QCoreApplication::sendPostedEvents(kyApp, KyProgressStepEvent::Type);
        kyApp->finishProgress();

        EXPECT_TRUE(kyKitMessages.empty()) << (kyKitMessages.empty() ? std::string() : kyKitMessages.front());
        ASSERT_EQ(handler.buckets.size(), 12u);
        for (size_t i = 0; i < handler.coverage.size(); ++i)
            ASSERT_EQ(handler.coverage[i], 1) << i;
        // The steps are whole 16 × 16 buckets, one event or fewer a bucket, all of them counted.
        EXPECT_GE(spy.steps.size(), 1u);
        EXPECT_LE(spy.steps.size(), 12u);
        int sum = 0;
        for (const int s : spy.steps) {
            EXPECT_EQ(s % 256, 0) << s;
            sum += s;
        }
        EXPECT_EQ(sum, 64 * 48);
        EXPECT_EQ(progress, 64 * 48);
        // Something was drawn: the sphere's middle is lit and opaque.
        EXPECT_EQ(qAlpha(handler.image.pixel(32, 24)), 255);
        EXPECT_GT(qRed(handler.image.pixel(32, 24)), 0);
    });
}

// A bucket wakes the GUI thread only when it is not coming anyway: while a render runs, from the
// first bucket's event until the render's loop goes to sleep, buckets hold their steps, which the
// loop posts each time it looks at the queue; after the render, one event is on its way at a time.
TEST_F(KyRenderThreadTest, BucketsWakeTheGuiThreadOnlyWhenItIsNotComing)
{
    run([] {
        KyDelightTestRenderer renderer;
        KyRecordingHandler handler(QSize(200, 100));
        const unsigned char pixels[16 * 16 * 4] = {};
        KyStepSpy spy;
        const auto deliver = [] { QCoreApplication::sendPostedEvents(kyApp, KyProgressStepEvent::Type); };
        setRenderRunning(true);
        for (int i = 0; i < 10; ++i)
            bucketReceived(16 * i, 0, 16, 16, pixels, &renderer);
        deliver();
        EXPECT_EQ(spy.steps, std::vector<int>{256}) << "the first bucket's event alone";
        EXPECT_EQ(drainRenderBuckets(&handler), 10);
        EXPECT_TRUE(passHeldRenderSteps());
        EXPECT_FALSE(passHeldRenderSteps());
        deliver();
        EXPECT_EQ(spy.steps, (std::vector<int>{256, 9 * 256}));
        // The loop is coming again at its pace: delivered events leave the buckets silent.
        bucketReceived(0, 16, 16, 16, pixels, &renderer);
        deliver();
        EXPECT_EQ(spy.steps.size(), 2u);
        // Steps came since the loop looked: it does not sleep, and the buckets stay silent.
        EXPECT_FALSE(sleepUntilNextBucket());
        bucketReceived(16, 16, 16, 16, pixels, &renderer);
        deliver();
        EXPECT_EQ(spy.steps.size(), 2u);
        EXPECT_EQ(drainRenderBuckets(&handler), 2);
        EXPECT_TRUE(passHeldRenderSteps());
        deliver();
        EXPECT_EQ(spy.steps, (std::vector<int>{256, 9 * 256, 2 * 256}));
        // Asleep, the next bucket wakes it.
        EXPECT_TRUE(sleepUntilNextBucket());
        bucketReceived(32, 16, 16, 16, pixels, &renderer);
        deliver();
        EXPECT_EQ(spy.steps, (std::vector<int>{256, 9 * 256, 2 * 256, 256}));
        EXPECT_EQ(drainRenderBuckets(&handler), 1);
        EXPECT_EQ(handler.buckets.size(), 13u);
        // What was held at the render's end goes out with it.
        bucketReceived(0, 32, 16, 16, pixels, nullptr);
        setRenderRunning(false);
        deliver();
        EXPECT_EQ(spy.steps, (std::vector<int>{256, 9 * 256, 2 * 256, 256, 256}));
        // After the render, what comes while an event is on its way follows it.
        bucketReceived(16, 32, 16, 16, pixels, nullptr);
        bucketReceived(32, 32, 16, 16, pixels, nullptr);
        deliver();
        deliver();
        EXPECT_EQ(spy.steps, (std::vector<int>{256, 9 * 256, 2 * 256, 256, 256, 256, 256}));
    });
}

TEST_F(KyRenderThreadTest, ACropWindowMovesTheBuckets)
{
    run([] {
        KyDelightTestRenderer renderer;
        const unsigned char pixels[16 * 16 * 4] = {};
        for (const bool crop : {false, true}) {
            KyRecordingHandler handler(QSize(200, 100));
            handler.setUseCropWindow(crop);
            handler.setCropWindow(QRect(QPoint(40, 30), QPoint(99, 79)));
            bucketReceived(0, 0, 16, 16, pixels, &renderer);
            bucketReceived(16, 0, 16, 16, pixels, &renderer);
            drainRenderBuckets(&handler);
            ASSERT_EQ(handler.buckets.size(), 2u);
            EXPECT_EQ(handler.buckets[0].x, crop ? 40 : 0);
            EXPECT_EQ(handler.buckets[0].y, crop ? 30 : 0);
            EXPECT_EQ(handler.buckets[1].x, crop ? 56 : 16);
            EXPECT_EQ(handler.buckets[1].y, crop ? 30 : 0);
        }
    });
}

// A handler may keep the handles it is handed: the buckets stay whole after the drain, also when
// later buckets take memory that the drain gave back.
TEST_F(KyRenderThreadTest, BucketsAHandlerKeepsOutliveTheDrain)
{
    run([] {
        KyDelightTestRenderer renderer;
        KyRecordingHandler handler(QSize(200, 100));
        handler.setUseCropWindow(true);
        handler.setCropWindow(QRect(QPoint(40, 30), QPoint(99, 79)));
        std::vector<KyRenderData> kept;
        handler.onData = [&](const KyRenderData& data) {
            if (data.getY() == 30)
                kept.push_back(data);
        };
        for (int i = 0; i < 4; ++i) {
            const std::vector<unsigned char> pixels(16 * 16 * 4, (unsigned char)(0x10 + i));
            bucketReceived(16 * i, i % 2 * 16, 16, 16, pixels.data(), &renderer);
        }
        drainRenderBuckets(&handler);
        const std::vector<unsigned char> other(16 * 16 * 4, 0xEE);
        for (int i = 0; i < 4; ++i)
            bucketReceived(16 * i, 32, 16, 16, other.data(), &renderer);
        drainRenderBuckets(&handler);
        ASSERT_EQ(kept.size(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_EQ(kept[k].getX(), 40 + 32 * int(k)) << k;
            ASSERT_EQ(kept[k].getWidth(), 16);
            const QByteArray bytes(reinterpret_cast<const char*>(kept[k].data()), 16 * 16 * 4);
            EXPECT_EQ(bytes, QByteArray(16 * 16 * 4, char(0x10 + 2 * k))) << k;
        }
    });
}

// Every thread's steps reach the progress, also from more threads at once than there are
// counters, so that several add to one at the same time, and from the threads of a second round.
TEST_F(KyRenderThreadTest, TheStepsOfManyThreadsAddUpToTheirPixels)
{
    run([] {
        KyStepSpy spy;
        setRenderRunning(true);
        constexpr int threadsAtOnce = 80, rounds = 2, bucketsEach = 50;
        for (int round = 0; round < rounds; ++round) {
            std::atomic<int> ready{0};
            std::vector<std::thread> threads;
            for (int t = 0; t < threadsAtOnce; ++t)
                threads.emplace_back([&ready, t] {
                    // All alive together, so that threads sharing a counter add at once.
                    ready.fetch_add(1);
                    while (ready.load() < threadsAtOnce)
                        std::this_thread::yield();
                    for (int b = 0; b < bucketsEach; ++b)
                        bucketReceived(0, 0, 1 + t % 7, 3, nullptr, nullptr);
                });
            for (std::thread& thread : threads)
                thread.join();
            QCoreApplication::sendPostedEvents(kyApp, KyProgressStepEvent::Type);
            passHeldRenderSteps();
        }
        setRenderRunning(false);
        QCoreApplication::sendPostedEvents(kyApp, KyProgressStepEvent::Type);
        QCoreApplication::sendPostedEvents(kyApp, KyProgressStepEvent::Type);
        qint64 pixels = 0;
        for (int t = 0; t < threadsAtOnce; ++t)
            pixels += qint64(rounds) * bucketsEach * (1 + t % 7) * 3;
        qint64 posted = 0;
        for (const int steps : spy.steps)
            posted += steps;
        EXPECT_EQ(posted, pixels);
    });
}

// Buckets of every size arrive whole: the small ones lie with their node in the render cache, the
// ones beyond a cache block on the heap.
TEST_F(KyRenderThreadTest, BucketsSmallAndBeyondACacheBlockArriveWhole)
{
    run([] {
        KyDelightTestRenderer renderer;
        KyRecordingHandler handler(QSize(600, 600));
        const int edges[] = {1, 16, 255, 256, 300};
        for (size_t i = 0; i < std::size(edges); ++i) {
            const std::vector<unsigned char> pixels(size_t(edges[i] * edges[i] * 4), (unsigned char)(0x21 + i));
            bucketReceived(0, 0, edges[i], edges[i], pixels.data(), &renderer);
        }
        drainRenderBuckets(&handler);
        ASSERT_EQ(handler.buckets.size(), std::size(edges));
        for (size_t i = 0; i < std::size(edges); ++i) {
            EXPECT_EQ(handler.buckets[i].width, edges[i]) << i;
            EXPECT_EQ(handler.buckets[i].pixels, QByteArray(edges[i] * edges[i] * 4, char(0x21 + i))) << i;
        }
    });
}

TEST_F(KyRenderThreadTest, BucketsQueuedAtTheEndArriveThroughTheFinalDrain)
{
    run([] {
        KyDelightTestRenderer renderer;
        KyRecordingHandler handler;
        std::vector<unsigned char> pixels(8 * 8 * 4, 0x7F);
        // Queued without an event to wake the loop, as the thread's last work.
        renderer.worldEnd = [] {};
        renderer.end = [&] {
            queueBucket(8, 0, 8, 8, pixels.data());
            queueBucket(0, 8, 8, 8, pixels.data());
        };
        runRenderThread(&renderer, &handler);
        ASSERT_EQ(handler.buckets.size(), 2u);
        EXPECT_EQ(handler.buckets[0].x, 8);
        EXPECT_EQ(handler.buckets[1].y, 8);
        EXPECT_EQ(handler.buckets[1].pixels, QByteArray(8 * 8 * 4, char(0x7F)));
    });
}

TEST_F(KyRenderThreadTest, AShadowPassOnlyCountsProgress)
{
    run([] {
        KyDelightTestRenderer renderer;
        KyRecordingHandler handler(QSize(1024, 1024));
        kyApp->startProgress(QStringLiteral("Creating shadow map"), 1024 * 1024, true, true);
        qint64 total = 0;
        QObject::connect(kyApp, &KyApp::progressUpdate, &handler, [&](int n) { total = n; });
        KyStepSpy spy;
        void* none = nullptr;
        KyTestScene scene;
        scene.width = scene.height = 1024;
        scene.bucket = 64;
        scene.userdata = none;
        kyDescribeScene(renderer, scene);
        runRenderThread(&renderer, nullptr);
        // Even a handler that drains sees nothing of it.
        drainRenderBuckets(&handler);
        QCoreApplication::sendPostedEvents(kyApp, KyProgressStepEvent::Type);
        kyApp->finishProgress();
        EXPECT_TRUE(handler.buckets.empty());
        qint64 sum = 0;
        for (const int s : spy.steps)
            sum += s;
        EXPECT_EQ(sum, 1024 * 1024);
        EXPECT_LE(spy.steps.size(), 256u);
        EXPECT_EQ(total, 1024 * 1024);
    });
}

TEST_F(KyRenderThreadTest, AMissingDriverIsReportedByTheKitAndNoBucketArrives)
{
    run([] {
        KyDelightTestRenderer renderer;
        KyRecordingHandler handler;
        KyTestScene scene;
        scene.userdata = &renderer;
        scene.driver = QFile::encodeName(KyTestHome::path() + QStringLiteral("/displays/missing.dpy"));
        kyDescribeScene(renderer, scene);
        runRenderThread(&renderer, &handler);
        EXPECT_TRUE(handler.buckets.empty());
        const bool reported = std::any_of(kyKitMessages.begin(), kyKitMessages.end(), [](const std::string& m) {
            return m.find("missing.dpy") != std::string::npos;
        });
        EXPECT_TRUE(reported) << kyKitMessages.size();
    });
}

TEST_F(KyRenderThreadTest, MissingPixelsQueueAsTransparentBlackAndEmptyBucketsPassOn)
{
    run([] {
        KyDelightTestRenderer renderer;
        KyRecordingHandler handler;
        // A bucket of the same size first, so that its memory is there to be reused.
        const std::vector<unsigned char> white(4 * 4 * 4, 0xFF);
        bucketReceived(0, 0, 4, 4, white.data(), &renderer);
        drainRenderBuckets(&handler);
        handler.buckets.clear();
        bucketReceived(4, 4, 4, 4, nullptr, &renderer);
        bucketReceived(9, 9, 0, 16, white.data(), &renderer);
        bucketReceived(9, 9, 16, 0, white.data(), &renderer);
        // Sizes no bucket can have pass on as empty handles, without pixels to be read.
        bucketReceived(9, 9, -4, 4, white.data(), &renderer);
        bucketReceived(9, 9, 40000, 40000, white.data(), &renderer);
        drainRenderBuckets(&handler);
        ASSERT_EQ(handler.buckets.size(), 5u);
        for (size_t i : {3u, 4u}) {
            EXPECT_EQ(handler.buckets[i].x, 0) << i;
            EXPECT_EQ(handler.buckets[i].width, 0) << i;
            EXPECT_EQ(handler.buckets[i].height, 0) << i;
        }
        EXPECT_EQ(handler.buckets[0].pixels, QByteArray(4 * 4 * 4, '\0'));
        EXPECT_EQ(handler.buckets[1].width, 0);
        EXPECT_EQ(handler.buckets[1].height, 16);
        EXPECT_EQ(handler.buckets[2].height, 0);
        EXPECT_EQ(handler.coverage[size_t(9 * 64 + 9)], 0);
        EXPECT_EQ(renderStopped.load(), 0);
    });
}

TEST_F(KyRenderThreadTest, TheWorldEndsOnARenderThreadOfNormalPriority)
{
    run([] {
        KyDelightTestRenderer renderer;
        QStringList calls;
        QThread* gui = QThread::currentThread();
        const pid_t guiId = gettid();
        const int guiNice = kyNice(guiId);
        int niceDuring = guiNice;
        int renderNice = 0;
        // Whether this system lets a thread raise itself: tried on a thread of its own.
        bool canRaise = false;
        std::thread([&] {
            const int own = kyNice(gettid());
            canRaise = setpriority(PRIO_PROCESS, id_t(gettid()), own - 1) == 0;
        }).join();
        renderer.worldEnd = [&] {
            QThread* thread = QThread::currentThread();
            calls << QStringLiteral("KiWorldEnd %1 %2")
                         .arg(thread != gui && qobject_cast<KyRenderThread*>(thread) ? "render thread" : "elsewhere")
                         .arg(thread->priority() == QThread::NormalPriority ? "normal" : "other");
            niceDuring = kyNice(guiId);
            renderNice = kyNice(gettid());
        };
        renderer.end = [&] {
            calls << QStringLiteral("KiEnd %1").arg(qobject_cast<KyRenderThread*>(QThread::currentThread()) ? "render thread" : "elsewhere");
        };
        runRenderThread(&renderer, nullptr);
        EXPECT_EQ(calls, QStringList({QStringLiteral("KiWorldEnd render thread normal"), QStringLiteral("KiEnd render thread")}));
        EXPECT_EQ(niceDuring, canRaise ? guiNice - 1 : guiNice) << "GUI nice " << guiNice << ", raise allowed " << canRaise;
        EXPECT_EQ(renderNice, guiNice) << "raise allowed " << canRaise;
        EXPECT_EQ(kyNice(guiId), guiNice);
    });
}

TEST_F(KyRenderThreadTest, TheGuiThreadTurnsEventsAndSleepsDuringALongRender)
{
    run([] {
        KyDelightTestRenderer renderer;
        KyRecordingHandler handler(QSize(256, 256));
        // Eight kit threads deliver a bucket each every 20 ms for two seconds.
        renderer.worldEnd = [&] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            std::vector<std::thread> threads;
            for (int t = 0; t < 8; ++t)
                threads.emplace_back([&, t] {
                    std::vector<unsigned char> pixels(16 * 16 * 4, (unsigned char)t);
                    for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
                        bucketReceived((i % 16) * 16, t * 16, 16, 16, pixels.data(), &renderer);
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    }
                });
            for (std::thread& t : threads)
                t.join();
        };
        renderer.end = [] {};
        kyApp->startProgress(QString(), 1 << 30, true, false);
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        int ticks = 0;
        QTimer timer;
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (ticks++ > 0)
                longestGap = std::max(longestGap, sinceTick.elapsed());
            sinceTick.restart();
        });
        timer.start();
        sinceTick.start();
        size_t seenDuring = 0;
        QTimer::singleShot(1000, [&] { seenDuring = handler.buckets.size(); });
        const KyThreadClock clock;
        runRenderThread(&renderer, &handler);
        const double share = clock.share();
        kyApp->finishProgress();
        EXPECT_GE(ticks, 30);
        EXPECT_LE(longestGap, 100);
        EXPECT_LT(share, 0.10);
        // The handler had buckets while the frame was still rendering.
        EXPECT_GT(seenDuring, 100u);
        EXPECT_GT(handler.buckets.size(), 600u);
    });
}

// Two kit threads each sending a bucket as soon as the handler has their last one, which keeps
// the GUI thread from ever finding many buckets waiting: it looks at them at its pace all the same,
// not at every bucket. Each look posts at most one step event, and each pace can have a look, a
// bucket's wake after a sleep and one look again: at most three events a pace, however long the
// render takes. Woken at every bucket that found it idle, it handled one event a bucket.
TEST_F(KyRenderThreadTest, WhileBucketsStreamTheGuiThreadLooksAtThemAtItsPace)
{
    run([] {
        KyDelightTestRenderer renderer;
        KyRecordingHandler handler(QSize(256, 256));
        constexpr int perThread = 30;
        std::atomic<int> handed[2] = {0, 0};
        handler.onData = [&](const KyRenderData& data) {
            if (data.data())
                handed[data.data()[0]].fetch_add(1);
        };
        renderer.worldEnd = [&] {
            std::vector<std::thread> threads;
            for (int t = 0; t < 2; ++t)
                threads.emplace_back([&, t] {
                    std::vector<unsigned char> pixels(16 * 16 * 4, (unsigned char)t);
                    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                    for (int i = 0; i < perThread; ++i) {
                        bucketReceived(i % 16 * 16, (t * 8 + i / 16) * 16, 16, 16, pixels.data(), &renderer);
                        while (handed[t].load() <= i && std::chrono::steady_clock::now() < deadline)
                            std::this_thread::yield();
                    }
                });
            for (std::thread& t : threads)
                t.join();
        };
        renderer.end = [] {};
        kyApp->startProgress(QString(), 1 << 30, true, false);
        KyStepSpy spy;
        QElapsedTimer elapsed;
        elapsed.start();
        runRenderThread(&renderer, &handler);
        const qint64 ms = elapsed.elapsed();
        QCoreApplication::sendPostedEvents(kyApp, KyProgressStepEvent::Type);
        kyApp->finishProgress();
        EXPECT_EQ(handler.buckets.size(), size_t(2 * perThread));
        qint64 steps = 0;
        for (const int s : spy.steps)
            steps += s;
        EXPECT_EQ(steps, 2 * perThread * 256);
        EXPECT_LE(qint64(spy.steps.size()), 3 * (ms / 16 + 1) + 3) << ms << " ms";
    });
}

namespace {

// The callback in front of the driver's: notes the order in which buckets are queued.
QMutex kyOrderMutex;
std::vector<std::pair<int, int>> kyQueuedOrder;

bool kyOrderedBucket(int xmin, int ymin, int width, int height, const unsigned char* pixels, void* userdata)
{
    QMutexLocker lock(&kyOrderMutex);
    kyQueuedOrder.emplace_back(xmin, ymin);
    return bucketReceived(xmin, ymin, width, height, pixels, userdata);
}

} // namespace

TEST_F(KyRenderThreadTest, EightKitThreadsDeliverEveryBucketInQueueOrder)
{
    run([] {
        setenv("RIKIT_THREADS", "8", 1);
        KyDelightTestRenderer renderer;
        KyRecordingHandler handler(QSize(256, 256));
        kyQueuedOrder.clear();
        KyTestScene scene;
        scene.width = scene.height = 256;
        scene.bucket = 16;
        scene.squares = 12;
        bool (*callback)(int, int, int, int, const unsigned char*, void*) = &kyOrderedBucket;
        scene.function = reinterpret_cast<void*>(callback);
        scene.userdata = &renderer;
        kyDescribeScene(renderer, scene);
        runRenderThread(&renderer, &handler);
        unsetenv("RIKIT_THREADS");
        ASSERT_EQ(handler.buckets.size(), 256u);
        ASSERT_EQ(kyQueuedOrder.size(), 256u);
        for (size_t i = 0; i < 256; ++i) {
            EXPECT_EQ(handler.buckets[i].x, kyQueuedOrder[i].first) << i;
            EXPECT_EQ(handler.buckets[i].y, kyQueuedOrder[i].second) << i;
        }
        for (const int c : handler.coverage)
            ASSERT_EQ(c, 1);
    });
}

TEST_F(KyRenderThreadTest, WhatTheWorldsEndThrowsIsThrownOnTheGuiThreadAfterTheThreadEnds)
{
    run([] {
        KyDelightTestRenderer renderer;
        KyRecordingHandler handler;
        std::atomic<bool> ended{false};
        std::vector<unsigned char> pixels(4 * 4 * 4, 1);
        renderer.worldEnd = [&] {
            bucketReceived(0, 0, 4, 4, pixels.data(), &renderer);
            throw QStringLiteral("the kit failed");
        };
        renderer.end = [&] { ended = true; };
        QString caught;
        try {
            runRenderThread(&renderer, &handler);
        } catch (const QString& error) {
            caught = error;
        }
        EXPECT_EQ(caught, QStringLiteral("the kit failed"));
        EXPECT_FALSE(ended.load());
        // The buckets of the failed render were still handed over.
        EXPECT_EQ(handler.buckets.size(), 1u);
        // The next render runs as usual.
        renderer.worldEnd = [] {};
        EXPECT_NO_THROW(runRenderThread(&renderer, &handler));
        EXPECT_TRUE(ended.load());
    });
}

TEST_F(KyRenderThreadTest, ACancelSetsTheFlagAtTheNextBucketWhichStillAnswersTrue)
{
    run([] {
        KyDelightTestRenderer renderer;
        const unsigned char pixels[4] = {};
        kyApp->startProgress(QStringLiteral("Rendering"), 100, true, false);
        EXPECT_FALSE(renderStopRequested());
        EXPECT_EQ(isRenderStopped(), 0);
        kyApp->cancelProgress();
        EXPECT_EQ(renderStopped.load(), 0);
        bool answer = false;
        std::thread([&] { answer = bucketReceived(0, 0, 1, 1, pixels, &renderer); }).join();
        EXPECT_TRUE(answer);
        EXPECT_EQ(renderStopped.load(), 1);
        EXPECT_NE(isRenderStopped(), 0);
        EXPECT_TRUE(renderStopRequested());
        kyApp->finishProgress();
        drainRenderBuckets(nullptr);
    });
}

TEST_F(KyRenderThreadTest, TheStopperFunctionStopsTheKitAfterACancel)
{
    run([] {
        KyDelightTestRenderer renderer;
        KyRecordingHandler handler(QSize(512, 512));
        KyTestScene scene;
        scene.width = scene.height = 512;
        scene.bucket = 16;
        scene.squares = 25;
        scene.stopper = true;
        scene.userdata = &renderer;
        kyDescribeScene(renderer, scene);
        // The user has cancelled: the first bucket sets the flag, and the kit's threads, asking the
        // stopper before each bucket, stop after the ones they are rendering.
        kyApp->startProgress(QStringLiteral("Rendering"), 512 * 512, true, false);
        kyApp->cancelProgress();
        runRenderThread(&renderer, &handler);
        kyApp->finishProgress();
        EXPECT_EQ(renderStopped.load(), 1);
        EXPECT_GE(handler.buckets.size(), 1u);
        EXPECT_LT(handler.buckets.size(), 64u);
    });
}

namespace {

// The address space the process has now, in bytes.
rlim_t kyAddressSpace()
{
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    statm >> pages;
    return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
}

} // namespace

TEST_F(KyRenderThreadTest, ABucketThatCannotBeQueuedWarnsAndStopsTheRender)
{
    run([] {
        KyDelightTestRenderer renderer;
        KyRecordingHandler handler;
        KyMessageCatcher catcher(false);
        bool answer = false;
        rlimit old{};
        getrlimit(RLIMIT_AS, &old);
        // The pixels of the bucket cannot be had: the address space ends well before them.
        std::thread([&] {
            rlimit limited = old;
            limited.rlim_cur = kyAddressSpace() + (rlim_t(256) << 20);
            setrlimit(RLIMIT_AS, &limited);
            answer = bucketReceived(0, 0, 30000, 17000, nullptr, &renderer);
            setrlimit(RLIMIT_AS, &old);
        }).join();
        EXPECT_TRUE(answer);
        EXPECT_EQ(renderStopped.load(), 1);
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Unknown Error occurred while recieving bucket from renderer.")))
            << catcher.all().join(QLatin1Char('\n')).toStdString();
        drainRenderBuckets(&handler);
        EXPECT_TRUE(handler.buckets.empty());
    });
}

TEST_F(KyRenderThreadTest, AFailingHandlerStopsTheRenderWhichEndsBeforeTheErrorIsThrown)
{
    run([] {
        KyDelightTestRenderer renderer;
        KyRecordingHandler handler;
        handler.onData = [](const KyRenderData&) { throw QStringLiteral("the handler failed"); };
        std::atomic<bool> threadsEnded{false};
        renderer.worldEnd = [&] {
            std::vector<unsigned char> pixels(4 * 4 * 4, 3);
            // The kit goes on until the stopper tells it to stop.
            for (int i = 0; i < 100000 && !isRenderStopped(); ++i) {
                bucketReceived(0, 0, 4, 4, pixels.data(), &renderer);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            threadsEnded = true;
        };
        renderer.end = [] {};
        QString caught;
        try {
            runRenderThread(&renderer, &handler);
        } catch (const QString& error) {
            caught = error;
        }
        EXPECT_EQ(caught, QStringLiteral("the handler failed"));
        EXPECT_TRUE(threadsEnded.load());
        EXPECT_EQ(renderStopped.load(), 1);
        EXPECT_EQ(handler.buckets.size(), 1u);
        // Nothing of that render is left for the next one.
        KyRecordingHandler next;
        drainRenderBuckets(&next);
        EXPECT_TRUE(next.buckets.empty());
    });
}
