// Renders through the main window's 3D view: tiles of the view's size with their films, the frame
// joined from them against one drawn in one piece, the progress in the status bar and its label,
// the style and the bars put back, render quality with the transparent polygons sorted, the
// thumbnail, the cartoon rule in safe mode, and a cancel by Escape typed on the X server or by the
// button, which leaves the frame it cut short unpassed and a file as it was.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kyprivatexserver.h"
#include "kyrendertest.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "elements/kyscene.h"
#include "elements/kyspotlight.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyenumproperty.h"
#include "general/kyscriptengine.h"
#include "interface/kymainwindow.h"
#include "opengl/ky3dviewport.h"
#include "opengl/ky3dviewportanchor.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyglcontext.h"
#include "opengl/kyopengl.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "render/kyimagerenderhandler.h"
#include "render/kyrenderoptions.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtQml/QJSEngine>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>

#include <gtest/gtest.h>

using namespace KyRenderTest;

namespace {

// Looked up through the main window at each call, so it works only while a core with an interface
// is running, as in the bodies passed to kyWithView.
Ky3DViewport* kyView()
{
    return kyApp->getInterface()->getViewportMgr()->getActiveViewport()->get3DViewport();
}

// One set of options serves the whole run: what a test sets here holds for each later render in
// the same body, which the thumbnail and cartoon checks rely on.
KyRenderOptions* kyOptions()
{
    return kyApp->getRenderOptions();
}

QStatusBar* kyStatusBar()
{
    return kyApp->getInterface()->statusBar();
}

// The progress's label and button in the status bar while a render runs; null otherwise.
QLabel* kyProgressLabel()
{
    // Only direct children count, so a label nested in another widget of the status bar is not
    // taken for the progress. isHidden() asks about the label's own state, whereas isVisible()
    // would also depend on its parents being shown.
    const QList<QLabel*> labels = kyStatusBar()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    for (QLabel* label : labels)
        if (!label->isHidden())
            return label;
    return nullptr;
}

// Takes the first push button whether or not it is hidden. A null result therefore means that the
// button is gone from the status bar, which is what the check after a render asks.
QPushButton* kyCancelButton()
{
    const QList<QPushButton*> buttons = kyStatusBar()->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    return buttons.isEmpty() ? nullptr : buttons.first();
}

// The buffer is flushed first, as lines still waiting in it would be missing from the ones read
// back. The list covers the run so far, so callers compare positions or sizes to pick out one
// render's lines.
QStringList kyLog()
{
    kyApp->flushLogBuffer();
    return KyAppTest::logLines();
}

// A running program whose active view looks through the checks' camera at an empty scene, drawn
// without multisampling so that edges fall on whole pixels.
void kyWithView(const std::function<void(Ky3DViewport&, Camera&)>& body, const QStringList& arguments = {},
                bool multisampled = false)
{
    // Written before the core is made, so that the settings are there when the program starts.
    KyAppTest::writeSettings({QStringLiteral("CamOnNew=false"),
                              QStringLiteral("OpenGL/AntiAliasing=") + (multisampled ? "true" : "false"),
                              QStringLiteral("ShowHardWarning=false")});
    KyAppTestCore core(arguments, true, false);
    // A fatal assertion inside a lambda leaves only that lambda. A failed one in body ends body
    // alone, and what follows it here still runs.
    ASSERT_TRUE(core.run([&]() {
        kyScene->clear();
        Ky3DViewport* view = kyView();
        // The tests derive picture sizes, tile places and pixel positions from the view's size, so
        // they wait until it has a working context and has been laid out.
        ASSERT_TRUE(KyAppTest::waitFor([view]() { return view->isValid() && view->width() > 100; }));
        // Added after the clear, so that the camera is not among the nodes the clear removes.
        Camera* camera = addCamera();
        view->setCamera(camera);
        // A common starting point. A test of render quality or of another style changes the
        // options itself, after this.
        kyOptions()->setRenderType(KyRenderOptions::ScreenShot);
        kyOptions()->setRenderViewport(false);
        KyMessageService::clearRequests();
        body(*view, *camera);
    }));
}

// Keeps in kept the film and rectangles the camera is set up with from the start of the handler's
// render to its end, without the view's own paints before and after it.
void kyWatchSetUps(Handler& handler, Camera& camera, QList<Camera::SetUp>& kept)
{
    // Takes the handler's single onCall hook, so a test using this cannot set a hook of its own as
    // well. Camera and list are held by reference and must outlive the render. If finishRender is
    // not reached, kept stays as it was.
    handler.onCall = [&camera, &kept](const QString& call) {
        if (call == QLatin1String("beginRender"))
            camera.setUps.clear();
        else if (call == QLatin1String("finishRender"))
            kept = camera.setUps;
    };
}

// A style like the render's: textured, objects only, at interactive quality.
KyDrawStyle* kyPlainRenderStyle()
{
    // The caller owns the style; the tile test puts it in a shared pointer at once.
    KyDrawStyle* style = new KyDrawStyle(KyDrawStyle::TEXTURED);
    style->setDrawObjectsOnly(true);
    return style;
}

} // namespace

