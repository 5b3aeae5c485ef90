// Renders through the render manager in a core with an interface: the refusals, the software
// renderer plug-in end to end, the still and animation targets, save errors, the OpenGL render
// and what the handlers do when their window or view goes away. Rendered files are read back by
// ffmpeg and ffprobe, independent readers of the images.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kyrenderpattern.h"
#include "kytestrenderer.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "base/kytclassfactory.h"
#include "base/kytimerange.h"
#include "elements/kycamera.h"
#include "elements/kyscene.h"
#include "elements/kyspotlight.h"
#include "general/kyscriptengine.h"
#include "interface/kymainwindow.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "render/kyimagerenderhandler.h"
#include "render/kypaintedwgt.h"
#include "render/kyrenderer.h"
#include "render/kyrendermgr.h"
#include "render/kyrenderoptions.h"
#include "render/kyrenderview.h"
#include "render/kyrenderwindow.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QDialog>
#include <QtGui/QMouseEvent>
#include <QtQml/QJSEngine>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include "kytreepaths.h"

namespace {

// Puts the plug-in into the plugins folder of the test home. It has to run before the core is
// made, as kyWithInterface does. A failed assertion in here leaves just this function, and the
// caller carries on.
void kyInstallPatternRenderer()
{
    const QString folder = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(folder);
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_TEST_RENDER_PLUGIN), folder + QStringLiteral("/patternrenderer.so")));
}

// Builds the expected picture in the layout kyDecodeRgba returns, so the two can be compared with
// ==. Pixel (x, y) starts at byte (y * width + x) * 4; in a picture 200 wide, pixel (3, 2) starts
// at 403 * 4 = 1612.
QByteArray kyPatternBytes(int width, int height, int frame, bool animation = false)
{
    QByteArray bytes(qsizetype(width) * height * 4, '\0');
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            kyRenderPatternPixel(x, y, frame, animation, out + (size_t(y) * width + x) * 4);
    }
    return bytes;
}

// Returns the program's standard output, or an empty array if it cannot be started, takes longer
// than a minute or exits with an error. Callers therefore see a failure as missing output and have
// to compare with something that is not empty.
QByteArray kyRun(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

// The picture's pixels as ffmpeg decodes them, RGBA bytes row by row.
QByteArray kyDecodeRgba(const QString& path)
{
    // The final dash sends the result to standard output, where kyRun collects it. The rawvideo
    // format has no header, so a picture decodes to exactly width * height * 4 bytes.
    return kyRun(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                            QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                                            QStringLiteral("rgba"), QStringLiteral("-")});
}

// "width x height" of the picture as ffprobe reads it.
QString kyProbeSize(const QString& path)
{
    // The csv writer is told to leave out the section name and to separate fields by x, so the
    // output reads like 200x130 plus a line break, which trimmed() removes. A file that cannot be
    // read gives an empty string.
    const QByteArray out = kyRun(QStringLiteral("ffprobe"),
                                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                  QStringLiteral("v:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=width,height"),
                                  QStringLiteral("-of"), QStringLiteral("csv=p=0:s=x"), path});
    return QString::fromLatin1(out).trimmed();
}

// The message boxes asked since the last clearRequests(), as "caption|text|buttons".
QStringList kyBoxes()
{
    QStringList out;
    // File dialogs and other dialogs are recorded in the same list under other kinds; they are
    // left out here and counted by kyRequestsOfKind.
    for (const KyMessageService::Request& r : KyMessageService::requests()) {
        if (r.kind == KyMessageService::MessageBox)
            out << r.caption + QLatin1Char('|') + r.text + QLatin1Char('|') + r.buttons.join(QLatin1Char(','));
    }
    return out;
}

int kyRequestsOfKind(KyMessageService::Kind kind)
{
    int n = 0;
    // The comparison yields 0 or 1, so the sum is the number of matches.
    for (const KyMessageService::Request& r : KyMessageService::requests())
        n += r.kind == kind;
    return n;
}

// The render manager's signals, in order.
class KyRenderSignals
{
public:
    // The lambdas keep a pointer to this object, so it has to stay where it was made while the
    // connections last. They hang on the recorder's context, not on the manager alone. Flags are
    // written as 0 or 1, as in "finished 1".
    explicit KyRenderSignals(KyRenderMgr* mgr)
    {
        QObject::connect(mgr, &KyRenderMgr::renderStarting, m_recorder.context(),
                         [this]() { m_recorder.seen << QStringLiteral("starting"); });
        QObject::connect(mgr, &KyRenderMgr::renderFinished, m_recorder.context(),
                         [this](bool ok) { m_recorder.seen << QStringLiteral("finished %1").arg(ok); });
        QObject::connect(mgr, &KyRenderMgr::hasRenderChanged, m_recorder.context(),
                         [this](bool state) { m_recorder.seen << QStringLiteral("hasRender %1").arg(state); });
    }
    // Hands out what was heard since the last call and starts afresh, so a test can check one
    // render after another with the same object.
    QStringList take() { return m_recorder.take(); }

private:
    KyAppSignalRecorder m_recorder;
};

// A software render of the pattern renderer straight to a file of that size.
void kyFileOptions(KyRenderOptions* options, const QString& path, const QSize& size)
{
    // The options belong to the manager and keep their values between renders, so a test calls
    // this first and then overrides what it needs. Turning the viewport option off makes the given
    // size count; with it on, the render takes the view's size, as the OpenGL test shows.
    options->setRenderType(KyRenderOptions::Software);
    options->setRenderCurrentFrame(true);
    options->setRenderImgToId(KyRenderOptions::DirectToFile);
    options->setRenderImgFilename(path);
    options->setRenderViewport(false);
    options->setImageSize(size);
}

