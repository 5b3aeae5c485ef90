// The pixel buffer on Mesa: the setting that makes it, the sizes it is made at, what it reads back,
// its render in tiles with the handler protocol, the cartoon rule, a cancel, and the off-screen
// view that composes its tiles; the slots through the script engine.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kyrendertest.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "elements/kyscene.h"
#include "elements/kyspotlight.h"
#include "general/kyscriptengine.h"
#include "opengl/kycartoonshader.h"
#include "opengl/kycartoonstyle.h"
#include "opengl/kyembeddedshadersource.h"
#include "opengl/kyopengl.h"
#include "opengl/kypbuffer.h"
#include "opengl/kypbufferview.h"
#include "opengl/kytexturedstyle.h"
#include "render/kyrenderoptions.h"

#include <QtCore/QProcess>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace KyRenderTest;

namespace {

// Runs in the application's own interpreter, so globals last from one call to the next: a "var p"
// of one call can be used in a later one under the same core. A script that throws gives its error
// back as the value; nothing is reported here.
QJSValue kyRun(const QString& code)
{
    return kyScriptEngine->getInterpreter()->evaluate(code);
}

// The pixel buffer, switched on through the setting, once the events have made it.
KyPBuffer* kyWaitForBuffer()
{
    // waitFor() turns the event loop until the buffer is valid or its time is up. Null means that
    // there is no OpenGL object or that the buffer did not come, so callers must check before they
    // use the result.
    KyPBuffer* pbuffer = kyOGL ? kyOGL->getPBuffer() : nullptr;
    if (!pbuffer || !KyAppTest::waitFor([pbuffer]() { return pbuffer->isValid(); }))
        return nullptr;
    return pbuffer;
}

// What the probe saw of the draws in the pixel buffer, not of the views that paint meanwhile.
QList<ProbeNode::Seen> kySeenInBuffer(const ProbeNode& probe, KyPBuffer& pbuffer)
{
    // Makes the buffer's context current to learn which one it is, and leaves it current. A draw
    // counts when the probe recorded that same context. Passes for the non-opaque surfaces are
    // dropped, so one drawn frame gives one entry.
    pbuffer.makeCurrent();
    const QOpenGLContext* context = QOpenGLContext::currentContext();
    QList<ProbeNode::Seen> seen;
    // The scene draws its opaque surfaces, then the others: one draw is the first of the two.
    for (const ProbeNode::Seen& s : probe.seen)
        if (s.context == context && s.transMode != KyDrawStyle::NON_OPAQUE_ONLY)
            seen << s;
    return seen;
}

int kyCount(const QStringList& lines, const QString& line)
{
    // Counts lines equal to the whole text, not lines that contain it.
    return int(lines.count(line));
}

QStringList kyLog()
{
    // Lines still held in the buffer would be missing from what logLines() reads, so the flush has
    // to come first.
    kyApp->flushLogBuffer();
    return KyAppTest::logLines();
}

} // namespace

TEST(KyPBufferSetting, ThereIsNoBufferUntilTheSettingAsksForOne)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.init());
    // The condition is never true, so this simply turns events for 200 ms. A buffer made late, by
    // an event posted during init(), would show up in the checks below.
    KyAppTest::waitFor([]() { return false; }, 200);
    KyPBuffer* pbuffer = kyOGL->getPBuffer();
    // The object exists with or without a buffer behind it. Callers ask isValid(), and a width and
    // height of 0 go with the invalid state.
    ASSERT_NE(pbuffer, nullptr);
    EXPECT_FALSE(pbuffer->isValid());
    EXPECT_EQ(pbuffer->getWidth(), 0);
    EXPECT_EQ(pbuffer->getHeight(), 0);
    // Frame buffer objects stand in for the window system's pixel buffers.
    EXPECT_TRUE(KyPBuffer::isSupported());
    EXPECT_FALSE(kyRun(QStringLiteral("OpenGL.getPBuffer().isValid()")).toBool());
    EXPECT_TRUE(kyRun(QStringLiteral("OpenGL.getPBuffer().isSupported()")).toBool());
    EXPECT_FALSE(kyRun(QStringLiteral("OpenGL.getPBuffer().isEnabled()")).toBool());
    EXPECT_EQ(kyCount(kyLog(), QStringLiteral("Creating Pixel Buffer")), 0);
}

TEST(KyPBufferSetting, OnItWaitsForTheViewsItSharesWith)
{
    // A core that is only initialised makes no views: the buffer is not made while it starts.
    KyAppTest::writeSettings({QStringLiteral("OpenGL/PixelBuffer=true")});
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.init());
    KyAppTest::waitFor([]() { return false; }, 300);
    EXPECT_FALSE(kyOGL->getPBuffer()->isValid());
    EXPECT_EQ(kyCount(kyLog(), QStringLiteral("Creating Pixel Buffer")), 0);
}