// Pins the order in which a render talks to its handler: starting time, beginRender, number of
// frames, then begin, pass and finish for each frame, and finishRender at the end. The picture has
// the view's size, so one camera set-up is enough for a frame.
TEST(KyViewportRender, APictureOfTheViewsSizeIsOneTileAFrameWithTheAspectFrameAsFilm)
{
    kyWithView([](Ky3DViewport& view, Camera& camera) {
        const QSize size = view.size();
        const QRect frame = view.getAspectFrameRect();
        ASSERT_LT(frame.width(), size.width()) << "the render options' aspect leaves a frame inside the view";
        const int step = kyScene->getTimeStep();
        Handler handler(size, 4 * step, 2);
        QList<Camera::SetUp> setUps;
        kyWatchSetUps(handler, camera, setUps);
        EXPECT_TRUE(view.hardwareRender(&handler));
        // The data covers the whole view, including the margins outside the aspect frame.
        const QString pass = QStringLiteral("passData 0 0 %1 %2").arg(size.width()).arg(size.height());
        EXPECT_EQ(handler.calls, (QStringList{"getStartingTime", "beginRender", "getNumFrames", "beginFrame 0", pass,
                                              "finishFrame", "beginFrame 1", pass, "finishFrame", "finishRender"}));
        ASSERT_EQ(setUps.size(), 2);
        for (const Camera::SetUp& setUp : setUps) {
            EXPECT_EQ(setUp.width, frame.width());
            EXPECT_EQ(setUp.height, frame.height());
            // The rectangle is given in the film's pixels, whose origin is the corner of the
            // aspect frame. In a view of 600 by 400 with a frame of 500 by 400 at left 50, the
            // film is 500 by 400 and the rectangle is (-50, 0, 600, 400): the view starts 50
            // pixels left of the film.
            EXPECT_EQ(setUp.rect, QRect(-frame.left(), -frame.top(), size.width(), size.height()));
        }
    });
}

// Checks the tiles twice over: by the film and rectangle the camera gets for each, and by
// comparing the joined frame with the same scene drawn in one piece.
TEST(KyViewportRender, APictureLargerThanTheViewIsJoinedFromTilesBottomRowFirst)
{
    kyWithView([](Ky3DViewport& view, Camera& camera) {
        addColouredScene();
        const int W = view.width();
        const int H = view.height();
        // Half as large again each way needs two columns and two rows. A view of 400 by 300 gives
        // a picture of 600 by 450.
        const QSize output(W + W / 2, H + H / 2);
        Handler handler(output);
        QList<Camera::SetUp> setUps;
        kyWatchSetUps(handler, camera, setUps);
        const QColor background = view.getBackground();
        EXPECT_TRUE(view.hardwareRender(&handler));
        // The handler gets the joined frame in a single call; it does not see the four tiles.
        EXPECT_EQ(handler.calls.filter(QStringLiteral("passData")),
                  QStringList{QStringLiteral("passData 0 0 %1 %2").arg(output.width()).arg(output.height())});
        // The bottom row first, left to right; the top row and the right column are the narrower.
        const int top = output.height() - 2 * H;
        // Each tile keeps the view's full size and may reach past the picture. With 400 by 300 and
        // 600 by 450, the bottom row starts at 150 and the top row at 450 - 600 = -150, so only
        // the lower 150 rows of the top tiles fall inside. The right column runs from 400 to 800,
        // of which 200 columns count.
        ASSERT_EQ(setUps.size(), 4);
        const QList<QRect> rects = {QRect(0, output.height() - H, W, H), QRect(W, output.height() - H, W, H),
                                    QRect(0, top, W, H), QRect(W, top, W, H)};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(setUps[i].width, output.width());
            EXPECT_EQ(setUps[i].height, output.height());
            EXPECT_EQ(setUps[i].rect, rects[i]) << i;
        }
        ASSERT_EQ(handler.finished.size(), 1);
        // The comparison picture is drawn directly, outside the view's own drawing, so the view's
        // context has to be made current first.
        ASSERT_TRUE(view.makeCurrent());
        const KyTSharedPointer<KyDrawStyle> style(kyPlainRenderStyle());
        const QImage whole = drawInOnePiece(&camera, *style, output, background);
        const Difference difference = compare(handler.finished.first(), whole);
        // Widened before the multiplication, so that the product is not computed in int. For 600
        // by 450 the limits below come to 270 and 27 pixels, by integer division.
        const qint64 pixels = qint64(output.width()) * output.height();
        EXPECT_LE(difference.pixels, pixels / 1000) << difference.pixels;
        EXPECT_LE(difference.beyondTwo, pixels / 10000) << difference.beyondTwo << ", by up to " << difference.largest;
        // Two pictures of bare background would also agree, so the centre must show something of
        // the scene. The mask drops the alpha byte from both sides.
        EXPECT_NE(whole.pixel(output.width() / 2, output.height() / 2) & 0xffffff, background.rgb() & 0xffffff);
    });
}

