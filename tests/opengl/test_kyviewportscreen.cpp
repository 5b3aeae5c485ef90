// What the user sees: four views in a real top-level window on the X server, read back from the
// screen at the window's place, a few pixels at a time, and the same pixels of each view's capture.
#include "kyprivatexserver.h"
#include "kyapptestcore.h"

#include "base/kyapp.h"
#include "elements/kycamera.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyopengl.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "render/kyrenderoptions.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QOpenGLContext>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProxyStyle>

#include <GL/glu.h>

#include <gtest/gtest.h>

namespace {

// Frames two pixels wide, as the house style draws them.
class KyFrameWidthStyle : public QProxyStyle
{
public:
    explicit KyFrameWidthStyle(int width) : QProxyStyle(QStringLiteral("Fusion")), m_width(width) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_CustomBase + 58)
            return m_width;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int m_width;
};

::testing::AssertionResult kyIsColor(QRgb pixel, const QColor& color, const char* where)
{
    const bool near = qAbs(qRed(pixel) - color.red()) <= 2 && qAbs(qGreen(pixel) - color.green()) <= 2
        && qAbs(qBlue(pixel) - color.blue()) <= 2;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << where << ": (" << qRed(pixel) << ", " << qGreen(pixel) << ", " << qBlue(pixel)
                                         << ") is not (" << color.red() << ", " << color.green() << ", " << color.blue() << ")";
}

QColor kyShaded(const QColor& color)
{
    return QColor(int(color.red() * 0.6 + 0.5), int(color.green() * 0.6 + 0.5), int(color.blue() * 0.6 + 0.5));
}

// Where a world point lands in the view, in widget pixels from the top left, with the matrices
// the view draws with: its camera fills the aspect frame's film in the widget's rectangle.
QPoint kyProject(Ky3DViewport* view, double x, double y, double z)
{
    view->makeCurrent();
    const QRect frame = view->getAspectFrameRect();
    const int W = view->width(), H = view->height();
    view->getCamera()->setGL(frame.width(), frame.height(), QRect(-frame.left(), -frame.top(), W, H), 0, 1, false);
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(QOpenGLContext::currentContext());
    GLdouble model[16], projection[16];
    GLint viewport[4];
    gl->glGetDoublev(GL_MODELVIEW_MATRIX, model);
    gl->glGetDoublev(GL_PROJECTION_MATRIX, projection);
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(x, y, z, model, projection, viewport, &wx, &wy, &wz);
    view->doneCurrent();
    return QPoint(int(wx), H - 1 - int(wy));
}

struct KyScreen
{
    QWidget host;
    KyViewportMgr* mgr = nullptr;
    QImage shot;

    Ky3DViewport* view(int i) const { return mgr->getViewport(i)->get3DViewport(); }

    // Redraws every view and reads the window's rectangle of the root window once all have swapped.
    ::testing::AssertionResult grab()
    {
        // Other tests' windows share the X server: this one goes on top of them first.
        host.raise();
        int swapped = 0;
        QList<QMetaObject::Connection> connections;
        for (int i = 0; i < 4; ++i) {
            connections << QObject::connect(view(i), &QOpenGLWidget::frameSwapped, &host, [&swapped]() { ++swapped; });
            view(i)->update();
        }
        const bool drawn = KyAppTest::waitFor([&]() { return swapped >= 4; });
        for (const QMetaObject::Connection& c : connections)
            QObject::disconnect(c);
        if (!drawn)
            return ::testing::AssertionFailure() << "only " << swapped << " views swapped";
        // The X server shows the window's contents once the toolkit has flushed them.
        KyAppTest::waitFor([]() { return false; }, 300);
        const QPoint origin = host.mapToGlobal(QPoint(0, 0));
        shot = host.screen()->grabWindow(0, origin.x(), origin.y(), host.width(), host.height()).toImage();
        if (shot.size() != host.size())
            return ::testing::AssertionFailure() << "the grab is " << shot.width() << " x " << shot.height();
        return ::testing::AssertionSuccess();
    }