TEST(KyPBufferSetting, OnItIsMadeOnceTheViewsExist)
{
    // The settings are written before the core is constructed, so that they are in place when it
    // starts. The checks run inside core.run(), while the application is up with its views.
    KyAppTest::writeSettings({QStringLiteral("OpenGL/PixelBuffer=true")});
    KyAppTestCore core({}, true, false);
    KyMessageCatcher catcher(true);
    ASSERT_TRUE(core.run([&]() {
        // Start-up turned the event before it made the views: the buffer came when start-up was done.
        KyPBuffer* pbuffer = kyOGL->getPBuffer();
        EXPECT_TRUE(pbuffer->isValid());
        EXPECT_FALSE(catcher.hasDebug(QStringLiteral("No viewport to share contexts with.")));
        EXPECT_EQ(pbuffer->getWidth(), 1024);
        EXPECT_EQ(pbuffer->getHeight(), 1024);
        const QStringList lines = kyLog();
        const qsizetype at = KyAppTest::findLine(lines, QStringLiteral("Creating Pixel Buffer"));
        ASSERT_GE(at, 0);
        // The search begins at the line found before, and the size must stand directly after it.
        // Lines from elsewhere in between would fail the check.
        EXPECT_EQ(KyAppTest::findLine(lines, QStringLiteral("Pixel buffer - Width: 1024 Height: 1024"), at), at + 1);
        EXPECT_GT(at, KyAppTest::findLine(lines, QStringLiteral("KAV Studio Started")));
        EXPECT_TRUE(kyRun(QStringLiteral("OpenGL.getPBuffer().isValid()")).toBool());
        EXPECT_EQ(kyRun(QStringLiteral("OpenGL.getPBuffer().getWidth()")).toInt(), 1024);
    }));
}

TEST(KyPBufferSetting, SwitchedOnTwiceThereIsOneBufferAndSwitchedOffNone)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.init());
    KyPBuffer* pbuffer = kyOGL->getPBuffer();
    // The second call finds the buffer already there and must not make another; the log, with one
    // line of each kind, shows that. The variable p is used again by the scripts below.
    kyRun(QStringLiteral("var p = OpenGL.getPBuffer(); p.setEnabled(true); p.setEnabled(true);"));
    EXPECT_TRUE(pbuffer->isValid());
    EXPECT_TRUE(KyPBuffer::isEnabled());
    EXPECT_EQ(kyCount(kyLog(), QStringLiteral("Creating Pixel Buffer")), 1);
    EXPECT_EQ(kyCount(kyLog(), QStringLiteral("Pixel buffer - Width: 1024 Height: 1024")), 1);
    kyRun(QStringLiteral("p.setEnabled(false);"));
    EXPECT_FALSE(pbuffer->isValid());
    EXPECT_EQ(pbuffer->getWidth(), 0);
    EXPECT_FALSE(kyRun(QStringLiteral("p.isEnabled()")).toBool());
    // Switching off drops the buffer but not the object, so a pointer or a script variable taken
    // earlier stays usable and reads a width of 0.
    EXPECT_EQ(kyOGL->getPBuffer(), pbuffer);
    EXPECT_EQ(kyRun(QStringLiteral("OpenGL.getPBuffer().getWidth()")).toInt(), 0);
    // Stored for the next start.
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    // pushPath() and popPath() belong together, or later reads would look under the wrong group.
    // The default given is true, so a setting that was not stored fails the check instead of
    // passing as false.
    settings->pushPath(QStringLiteral("OpenGL"));
    EXPECT_FALSE(settings->getBoolValue(QStringLiteral("PixelBuffer"), true));
    settings->popPath();
}

TEST(KyPBufferSetting, TheLargestSideIsRoundedTo512Or1024Or2048)
{
    struct Case
    {
        const char* stored;
        int size;
    };
    // The value goes up to the next of the three sizes: 513 becomes 1024 and 1025 becomes 2048.
    // What lies outside is held at the ends, so 9000 gives 2048 and -5 gives 512. Each case starts
    // a new core, since the stored value has to be there before the start.
    for (const Case& c : {Case{"100", 512}, Case{"512", 512}, Case{"513", 1024}, Case{"600", 1024},
                          Case{"1024", 1024}, Case{"1025", 2048}, Case{"9000", 2048}, Case{"-5", 512}}) {
        SCOPED_TRACE(c.stored);
        KyAppTest::writeSettings({QStringLiteral("OpenGL/PBufferMaxSize=") + QLatin1String(c.stored)});
        KyAppTestCore core({}, true, false);
        ASSERT_TRUE(core.init());
        EXPECT_EQ(kyRun(QStringLiteral("OpenGL.getPBuffer().getMaxSize()")).toInt(), c.size);
    }
}

TEST(KyPBufferSetting, ANewLargestSideIsStoredRoundedAndTakenWhenTheBufferIsMadeAgain)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.init());
    KyPBuffer* pbuffer = kyOGL->getPBuffer();
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    // Reads the setting itself rather than the buffer's answer, with -1 standing for "not stored".
    const auto stored = [settings]() {
        settings->pushPath(QStringLiteral("OpenGL"));
        const int value = settings->getIntValue(QStringLiteral("PBufferMaxSize"), -1);
        settings->popPath();
        return value;
    };
    // 1500 is rounded up to 2048 and stored at once, but the living buffer stays at the 1024 it
    // was made with. Only switching it off and on takes the new size. The 300 further down goes
    // the same way and ends at 512.
    kyRun(QStringLiteral("var p = OpenGL.getPBuffer(); p.setEnabled(true); p.setMaxSize(1500);"));
    EXPECT_EQ(stored(), 2048);
    EXPECT_EQ(pbuffer->getWidth(), 1024) << "the buffer keeps its size";
    kyRun(QStringLiteral("p.setEnabled(false); p.setEnabled(true);"));
    EXPECT_EQ(pbuffer->getWidth(), 2048);
    EXPECT_EQ(pbuffer->getHeight(), 2048);
    kyRun(QStringLiteral("p.setMaxSize(300); p.setEnabled(false); p.setEnabled(true);"));
    EXPECT_EQ(stored(), 512);
    EXPECT_EQ(kyRun(QStringLiteral("p.getWidth()")).toInt(), 512);
}

