// Rendering through the renderer: the disk-space question, the frames of a handler with their
// status and scene time, the main pass as RIB, and a real frame through the bitmap driver.
#include "kydelightoptions.h"
#include "kydelightplugintest.h"
#include "kydelightrenderer.h"

#include "base/kyapp.h"
#include "base/kylogevent.h"
#include "base/kymessageservice.h"
#include "elements/kybasiccamera.h"
#include "elements/kyscene.h"
#include "render/kyimagerenderhandler.h"
#include "render/kyrendermgr.h"
#include "render/kyrenderoptions.h"

#include "kyapptestcore.h"
#include "kytesthome.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture that renders an empty scene through a KyDelightRenderer of its own. The core is declared
// first among the members, so it is built before the renderer and the camera and destroyed after
// them. The render options are borrowed from the core's render manager and are not freed here.
class KyDelightRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test home has to be in place before core.init(), because the core starts up on what
        // it finds there.
        KyDelightPluginTest::installHome();
        ASSERT_TRUE(core.init());
        kyDelightOptions->load();
        renderer = std::make_unique<KyDelightRenderer>();
        // The query ignores the path it is given and reads freeBytes when it is called, not when
        // it is installed. A test can therefore change the amount after SetUp() and before
        // render().
        renderer->setDiskSpaceQuery([this](const QString&) { return freeBytes; });
        camera = std::make_unique<KyBasicCamera>();
        options = kyApp->getRenderMgr()->getRenderOptions();
    }
    void TearDown() override
    {
        // Camera and renderer go while the core still exists, since the core member outlives
        // TearDown(). The queued answers belong to the message service and not to the fixture, so
        // an unused one would otherwise answer a question in a later test.
        camera.reset();
        renderer.reset();
        KyMessageService::clearAnswers();
    }

    // Runs one render synchronously with no lights and no nodes, so what a picture shows is its
    // background. The result is that of customRender(), which is false when the user cancels at
    // the disk-space question.
    bool render(KyRenderHandler& handler)
    {
        QList<KyLight*> lights;
        QList<KyNode*> nodes;
        return renderer->customRender(&handler, camera.get(), lights, nodes, *options);
    }

    QString out(const QString& name) const { return KyTestHome::path() + QLatin1Char('/') + name; }

    KyAppTestCore core;
    // 0x20000000 bytes are 512 MiB, the smallest amount the tests expect to pass without a
    // question; one byte less asks.
    quint64 freeBytes = 0x20000000;
    std::unique_ptr<KyDelightRenderer> renderer;
    std::unique_ptr<KyBasicCamera> camera;
    KyRenderOptions* options = nullptr;
};

} // namespace

TEST_F(KyDelightRenderTest, EnoughDiskSpaceRendersWithoutAQuestion)
{
    // TearDown() clears the answers but not the requests, so the list is emptied here to hold
    // nothing from before this render.
    KyMessageService::clearRequests();
    KyImageRenderHandler handler(QSize(40, 30), 0, out(QStringLiteral("plain.png")));
    handler.setBackColor(QColor(0x20, 0x40, 0x80));
    int about = 0;
    int finished = 0;
    QObject::connect(renderer.get(), &KyRenderer::aboutToRender, [&about] { ++about; });
    QObject::connect(renderer.get(), &KyRenderer::renderFinished, [&finished] { ++finished; });
    EXPECT_TRUE(render(handler));
    // Looks for the one caption instead of expecting an empty list, so a different message during
    // the render does not fail this test.
    for (const KyMessageService::Request& r : KyMessageService::requests())
        EXPECT_NE(r.caption, QStringLiteral("Low Disk Space"));
    EXPECT_EQ(about, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(renderer->isRendering());
    EXPECT_TRUE(KyDelightPluginTest::logLines().contains(QStringLiteral("Finished Rendering")));
}

TEST_F(KyDelightRenderTest, LowDiskSpaceAsksAndCancelRendersNothing)
{
    // 536870911 bytes, one below the limit, which pins the comparison to the exact byte.
    freeBytes = 0x20000000 - 1;
    KyMessageService::clearRequests();
    // The answer is queued before the render because the question is asked and answered inside it.
    // Counted from 0, button 1 of the two checked below is the cancel button.
    KyMessageService::queueAnswer(1);
    KyImageRenderHandler handler(QSize(40, 30), 0, out(QStringLiteral("refused.png")));
    int about = 0;
    int finished = 0;
    QObject::connect(renderer.get(), &KyRenderer::aboutToRender, [&about] { ++about; });
    QObject::connect(renderer.get(), &KyRenderer::renderFinished, [&finished] { ++finished; });
    EXPECT_FALSE(render(handler));
    ASSERT_FALSE(KyMessageService::requests().isEmpty());
    const KyMessageService::Request asked = KyMessageService::requests().last();
    EXPECT_EQ(asked.caption, QStringLiteral("Low Disk Space"));
    EXPECT_EQ(asked.text, QStringLiteral("Your disk space is getting low! You may not have enough\n"
                                         "disk space available for temporary files during rendering."));
    EXPECT_EQ(asked.buttons, (QStringList{QStringLiteral("Contin&ue"), QStringLiteral("&Cancel")}));
    // The question comes before aboutToRender, so a refused render emits neither signal and
    // listeners have nothing to undo.
    EXPECT_EQ(about, 0);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("refused.png"))));
}