// Runs body in a core with an interface whose settings do not ask before an OpenGL render.
void kyWithInterface(const std::function<void(KyApp&)>& body, bool pattern = true,
                     const QStringList& settings = {QStringLiteral("ShowHardWarning=false")})
{
    // The plug-in and the settings file are put in place before the core is constructed below, so
    // that it finds both when it starts. Tests that bring their own renderer, or need none, pass
    // false for pattern.
    if (pattern)
        kyInstallPatternRenderer();
    KyAppTest::writeSettings(settings);
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([&]() {
        // A new scene puts its default camera into the first view.
        kyScene->clear();
        // Drops whatever was asked during start-up, so that kyBoxes and kyRequestsOfKind count
        // just what the body causes.
        KyMessageService::clearRequests();
        // A view without a camera would spoil the tests that expect a render, so this is checked
        // up front. A failed assertion leaves the lambda before body is called.
        ASSERT_TRUE(core->getInterface()->getViewportMgr()->getActiveViewport()->get3DViewport()->getCamera());
        body(core.app());
    }));
}

// Follows the pointers without checking them, which is fine inside kyWithInterface, where the same
// chain has been walked before the body runs.
Ky3DViewport* kyActiveView(KyApp& app)
{
    return app.getInterface()->getViewportMgr()->getActiveViewport()->get3DViewport();
}

// Calls action once, the first time test holds while a render turns the GUI thread's events (or a
// dialog its own loop), as long as context lives.
void kyOnceWhen(const std::function<bool()>& test, const std::function<void()>& action, QObject* context)
{
    // The timer is a child of context and dies with it, so a condition that is never met leaves
    // nothing behind. What test and action capture by reference has to live at least as long as
    // context.
    auto* timer = new QTimer(context);
    // With an interval of 0 the timer fires each time the event loop has nothing else to do, so
    // the condition is tested again and again while a blocking call turns events.
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, context, [timer, test, action]() {
        if (!test())
            return;
        // Stopped before the action, because the action may turn events itself, and the timer
        // would then call it a second time from within. Deletion is put off since the timer is
        // still delivering its signal.
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start();
}

// Sends a press without a release. sendEvent delivers it directly, so the widget's handler has run
// when this returns; anything the handler deletes with deleteLater still exists then.
void kyClick(QWidget* widget)
{
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

// Calls action with the modal dialog once one shows.
void kyWhenModal(const std::function<void(QDialog*)>& action, QObject* context)
{
    // A dialog's exec() blocks the caller in a loop of its own, so this has to be set up before
    // the call that opens the dialog. The action is expected to close the dialog, or that call
    // does not return.
    kyOnceWhen([]() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()) != nullptr; },
               [action]() { action(qobject_cast<QDialog*>(QApplication::activeModalWidget())); }, context);
}

} // namespace

// Always busy, as a renderer in the middle of another render.
class KyBusyRenderer : public KyTestRenderer
{
    Q_OBJECT
public:
    // Q_INVOKABLE lets the class be created through its meta-object.
    Q_INVOKABLE KyBusyRenderer() = default;
    bool isRendering() override { return true; }
};

TEST(KyRenderMgrRefusals, WithoutAnInterfaceNothingRendersAndNoSignalCounts)
{
    // This core is initialised without an interface, unlike the ones from kyWithInterface, and
    // that alone is enough for a refusal. It comes as a logged warning, not as a message box.
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyRenderSignals heard(core->getRenderMgr());
    KyMessageCatcher catcher;
    EXPECT_FALSE(core->getRenderMgr()->doRender());
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Rendering cannot be performed without the interface.")));
    // Scripts reach the same slots.
    catcher.clear();
    // The catcher was emptied just before, so the warning found below has to come from the
    // script's call. A script error would come back as an error object, which is why the result is
    // first checked to be a boolean.
    const QJSValue result = kyScriptEngine->getInterpreter()->evaluate(QStringLiteral("App.getRenderMgr().doRender()"));
    EXPECT_TRUE(result.isBool() && !result.toBool()) << result.toString().toStdString();
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Rendering cannot be performed without the interface.")));
    EXPECT_EQ(kyScriptEngine->getInterpreter()->evaluate(QStringLiteral("App.getRenderMgr().getNumRenderers()")).toInt(), 0);
    EXPECT_TRUE(heard.take().isEmpty());
}

TEST(KyRenderMgrRefusals, NoRendererABusyRendererAndARenderWhileOneRuns)
{
    kyWithInterface([](KyApp& app) {
        KyRenderMgr* mgr = app.getRenderMgr();
        KyRenderSignals heard(mgr);
        const QString unable = QStringLiteral("KAV Studio|Unable to render, renderer is already in use.|&OK");
        // Without a renderer a software render has no engine.
        EXPECT_EQ(mgr->getNumRenderers(), 0);
        // The name stands for a file that must not appear; its absence is checked at the end of
        // the test, after both refusals.
        kyFileOptions(mgr->getRenderOptions(), QDir::tempPath() + QStringLiteral("/never.png"), QSize(8, 8));
        EXPECT_FALSE(mgr->doRender());
        EXPECT_EQ(kyBoxes(), QStringList({QStringLiteral("KAV Studio|Unable to render, no rendering engine available.|&OK")}));
        EXPECT_EQ(heard.take(), QStringList()) << "a refusal comes before the render signals";

        // The manager is given the factory's address, so the factory is static and outlives the
        // core made for this test.
        static const KyTClassFactory<KyBusyRenderer> busyFactory(0x7E570041u);
        KyRenderMgr::addClass(&busyFactory);
        // The class counts as soon as it is added, without a restart: the manager goes from no
        // renderer to one, which also becomes the active one.
        ASSERT_EQ(mgr->getNumRenderers(), 1);
        EXPECT_STREQ(mgr->getActiveRenderer()->metaObject()->className(), "KyBusyRenderer");
        KyMessageService::clearRequests();
        // KyBusyRenderer reports a running render without having one, so the refusal comes from
        // asking the renderer, not from a render the manager has started itself.
        EXPECT_FALSE(mgr->doRender());
        EXPECT_EQ(kyBoxes(), QStringList({unable}));
        EXPECT_EQ(heard.take(), QStringList());
        EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + QStringLiteral("/never.png")));
    }, false);
}