// A running core with the pixel buffer made, an empty scene and the checks' camera.
class KyPBufferRender : public ::testing::Test
{
protected:
    // Each test puts its whole body in here, because the core lives only as long as this call. The
    // body runs inside the started application, after the buffer is valid; if the buffer does not
    // come, the assertion leaves the lambda and the body is skipped.
    void run(const std::function<void(KyPBuffer&)>& body)
    {
        KyAppTest::writeSettings({QStringLiteral("OpenGL/PixelBuffer=true"), QStringLiteral("CamOnNew=false")});
        KyAppTestCore core({}, true, false);
        ASSERT_TRUE(core.run([&]() {
            KyPBuffer* pbuffer = kyWaitForBuffer();
            ASSERT_NE(pbuffer, nullptr);
            // The camera is added after the scene is cleared, so that clearing cannot take it
            // away. Messages asked for during start-up are then forgotten, so a test that counts
            // requests sees its own alone.
            kyScene->clear();
            camera = addCamera();
            KyMessageService::clearRequests();
            body(*pbuffer);
        }));
    }

    // Set anew by each run() and meant for use inside its body; the core under which it was made
    // ends with that call.
    Camera* camera = nullptr;
};

TEST_F(KyPBufferRender, AnEmptySceneIsTheBackgroundWithoutAlphaAndAlphaAddsUp)
{
    run([&](KyPBuffer& pbuffer) {
        Handler handler(QSize(40, 30));
        handler.setBackColor(Qt::white);
        ASSERT_TRUE(pbuffer.hardwareRender(&handler, camera));
        ASSERT_EQ(handler.blocks.size(), 1);
        const QImage& block = handler.blocks.first().image;
        ASSERT_EQ(block.size(), QSize(40, 30));
        // The words are read from the scan line because QImage::pixel() reports an RGB32 pixel as
        // opaque whatever its top byte holds. 0x00ffffff is white with an alpha of 0.
        for (const QPoint p : {QPoint(0, 0), QPoint(20, 15), QPoint(39, 29)})
            EXPECT_EQ(reinterpret_cast<const QRgb*>(block.constScanLine(p.y()))[p.x()], 0x00ffffffu) << p.x() << " " << p.y();

        // Twice half a red over the white clear: the colour blends, the alpha adds up to full.
        // The buffer clears to white with no alpha after its render.
        QOpenGLFunctions_2_1* gl = startPlainDrawing(pbuffer, QSize(40, 30));
        ASSERT_NE(gl, nullptr);
        // The second rectangle lies at the depth of the first, and a depth test could reject it.
        // The test is switched back on afterwards, since the context is shared with later draws.
        gl->glDisable(GL_DEPTH_TEST);
        gl->glColor4f(1, 0, 0, 0.5f);
        for (int i = 0; i < 2; ++i)
            gl->glRectf(-1, -1, 1, 1);
        gl->glEnable(GL_DEPTH_TEST);
        const QImage image = pbuffer.getCurrentImage(QRect(0, 0, 40, 30));
        // The middle pixel, again as a raw word. Green goes from 1 to 0.5 to 0.25, which is 64 of
        // 255; red stays at 1; alpha goes from 0 to 0.5 to 1, hence 255.
        const QRgb word = reinterpret_cast<const QRgb*>(image.constScanLine(15))[20];
        EXPECT_NEAR(qAlpha(word), 255, 1);
        EXPECT_EQ(qRed(word), 255);
        EXPECT_NEAR(qGreen(word), 64, 1);
        EXPECT_EQ(image.format(), QImage::Format_RGB32) << "the picture does not say it has alpha";
    });
}

TEST_F(KyPBufferRender, APictureWiderThanTheBufferIsDrawnInTwoTilesThatMatchOnePiece)
{
    run([&](KyPBuffer& pbuffer) {
        addColouredScene();
        Handler handler(QSize(1500, 900));
        handler.setBackColor(QColor(20, 30, 40));
        // Forgets the set-ups of earlier draws, so that the two counted below are those of the two
        // tiles.
        camera->setUps.clear();
        ASSERT_TRUE(pbuffer.hardwareRender(&handler, camera));
        // The buffer is 1024 wide, so 1500 columns split into 1024 and 476, while 900 rows fit in
        // one piece. Both tiles belong to one frame and lie between a single beginFrame and
        // finishFrame.
        EXPECT_EQ(handler.calls, (QStringList{"getStartingTime", "beginRender", "getNumFrames", "beginFrame 0",
                                              "passData 0 0 1024 900", "passData 1024 0 476 900", "finishFrame",
                                              "finishRender"}));
        ASSERT_EQ(camera->setUps.size(), 2);
        for (int i = 0; i < 2; ++i) {
            // Both tiles are set up for the size of the full picture, not of the tile, so they
            // share one perspective and meet without a seam.
            EXPECT_EQ(camera->setUps[i].width, 1500);
            EXPECT_EQ(camera->setUps[i].height, 900);
        }
        // The rectangle is the whole buffer placed on the picture. Its top is at 900 - 1024 =
        // -124, so its bottom edge falls on the picture's bottom edge at 900. The second tile
        // starts at column 1024 and runs past the right edge; just 476 of its columns are handed
        // over.
        EXPECT_EQ(camera->setUps[0].rect, QRect(0, -124, 1024, 1024));
        EXPECT_EQ(camera->setUps[1].rect, QRect(1024, -124, 1024, 1024));
        ASSERT_EQ(handler.finished.size(), 1);

        ASSERT_TRUE(pbuffer.makeCurrent());
        // The reference picture needs the same style as the render: objects only, at render
        // quality. With another style the comparison would measure the style and not the tiling.
        KyTexturedStyle style;
        style.ref();
        style.setDrawObjectsOnly(true);
        style.setRenderQuality(true);
        const QImage whole = drawInOnePiece(camera, style, QSize(1500, 900), QColor(20, 30, 40));
        const Difference difference = compare(handler.finished.first(), whole);
        // At most 0.1 % of the pixels differ, and of those only edge pixels (a polygon's edge
        // falling on the other side of a pixel centre) by more than 2 / 255.
        EXPECT_LE(difference.pixels, 1500 * 900 / 1000) << difference.pixels;
        // Of 1,350,000 pixels, 1350 may differ at all and 135 by more than 2.
        EXPECT_LE(difference.beyondTwo, 1500 * 900 / 10000) << difference.beyondTwo << ", by up to " << difference.largest;
        // The scene is there: not the background alone.
        EXPECT_NE(whole.pixel(750, 450) & 0xffffff, 0x141e28u);
    });
}