TEST_F(KyDelightRenderTest, EachFrameSaysItsNumberAtItsTimeAndTheTimeComesBack)
{
    // With a step of 160, the scene stands at frame 6 (960 / 160), outside the range rendered
    // below. A render that left the time at its last frame would show up as 640 instead of 960.
    kyScene->setTimeStep(160);
    kyScene->setTime(960);
    QList<KyTime> times;
    // The flag is checked inside the signal because it must already be set when listeners hear of
    // the render. The connection lasts as long as the renderer, so it checks the single image
    // further down as well.
    QObject::connect(renderer.get(), &KyRenderer::aboutToRender, [this] { EXPECT_TRUE(renderer->isRendering()); });
    // Starts at time 320 and renders three frames. Their times 320, 480 and 640 divided by the
    // step of 160 give the numbers 2, 3 and 4 expected in the log.
    KyImageRenderHandler handler(QSize(16, 12), 320, 3, out(QStringLiteral("frame.png")), false);
    EXPECT_TRUE(render(handler));
    EXPECT_EQ(kyScene->getTime(), 960);
    QStringList frames;
    // Collects the wording for a still image too, so a sequence that logged "Rendering image"
    // would break the comparison.
    for (const QString& line : KyDelightPluginTest::logLines())
        if (line.startsWith(QStringLiteral("Rendering frame")) || line == QLatin1String("Rendering image"))
            frames.append(line);
    EXPECT_EQ(frames, (QStringList{"Rendering frame 2", "Rendering frame 3", "Rendering frame 4"}));

    // The constructor without a frame count makes a still, which is logged without a frame number.
    KyImageRenderHandler single(QSize(16, 12), 0, out(QStringLiteral("single.png")));
    EXPECT_TRUE(render(single));
    EXPECT_TRUE(KyDelightPluginTest::logLines().contains(QStringLiteral("Rendering image")));
}

TEST_F(KyDelightRenderTest, TheBackgroundReachesTheImage)
{
    const QString file = out(QStringLiteral("back.png"));
    {
        // The block destroys the handler before the file is read, so the check does not depend on
        // whether the picture is finished during the render or when the handler goes.
        KyImageRenderHandler handler(QSize(64, 48), 0, file);
        handler.setBackColor(QColor(0x20, 0x40, 0x80));
        ASSERT_TRUE(render(handler));
    }
    QImage image(file);
    ASSERT_FALSE(image.isNull()) << file.toStdString();
    EXPECT_EQ(image.size(), QSize(64, 48));
    // Two opposite corners and the middle; (63, 47) is the last pixel of a 64 x 48 image. The
    // tolerance of 3 leaves room for rounding in the colour conversion: red 0x20 is 32, so 29 to
    // 35 pass.
    for (const QPoint p : {QPoint(0, 0), QPoint(63, 47), QPoint(32, 24)}) {
        const QColor c = image.pixelColor(p);
        EXPECT_NEAR(c.red(), 0x20, 3) << p.x();
        EXPECT_NEAR(c.green(), 0x40, 3) << p.x();
        EXPECT_NEAR(c.blue(), 0x80, 3) << p.x();
    }
}

TEST_F(KyDelightRenderTest, RibModeWritesTheMainPassToTheFile)
{
    const QString rib = out(QStringLiteral("scene.rib"));
    kyDelightOptions->setRenderToRIB(true);
    kyDelightOptions->setRIBFilename(rib);
    // Pairs the value of the pixelFilter property with the filter name expected in the RIB. The
    // values are not contiguous: sinc is 7, not 4.
    const struct
    {
        int filter;
        const char* name;
    } filters[] = {{0, "box"}, {1, "triangle"}, {2, "catmull-rom"}, {3, "gaussian"}, {7, "sinc"}};
    for (const auto& f : filters) {
        // The options object is shared by the renders of this test, so the last filter set here
        // stays in force for the handlers after the loop.
        options->setProperty("pixelFilter", f.filter);
        KyImageRenderHandler handler(QSize(200, 100), 0, out(QStringLiteral("rib.png")));
        handler.setBackColor(QColor(255, 0, 0));
        EXPECT_TRUE(render(handler));
        const QByteArray text = KyTestHome::readFile(rib);
        EXPECT_TRUE(text.contains("PixelFilter \"" + QByteArray(f.name) + "\"")) << f.name << "\n" << text.constData();
        // The display line names render.tiff although the handler was given rib.png.
        EXPECT_TRUE(text.contains("Display \"render.tiff\" \"file\" \"rgba\"")) << text.constData();
        EXPECT_FALSE(text.contains("stopper_function"));
        EXPECT_TRUE(text.contains("bucketorder")) << text.constData();
        EXPECT_TRUE(text.contains("/shaders/background.sdl")) << text.constData();
        // Colour channels are written as fractions of 255, so (255, 0, 0) becomes 1 0 0.
        EXPECT_TRUE(text.contains("\"color bgcolor\" [1 0 0]")) << text.constData();
        // No light in the scene: the camera's headlight lights it.
        EXPECT_TRUE(text.contains("LightSource")) << text.constData();
    }
    for (const bool doubleSided : {true, false}) {
        options->setDoubleSided(doubleSided);
        KyImageRenderHandler handler(QSize(20, 10), 0, out(QStringLiteral("sides.png")));
        EXPECT_TRUE(render(handler));
        EXPECT_TRUE(KyTestHome::readFile(rib).contains(doubleSided ? "Sides 2" : "Sides 1")) << doubleSided;
    }

    // With an empty name the frame renders to the bitmap driver.
    kyDelightOptions->setRIBFilename(QString());
    // The renders above left this file behind. Without removing it, the check that no RIB is
    // written would find the old one.
    QFile::remove(rib);
    KyImageRenderHandler handler(QSize(20, 10), 0, out(QStringLiteral("norib.png")));
    EXPECT_TRUE(render(handler));
    EXPECT_FALSE(QFile::exists(rib));
    EXPECT_TRUE(QFile::exists(out(QStringLiteral("norib.png"))));
}

