// The protocol between a renderer and its handler: the order of the calls, the render signals,
// rectangles posted from a renderer thread, and the handler's own values.
#include "kyapptestcore.h"
#include "kythreadedtestrenderer.h"

#include "base/kyapp.h"
#include "elements/kyscene.h"
#include "render/kyrendercache.h"
#include "render/kyrenderdata.h"
#include "render/kyrenderdataevent.h"
#include "render/kyrenderhandler.h"
#include "render/kyrendermgr.h"
#include "render/kyrenderoptions.h"

#include <QtCore/QThread>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Writes every call down and assembles the frame's rectangles in an image.
class KyRecordingHandler : public KyRenderHandler
{
public:
    // The current thread is taken at construction, so a handler has to be made on the thread that
    // later delivers its events; passData compares each call against it.
    explicit KyRecordingHandler(KyRenderer* renderer)
        : m_renderer(renderer)
        , m_thread(QThread::currentThread())
    {
    }

    void beginRender() override { calls << QStringLiteral("beginRender"); }
    void finishRender() override { calls << QStringLiteral("finishRender"); }
    // Each frame gets a new image, cleared to zero because a new QImage holds undefined pixels. A
    // rectangle that fails to arrive then shows up as transparent black in the comparison.
    void beginFrame(int frame) override
    {
        calls << QStringLiteral("beginFrame %1").arg(frame);
        image = QImage(48, 16, QImage::Format_ARGB32);
        image.fill(0);
    }
    void finishFrame() override
    {
        calls << QStringLiteral("finishFrame");
        // The list shares the pixels with image until beginFrame assigns a new one, so drawing the
        // next frame leaves the stored frame as it was.
        frames << image;
    }
    void passData(const KyRenderData& data) override
    {
        calls << QStringLiteral("passData %1 %2").arg(data.getX()).arg(data.getY());
        // Both flags are and-ed into their former value, so a single rectangle on the wrong
        // thread, or one arriving outside the render, leaves them false for good.
        onGuiThread = onGuiThread && QThread::currentThread() == m_thread;
        whileRendering = whileRendering && m_renderer->isRendering();
        data.copyToImage(image, 0, 0);
    }
    QSize getSize() const override { return QSize(48, 16); }
    int getStartingTime() const override
    {
        calls << QStringLiteral("getStartingTime");
        return 320;
    }
    int getNumFrames() const override
    {
        calls << QStringLiteral("getNumFrames");
        return 2;
    }

    // Mutable because the const getters log themselves too; their place among the other calls is
    // part of the order under test.
    mutable QStringList calls;
    QImage image;
    QList<QImage> frames;
    bool onGuiThread = true;
    bool whileRendering = true;

private:
    KyRenderer* m_renderer;
    // The thread the handler was made on, the GUI thread.
    QThread* m_thread;
};

// Renders each frame as three rectangles that a thread of its own makes and posts to the
// handler, the way a renderer whose buckets arrive on other threads hands them over.
class KyThreadedRenderer : public KyThreadedTestRenderer
{
protected:
    // The fill value is 40 * (frame + 1) + b, which gives 40, 41, 42 for frame 0 and 80, 81, 82
    // for frame 1. No two rectangles share a value, so one that lands in the wrong place or frame
    // is noticed.
    void postFrame(KyRenderHandler* handler, int frame) const override
    {
        for (int b = 0; b < 3; ++b) {
            KyRenderDataEvent* event;
            {
                KyRenderData data(b * 16, 0, 16, 16);
                std::memset(data.data(), 40 * (frame + 1) + b, size_t(16 * 16 * 4));
                event = new KyRenderDataEvent(data);
            }
            // Only the event holds the bucket now.
            QCoreApplication::postEvent(handler, event);
        }
    }
};

} // namespace