TEST_F(KyPBufferRender, ASequenceRunsTheProtocolFrameByFrameAtTheScenesTimes)
{
    run([&](KyPBuffer& pbuffer) {
        auto* probe = new ProbeNode;
        kyScene->addNode(probe);
        // Scene times are multiples of this step, so dividing by it gives frame numbers. The
        // render starts at frame 10 and has three frames, while the scene stands at 5; that makes
        // it visible whether the old time comes back.
        const int step = kyScene->getTimeStep();
        kyScene->setTime(5 * step);
        Handler handler(QSize(64, 48), 10 * step, 3);
        QList<int> times;
        // Called from inside the handler's methods, so the time is read while the frame is being
        // handed over, before the render puts the old time back.
        handler.onCall = [&](const QString& call) {
            if (call.startsWith(QLatin1String("passData")))
                times << kyScene->getTime() / step;
        };
        QList<int> totals;
        // The connection is tied to this object. It is declared after totals and so destroyed
        // first, which ends the connection before the lambda's reference goes bad.
        QObject context;
        QObject::connect(kyApp, &KyApp::progressStarting, &context, [&](int total) { totals << total; });
        probe->seen.clear();
        ASSERT_TRUE(pbuffer.hardwareRender(&handler, camera));
        EXPECT_EQ(handler.calls,
                  (QStringList{"getStartingTime", "beginRender", "getNumFrames", "beginFrame 0", "passData 0 0 64 48",
                               "finishFrame", "beginFrame 1", "passData 0 0 64 48", "finishFrame", "beginFrame 2",
                               "passData 0 0 64 48", "finishFrame", "finishRender"}));
        EXPECT_EQ(times, (QList<int>{10, 11, 12}));
        EXPECT_EQ(kyScene->getTime(), 5 * step) << "the time is put back";
        EXPECT_EQ(totals, QList<int>{3});
        const QStringList lines = kyLog();
        // The log counts frames from one, so the frame at time 10 is "Rendering frame 11". Each
        // search starts from the previous hit, which checks the order of the lines as well as
        // their presence.
        const qsizetype first = KyAppTest::findLine(lines, QStringLiteral("Rendering frame 11"));
        ASSERT_GE(first, 0);
        const qsizetype second = KyAppTest::findLine(lines, QStringLiteral("Rendering frame 12"), first);
        const qsizetype third = KyAppTest::findLine(lines, QStringLiteral("Rendering frame 13"), second);
        ASSERT_GT(second, first);
        ASSERT_GT(third, second);
        EXPECT_GT(KyAppTest::findLine(lines, QStringLiteral("Finished Rendering"), third), third);
        const QList<ProbeNode::Seen> rendered = kySeenInBuffer(*probe, pbuffer);
        EXPECT_EQ(rendered.size(), 3);
        for (const ProbeNode::Seen& seen : rendered) {
            EXPECT_TRUE(seen.objectsOnly);
            EXPECT_TRUE(seen.renderQuality);
            EXPECT_EQ(seen.shadeStyle, KyDrawStyle::TEXTURED);
        }

        // One frame is an image; a thumbnail draws at interactive quality.
        probe->seen.clear();
        // With no start time and no number of frames given, the handler asks for one frame.
        // Everything else is as in the render above; renderQuality is what tells the two apart.
        Handler still(QSize(64, 48));
        ASSERT_TRUE(pbuffer.renderThumbnail(&still, camera));
        EXPECT_GE(KyAppTest::findLine(kyLog(), QStringLiteral("Rendering image"), third), 0);
        const QList<ProbeNode::Seen> thumbnail = kySeenInBuffer(*probe, pbuffer);
        ASSERT_EQ(thumbnail.size(), 1);
        EXPECT_TRUE(thumbnail.first().objectsOnly);
        EXPECT_FALSE(thumbnail.first().renderQuality);
    });
}