TEST(KyRenderMgrRefusals, ALightInTheActiveViewIsNoCamera)
{
    kyWithInterface([](KyApp& app) {
        KyRenderMgr* mgr = app.getRenderMgr();
        auto* light = new KySpotLight();
        kyScene->addNode(light);
        // The view accepts a spotlight to look through, so it is left to doRender to tell a light
        // from a camera.
        kyActiveView(app)->setCamera(light);
        KyRenderSignals heard(mgr);
        KyMessageService::clearRequests();
        EXPECT_FALSE(mgr->doRender());
        EXPECT_EQ(kyBoxes(), QStringList({QStringLiteral("KAV Studio|Renders can only be performed through a camera.\n"
                                                         "Please select a camera in the active view before rendering.|&OK")}));
        EXPECT_EQ(heard.take(), QStringList());
        kyActiveView(app)->setCamera(qobject_cast<KyCamera*>(kyScene->findCameraByLabel(QStringLiteral("Default Camera"))));
    });
}

TEST(KyRenderMgrRefusals, ARenderOfAnyKindStartedDuringARenderIsRefused)
{
    kyWithInterface([](KyApp& app) {
        KyRenderMgr* mgr = app.getRenderMgr();
        QTemporaryDir tmp;
        kyFileOptions(mgr->getRenderOptions(), tmp.filePath(QStringLiteral("out.png")), QSize(64, 64));
        // The last render of this test finds out.png already written by the first; with the
        // warning on it would ask before overwriting.
        app.getAppSettingsMgr()->setBoolValue(QStringLiteral("ShowROWWarning"), false);
        QList<bool> nested;
        QObject context;
        // The second render starts from the events the first one turns, as a click on the render
        // action would; the OpenGL one would empty the render folder of the running render.
        kyOnceWhen([mgr]() { return mgr->getActiveRenderer()->isRendering(); },
                         [&]() {
                             // A copy, so that changing the type does not touch the options the
                             // running render was started with. The second nested call takes the
                             // manager's own options, so an OpenGL and a software render are both
                             // tried.
                             KyRenderOptions screenShot;
                             screenShot.copyFrom(mgr->getRenderOptions());
                             screenShot.setRenderType(KyRenderOptions::ScreenShot);
                             nested << mgr->doRender(&screenShot) << mgr->doRender();
                         },
                         &context);
        KyRenderSignals heard(mgr);
        EXPECT_TRUE(mgr->doRender());
        EXPECT_EQ(nested, QList<bool>({false, false}));
        const QString unable = QStringLiteral("KAV Studio|Unable to render, renderer is already in use.|&OK");
        EXPECT_EQ(kyBoxes(), QStringList({unable, unable}));
        // One set of signals for three calls: the two nested ones add nothing, not even the
        // hasRender signal that opens the outer render.
        EXPECT_EQ(heard.take(), QStringList({QStringLiteral("hasRender 0"), QStringLiteral("starting"),
                                               QStringLiteral("finished 1")}));
        // The busy flag is down again.
        EXPECT_TRUE(mgr->doRender());
    });
}

TEST(KyRenderMgrSoftware, ThePluginRendersThePatternIntoTheFileByteForByte)
{
    kyWithInterface([](KyApp& app) {
        KyRenderMgr* mgr = app.getRenderMgr();
        ASSERT_EQ(mgr->getNumRenderers(), 1);
        KyRenderer* renderer = mgr->getActiveRenderer();
        ASSERT_TRUE(renderer);
        EXPECT_STREQ(renderer->metaObject()->className(), "KyPatternRenderer");
        EXPECT_EQ(mgr->findRenderer(QStringLiteral("KyPatternRenderer")), renderer);
        // The same name in lower case finds nothing: the lookup is case-sensitive.
        EXPECT_EQ(mgr->findRenderer(QStringLiteral("kypatternrenderer")), nullptr);
        EXPECT_EQ(mgr->getRendererList(), QObjectList({renderer}));

        QTemporaryDir tmp;
        const QString out = tmp.filePath(QStringLiteral("out.png"));
        // Not a whole number of buckets either way.
        const QSize size(200, 130);
        // The software render uses this size as given, which ffprobe confirms below as 200x130.
        kyFileOptions(mgr->getRenderOptions(), out, size);
        KyRenderSignals heard(mgr);
        QStringList scene;
        QObject context;
        QObject::connect(kyScene, &KyScene::aboutToRender, &context, [&](KyRenderer* r) {
            scene << QStringLiteral("scene about %1").arg(r == renderer);
        });
        QPointer<QObject> handler;
        // The handler is caught here because it still exists when the renderer reports the end;
        // after doRender there would be nothing left to point to. The QPointer turns null by
        // itself once the object is deleted.
        QObject::connect(renderer, &KyRenderer::renderFinished, &context, [&](KyRenderer* r) {
            QObject* last = nullptr;
            // The plug-in's class is not known at compile time, so its method is called by name
            // through the meta-object. The call is direct because a return value cannot come back
            // from a queued one.
            QMetaObject::invokeMethod(r, "lastHandler", Qt::DirectConnection, Q_RETURN_ARG(QObject*, last));
            handler = last;
            scene << QStringLiteral("handler alive %1").arg(!handler.isNull());
        });
        ASSERT_TRUE(mgr->doRender());
        EXPECT_EQ(heard.take(), QStringList({QStringLiteral("hasRender 0"), QStringLiteral("starting"),
                                               QStringLiteral("finished 1")}));
        EXPECT_EQ(scene, QStringList({QStringLiteral("scene about 1"), QStringLiteral("handler alive 1")}))
            << "the scene is told of the plug-in's renderer";
        EXPECT_TRUE(handler.isNull()) << "the handler is deleted once render returns";
        EXPECT_EQ(kyProbeSize(out), QStringLiteral("200x130"));
        const QByteArray decoded = kyDecodeRgba(out);
        // 200 * 130 * 4 = 104000 bytes. Checking the size first separates a file that could not be
        // decoded, which gives no bytes, from one with wrong pixels.
        ASSERT_EQ(decoded.size(), 200 * 130 * 4);
        EXPECT_TRUE(decoded == kyPatternBytes(200, 130, 0)) << "the file holds the rendered pattern exactly";
        EXPECT_FALSE(mgr->hasRender());
        // A render straight to a file leaves no temporary render, and the path is then empty but
        // not null.
        EXPECT_FALSE(mgr->getLastSavedRenderPath().isNull());
        EXPECT_TRUE(mgr->getLastSavedRenderPath().isEmpty());
        EXPECT_TRUE(kyBoxes().isEmpty());
    });
}