// Looks at the interface from inside the handler's calls, while the render is under way, and then
// compares the state afterwards with what was noted before it.
TEST(KyViewportRender, TheStatusBarShowsTheProgressOfFramesTimesTilesAndEverythingIsPutBack)
{
    kyWithView([](Ky3DViewport& view, Camera&) {
        const int step = kyScene->getTimeStep();
        // A time that neither frame of the render uses, so that it can only be found again at the
        // end if the render puts it back.
        kyScene->setTime(7 * step);
        KyDrawStyle* style = view.getDrawStyle();
        const bool anchorShown = view.getAnchor()->isVisible();
        // Four tiles for each of two frames make eight steps, which the percentages expected below
        // count.
        Handler handler(QSize(view.width() * 3 / 2, view.height() * 3 / 2), 0, 2);
        QStringList shown;
        QList<int> times;
        handler.onCall = [&](const QString& call) {
            QLabel* label = kyProgressLabel();
            QPushButton* button = kyCancelButton();
            // A missing label is recorded as text, so that it shows up as a difference in the list
            // and is not dereferenced.
            if (call.startsWith(QLatin1String("beginFrame")) || call.startsWith(QLatin1String("passData")))
                shown << (label ? label->text() : QStringLiteral("no label"));
            if (!call.startsWith(QLatin1String("passData")))
                return;
            times << kyScene->getTime() / step;
            // The label and the button at their places in the status bar, the controls of the view
            // out of the picture.
            const int right = kyStatusBar()->width() - 1;
            const int bottom = kyStatusBar()->height() - 1;
            // Guards the dereferences below. It leaves only this call of the hook; the render goes
            // on.
            ASSERT_TRUE(label && button);
            // Two pixels are left free on each side. In a bar of 800 by 24, right is 799 and
            // bottom 23: the label covers columns 2 to 715, the button 718 to 797, and both cover
            // rows 2 to 21.
            EXPECT_EQ(label->geometry(), QRect(2, 2, right - 85, bottom - 3));
            EXPECT_EQ(button->geometry(), QRect(right - 81, 2, 80, bottom - 3));
            EXPECT_EQ(button->text(), QStringLiteral("&Cancel"));
            EXPECT_FALSE(button->isHidden());
            EXPECT_TRUE(view.getAnchor()->isHidden());
            EXPECT_NE(view.getDrawStyle(), style) << "the render's own style";
            EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        };
        EXPECT_TRUE(view.hardwareRender(&handler));
        // Recorded at beginFrame 0, passData, beginFrame 1 and passData. When the first frame is
        // passed, 4 of 8 tiles are done, which is 50 percent, and the text stays until the next
        // frame's tiles move it on.
        EXPECT_EQ(shown, (QStringList{"Rendering in OpenGL...", "OpenGL Render 50% complete.",
                                      "OpenGL Render 50% complete.", "OpenGL Render 100% complete."}));
        EXPECT_EQ(times, (QList<int>{0, 1}));
        EXPECT_EQ(kyProgressLabel(), nullptr);
        EXPECT_EQ(kyCancelButton(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(kyScene->getTime(), 7 * step);
        // Compared by address: the view must have its own style object back, not an equal one.
        EXPECT_EQ(view.getDrawStyle(), style);
        EXPECT_EQ(view.getAnchor()->isVisible(), anchorShown);
        const QStringList lines = kyLog();
        const qsizetype at = KyAppTest::findLine(lines, QStringLiteral("Rendering in OpenGL..."));
        ASSERT_GE(at, 0);
        EXPECT_GT(KyAppTest::findLine(lines, QStringLiteral("Finished Rendering"), at), at);
    });
}

// The probe node notes the state of each pass that draws it, so the test can tell how the passes
// were made and not only what the picture looks like.
TEST(KyViewportRender, RenderQualitySortsTheTransparentPolygonsOnceAFrameAndAThumbnailDoesNot)
{
    kyWithView([](Ky3DViewport& view, Camera&) {
        addQuads({{KyVec3(-200, -200, -50), KyVec3(200, -200, -50), KyVec3(200, 200, -50), KyVec3(-200, 200, -50)}},
                 QColor(0, 0, 255));
        // Half a red in front of the blue.
        addQuads({{KyVec3(-100, -100, 50), KyVec3(100, -100, 50), KyVec3(100, 100, 50), KyVec3(-100, 100, 50)}},
                 QColor(255, 0, 0), 0.5f);
        auto* probe = new ProbeNode;
        kyScene->addNode(probe);
        kyOptions()->setRenderType(KyRenderOptions::HardwareAssisted);
        // With one pass for a frame, the number of sorts can be compared directly with the number
        // of frames.
        kyOptions()->setOpenGLPasses(1);
        Handler handler(view.size(), 0, 3);
        // Forgets the passes of the view's own paints up to here.
        probe->seen.clear();
        EXPECT_TRUE(view.hardwareRender(&handler));
        int sorted = 0;
        // Only passes that draw objects alone are counted or checked, as the render's style does;
        // the others are skipped.
        for (const ProbeNode::Seen& seen : probe->seen) {
            if (seen.objectsOnly && seen.transMode == KyDrawStyle::NON_OPAQUE_ONLY && seen.sorter)
                ++sorted;
            if (seen.objectsOnly)
                EXPECT_TRUE(seen.renderQuality);
        }
        EXPECT_EQ(sorted, 3) << "one sort a frame";
        ASSERT_EQ(handler.finished.size(), 3);
        // The sorted polygons are drawn over the opaque ones: the red blends with the blue.
        const QRgb centre = handler.finished.last().pixel(view.width() / 2, view.height() / 2);
        // Both channels must be present: the red quad has to be drawn, and the blue one has to
        // show through it.
        EXPECT_GT(qRed(centre), 60) << qRed(centre) << " " << qBlue(centre);
        EXPECT_GT(qBlue(centre), 30) << qRed(centre) << " " << qBlue(centre);

        // A thumbnail, asked for by a script, draws at interactive quality and says nothing at the end.
        QJSEngine* engine = kyScriptEngine->getInterpreter();
        Handler thumbnail(QSize(91, 91));
        // The handler lives on the stack. An object without a parent that is given to newQObject
        // otherwise belongs to the script engine, whose garbage collector could delete it.
        QJSEngine::setObjectOwnership(&thumbnail, QJSEngine::CppOwnership);
        engine->globalObject().setProperty(QStringLiteral("handler"), engine->newQObject(&thumbnail));
        // The render above has already logged its own end, so only lines added after this point
        // say anything about the thumbnail.
        const qsizetype before = kyLog().size();
        probe->seen.clear();
        EXPECT_TRUE(engine
                        ->evaluate(QStringLiteral("App.getInterface().getViewportMgr().getActiveViewport()"
                                                  ".get3DViewport().renderThumbnail(handler)"))
                        .toBool());
        EXPECT_EQ(thumbnail.finished.size(), 1);
        // The options still ask for HardwareAssisted from the first half of the test, so the
        // interactive quality seen here comes from the call for a thumbnail and not from the
        // options.
        for (const ProbeNode::Seen& seen : probe->seen) {
            if (seen.objectsOnly) {
                EXPECT_FALSE(seen.renderQuality);
                EXPECT_FALSE(seen.sorter);
            }
        }
        const QStringList after = kyLog().mid(before);
        EXPECT_TRUE(after.contains(QStringLiteral("Rendering in OpenGL..."))) << after.join('\n').toStdString();
        EXPECT_FALSE(after.contains(QStringLiteral("Finished Rendering"))) << after.join('\n').toStdString();
    });
}

// In each of these cases the render returns false before it has asked the handler for anything,
// and the view's draw style stays the same object.
TEST(KyViewportRender, NoHandlerNoPixelsOrAPictureTooLargeRenderNothing)
{
    kyWithView([](Ky3DViewport& view, Camera&) {
        QJSEngine* engine = kyScriptEngine->getInterpreter();
        const QString viewText = QStringLiteral("App.getInterface().getViewportMgr().getActiveViewport().get3DViewport()");
        struct Case
        {
            const char* call;
            const char* warning;
        };
        for (const Case& c : {Case{"hardwareRender", "NULL pointer passed to Ky3DViewport::hardwareRender()"},
                              Case{"renderThumbnail", "NULL pointer passed to Ky3DViewport::renderThumbnail()"}}) {
            SCOPED_TRACE(c.call);
            // Made anew for each case, so that the warning of one call cannot satisfy the check of
            // the other.
            KyMessageCatcher catcher;
            const QJSValue result = engine->evaluate(viewText + QStringLiteral(".%1(null)").arg(QLatin1String(c.call)));
            // A script error would come back as an error object and not as a bool, so this tells a
            // refused render from a call that threw.
            EXPECT_TRUE(result.isBool());
            EXPECT_FALSE(result.toBool());
            EXPECT_TRUE(catcher.hasWarning(QString::fromLatin1(c.warning))) << catcher.all().join('\n').toStdString();
        }
        KyDrawStyle* style = view.getDrawStyle();
        // 50000 by 50000 is 2,500,000,000 pixels, more than a signed 32-bit int can hold
        // (2,147,483,647).
        Handler huge(QSize(50000, 50000));
        EXPECT_FALSE(view.hardwareRender(&huge));
        EXPECT_TRUE(huge.calls.isEmpty());
        // A view of no width.
        Ky3DViewport flat(nullptr);
        flat.resize(0, 50);
        KyDrawStyle* flatStyle = flat.getDrawStyle();
        Handler handler(QSize(10, 10));
        EXPECT_FALSE(flat.hardwareRender(&handler));
        EXPECT_TRUE(handler.calls.isEmpty());
        EXPECT_EQ(flat.getDrawStyle(), flatStyle);
        EXPECT_EQ(view.getDrawStyle(), style);
    });
}

// Two frames and then a second render show how often the user is told: once for the first render,
// not once a frame, and not again afterwards.
TEST(KyViewportRenderSafe, CartoonWithoutGLSLSaysSoOnceAndRendersNormal)
{
    kyWithView(
        [](Ky3DViewport& view, Camera&) {
            auto* probe = new ProbeNode;
            kyScene->addNode(probe);
            kyOptions()->setRenderStyle(KyRenderOptions::Cartoon);
            Handler handler(view.size(), 0, 2);
            probe->seen.clear();
            EXPECT_TRUE(view.hardwareRender(&handler));
            // The fallback is written into the options themselves, which is why the second render
            // below has nothing left to ask.
            EXPECT_EQ(kyOptions()->getRenderStyle(), KyRenderOptions::Normal);
            const QList<KyMessageService::Request> requests = KyMessageService::requests();
            ASSERT_EQ(requests.size(), 1);
            EXPECT_EQ(requests.first().caption, QStringLiteral("Render Style not available"));
            EXPECT_TRUE(requests.first().text.startsWith(
                QStringLiteral("Sorry, but your hardware does not support the Cartoon render style for OpenGL rendering.")));
            EXPECT_EQ(requests.first().buttons, QStringList{QStringLiteral("&OK")});
            int rendered = 0;
            for (const ProbeNode::Seen& seen : probe->seen) {
                if (!seen.objectsOnly)
                    continue;
                ++rendered;
                EXPECT_EQ(seen.shadeStyle, KyDrawStyle::TEXTURED);
            }
            // At least one pass for each of the two frames; without this the loop would also
            // succeed if the probe had not been drawn at all.
            EXPECT_GE(rendered, 2);
            // The next render asks nothing: the options say Normal now.
            Handler again(view.size());
            EXPECT_TRUE(view.hardwareRender(&again));
            EXPECT_EQ(KyMessageService::requests().size(), 1);
        },
        {QStringLiteral("-safe")});
}

namespace {

// Cancels by the progress's button, pressed as the toolkit hands a click to it, once events turn
// after the first tile of frame, while it renders the tiles.
class KyCancellingImageHandler : public KyImageRenderHandler
{
public:
    // The last argument is the index of the frame to cancel in, counted from 0. The overrides
    // below note each call and then hand it on, so the base class still does its work.
    KyCancellingImageHandler(const QSize& size, int frames, const QString& file, bool movie, int frame)
        : KyImageRenderHandler(size, 0, frames, file, movie), m_frame(frame)
    {
    }
    QStringList calls;
    void beginFrame(int frame) override
    {
        calls << QStringLiteral("beginFrame %1").arg(frame);
        KyImageRenderHandler::beginFrame(frame);
        // The click cannot happen inside beginFrame: a timer of 0 ms fires only when events are
        // next processed. The button is looked up at that moment, and nothing happens if it is
        // gone. The lambda captures nothing, so it does not depend on the handler still being
        // there.
        if (frame == m_frame)
            QTimer::singleShot(0, []() {
                if (QPushButton* button = kyCancelButton())
                    button->click();
            });
    }
    void passData(const KyRenderData& data) override
    {
        calls << QStringLiteral("passData");
        KyImageRenderHandler::passData(data);
    }
    void finishFrame() override
    {
        calls << QStringLiteral("finishFrame");
        KyImageRenderHandler::finishFrame();
    }
    void finishRender() override
    {
        calls << QStringLiteral("finishRender");
        KyImageRenderHandler::finishRender();
    }

private:
    int m_frame;
};

} // namespace

// Cancels once in the only frame of a still and once in the second frame of a movie. In both, the
// frame cut short gets no passData and no finishFrame, while finishRender is still called.
TEST(KyViewportRenderCancel, TheButtonCancelsAndAFileKeepsWhatAnEarlierRenderWrote)
{
    kyWithView([](Ky3DViewport& view, Camera&) {
        addColouredScene();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("still.png"));
        QImage earlier(4, 4, QImage::Format_RGB32);
        earlier.fill(Qt::magenta);
        ASSERT_TRUE(earlier.save(file));
        // The bytes as they lie on disk are kept, so that even a rewrite with the same picture but
        // another encoding would be noticed.
        const QByteArray before = KyTestHome::readFile(file);
        // More than one tile, so that there is still something left of the frame when the click
        // arrives.
        const QSize output(view.width() * 3 / 2, view.height() * 3 / 2);
        {
            // The inner block ends the handler's life before the file is read again, so anything
            // its destructor does to the file is covered too.
            KyCancellingImageHandler handler(output, 1, file, false, 0);
            EXPECT_FALSE(view.hardwareRender(&handler));
            EXPECT_EQ(handler.calls, (QStringList{"beginFrame 0", "finishRender"}));
        }
        EXPECT_EQ(KyTestHome::readFile(file), before) << "the still is as the earlier render wrote it";
        EXPECT_GE(KyAppTest::findLine(kyLog(), QStringLiteral("Render cancelled by user.")), 0);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

        // A movie keeps the frames finished before the cancel.
        const QString movie = dir.filePath(QStringLiteral("movie.avi"));
        {
            KyCancellingImageHandler handler(output, 3, movie, true, 1);
            EXPECT_FALSE(view.hardwareRender(&handler));
            EXPECT_EQ(handler.calls,
                      (QStringList{"beginFrame 0", "passData", "finishFrame", "beginFrame 1", "finishRender"}));
        }
        QProcess probe;
        // ffprobe reads the movie through and counts the frames it finds, so the check does not
        // rest on a count stored in the file's header. It prints the number as a JSON string,
        // hence the comparison with text.
        probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                                                QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_frames"),
                                                QStringLiteral("-of"), QStringLiteral("json"), movie});
        ASSERT_TRUE(probe.waitForFinished(60000));
        const QJsonArray streams =
            QJsonDocument::fromJson(probe.readAllStandardOutput()).object().value(QStringLiteral("streams")).toArray();
        // Also guards first() below against an empty array, which is what unreadable output would
        // give.
        ASSERT_EQ(streams.size(), 1);
        EXPECT_EQ(streams.first().toObject().value(QStringLiteral("nb_read_frames")).toString(), QStringLiteral("1"));
    });
}