TEST_F(KyPBufferRender, WithoutABufferOrForAPictureNoImageCanHoldNothingIsRendered)
{
    run([&](KyPBuffer& pbuffer) {
        // An empty width, a negative height, and 40000 × 40000, which at four bytes a pixel would
        // take 6.4 thousand million bytes. In each case the handler is not called at all, not even
        // for its starting time, so it has nothing to undo.
        for (const QSize size : {QSize(0, 10), QSize(10, -1), QSize(40000, 40000)}) {
            SCOPED_TRACE(size.width());
            Handler handler(size);
            EXPECT_FALSE(pbuffer.hardwareRender(&handler, camera));
            EXPECT_TRUE(handler.calls.isEmpty()) << handler.calls.join(' ').toStdString();
        }
        EXPECT_FALSE(pbuffer.hardwareRender(nullptr, camera));
        // The object stays and can still be called. Without its buffer it refuses a picture of a
        // good size and gives a null image for the current one.
        pbuffer.setEnabled(false);
        Handler handler(QSize(10, 10));
        EXPECT_FALSE(pbuffer.hardwareRender(&handler, camera));
        EXPECT_TRUE(handler.calls.isEmpty());
        EXPECT_TRUE(pbuffer.getCurrentImage(QRect(0, 0, 4, 4)).isNull());
    });
}

TEST_F(KyPBufferRender, ACancelEndsTheRenderWithoutFinishingTheFrameItCutShort)
{
    run([&](KyPBuffer& pbuffer) {
        Handler handler(QSize(1500, 900), 0, 3);
        int passes = 0;
        handler.onCall = [&](const QString& call) {
            // The first tile of the second frame.
            if (call.startsWith(QLatin1String("passData")) && ++passes == 3)
                kyApp->cancelProgress();
        };
        EXPECT_FALSE(pbuffer.hardwareRender(&handler, camera));
        EXPECT_EQ(handler.calls, (QStringList{"getStartingTime", "beginRender", "getNumFrames", "beginFrame 0",
                                              "passData 0 0 1024 900", "passData 1024 0 476 900", "finishFrame",
                                              "beginFrame 1", "passData 0 0 1024 900", "finishRender"}));
        EXPECT_EQ(handler.finished.size(), 1);
    });
}

TEST_F(KyPBufferRender, CartoonFallsBackToNormalWhereItsProgramCannotRun)
{
    run([&](KyPBuffer& pbuffer) {
        auto* probe = new ProbeNode;
        kyScene->addNode(probe);
        KyRenderOptions* options = kyApp->getRenderOptions();
        options->setRenderStyle(KyRenderOptions::Cartoon);
        // This shader is shared by the cartoon style, so the broken text would outlive the test.
        // The right text is put back straight after the render, ahead of the assertions that could
        // leave the body early.
        KyCartoonShader* shader = KyCartoonStyle::cartoonShader();
        shader->setFragmentShader(QStringLiteral("void main() { this is no program }"));
        Handler handler(QSize(32, 32));
        EXPECT_TRUE(pbuffer.hardwareRender(&handler, camera));
        shader->setFragmentShader(QString::fromLatin1(kyFindEmbeddedShaderSource("cartoon_frag")));
        // The option itself is changed, not just this one render, and the render still reports
        // success. The user is told once.
        EXPECT_EQ(options->getRenderStyle(), KyRenderOptions::Normal);
        const QList<KyMessageService::Request> requests = KyMessageService::requests();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests.first().caption, QStringLiteral("Render Style not available"));
        EXPECT_EQ(requests.first().text,
                  QStringLiteral("Sorry, but your hardware does not support the Cartoon render style for OpenGL "
                                 "rendering. Move the render options\nslider to \"Software Render\" to render in "
                                 "Cartoon style. This render will continue in \"Normal\" style."));
        EXPECT_EQ(requests.first().buttons, QStringList{QStringLiteral("&OK")});
        const QList<ProbeNode::Seen> rendered = kySeenInBuffer(*probe, pbuffer);
        ASSERT_EQ(rendered.size(), 1);
        EXPECT_EQ(rendered.first().shadeStyle, KyDrawStyle::TEXTURED);
    });
}

namespace {

// Of the pixels a render drew (not black), how many lie within 5 of a cartoon level k × 51, and
// on how many levels.
struct KyLevels
{
    int object = 0;
    int onLevel = 0;
    std::set<int> levels;
};

// Reads the red channel alone, which is enough for greys. Black pixels are left out of both
// counts, so the size of the background does not change the share.
KyLevels kyLevels(const QImage& image)
{
    KyLevels result;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int v = qRed(image.pixel(x, y));
            if (v == 0)
                continue;
            ++result.object;
            // The nearest level: 100 gives 1.96 and so level 2, which is 102, and at a distance of
            // 2 it counts. 94 also gives level 2 but lies 8 away and does not.
            const int level = int(std::lround(v * 5.0 / 255.0));
            if (std::abs(v - level * 51) <= 5) {
                ++result.onLevel;
                result.levels.insert(level);
            }
        }
    }
    return result;
}

} // namespace