TEST(KyRenderMgrSoftware, TheTotalRenderingTimeIsLoggedInHoursMinutesAndSeconds)
{
    kyWithInterface([](KyApp& app) {
        KyRenderMgr* mgr = app.getRenderMgr();
        QTemporaryDir tmp;
        kyFileOptions(mgr->getRenderOptions(), tmp.filePath(QStringLiteral("t.png")), QSize(16, 16));
        // All four cases write the same file, so from the second one on the overwrite question
        // would come up.
        app.getAppSettingsMgr()->setBoolValue(QStringLiteral("ShowROWWarning"), false);
        // 3723000 ms is 3600 + 120 + 3 seconds, hence 1 hour, 2 minutes and 3.00 seconds. Leading
        // units that are zero are left out, but the seconds are kept at 60000 ms. 9 ms prints as
        // 0.00, so hundredths are cut off and not rounded, which would give 0.01.
        struct Case
        {
            qint64 ms;
            const char* line;
        } cases[] = {{5070, "Total Rendering Time: 5.07 seconds"},
                     {3723000, "Total Rendering Time: 1 hours 2 minutes 3.00 seconds"},
                     {60000, "Total Rendering Time: 1 minutes 0.00 seconds"},
                     {9, "Total Rendering Time: 0.00 seconds"}};
        for (const Case& c : cases) {
            qint64 now = 1000000;
            // Each reading returns the current value and moves the clock on by the case's time.
            // For 5070 ms the first reading is 1000000 and the next 1005070, so the logged time is
            // right as long as start and end are two readings in a row.
            mgr->setClock([&now, &c]() {
                const qint64 t = now;
                now += c.ms;
                return t;
            });
            ASSERT_TRUE(mgr->doRender());
            // Log lines are held in a buffer; they have to be written out before logLines can read
            // them. The total time is expected to be the last line of the render.
            app.flushLogBuffer();
            const QStringList lines = KyAppTest::logLines();
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_EQ(lines.last(), QString::fromLatin1(c.line));
        }
        // The fake clock refers to variables of the loop, which no longer exist, so it must not
        // stay installed for a later render.
        mgr->setClock({});
    });
}

TEST(KyRenderMgrStill, AnExistingFileIsOverwrittenOnlyWhenTheUserAgrees)
{
    kyWithInterface([](KyApp& app) {
        KyRenderMgr* mgr = app.getRenderMgr();
        QTemporaryDir tmp;
        const QString out = tmp.filePath(QStringLiteral("out.png"));
        // The old content is no picture, so ffprobe can report 32x24 only if the file was really
        // replaced.
        ASSERT_TRUE(KyTestHome::writeFile(out, "old"));
        kyFileOptions(mgr->getRenderOptions(), out, QSize(32, 24));
        KyRenderSignals heard(mgr);
        // Switches from recorded answers to real dialogs, so that the question's text and buttons
        // can be looked at while it is open.
        KyMessageService::setInteractive(true);
        QStringList seen;
        // Refusing comes first, while the file still has its old content; agreeing then renders.
        // Each round has its own context, so a watcher that did not fire cannot reach into the
        // next round.
        for (const bool yes : {false, true}) {
            QObject context;
            kyWhenModal([&](QDialog* dialog) {
                seen << dialog->objectName() << dialog->findChild<QLabel*>()->text();
                for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                    // Button texts include the ampersand that marks the shortcut key, so it is
                    // part of the comparison.
                    if (button->text() == (yes ? QStringLiteral("&Yes") : QStringLiteral("&Cancel")))
                        button->click();
                }
            }, &context);
            EXPECT_EQ(mgr->doRender(), yes);
        }
        KyMessageService::setInteractive(false);
        const QString question = QStringLiteral("The file out.png already exists. Do you want to overwrite it?");
        EXPECT_EQ(seen, QStringList({QStringLiteral("RenderOverwriteDlg"), question, QStringLiteral("RenderOverwriteDlg"),
                                     question}));
        // Cancelled: before the handler, after the render path was dropped; then the render.
        EXPECT_EQ(heard.take(), QStringList({QStringLiteral("hasRender 0"), QStringLiteral("hasRender 0"),
                                               QStringLiteral("starting"), QStringLiteral("finished 1")}));
        EXPECT_EQ(kyProbeSize(out), QStringLiteral("32x24"));

        // Without the question the file is overwritten at once.
        ASSERT_TRUE(KyTestHome::writeFile(out, "old"));
        app.getAppSettingsMgr()->setBoolValue(QStringLiteral("ShowROWWarning"), false);
        KyMessageService::clearRequests();
        EXPECT_TRUE(mgr->doRender());
        EXPECT_EQ(kyRequestsOfKind(KyMessageService::Dialog), 0);
        EXPECT_EQ(kyProbeSize(out), QStringLiteral("32x24"));

        // No name: the image save dialog asks, and giving up there renders nothing.
        mgr->getRenderOptions()->setRenderImgFilename(QString());
        KyMessageService::clearRequests();
        // Queued before the render because the save dialog is answered from this queue; the null
        // string stands for a user who cancels.
        KyMessageService::queueTextAnswer(QString());
        EXPECT_FALSE(mgr->doRender());
        EXPECT_EQ(kyRequestsOfKind(KyMessageService::SaveFile), 1);
        // Two renders since the last take(): the overwrite without a question gave the first three
        // entries, and the one given up in the save dialog gave just the final "hasRender 0".
        EXPECT_EQ(heard.take(), QStringList({QStringLiteral("hasRender 0"), QStringLiteral("starting"),
                                               QStringLiteral("finished 1"), QStringLiteral("hasRender 0")}));
    });
}