TEST_F(KyDelightRenderTest, CropWindowsKeepTheirLastRowAndColumn)
{
    const QString rib = out(QStringLiteral("crop.rib"));
    kyDelightOptions->setRenderToRIB(true);
    kyDelightOptions->setRIBFilename(rib);
    // The corners of a QRect are inclusive, so the last row and column count in full. Row 95 of
    // 100 gives (95 + 1) / 100 = 0.96, and column 199 of 200 gives exactly 1.
    const struct
    {
        QRect crop;
        const char* window;
    } cases[] = {{QRect(QPoint(-10, 0), QPoint(99, 49)), "CropWindow 0 0.55 0 0.5"},
                 {QRect(QPoint(0, 0), QPoint(199, 99)), "CropWindow 0 1 0 1"},
                 {QRect(QPoint(0, 0), QPoint(199, 95)), "CropWindow 0 1 0 0.96"}};
    for (const auto& c : cases) {
        KyImageRenderHandler handler(QSize(200, 100), 0, out(QStringLiteral("crop.png")));
        handler.setUseCropWindow(true);
        handler.setCropWindow(c.crop);
        EXPECT_TRUE(render(handler));
        const QByteArray text = KyTestHome::readFile(rib);
        EXPECT_TRUE(text.contains(c.window)) << c.window << "\n" << text.constData();
    }
}

TEST_F(KyDelightRenderTest, CollectingWithoutTheToolSaysSo)
{
    const QString rib = out(QStringLiteral("collect.rib"));
    kyDelightOptions->setRenderToRIB(true);
    kyDelightOptions->setRIBFilename(rib);
    kyDelightOptions->setRIBCollectAll(true);
    // Takes the tool out of the test home so that starting it fails. The render still succeeds,
    // and the failure is reported in the log alone.
    QFile::remove(KyTestHome::path() + QStringLiteral("/bin/ribdepends"));
    KyImageRenderHandler handler(QSize(20, 10), 0, out(QStringLiteral("collect.png")));
    EXPECT_TRUE(render(handler));
    const QStringList lines = KyDelightPluginTest::logLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Collecting RIB dependencies.")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Failed to start ribdepends process.")));
    // The folder for the collected files is there even though the process did not start.
    EXPECT_TRUE(QFileInfo(out(QStringLiteral("collect_collected"))).isDir());
}

TEST_F(KyDelightRenderTest, KitMessagesReachTheLogAndErrorsTheStatusLine)
{
    struct Catcher : QObject
    {
        QList<QPair<QString, bool>> events;
        // Records the log events and returns false, so every event still reaches the application
        // as usual.
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (auto* log = dynamic_cast<KyLogEvent*>(event))
                events.append({log->getText(), log->isStatusLine()});
            return false;
        }
    } catcher;
    kyApp->installEventFilter(&catcher);
    for (int severity = 0; severity < 4; ++severity)
        KyDelightRenderer::delightErrorHandler(7, severity, const_cast<char*>("note"));
    // Delivers events that were posted and not sent directly, while the filter is still installed.
    // The filter is removed right after, because the catcher is a local object.
    QCoreApplication::sendPostedEvents();
    kyApp->removeEventFilter(&catcher);
    ASSERT_EQ(catcher.events.size(), 4);
    for (int severity = 0; severity < 4; ++severity) {
        EXPECT_EQ(catcher.events.at(severity).first, QStringLiteral("3Delight message #7 (Severity %1): note").arg(severity));
        // Severities 0 and 1 go to the log alone; 2 and 3 are also marked for the status line.
        EXPECT_EQ(catcher.events.at(severity).second, severity >= 2);
    }
}

TEST_F(KyDelightRenderTest, KitMessagesReadAsTheRenderersOwn)
{
    EXPECT_EQ(KyDelightRenderer::delightMessageText(12, 2, "bad bucket size"),
              QStringLiteral("3Delight message #12 (Severity 2): bad bucket size"));
}