TEST_F(KyPBufferRender, ACartoonRenderFallsOnTheCartoonLevels)
{
    run([&](KyPBuffer& pbuffer) {
        // A grey ramp: ten panels facing the camera side by side, from dark to light.
        for (int i = 0; i < 10; ++i) {
            const float x = -250.0f + 50.0f * float(i);
            // Greys from 25 to 232 in steps of 23. Taken as they are, only 48 and 209 lie within 5
            // of a multiple of 51, two panels of ten, so the plain render stays well below the 85
            // % that the cartoon render must reach.
            const int grey = 25 + 23 * i;
            addQuads({{KyVec3(x, -100, 0), KyVec3(x + 50, -100, 0), KyVec3(x + 50, 100, 0), KyVec3(x, 100, 0)}},
                     QColor(grey, grey, grey));
        }
        // The plain render comes first as a control: it shows that the measure does not pass for
        // any picture.
        for (const bool cartoon : {false, true}) {
            SCOPED_TRACE(cartoon);
            kyApp->getRenderOptions()->setRenderStyle(cartoon ? KyRenderOptions::Cartoon : KyRenderOptions::Normal);
            Handler handler(QSize(200, 120));
            handler.setBackColor(Qt::black);
            ASSERT_TRUE(pbuffer.hardwareRender(&handler, camera));
            ASSERT_EQ(handler.finished.size(), 1);
            const KyLevels levels = kyLevels(handler.finished.first());
            // Guards the share below against a picture with hardly anything in it; the whole
            // picture has 24,000 pixels.
            ASSERT_GT(levels.object, 2000);
            if (cartoon) {
                EXPECT_GE(levels.onLevel, int(0.85 * levels.object)) << levels.onLevel << " of " << levels.object;
                // A single flat tone on a level would satisfy the share, so several levels are
                // asked for as well.
                EXPECT_GE(levels.levels.size(), 3u);
            } else {
                // The plain render keeps the ramp's own greys.
                EXPECT_LT(levels.onLevel, int(0.85 * levels.object)) << levels.onLevel << " of " << levels.object;
            }
        }
        // No message means that the cartoon program really ran; falling back to Normal would have
        // asked for one.
        EXPECT_TRUE(KyMessageService::requests().isEmpty());
    });
}

// The off-screen view.
TEST(KyPBufferViewOff, MadeWithoutABufferTheViewIsInvalidAndEmpty)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.init());
    KyPBufferView view;
    QJSEngine* engine = kyScriptEngine->getInterpreter();
    // The view lives on the stack. An object without a parent that is handed to newQObject() would
    // otherwise belong to the script engine, whose garbage collector could delete it.
    QJSEngine::setObjectOwnership(&view, QJSEngine::CppOwnership);
    engine->globalObject().setProperty(QStringLiteral("view"), engine->newQObject(&view));
    int resized = 0;
    QObject::connect(&view, &KyPBufferView::sizeChanged, [&resized](const QSize&) { ++resized; });
    EXPECT_FALSE(kyRun(QStringLiteral("view.isValid()")).toBool());
    EXPECT_FALSE(kyRun(QStringLiteral("view.redraw()")).toBool());
    engine->globalObject().setProperty(QStringLiteral("big"), engine->toScriptValue(QSize(1500, 900)));
    // An invalid view ignores the new size and stays at 0 × 0, and so it sends no sizeChanged
    // either.
    kyRun(QStringLiteral("view.resize(big)"));
    EXPECT_EQ(view.size(), QSize(0, 0));
    EXPECT_EQ(resized, 0);
    Handler handler(QSize(8, 8));
    EXPECT_FALSE(view.hardwareRender(&handler));
}

class KyPBufferViewOn : public KyPBufferRender
{
protected:
    // Builds on run(): the view is made once the buffer is valid, and scripts reach it and the
    // test's camera as "view" and "camera". The view ends with the lambda, so scripts must not use
    // it after body has returned.
    void withView(const std::function<void(KyPBufferView&, QJSEngine&)>& body)
    {
        run([&](KyPBuffer&) {
            KyPBufferView view;
            QJSEngine* engine = kyScriptEngine->getInterpreter();
            QJSEngine::setObjectOwnership(&view, QJSEngine::CppOwnership);
            engine->globalObject().setProperty(QStringLiteral("view"), engine->newQObject(&view));
            engine->globalObject().setProperty(QStringLiteral("camera"), engine->newQObject(camera));
            body(view, *engine);
        });
    }
};

TEST_F(KyPBufferViewOn, TheViewTakesTheBuffersSizeAndComposesALargerPictureFromTiles)
{
    withView([&](KyPBufferView& view, QJSEngine& engine) {
        EXPECT_TRUE(kyRun(QStringLiteral("view.isValid()")).toBool());
        EXPECT_EQ(view.size(), QSize(1024, 1024));
        // One side that is not positive is enough to take the buffer's size for both; the 300 is
        // not kept.
        EXPECT_EQ(KyPBufferView(QSize(-1, 300)).size(), QSize(1024, 1024));
        EXPECT_EQ(KyPBufferView(QSize(300, 200)).size(), QSize(300, 200));
        addColouredScene();
        QList<QSize> sizes;
        QObject::connect(&view, &KyPBufferView::sizeChanged, [&sizes](const QSize& s) { sizes << s; });
        engine.globalObject().setProperty(QStringLiteral("big"), engine.toScriptValue(QSize(1500, 900)));
        engine.globalObject().setProperty(QStringLiteral("grey"), engine.toScriptValue(QColor(90, 90, 90)));
        // The same size twice sends a single sizeChanged. Size, camera and background all have to
        // be set before the redraw() that draws with them.
        kyRun(QStringLiteral("view.resize(big); view.resize(big); view.setCamera(camera); view.setBackground(grey);"));
        EXPECT_EQ(sizes, QList<QSize>{QSize(1500, 900)});
        EXPECT_EQ(view.getCamera(), camera);
        EXPECT_TRUE(kyRun(QStringLiteral("view.redraw()")).toBool());
        const QImage image = view.getImage();
        ASSERT_EQ(image.size(), QSize(1500, 900));
        ASSERT_TRUE(kyOGL->getPBuffer()->makeCurrent());
        // Drawn with the view's own style, so that the tiles are the only difference between the
        // two pictures.
        const QImage whole = drawInOnePiece(camera, *view.getDrawStyle(), QSize(1500, 900), QColor(90, 90, 90));
        const Difference difference = compare(image, whole);
        // At most 0.1 % of the pixels differ, and of those only edge pixels (a polygon's edge
        // falling on the other side of a pixel centre) by more than 2 / 255.
        EXPECT_LE(difference.pixels, 1500 * 900 / 1000) << difference.pixels;
        EXPECT_LE(difference.beyondTwo, 1500 * 900 / 10000) << difference.beyondTwo << ", by up to " << difference.largest;
        EXPECT_NE(whole.pixel(750, 450) & 0xffffff, 0x5a5a5au);
    });
}