TEST(KyRenderMgrStill, TheActiveViewShowsTheRenderUntilClickedAway)
{
    kyWithInterface([](KyApp& app) {
        KyRenderMgr* mgr = app.getRenderMgr();
        KyViewport* viewport = app.getInterface()->getViewportMgr()->getActiveViewport();
        Ky3DViewport* view = viewport->get3DViewport();
        KyRenderOptions* options = mgr->getRenderOptions();
        // No file name and a size of 10x10 that does not matter: a render into the active view
        // takes the size of the view's aspect frame, as checked further down.
        kyFileOptions(options, QString(), QSize(10, 10));
        options->setRenderImgToId(KyRenderOptions::ActiveView);
        KyRenderSignals heard(mgr);
        QStringList seen;
        QObject context;
        // A click while the frame renders leaves the render view in place.
        kyOnceWhen([viewport]() { return viewport->findChild<KyRenderView*>() != nullptr; },
                         [&]() {
                             auto* shown = viewport->findChild<KyRenderView*>();
                             kyClick(shown);
                             // Lets anything the click may have posted take effect before the
                             // visibility is read, so a delayed switch back to the 3D view would
                             // be noticed.
                             QCoreApplication::processEvents();
                             seen << QStringLiteral("during %1 %2").arg(shown->isVisible()).arg(view->isVisible());
                         },
                         &context);
        ASSERT_TRUE(mgr->doRender());
        EXPECT_EQ(seen, QStringList({QStringLiteral("during 1 0")}));
        // Unlike a render to a file, this one announces a temporary render, "hasRender 1", and
        // does so before the render starts.
        EXPECT_EQ(heard.take(), QStringList({QStringLiteral("hasRender 0"), QStringLiteral("hasRender 1"),
                                               QStringLiteral("starting"), QStringLiteral("finished 1")}));
        const QString still = KyAppTest::home() + QStringLiteral("/temp/render/r.png");
        EXPECT_EQ(mgr->getLastSavedRenderPath(), still);
        EXPECT_TRUE(mgr->hasRender());
        // The render covers the view's aspect frame.
        const QRect frame = view->getAspectFrameRect();
        EXPECT_EQ(kyProbeSize(still), QStringLiteral("%1x%2").arg(frame.width()).arg(frame.height()));
        EXPECT_TRUE(kyDecodeRgba(still) == kyPatternBytes(frame.width(), frame.height(), 0));

        // The click below ends in the deletion of this widget, so it is held by a QPointer, which
        // tells when it has gone.
        QPointer<KyRenderView> shown = viewport->findChild<KyRenderView*>();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_FALSE(view->isVisible());
        EXPECT_EQ(shown->getDescription(), QStringLiteral("Render"));
        kyClick(shown);
        // The 3D view is back as soon as the click returns, while the render view itself is
        // deleted later from the event loop; that is why the next line waits.
        EXPECT_TRUE(view->isVisible()) << "a click after the render brings the 3D view back";
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return shown.isNull(); }));

        // The temporary render is offered for saving; giving up there keeps nothing.
        KyMessageService::queueTextAnswer(QString());
        // Empty but not null means the user gave up the save dialog. A null string means there was
        // no temporary render to save, as the render dialog's test shows.
        const QString saved = mgr->saveLastRender();
        EXPECT_TRUE(saved.isEmpty());
        EXPECT_FALSE(saved.isNull());
    });
}

TEST(KyRenderMgrStill, ARenderWindowFitsTheMainWindowAndCentresASmallRender)
{
    kyWithInterface([](KyApp& app) {
        KyRenderMgr* mgr = app.getRenderMgr();
        KyMainWindow* main = app.getInterface();
        main->showNormal();
        // The window sizes expected below depend on the main window's size, so it is fixed first.
        // A resize takes effect through events, hence the wait.
        main->resize(1280, 1024);
        ASSERT_TRUE(KyAppTest::waitFor([main]() { return main->size() == QSize(1280, 1024); }));
        KyRenderOptions* options = mgr->getRenderOptions();
        // One render larger than the main window, one that fits, and the same small size drawn by
        // OpenGL, which shows its window at a different moment.
        struct Case
        {
            KyRenderOptions::RenderType type;
            QSize size;
        } cases[] = {{KyRenderOptions::Software, QSize(2000, 1500)}, {KyRenderOptions::Software, QSize(320, 240)},
                     {KyRenderOptions::ScreenShot, QSize(320, 240)}};
        for (const Case& c : cases) {
            kyFileOptions(options, QString(), c.size);
            options->setRenderImgToId(KyRenderOptions::NewWindow);
            options->setRenderType(c.type);
            const bool software = c.type == KyRenderOptions::Software;
            QStringList seen;
            QObject context;
            // Takes the last window in the list, as children are listed in the order they were
            // added and a closed window from an earlier round may still be waiting for its
            // deletion.
            auto window = [main]() {
                const QList<KyRenderWindow*> windows = main->findChildren<KyRenderWindow*>();
                return windows.isEmpty() ? nullptr : windows.last();
            };
            // The window already exists when the render is announced, or window() would return
            // null here, but it is not visible yet.
            QObject::connect(mgr, &KyRenderMgr::renderStarting, &context,
                             [&]() { seen << QStringLiteral("starting shown %1").arg(window()->isVisible()); });
            // The screenshot does not go through the active renderer, so polling isRendering() is
            // of use for the software cases alone.
            if (software) {
                kyOnceWhen([mgr]() { return mgr->getActiveRenderer()->isRendering(); },
                                 [&]() { seen << QStringLiteral("frame shown %1").arg(window()->isVisible()); }, &context);
            }
            ASSERT_TRUE(mgr->doRender());
            KyRenderWindow* shown = window();
            ASSERT_TRUE(shown);
            EXPECT_TRUE(shown->isVisible());
            EXPECT_EQ(shown->objectName(), QStringLiteral("RenderView"));
            EXPECT_FALSE(shown->isModal());
            if (software) {
                EXPECT_EQ(seen, QStringList({QStringLiteral("starting shown 0"), QStringLiteral("frame shown 1")}));
            } else {
                // An OpenGL render is not covered by the window while it draws.
                EXPECT_EQ(seen, QStringList({QStringLiteral("starting shown 0")}));
            }
            if (c.size.width() > 1280) {
                // Four fifths of the main window each way: 1280 * 0.8 = 1024 and 1024 * 0.8 =
                // 819.2, cut to 819. The 2000x1500 render is larger than that in both directions.
                EXPECT_EQ(shown->size(), QSize(1024, 819));
            } else {
                EXPECT_EQ(shown->size(), c.size);
                // In a window of 800x600 the 320x240 picture leaves (800 - 320) / 2 = 240 at the
                // left and (600 - 240) / 2 = 180 at the top.
                shown->resize(800, 600);
                ASSERT_TRUE(KyAppTest::waitFor([shown]() { return shown->size() == QSize(800, 600); }));
                // The layout follows the resize through posted events, later on a busy machine.
                const QRect centred(240, 180, 320, 240);
                // The result is not checked here; if the wait runs out, the comparison that
                // follows fails and prints the actual geometry.
                KyAppTest::waitFor([shown, centred]() { return shown->picture()->geometry() == centred; });
                EXPECT_EQ(shown->picture()->geometry(), centred) << "centred";
            }
            EXPECT_EQ(mgr->getLastSavedRenderPath(), KyAppTest::home() + QStringLiteral("/temp/render/r.png"));
            // The mask drops the alpha byte, so just the colours of the widget and the saved file
            // are compared.
            if (software)
                EXPECT_EQ(shown->picture()->grab().toImage().pixel(5, 7) & 0xFFFFFF,
                          QImage::fromData(KyTestHome::readFile(mgr->getLastSavedRenderPath())).pixel(5, 7) & 0xFFFFFF)
                    << "the window shows what was saved";
            shown->close();
        }
    });
}