namespace {

// Counts what reaches it of the user's input, and its paints.
class KyInputCounter : public QWidget
{
public:
    // The counts change only when events are really delivered to the widget, so a difference
    // between two readings tells what got through in between.
    int presses = 0;
    int wheels = 0;
    int keys = 0;
    int paints = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void wheelEvent(QWheelEvent*) override { ++wheels; }
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

// Sends the same input three times, before, during and after a render, and expects the middle one
// to be lost. A timer and the paints it asks for show that other events still run in the meantime.
TEST(KyViewportRenderCancel, OnTheScreenInputElsewhereIsSwallowedWhilePaintsAndTimersGoOnAndEscapeCancels)
{
    // Keys and clicks of the X server's own, on a server where no other test's window lies over these.
    KyPrivateXServer display;
    // The server has to be up before kyWithView starts the program that opens its windows on it.
    ASSERT_TRUE(display.start());
    kyWithView([](Ky3DViewport& view, Camera&) {
        addColouredScene();
        KyInputCounter other;
        other.setGeometry(600, 600, 120, 60);
        other.show();
        // There is no window handle until the native window exists, and until it is exposed a
        // click at its place could land elsewhere.
        ASSERT_TRUE(KyAppTest::waitFor([&other]() { return other.windowHandle() && other.windowHandle()->isExposed(); }));
        const QPoint centre = other.mapToGlobal(other.rect().center());
        // The key is sent to this window by its id and needs no focus, while the clicks go to
        // whatever lies under the pointer. For X, button 1 is the left one and button 4 a turn of
        // the wheel upwards.
        const QString otherWindow = QString::number(other.winId());
        // A click, a turn of the wheel and a key on the other window.
        const QStringList input = {QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
                                   QStringLiteral("click"),     QStringLiteral("1"),        QStringLiteral("click"),
                                   QStringLiteral("4"),         QStringLiteral("key"),      QStringLiteral("--window"),
                                   otherWindow,                 QStringLiteral("a")};
        // Before the render all of it arrives.
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), input), 0);
        ASSERT_TRUE(KyAppTest::waitFor([&other]() { return other.presses == 1 && other.wheels == 1 && other.keys == 1; }, 5000))
            << other.presses << " " << other.wheels << " " << other.keys;

        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&ticks, &other]() {
            ++ticks;
            // update() only schedules a paint, so the count of paints rises only if paint events
            // are delivered as well as timer events.
            other.update();
        });
        timer.start(5);
        const QString mainWindow = QString::number(kyApp->getInterface()->winId());
        // 200 frames of four tiles each leave time for the other process to start, send its input,
        // pause and send Escape before the render would end by itself.
        Handler handler(QSize(view.width() * 3 / 2, view.height() * 3 / 2), 0, 200);
        QProcess user;
        int ticksAtStart = -1;
        int paintsAtStart = -1;
        handler.onCall = [&](const QString& call) {
            // Acts once, when the first frame is done and the render is well under way. The counts
            // are taken at the same moment, for comparison after the render.
            if (call != QLatin1String("beginFrame 1"))
                return;
            ticksAtStart = ticks;
            paintsAtStart = other.paints;
            // The same input while the render runs, then Escape on the main window.
            user.start(QStringLiteral("xdotool"), input + QStringList{QStringLiteral("sleep"), QStringLiteral("0.5"),
                                                                      QStringLiteral("key"), QStringLiteral("--window"),
                                                                      mainWindow, QStringLiteral("Escape")});
        };
        EXPECT_FALSE(view.hardwareRender(&handler));
        // Waits for the process without turning the application's event loop, so the ticks and
        // paints checked below were counted during the render.
        user.waitForFinished(10000);
        EXPECT_EQ(other.presses, 1) << "the click during the render was swallowed";
        EXPECT_EQ(other.wheels, 1) << "and the wheel";
        EXPECT_EQ(other.keys, 1) << "and the key";
        EXPECT_GT(ticks, ticksAtStart) << "timers go on";
        EXPECT_GT(other.paints, paintsAtStart) << "paints go on";
        EXPECT_GE(KyAppTest::findLine(kyLog(), QStringLiteral("Render cancelled by user.")), 0);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // No frame after the cancel; one cut short is neither passed nor finished.
        EXPECT_LT(handler.finished.size(), 200);
        EXPECT_EQ(handler.calls.last(), QStringLiteral("finishRender"));
        // Frames may be cut short after beginFrame, so the number of begun frames is not compared;
        // passed, finished and kept ones must agree.
        EXPECT_EQ(handler.calls.filter(QStringLiteral("passData")).size(),
                  handler.calls.filter(QStringLiteral("finishFrame")).size());
        EXPECT_EQ(handler.calls.filter(QStringLiteral("finishFrame")).size(), handler.finished.size());
        // After the render the input is the user's again.
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), input), 0);
        EXPECT_TRUE(KyAppTest::waitFor([&other]() { return other.presses == 2 && other.keys == 2; }, 5000));
    });
}