TEST_F(KyPBufferViewOn, CameraOperationsOnASceneCameraAreOneUndoStepEachAndOnTheViewCameraNone)
{
    withView([&](KyPBufferView& view, QJSEngine&) {
        // Off the camera's line of sight, so that aiming at it turns the camera.
        KyNode* node = addQuads({{KyVec3(40, 20, 0), KyVec3(60, 20, 0), KyVec3(60, 40, 0), KyVec3(40, 40, 0)}}, Qt::red);
        kyScene->setPrimarySelection(node);
        // Building the scene and selecting the node may leave undo steps, which would spoil the
        // counts below.
        kyUndoStack->clearAll();
        struct Case
        {
            const char* call;
            const char* caption;
        };
        for (const Case& c : {Case{"aimCamera", "Aim Camera"}, Case{"frameCamera", "Frame Selection"},
                              Case{"resetCamera", "Reset Camera"}}) {
            SCOPED_TRACE(c.call);
            // The view's own camera first: nothing to undo.
            kyRun(QStringLiteral("view.%1()").arg(QLatin1String(c.call)));
            EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0);
            kyRun(QStringLiteral("view.setCamera(camera); view.%1();").arg(QLatin1String(c.call)));
            // One step for each call, not one for each camera value that changes. The stack is
            // emptied after every case, so the next count starts from 0 again.
            EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
            EXPECT_EQ(kyUndoStack->getUndoCaption(), QLatin1String(c.caption));
            kyUndoStack->clearAll();
            view.setCamera(KyPBufferView().getCamera());
        }
        EXPECT_NE(view.getCamera(), static_cast<KyCamera*>(camera));
        EXPECT_TRUE(view.getCamera()->isViewCamera());
    });
}

TEST_F(KyPBufferViewOn, NothingIsPickedAndALightLooksAtShadowCastersOnly)
{
    withView([&](KyPBufferView& view, QJSEngine& engine) {
        engine.globalObject().setProperty(QStringLiteral("at"), engine.toScriptValue(QPoint(5, 5)));
        // The picks answer without drawing: null for a node or a material, and -1 for a gizmo, as
        // 0 could be a valid index.
        EXPECT_TRUE(kyRun(QStringLiteral("view.pickOnNode(at) === null")).toBool());
        EXPECT_TRUE(kyRun(QStringLiteral("view.pickOnMaterial(at) === null")).toBool());
        EXPECT_EQ(kyRun(QStringLiteral("view.pickOnGizmo(at)")).toInt(), -1);
        auto* probe = new ProbeNode;
        kyScene->addNode(probe);
        auto* light = new KySpotLight;
        kyScene->addNode(light);
        view.resize(QSize(64, 64));
        for (const bool fromLight : {false, true}) {
            SCOPED_TRACE(fromLight);
            // A spot light is a camera too, so a view can look through it. The cast gives both
            // arms of the choice the same type. The same view draws with either, which shows that
            // the restriction to shadow casters follows the camera and is not a setting of the
            // view.
            view.setCamera(fromLight ? static_cast<KyCamera*>(light) : camera);
            probe->seen.clear();
            EXPECT_TRUE(view.redraw());
            const QList<ProbeNode::Seen> drawn = kySeenInBuffer(*probe, *kyOGL->getPBuffer());
            ASSERT_EQ(drawn.size(), 1);
            EXPECT_EQ(drawn.first().shadowCastersOnly, fromLight);
        }
    });
}

namespace {

// What a tool writes to its standard output and error.
QString kyTool(const QString& program, const QStringList& arguments)
{
    // Standard error is read as well, because ImageMagick's compare writes its count there. The
    // exit code is not looked at, since compare ends with 1 when the pictures merely differ. A
    // tool that does not start or finish within a minute gives an empty answer.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
}

// ImageMagick's count of the pixels of a that differ from b by more than fuzz (a percentage).
qint64 kyDifferentPixels(const QString& a, const QString& b, const QString& fuzz)
{
    QStringList arguments{QStringLiteral("-metric"), QStringLiteral("AE")};
    if (!fuzz.isEmpty())
        arguments << QStringLiteral("-fuzz") << fuzz;
    // "null:" throws away the difference picture that compare would otherwise write.
    arguments << a << b << QStringLiteral("null:");
    bool ok = false;
    const qint64 count = kyTool(QStringLiteral("compare"), arguments).toLongLong(&ok);
    // An answer that is no number, such as an error message, becomes -1. Callers must check for
    // that before they compare with an upper limit, which -1 would meet.
    return ok ? count : -1;
}

} // namespace