TEST(KyRenderMgrStill, TheRenderDialogRendersThroughItsRenderButtonAndOnlyARenderShownCanBeSaved)
{
    kyWithInterface([](KyApp& app) {
        KyRenderMgr* mgr = app.getRenderMgr();
        QTemporaryDir tmp;
        const QString out = tmp.filePath(QStringLiteral("dialog.png"));
        kyFileOptions(mgr->getRenderOptions(), out, QSize(8, 8));
        // The dialog shows the size under its preset's ratio, which a square keeps as it is.
        mgr->getRenderOptions()->setAspectRatio(1, 1);
        KyRenderSignals heard(mgr);
        // Answers are queued before the dialog is opened; without interactive mode it takes the
        // next one from the queue and does not wait for a user.
        KyMessageService::queueAnswer(QDialog::Rejected);
        mgr->showRenderDialog();
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_EQ(heard.take(), QStringList());
        // Accepting keeps the settings without a render.
        KyMessageService::queueAnswer(QDialog::Accepted);
        mgr->showRenderDialog();
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_EQ(heard.take(), QStringList());
        // The Render button renders once the dialog has closed.
        QObject context;
        // The render follows the click, so interactive mode is turned off first; a box asked by
        // that render is then recorded and does not wait for someone to close it.
        kyWhenModal([](QDialog* dialog) {
            KyMessageService::setInteractive(false);
            dialog->findChild<QPushButton*>(QStringLiteral("RSRender"))->click();
        }, &context);
        // The dialog has to be really shown this time, as the watcher looks for its button by
        // object name.
        KyMessageService::setInteractive(true);
        mgr->showRenderDialog();
        KyMessageService::setInteractive(false);
        EXPECT_EQ(kyProbeSize(out), QStringLiteral("8x8"));
        EXPECT_EQ(heard.take(), QStringList({QStringLiteral("hasRender 0"), QStringLiteral("starting"),
                                             QStringLiteral("finished 1")}));
        // A render to a file leaves no temporary render to save.
        KyMessageCatcher catcher;
        // Nothing to save gives a null string and one warning, and the save dialog is not even
        // opened.
        EXPECT_TRUE(mgr->saveLastRender().isNull());
        EXPECT_EQ(catcher.warnings().size(), 1);
        EXPECT_EQ(kyRequestsOfKind(KyMessageService::SaveFile), 0);
    });
}

TEST(KyRenderMgrAnimation, FramesFromTheRangeIntoANumberedSeries)
{
    kyWithInterface([](KyApp& app) {
        KyRenderMgr* mgr = app.getRenderMgr();
        // With 160 ticks to a frame, the range 0 to 4800 holds the frames 0 to 30, which is 31
        // pictures.
        kyScene->setTimeStep(160);
        kyScene->setAnimRange(KyTimeRange(0, 30 * 160));
        app.getAppSettingsMgr()->setBoolValue(QStringLiteral("ShowROWWarning"), false);
        KyRenderOptions* options = mgr->getRenderOptions();
        QTemporaryDir tmp;
        // The files carry the frame's number, not a count from zero: a start at 28 * 160 gives
        // shot28 first. The third case asks for frames up to 40.
        struct Case
        {
            KyTime start;
            KyTime end;
            QStringList files;
        } cases[] = {{0, 4800, {}}, {0, 9 * 160, {}}, {28 * 160, 40 * 160, {}}};
        // The number is padded to two digits, so 7 becomes shot07. The second case has ten frames
        // and still uses two digits.
        for (int f = 0; f <= 30; ++f)
            cases[0].files << QStringLiteral("shot%1.png").arg(f, 2, 10, QLatin1Char('0'));
        for (int f = 0; f < 10; ++f)
            cases[1].files << QStringLiteral("shot0%1.png").arg(f);
        // The range ends at frame 30: the series is cut there.
        cases[2].files = QStringList({QStringLiteral("shot28.png"), QStringLiteral("shot29.png"), QStringLiteral("shot30.png")});
        int n = 0;
        for (const Case& c : cases) {
            // A folder for each case, so the listing below holds nothing from the case before.
            const QString folder = tmp.filePath(QStringLiteral("out%1").arg(n++));
            QDir().mkpath(folder);
            kyFileOptions(options, QString(), QSize(8, 6));
            // Switches from the still picture set up by kyFileOptions to the time range; from here
            // the series name and the two times count.
            options->setRenderCurrentFrame(false);
            options->setRenderMovToId(KyRenderOptions::ImageSeries);
            options->setRenderSerFilename(folder + QStringLiteral("/shot.png"));
            options->setStartTime(c.start);
            options->setEndTime(c.end);
            ASSERT_TRUE(mgr->doRender());
            EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), c.files) << c.start << "-" << c.end;
        }
        // Each frame holds its own picture.
        const QString last = tmp.filePath(QStringLiteral("out0/shot30.png"));
        // Frame 30 is compared with the animation flag set, as the pattern differs between a still
        // render and a series.
        EXPECT_TRUE(kyDecodeRgba(last) == kyPatternBytes(8, 6, 30, true));
        EXPECT_TRUE(kyBoxes().isEmpty());
    });
}