    // A view's pixel on the screen.
    QRgb at(int i, QPoint p) const
    {
        const QPoint onScreen = view(i)->mapTo(&host, p);
        return shot.pixel(onScreen);
    }
};

} // namespace

TEST(KyViewportScreen, TheScreenShowsTheFramesTheBordersTheAspectFrameAndTheFloor)
{
    // Keys and a grab of the screen, on a server of their own where no other test's window lies over this one.
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([]() {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        KyRenderOptions* options = kyApp->getRenderOptions();
        options->setRenderViewport(false);
        // Whole pixels: a multisampled line would blend into its neighbours by coverage.
        kyOGL->setMultisampleEnabled(false);
        KyFrameWidthStyle frameStyle(2);
        KyScreen screen;
        screen.host.setWindowTitle(QStringLiteral("Viewports"));
        screen.host.resize(808, 608);
        // Away from the corner where other tests' windows open.
        const QRect desktop = QGuiApplication::primaryScreen()->geometry();
        screen.host.move(desktop.right() + 1 - 808, desktop.bottom() + 1 - 608);
        screen.mgr = new KyViewportMgr(&screen.host);
        KyViewportMgr& mgr = *screen.mgr;
        mgr.setGeometry(0, 0, 808, 608);
        mgr.setLayout(KyViewportMgr::FOUR_PANE);
        const QColor backgrounds[4] = {QColor(200, 70, 60), QColor(60, 170, 80), QColor(50, 80, 200), QColor(128, 128, 128)};
        for (int i = 0; i < 4; ++i) {
            mgr.getViewport(i)->setStyle(&frameStyle);
            Ky3DViewport* view = screen.view(i);
            view->setBackground(backgrounds[i]);
            view->setFloorStyle(Ky3DViewport::NO_FLOOR);
            view->setAxesOn(false);
            view->setAspectOn(i == 0);
            // The floating bars folded to their toggles leave the aspect frame's edges in sight.
            view->showViewportBar(false);
            view->showNavigationBar(false);
        }
        screen.host.show();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return screen.host.windowHandle() && screen.host.windowHandle()->isExposed(); }));
        ASSERT_TRUE(screen.grab());

        // Each frame on screen where the placement table puts it, with its background at the centre.
        const QRect frames[4] = {QRect(0, 0, 400, 300), QRect(408, 0, 400, 300), QRect(0, 308, 400, 300),
                                 QRect(408, 308, 400, 300)};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(mgr.getViewport(i)->geometry(), frames[i]);
            EXPECT_TRUE(kyIsColor(screen.shot.pixel(frames[i].center()), backgrounds[i], "centre"));
            // The border: white around the active frame, the frame's own background around the others.
            const QColor border = i == 0 ? QColor(Qt::white) : mgr.getViewport(i)->palette().color(QPalette::Window);
            const QPoint left(frames[i].left(), frames[i].center().y());
            const QPoint top(frames[i].center().x(), frames[i].top() + 1);
            EXPECT_TRUE(kyIsColor(screen.shot.pixel(left), border, "left border"));
            EXPECT_TRUE(kyIsColor(screen.shot.pixel(top), border, "top border"));
        }
        // Between the frames, on the bars, none of the backgrounds.
        for (const QPoint bar : {QPoint(404, 150), QPoint(404, 450), QPoint(200, 304), QPoint(600, 304)}) {
            const QRgb pixel = screen.shot.pixel(bar);
            for (const QColor& background : backgrounds)
                EXPECT_FALSE(kyIsColor(pixel, background, "bar")) << bar.x() << ", " << bar.y();
        }

        // view1 is wider than the render aspect: its frame is 10 pixels shorter than the view.
        Ky3DViewport* first = screen.view(0);
        const QRect aspect = first->getAspectFrameRect();
        ASSERT_EQ(aspect.height(), first->height() - 10);
        const int midX = aspect.center().x();
        EXPECT_TRUE(kyIsColor(screen.at(0, QPoint(midX, aspect.top())), Qt::white, "white loop"));
        EXPECT_TRUE(kyIsColor(screen.at(0, QPoint(midX, aspect.top() - 4)), kyShaded(backgrounds[0]), "outside"));
        EXPECT_TRUE(kyIsColor(screen.at(0, QPoint(midX, aspect.top() + 3)), backgrounds[0], "just inside"));

        // The captures agree with the screen.
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const QImage capture = screen.view(i)->captureImage();
            ASSERT_EQ(capture.size(), screen.view(i)->size());
            const QPoint centre = screen.view(i)->rect().center();
            EXPECT_TRUE(kyIsColor(capture.pixel(centre), QColor(screen.at(i, centre)), "capture centre"));
            if (i == 0) {
                for (const int dy : {0, -4, 3}) {
                    const QPoint p(midX, aspect.top() + dy);
                    EXPECT_TRUE(kyIsColor(capture.pixel(p), QColor(screen.at(0, p)), "capture aspect")) << dy;
                }
            }
        }

        // Through "Top View" the origin shows the light grey of the lines through it; the middle of
        // a grid cell shows the background.
        Ky3DViewport* top = screen.view(3);
        ASSERT_EQ(top->getCamera()->objectName(), QStringLiteral("Top View"));
        top->setFloorStyle(Ky3DViewport::WIRE_FLOOR);
        ASSERT_TRUE(screen.grab());
        const QPoint origin = kyProject(top, 0, 0, 0);
        const QPoint cell = kyProject(top, 50, 0, 50);
        ASSERT_TRUE(top->rect().contains(origin));
        ASSERT_TRUE(top->rect().contains(cell));
        EXPECT_TRUE(kyIsColor(screen.at(3, origin), QColor(191, 191, 191), "origin"));
        EXPECT_TRUE(kyIsColor(screen.at(3, cell), backgrounds[3], "cell"));
        const QImage capture = top->captureImage();
        EXPECT_TRUE(kyIsColor(capture.pixel(origin), QColor(191, 191, 191), "capture origin"));
        EXPECT_TRUE(kyIsColor(capture.pixel(cell), backgrounds[3], "capture cell"));

        // A click on the border of an inactive frame makes it the active one: its outline turns
        // white and the old one goes back to the frame's background.
        KyViewport* second = mgr.getViewport(1);
        const QPoint border(0, second->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(border), QPointF(second->mapToGlobal(border)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(second, &press);
        EXPECT_EQ(mgr.getActiveViewport(), second);
        ASSERT_TRUE(screen.grab());
        const QPoint firstLeft(frames[0].left(), frames[0].center().y());
        const QPoint secondLeft(frames[1].left(), frames[1].center().y());
        EXPECT_TRUE(kyIsColor(screen.shot.pixel(secondLeft), Qt::white, "new outline"));
        EXPECT_TRUE(kyIsColor(screen.shot.pixel(firstLeft), mgr.getViewport(0)->palette().color(QPalette::Window), "old outline"));

        for (int i = 0; i < 4; ++i)
            mgr.getViewport(i)->setStyle(nullptr);
    }));
}

TEST(KyViewportScreen, TheFrameWidthComesFromTheStyle)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([]() {
        QWidget host;
        auto* mgr = new KyViewportMgr(&host);
        KyViewport* frame = mgr->getViewport(0);
        KyFrameWidthStyle none(0);
        frame->setStyle(&none);
        EXPECT_EQ(frame->frameStyle(), int(QFrame::NoFrame));
        KyFrameWidthStyle two(2);
        frame->setStyle(&two);
        EXPECT_EQ(frame->frameStyle(), int(QFrame::StyledPanel | QFrame::Raised));
        EXPECT_EQ(frame->lineWidth(), 2);
        frame->setStyle(nullptr);
    }));
}