TEST(KyPBufferProgram, KavStudioRendersTheSameFrameInTwoTilesAndInOne)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("glrender"));
    const QString scene = home + QStringLiteral("/tiles.kav");
    {
        // The scene, saved by a core of the test's own.
        KyAppTest::writeSettings({QStringLiteral("CamOnNew=false")});
        KyAppTestCore core;
        ASSERT_TRUE(core.init());
        addColouredScene();
        // The name is how the script finds this camera again after loading the scene in the other
        // process.
        auto* camera = new KyBasicCamera;
        camera->setName("RenderCam");
        kyScene->addNode(camera);
        camera->setWSPos(KyVec3(0, 0, 400));
        camera->aimAt(KyVec3(0, 0, 0));
        ASSERT_EQ(kyScene->saveScene(scene), 0u);
    }
    const QString tiled = home + QStringLiteral("/tiled.png");
    const QString single = home + QStringLiteral("/single.png");
    // Replaces the settings of the saving core, which has ended with its block. The picture of
    // 1500 × 900 is wider than a buffer of 1024 and fits into one of 2048, which is what makes the
    // first render tiled and the second single.
    KyAppTest::writeSettings({QStringLiteral("OpenGL/PixelBuffer=true"), QStringLiteral("OpenGL/PBufferMaxSize=1024"),
                              QStringLiteral("CamOnNew=false"), QStringLiteral("ShowHardWarning=false"),
                              QStringLiteral("ShowROWWarning=false"), QStringLiteral("RenderOptions/RenderType=1"),
                              QStringLiteral("RenderOptions/RenderViewport=false"), QStringLiteral("RenderOptions/RenderToId=2"),
                              QStringLiteral("RenderOptions/ImageWidth=1500"), QStringLiteral("RenderOptions/ImageHeight=900")});
    // The work waits for sceneLoaded, as the camera does not exist before. Between the two renders
    // the buffer is switched off and on, because a new largest size is taken only when it is made
    // again. Both paths go into one arg() call, so a percent sign in the first is not taken for a
    // place marker. App.quit() ends the program; without it the run would last until the time
    // limit.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/tiles.ks"),
                          QStringLiteral("Scene.sceneLoaded.connect(function () {\n"
                                         "    Scene.update();\n"
                                         "    var view = App.getInterface().getViewportMgr().getActiveViewport().get3DViewport();\n"
                                         "    var camera = Scene.findCamera(\"RenderCam\");\n"
                                         "    App.log(\"camera \" + camera.objectName);\n"
                                         "    view.setCamera(camera);\n"
                                         "    var options = App.getRenderMgr().getRenderOptions();\n"
                                         "    options.isCurrentFrameRender = true;\n"
                                         "    var buffer = OpenGL.getPBuffer();\n"
                                         "    App.log(\"buffer \" + buffer.getWidth());\n"
                                         "    options.renderImgFilename = %1;\n"
                                         "    App.log(\"tiled \" + App.getRenderMgr().doRender());\n"
                                         "    buffer.setMaxSize(2048);\n"
                                         "    buffer.setEnabled(false);\n"
                                         "    buffer.setEnabled(true);\n"
                                         "    App.log(\"buffer \" + buffer.getWidth());\n"
                                         "    options.renderImgFilename = %2;\n"
                                         "    App.log(\"single \" + App.getRenderMgr().doRender());\n"
                                         "    App.quit();\n"
                                         "});\n")
                              .arg(KyApp::scriptLiteral(tiled), KyApp::scriptLiteral(single))
                              .toUtf8());
    // Every question the program asks is answered with its default, and logged.
    qputenv("KY_MESSAGE_ANSWERS", "");
    KyProgramRun run;
    // Two servers started at once may pick the same free display; the one that lost tries again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // xvfb-run gives the program an X server of its own with GLX. Only a server that failed to
        // start leads to another attempt; after any other outcome the loop ends, so a failing
        // program is not hidden by a repeat.
        run = KyTestProgram::runProgram(
            QStringLiteral("xvfb-run"),
            {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24 +extension GLX"),
             home + QStringLiteral("/KavStudio"), scene},
            {QStringLiteral("QT_QPA_PLATFORM=")}, 90000,
            home + QStringLiteral("/log.txt"));
        if (!run.standardError.contains(QLatin1String("Xvfb failed to start")))
            break;
    }
    ASSERT_FALSE(run.timedOut);
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    // The first buffer made is the one of 1024, from the settings. The one of 2048 comes later in
    // the log, from the script.
    const qsizetype made = lines.indexOf(QStringLiteral("Creating Pixel Buffer"));
    ASSERT_GE(made, 0) << run.log.toStdString();
    EXPECT_EQ(lines.value(made + 1), QStringLiteral("Pixel buffer - Width: 1024 Height: 1024"));
    for (const char* line : {"camera RenderCam", "buffer 1024", "tiled true", "buffer 2048", "single true"})
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line << "\n" << run.log.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Pixel buffer - Width: 2048 Height: 2048")));

    // What ImageMagick reads of the two files.
    for (const QString& file : {tiled, single})
        EXPECT_EQ(kyTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h"), file}),
                  QStringLiteral("1500 900"))
            << file.toStdString();
    const qint64 differing = kyDifferentPixels(tiled, single, QString());
    // 2 / 255 is 0.784 %, so a tolerance of 0.79 % lies just above a difference of two steps.
    const qint64 beyondTwo = kyDifferentPixels(tiled, single, QStringLiteral("0.79%"));
    ASSERT_GE(differing, 0);
    ASSERT_GE(beyondTwo, 0);
    EXPECT_LE(differing, 1500 * 900 / 1000) << differing;
    EXPECT_LE(beyondTwo, 1500 * 900 / 10000) << beyondTwo;
    // A picture of the scene, not of the background alone: its four surfaces each in a colour of
    // their own.
    EXPECT_GE(kyTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%k"), tiled}).toInt(), 5);
}