TEST(KyImageRenderHandlerRange, TheStartIsKeptInTheRangeAndTheCountCutAtItsEnd)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    kyScene->setTimeStep(160);
    kyScene->setAnimRange(KyTimeRange(160, 30 * 160));
    // The range runs from 160 to 4800, frames 1 to 30. A start of 0 moves to 160, and 31 frames
    // become 30. A start of 99999 moves to 4800, where one frame is left. From 4640, frame 29, ten
    // were asked for and two remain. Start 320 with ten frames fits and stays as it is.
    struct Case
    {
        int start;
        int frames;
        int wantStart;
        int wantFrames;
    } cases[] = {{0, 31, 160, 30},        {99999, 5, 4800, 1},      {99999, 1, 4800, 1},
                 {29 * 160, 10, 4640, 2}, {320, 10, 320, 10},       {-500, 1, 160, 1}};
    for (const Case& c : cases) {
        KyImageRenderHandler handler(QSize(4, 4), c.start, c.frames, QString(), false);
        EXPECT_EQ(handler.getStartingTime(), c.wantStart) << c.start << " " << c.frames;
        EXPECT_EQ(handler.getNumFrames(), c.wantFrames) << c.start << " " << c.frames;
    }
    // The constructor for a single picture takes no frame count, but keeps its time inside the
    // range in the same way.
    KyImageRenderHandler single(QSize(4, 4), 99999, QString());
    EXPECT_EQ(single.getStartingTime(), 4800);
    EXPECT_EQ(single.getNumFrames(), 1);
    EXPECT_EQ(single.getSize(), QSize(4, 4));
}

TEST(KyRenderMgrSaveErrors, AFailedSaveShowsTheErrorAndTheRenderFails)
{
    kyWithInterface([](KyApp& app) {
        KyRenderMgr* mgr = app.getRenderMgr();
        QTemporaryDir tmp;
        // A folder that is a file cannot take a file, even for a user who may write anywhere.
        ASSERT_TRUE(KyTestHome::writeFile(tmp.filePath(QStringLiteral("notafolder")), "x"));
        const QString unwritable = tmp.filePath(QStringLiteral("notafolder/out.png"));
        const QString unknownType = tmp.filePath(QStringLiteral("out.nosuchformat"));
        // A movie without an extension, which no exporter takes.
        const QString bareMovie = tmp.filePath(QStringLiteral("movie"));
        enum Target { Image, Series, Movie };
        // Two different failures: a file that cannot be opened for writing, and one whose type no
        // writer takes. Each has its own text, and boxes is how often it is expected to be shown.
        struct Case
        {
            QString name;
            Target target;
            QString text;
            int boxes;
        } cases[] = {
            {unwritable, Image,
             QStringLiteral("Unable to open file \"%1\" for writing! The render could not be saved.").arg(unwritable), 1},
            {unknownType, Image, QStringLiteral("Error saving file \"%1\". The render could not be saved.").arg(unknownType), 1},
            // Every frame of a series is tried; the box names the series as given.
            {unwritable, Series,
             QStringLiteral("Unable to open file \"%1\" for writing! The render could not be saved.").arg(unwritable), 3},
            {bareMovie, Movie, QStringLiteral("Error saving file \"%1\". The render could not be saved.").arg(bareMovie), 1},
        };
        for (const Case& c : cases) {
            // Adds the file name to each failure message of this round, which tells the cases
            // apart.
            SCOPED_TRACE(c.name.toStdString());
            KyRenderOptions* options = mgr->getRenderOptions();
            kyFileOptions(options, c.name, QSize(8, 8));
            if (c.target != Image) {
                // The times 0 to 320 cover three frames. The series tries to save each and so
                // shows three boxes, while the movie is a single file and shows one.
                kyScene->setAnimRange(KyTimeRange(0, 4800));
                options->setRenderCurrentFrame(false);
                options->setStartTime(0);
                options->setEndTime(320);
            }
            if (c.target == Series) {
                options->setRenderMovToId(KyRenderOptions::ImageSeries);
                options->setRenderSerFilename(c.name);
            } else if (c.target == Movie) {
                options->setRenderMovToId(KyRenderOptions::MovieFile);
                options->setRenderMovFilename(c.name);
            }
            // Made anew for each case, so the last signal checked below belongs to this render.
            KyRenderSignals heard(mgr);
            KyMessageService::clearRequests();
            // The renderer rendered, but nothing of it reached the file: no success, also for
            // a script that asks.
            if (c.target == Movie) {
                const QJSValue rendered =
                    kyScriptEngine->getInterpreter()->evaluate(QStringLiteral("App.getRenderMgr().doRender()"));
                ASSERT_TRUE(rendered.isBool()) << rendered.toString().toStdString();
                EXPECT_FALSE(rendered.toBool());
            } else {
                EXPECT_FALSE(mgr->doRender());
            }
            QStringList want;
            for (int i = 0; i < c.boxes; ++i)
                want << QStringLiteral("Error Saving|") + c.text + QStringLiteral("|&Cancel");
            EXPECT_EQ(kyBoxes(), want);
            // The failed save is reported through the signal too, so a listener learns of it
            // without the return value.
            EXPECT_EQ(heard.take().last(), QStringLiteral("finished 0"));
        }
    });
}