TEST(KyRenderHandler, ARendererDrivesItsHandlerInOrderWithRectanglesFromItsOwnThread)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyThreadedRenderer renderer;
    // Emitted by hand, as this renderer is a local that the manager did not create. The scene
    // connects to the renderer here, before the connections below, and directly connected slots
    // run in the order they were connected.
    emit core->getRenderMgr()->rendererAdded(&renderer);
    KyRecordingHandler handler(&renderer);
    QStringList seen;
    // Declared after everything the lambdas refer to and so destroyed first, which cuts the
    // connections before handler and seen go away.
    QObject guard;
    QObject::connect(&renderer, &KyRenderer::aboutToRender, &guard, [&](KyRenderer* r) {
        seen << QStringLiteral("aboutToRender %1 after %2 calls").arg(r->isRendering()).arg(handler.calls.size());
    });
    QObject::connect(&renderer, &KyRenderer::renderFinished, &guard, [&](KyRenderer* r) {
        seen << QStringLiteral("renderFinished %1 after %2 calls").arg(r->isRendering()).arg(handler.calls.size());
    });
    QObject::connect(kyScene, &KyScene::aboutToRender, &guard, [&](KyRenderer*) { seen << QStringLiteral("scene about"); });
    QObject::connect(kyScene, &KyScene::renderFinished, &guard, [&](KyRenderer*) { seen << QStringLiteral("scene finished"); });

    KyRenderOptions options;
    EXPECT_FALSE(renderer.isRendering());
    ASSERT_TRUE(renderer.render(&handler, nullptr, options));
    EXPECT_FALSE(renderer.isRendering());
    // Three calls come before the first frame, each of the two frames takes five, and finishRender
    // is the last: 3 + 2 * 5 + 1 = 14, the count that renderFinished reports below.
    EXPECT_EQ(handler.calls,
              QStringList({QStringLiteral("getStartingTime"), QStringLiteral("beginRender"), QStringLiteral("getNumFrames"),
                           QStringLiteral("beginFrame 0"), QStringLiteral("passData 0 0"), QStringLiteral("passData 16 0"),
                           QStringLiteral("passData 32 0"), QStringLiteral("finishFrame"), QStringLiteral("beginFrame 1"),
                           QStringLiteral("passData 0 0"), QStringLiteral("passData 16 0"), QStringLiteral("passData 32 0"),
                           QStringLiteral("finishFrame"), QStringLiteral("finishRender")}));
    // The scene took the renderer's signals first, as it was told of the renderer first.
    EXPECT_EQ(seen, QStringList({QStringLiteral("scene about"), QStringLiteral("aboutToRender 1 after 3 calls"),
                                 QStringLiteral("scene finished"), QStringLiteral("renderFinished 0 after 14 calls")}));
    EXPECT_TRUE(handler.onGuiThread) << "posted rectangles reach passData on the GUI thread";
    EXPECT_TRUE(handler.whileRendering);
    ASSERT_EQ(handler.frames.size(), 2);
    for (int frame = 0; frame < 2; ++frame) {
        for (int b = 0; b < 3; ++b) {
            // All four bytes of a pixel are equal here, so this check says nothing about channel
            // order; the next test does. Column b * 16 + 5 lies inside rectangle b, for example 21
            // in the second one, which spans 16 to 31.
            const int v = 40 * (frame + 1) + b;
            EXPECT_EQ(handler.frames[frame].pixel(b * 16 + 5, 9), qRgba(v, v, v, v)) << frame << ", " << b;
        }
    }
    EXPECT_EQ(KyRenderCache::instance().getNumUsedUnits(), 0) << "every rectangle's pixels went back with the event";
}

TEST(KyRenderHandler, OnlyRenderDataEventsReachPassData)
{
    KyTestRenderer renderer;
    KyRecordingHandler handler(&renderer);
    // Called by hand to allocate the image that passData copies into; the log is then emptied so
    // that it holds just what the events cause.
    handler.beginFrame(0);
    handler.calls.clear();
    // Four different bytes show the channel order: they have to come back as red 1, green 2, blue
    // 3 and alpha 4.
    const unsigned char bytes[4] = {1, 2, 3, 4};
    KyRenderDataEvent event(KyRenderData(7, 3, 1, 1, bytes));
    // The number lies in the range Qt leaves to applications, which begins at 1000, so it cannot
    // collide with a built-in event type.
    EXPECT_EQ(event.type(), QEvent::Type(1005));
    EXPECT_EQ(event.getData().getX(), 7);
    EXPECT_TRUE(handler.event(&event));
    EXPECT_EQ(handler.calls, QStringList({QStringLiteral("passData 7 3")}));
    EXPECT_EQ(handler.image.pixel(7, 3), qRgba(1, 2, 3, 4));
    QEvent other(QEvent::Resize);
    // False means the event was not handled, and the unchanged call count shows that it did not
    // reach passData.
    EXPECT_FALSE(handler.event(&other));
    EXPECT_EQ(handler.calls.size(), 1);
}

TEST(KyRenderHandler, TheBaseValuesStartAsNoCropOnWhite)
{
    KyTestRenderer renderer;
    KyRecordingHandler handler(&renderer);
    EXPECT_FALSE(handler.getUseCropWindow());
    EXPECT_EQ(handler.getBackColor(), QColor(255, 255, 255));
    // QRect counts both corners as inside, so a bottom right of -1, -1 gives a width and height of
    // 0: this is Qt's null rectangle.
    EXPECT_EQ(handler.getCropWindow(), QRect(QPoint(0, 0), QPoint(-1, -1)));
    handler.setUseCropWindow(true);
    handler.setBackColor(QColor(1, 2, 3));
    handler.setCropWindow(QRect(QPoint(10, 20), QPoint(30, 40)));
    EXPECT_TRUE(handler.getUseCropWindow());
    EXPECT_EQ(handler.getBackColor(), QColor(1, 2, 3));
    EXPECT_EQ(handler.getCropWindow(), QRect(QPoint(10, 20), QPoint(30, 40)));
}