// Depth testing is checked after a painter has used the view's context, in a captured image and in
// three kinds of render. A blue pixel where red is expected means that the far quad was drawn over
// the near one.
TEST(KyViewportRender, ANearSurfaceHidesAFarOneAfterTheAspectFramesLabelIsPainted)
{
    kyWithView([](Ky3DViewport& view, Camera&) {
        // The near red quad comes first in the scene, so that only the depth test hides the far
        // blue one drawn after it.
        addQuads({{KyVec3(-50, -50, 50), KyVec3(50, -50, 50), KyVec3(50, 50, 50), KyVec3(-50, 50, 50)}}, QColor(255, 0, 0));
        addQuads({{KyVec3(-200, -200, -50), KyVec3(200, -200, -50), KyVec3(200, 200, -50), KyVec3(-200, 200, -50)}},
                 QColor(0, 0, 255));
        // With the aspect frame off there would be no label to paint, and the case would not
        // arise.
        ASSERT_TRUE(view.getAspectOn());
        // A frame with the aspect frame's label, which a painter writes into the view's context.
        view.repaint();
        // Leaves room for shading: the red need not be full, but the blue of the far quad cannot
        // pass.
        const auto red = [](QRgb c) { return qRed(c) > 200 && qBlue(c) < 100; };
        // Below the centre, where the floor seen edge on draws its line.
        const QImage still = view.captureImage();
        const QPoint below(still.width() / 2, still.height() / 2 + 20);
        EXPECT_TRUE(red(still.pixel(below))) << std::hex << still.pixel(below);
        struct Case
        {
            const char* what;
            KyRenderOptions::RenderType type;
            bool spot;
        };
        // The light added for the last case stays in the scene, so that case has to come after the
        // two without a spot.
        for (const Case& c : {Case{"screen shot", KyRenderOptions::ScreenShot, false},
                              Case{"render quality", KyRenderOptions::HardwareAssisted, false},
                              Case{"render quality with a shadow", KyRenderOptions::HardwareAssisted, true}}) {
            SCOPED_TRACE(c.what);
            kyOptions()->setRenderType(c.type);
            if (c.spot) {
                auto* light = new KySpotLight;
                kyScene->addNode(light);
                // Placed before it is aimed, as the direction to a point depends on where the
                // light stands. At 300 it is on the same side as the near quad at 50, so nothing
                // lies between it and the red face.
                light->setWSPos(KyVec3(0, 0, 300));
                light->aimAt(KyVec3(0, 0, 0));
                light->getSpreadAngleControl()->setValue(120);
                light->getShadowTypeControl()->setValue(1);
            }
            // Once as a single tile and once joined from four. In a picture of 600 by 450 from a
            // view of 400 by 300, the centre (300, 225) lies in the bottom left tile, the first
            // one drawn.
            for (const QSize size : {view.size(), QSize(view.width() * 3 / 2, view.height() * 3 / 2)}) {
                SCOPED_TRACE(size.width());
                Handler handler(size);
                EXPECT_TRUE(view.hardwareRender(&handler));
                ASSERT_EQ(handler.finished.size(), 1);
                const QRgb centre = handler.finished.first().pixel(size.width() / 2, size.height() / 2);
                EXPECT_TRUE(red(centre)) << std::hex << centre;
            }
            // Paints the label again, so that the next case also starts from the state a painter
            // leaves behind.
            view.repaint();
        }
    });
}