TEST(KyRenderMgrOpenGL, TheWarningCanBeTurnedOffAndThePixelBufferFillsTheHandler)
{
    kyWithInterface(
        [](KyApp& app) {
            KyRenderMgr* mgr = app.getRenderMgr();
            KyRenderOptions* options = mgr->getRenderOptions();
            QTemporaryDir tmp;
            const QString out = tmp.filePath(QStringLiteral("gl.png"));
            // The 8x8 size is not used: with the viewport option on, the picture gets the size of
            // the view, which is compared below.
            kyFileOptions(options, out, QSize(8, 8));
            options->setRenderType(KyRenderOptions::HardwareAssisted);
            options->setRenderViewport(true);
            // The second render writes to the same file, and its overwrite question would be taken
            // for the warning that must not come again.
            app.getAppSettingsMgr()->setBoolValue(QStringLiteral("ShowROWWarning"), false);
            KyMessageService::setInteractive(true);
            QStringList seen;
            // Held by a pointer so that it can be replaced or dropped in the middle of the test,
            // which ends the watcher attached to it.
            auto context = std::make_unique<QObject>();
            kyWhenModal([&](QDialog* dialog) {
                seen << dialog->objectName() << dialog->findChild<QLabel*>()->text();
                dialog->findChild<QCheckBox*>()->setChecked(true);
                dialog->accept();
            }, context.get());
            ASSERT_TRUE(mgr->doRender());
            EXPECT_EQ(seen, QStringList({QStringLiteral("HardwareRenderDlg"),
                                         QStringLiteral("Warning! Obscuring the viewport during an OpenGL render may "
                                                        "corrupt the final image.")}));
            // The fallback passed here is true, so a setting that was never written would fail the
            // check as well.
            EXPECT_FALSE(app.getAppSettingsMgr()->getBoolValue(QStringLiteral("ShowHardWarning"), true));
            // The next render asks nothing.
            context = std::make_unique<QObject>();
            kyWhenModal([&](QDialog* dialog) {
                seen << QStringLiteral("asked again");
                // Closes a dialog that should not have come up, so that the test fails on the
                // entry above and does not hang.
                dialog->reject();
            }, context.get());
            seen.clear();
            ASSERT_TRUE(mgr->doRender());
            // The second watcher is not expected to fire, so it is still polling; it has to go
            // before another modal dialog could set it off.
            context.reset();
            KyMessageService::setInteractive(false);
            EXPECT_EQ(seen, QStringList());

            const QSize viewport = app.getInterface()->getViewportMgr()->getActiveViewport()->size();
            EXPECT_EQ(kyProbeSize(out), QStringLiteral("%1x%2").arg(viewport.width()).arg(viewport.height()));
            const QByteArray pixels = kyDecodeRgba(out);
            ASSERT_EQ(pixels.size(), qsizetype(viewport.width()) * viewport.height() * 4);
            // The view's background, opaque, fills what the scene leaves.
            const QColor back = kyActiveView(app)->getBackground();
            // The first four bytes are the top left pixel, a corner the empty scene does not draw
            // on.
            EXPECT_EQ(quint8(pixels[0]), back.red());
            EXPECT_EQ(quint8(pixels[1]), back.green());
            EXPECT_EQ(quint8(pixels[2]), back.blue());
            EXPECT_EQ(quint8(pixels[3]), 255);
        },
        false, {QStringLiteral("ShowHardWarning=true")});
}

TEST(KyRenderMgrLifetime, AClosedWindowOrAReplacedViewIsNoLongerDrawnInto)
{
    kyWithInterface([](KyApp& app) {
        KyRenderMgr* mgr = app.getRenderMgr();
        KyMainWindow* main = app.getInterface();
        KyViewport* viewport = main->getViewportMgr()->getActiveViewport();
        KyRenderOptions* options = mgr->getRenderOptions();
        // Both targets show the render while it runs, one in a window of its own and one in place
        // of the 3D view; each is taken away in the middle of a render.
        for (const KyRenderOptions::RenderImgTarget target : {KyRenderOptions::NewWindow, KyRenderOptions::ActiveView}) {
            kyFileOptions(options, QString(), QSize(300, 200));
            options->setRenderImgToId(target);
            QObject context;
            // Shows that the watcher fired during the render. Without it the test could pass with
            // the window or view never taken away.
            bool acted = false;
            kyOnceWhen(
                [&]() {
                    // The window exists before it is shown, so visibility is tested too; by then
                    // the frame is being rendered. The active view has no such gap to wait for.
                    return target == KyRenderOptions::NewWindow ? main->findChild<KyRenderWindow*>() != nullptr
                                                                  && main->findChild<KyRenderWindow*>()->isVisible()
                                                            : viewport->findChild<KyRenderView*>() != nullptr;
                },
                [&]() {
                    acted = true;
                    if (target == KyRenderOptions::NewWindow)
                        main->findChild<KyRenderWindow*>()->close();
                    else
                        viewport->setView(nullptr);
                    // The window or view is gone before the next rectangles arrive.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                },
                &context);
            ASSERT_TRUE(mgr->doRender());
            EXPECT_TRUE(acted);
            // Gone and not just hidden: closing the window deletes it, so the search finds nothing
            // once the render has ended.
            EXPECT_EQ(main->findChild<KyRenderWindow*>(), nullptr);
            EXPECT_TRUE(viewport->get3DViewport()->isVisible());
            EXPECT_EQ(viewport->findChild<KyRenderView*>(), nullptr) << "no second view replaces the one taken away";
            // The file does not depend on the widget that showed the render, so it decodes to
            // pixels although the widget was deleted halfway.
            EXPECT_TRUE(kyDecodeRgba(mgr->getLastSavedRenderPath()).size() > 0) << "the render is saved as usual";
        }
    });
}

#include "test_kyrendermgr.moc"