// Renders the same lit quad without and with a shadow and compares one pixel; with nothing in the
// light's way, the two should look alike.
TEST(KyViewportRender, AShadowingSpotLightsARenderThroughAMultisampledView)
{
    kyWithView(
        [](Ky3DViewport& view, Camera&) {
            // Makes sure that the setting took effect; without multisampling the test would pass
            // over the case it is for.
            ASSERT_TRUE(view.getGLContext()->antialiasing());
            addQuads({{KyVec3(-200, -200, 0), KyVec3(200, -200, 0), KyVec3(200, 200, 0), KyVec3(-200, 200, 0)}},
                     QColor(255, 255, 255));
            auto* light = new KySpotLight;
            kyScene->addNode(light);
            light->setWSPos(KyVec3(0, 0, 300));
            light->aimAt(KyVec3(0, 0, 0));
            light->getSpreadAngleControl()->setValue(120);
            int greys[2] = {-1, -1};
            // The value serves both as the setting of the shadow control and as the index of the
            // result.
            for (const int shadow : {0, 1}) {
                SCOPED_TRACE(shadow);
                light->getShadowTypeControl()->setValue(shadow);
                kyOptions()->setRenderType(KyRenderOptions::HardwareAssisted);
                Handler handler(view.size());
                EXPECT_TRUE(view.hardwareRender(&handler));
                ASSERT_EQ(handler.finished.size(), 1);
                greys[shadow] = qGray(handler.finished.first().pixel(view.width() / 2, view.height() / 2 + 20));
            }
            // Nothing stands between the spot and the quad: with its shadow map it lights the quad as
            // without. The map is taken from a frame buffer of its own; the view's samples cannot be
            // copied into it, which left everything in shadow.
            EXPECT_GT(greys[0], 60);
            // The check before this one rules out two dark pictures that would match each other;
            // this one allows a difference of up to 4 grey levels out of 255.
            EXPECT_NEAR(greys[1], greys[0], 4);
        },
        {}, true);
}
