// A 3D view's controls in both their forms: docked in the frame's bar, or floating inside the view
// as the anchor with the view bar and the navigation bar along two edges; the camera, draw-style
// and options menus; and the navigation buttons driven by the real pointer under the virtual X
// server.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kyprivatexserver.h"
#include "kyteststyle.h"
#include "kytesthome.h"
#include "kyviewtooltest.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyscriptownership.h"
#include "base/kyundostack.h"
#include "elements/kybasiccamera.h"
#include "elements/kydistantlight.h"
#include "elements/kyscene.h"
#include "general/kyscriptengine.h"
#include "interface/kycollapsibletoolbar.h"
#include "interface/kymainwindow.h"
#include "opengl/ky3dviewport.h"
#include "opengl/ky3dviewportanchor.h"
#include "opengl/ky3dviewportbutton.h"
#include "opengl/ky3dviewportoptionsmenu.h"
#include "opengl/ky3dviewporttoolbar.h"
#include "opengl/kydefaultstyle.h"
#include "opengl/kydrawstylemenu.h"
#include "opengl/kyuserdrawstyle.h"
#include "opengl/kyview.h"
#include "opengl/kyviewcameramenu.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "opengl/kyviewporttoolbar.h"
#include "style/kystyle.h"

#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtQml/QJSEngine>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyleOption>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A view of a manager of its own in a shown host window, looking through a scene camera.
void kyWithBars(const std::function<void(KyViewportMgr&, QWidget&)>& body, QSize size = QSize(640, 480))
{
    KyViewToolTest::run([&](KyViewParts& p) { body(*p.mgr, *p.host); }, 500.0f, size);
}

// The same on an X server of the case's own, the host window active at a known place: for the
// real pointer and for reading the screen.
void kyOnOwnDisplay(const std::function<void(KyViewParts&)>& body)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    KyViewToolTest::run(
        [&](KyViewParts& p) {
            p.host->move(100, 80);
            p.host->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(p.host));
            body(p);
        },
        500.0f, QSize(640, 480));
}

struct KyBarMetrics
{
    int h = 0;
    int m = 0;
    int s = 0;
    int w = 0;
    explicit KyBarMetrics(const QWidget* widget)
        : h(KyStyle::metric(KyStyle::ViewPaletteExtent, widget))
        , m(KyStyle::metric(KyStyle::ViewPaletteMargin, widget))
        , s(KyStyle::metric(KyStyle::ViewPaletteMinExtent, widget))
        , w(KyStyle::metric(KyStyle::ComboBoxArrowExtent, widget))
    {
    }
};

// The popup menu open now, after the event loop had its turn; null when none opened in time.
QMenu* kyOpenPopup()
{
    QMenu* menu = nullptr;
    KyAppTest::waitFor([&]() { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 5000);
    return menu;
}

// The texts of a menu's items, "-" for a separator, each checked one marked with a leading "*".
QStringList kyMenuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-")
                                        : (action->isChecked() ? QStringLiteral("*") : QString()) + action->text());
    return texts;
}

// The menu a right press on the widget opens, read and closed again.
QStringList kyContextMenuOf(QWidget* widget)
{
    QStringList texts;
    QTimer::singleShot(0, widget, [&texts]() {
        if (QMenu* menu = kyOpenPopup()) {
            texts = kyMenuTexts(menu);
            menu->close();
        }
    });
    QTest::mousePress(widget, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseRelease(widget, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    return texts;
}

// The layout's widgets and stretches in order: object names, "|" for a stretch.
QStringList kyLayoutOrder(const QLayout* layout)
{
    QStringList order;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget())
            order << item->widget()->objectName();
        else if (item->spacerItem())
            order << QStringLiteral("|");
    }
    return order;
}

} // namespace

TEST(KyViewportBars, UndockedControlsFloatInTheirCornerByTheTable)
{
    kyWithBars([](KyViewportMgr& mgr, QWidget& host) {
        KyViewport* frame = mgr.getViewport(0);
        Ky3DViewport* view = frame->get3DViewport();
        Ky3DViewportAnchor* anchor = view->getAnchor();
        Ky3DViewportToolBar* viewBar = anchor->getViewportBar();
        Ky3DViewportToolBar* navBar = anchor->getNavigationBar();
        auto* frameBar = frame->findChild<KyViewportToolBar*>();
        ASSERT_NE(frameBar, nullptr);
        ASSERT_NE(viewBar, nullptr);
        ASSERT_NE(navBar, nullptr);
        EXPECT_EQ(viewBar->parentWidget(), view);
        EXPECT_EQ(navBar->parentWidget(), view);
        EXPECT_FALSE(viewBar->isVertical());
        EXPECT_TRUE(navBar->isVertical());

        // A new view is not docked: the floating controls show and the frame's bar does not.
        const auto floating = [&]() {
            return anchor->isVisible() && viewBar->isVisible() && navBar->isVisible() && !frameBar->isVisible();
        };
        const auto docked = [&]() {
            return !anchor->isVisible() && !viewBar->isVisible() && !navBar->isVisible() && frameBar->isVisible();
        };
        EXPECT_FALSE(view->isToolBarDocked());
        EXPECT_TRUE(floating());
        view->dockToolBar(true);
        EXPECT_TRUE(docked());
        // A capture of a docked view brings nothing back.
        view->captureImage();
        EXPECT_TRUE(docked());
        view->dockToolBar(false);
        EXPECT_TRUE(floating());
        view->captureImage();
        EXPECT_TRUE(floating());

        const KyBarMetrics k(view);
        ASSERT_GT(k.h, 0);
        struct Row
        {
            Ky3DViewport::AnchorLocation location;
            int viewDirection;
            int navDirection;
        };
        const Row rows[] = {{Ky3DViewport::AnchorTopLeft, 0, 2},
                            {Ky3DViewport::AnchorTopRight, 1, 2},
                            {Ky3DViewport::AnchorBottomLeft, 0, 3},
                            {Ky3DViewport::AnchorBottomRight, 1, 3}};
        // The anchor, the bars' anchor points and the bars' rectangles for a view of W x H.
        const auto check = [&](const Row& row) {
            SCOPED_TRACE(testing::Message() << "location " << row.location << " view " << view->width() << "x"
                                            << view->height());
            const int W = view->width();
            const int H = view->height();
            const bool right = row.location == Ky3DViewport::AnchorTopRight || row.location == Ky3DViewport::AnchorBottomRight;
            const bool bottom = row.location == Ky3DViewport::AnchorBottomLeft || row.location == Ky3DViewport::AnchorBottomRight;
            EXPECT_EQ(view->getViewBarLocation(), row.location);
            EXPECT_EQ(anchor->geometry(), QRect(right ? W - k.m - k.h : k.m, bottom ? H - k.m - k.h : k.m, k.h, k.h));
            const QPoint viewAt(right ? W - k.m - k.h : k.m + k.h, bottom ? H - k.m - k.h : k.m);
            const QPoint navAt(right ? W - k.m - k.h : k.m, bottom ? H - k.m - k.h : k.m + k.h);
            EXPECT_EQ(viewBar->getAnchorPos(), viewAt);
            EXPECT_EQ(navBar->getAnchorPos(), navAt);
            EXPECT_EQ(viewBar->getDirection(), row.viewDirection);
            EXPECT_EQ(navBar->getDirection(), row.navDirection);
            // Each bar starts at its anchor point and runs away from the anchor's corner.
            const int viewLength = viewBar->getFullLength();
            const int navLength = navBar->getFullLength();
            EXPECT_EQ(viewBar->geometry(), QRect(right ? viewAt.x() - viewLength : viewAt.x(), viewAt.y(), viewLength, k.h));
            EXPECT_EQ(navBar->geometry(), QRect(navAt.x(), bottom ? navAt.y() - navLength : navAt.y(), k.h, navLength));
        };
        for (const Row& row : rows) {
            view->setViewBarLocation(row.location);
            check(row);
        }
        // The bottom-right corner: the view bar along the bottom edge right to left, the navigation
        // bar along the right edge bottom to top, both ending beside the anchor.
        EXPECT_EQ(viewBar->geometry().right() + 1, anchor->geometry().left());
        EXPECT_EQ(viewBar->geometry().bottom(), anchor->geometry().bottom());
        EXPECT_EQ(navBar->geometry().bottom() + 1, anchor->geometry().top());
        EXPECT_EQ(navBar->geometry().right(), anchor->geometry().right());

        // A resize keeps everything on its corner.
        host.resize(500, 420);
        mgr.setGeometry(0, 0, 500, 420);
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return view->width() < 600; }));
        QApplication::processEvents();
        check(rows[3]);

        // Minimized: no bars, the anchor a square of side s in the very corner; restored, all back.
        view->minimizeViewBar(true);
        EXPECT_TRUE(view->isViewBarMinimized());
        EXPECT_FALSE(viewBar->isVisible());
        EXPECT_FALSE(navBar->isVisible());
        EXPECT_EQ(anchor->geometry(), QRect(view->width() - k.s, view->height() - k.s, k.s, k.s));
        // Neither a capture nor docking and undocking bring the bars of a minimized anchor back.
        view->captureImage();
        view->dockToolBar(true);
        view->dockToolBar(false);
        EXPECT_TRUE(anchor->isVisible());
        EXPECT_FALSE(viewBar->isVisible());
        EXPECT_FALSE(navBar->isVisible());
        view->setViewBarLocation(Ky3DViewport::AnchorTopLeft);
        EXPECT_EQ(anchor->geometry(), QRect(0, 0, k.s, k.s));
        view->setViewBarLocation(Ky3DViewport::AnchorBottomRight);
        view->minimizeViewBar(false);
        EXPECT_TRUE(floating());
        check(rows[3]);

        // A double click toggles between the two.
        QTest::mouseDClick(anchor, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        EXPECT_TRUE(anchor->isMinimized());
        EXPECT_EQ(anchor->size(), QSize(k.s, k.s));
        QTest::mouseDClick(anchor, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        EXPECT_FALSE(anchor->isMinimized());
        EXPECT_TRUE(floating());

        // The right press offers the corners, the current one checked, and then the other state.
        EXPECT_EQ(kyContextMenuOf(anchor), QStringList({"Top Left", "Top Right", "Bottom Left", "*Bottom Right", "-", "Minimize"}));
        view->setViewBarLocation(Ky3DViewport::AnchorTopRight);
        view->minimizeViewBar(true);
        EXPECT_EQ(kyContextMenuOf(anchor), QStringList({"Top Left", "*Top Right", "Bottom Left", "Bottom Right", "-", "Restore"}));
        // The left button opens nothing.
        QTest::mousePress(anchor, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        QTest::mouseRelease(anchor, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        view->minimizeViewBar(false);

        // Collapsed at once down to the toggle; expanded at once back to the full length.
        const int toggle = KyStyle::metric(KyStyle::ToggleThickness, navBar);
        view->showNavigationBar(false);
        EXPECT_FALSE(view->isNavigationBarShown());
        EXPECT_TRUE(view->isViewportBarShown());
        EXPECT_EQ(navBar->height(), toggle);
        view->showViewportBar(false);
        EXPECT_FALSE(view->isViewportBarShown());
        EXPECT_EQ(viewBar->width(), toggle);
        view->showNavigationBar(true);
        view->showViewportBar(true);
        EXPECT_TRUE(view->isNavigationBarShown());
        EXPECT_EQ(navBar->height(), navBar->getFullLength());
        EXPECT_EQ(viewBar->width(), viewBar->getFullLength());
    });
}

// The anchor shows the icon of the view's camera, centred on its bevel, and follows a change of
// camera.
TEST(KyViewportBars, TheAnchorShowsTheCamerasIcon)
{
    kyWithBars([](KyViewportMgr& mgr, QWidget&) {
        Ky3DViewport* view = mgr.getViewport(0)->get3DViewport();
        Ky3DViewportAnchor* anchor = view->getAnchor();
        const auto showsIconOf = [&](KyCamera* camera) {
            const QImage icon = camera->getIcon().toImage().convertToFormat(QImage::Format_ARGB32);
            const QImage shown = anchor->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            if (icon.isNull() || shown.isNull())
                return false;
            const QPoint at((anchor->width() - icon.width()) / 2, (anchor->height() - icon.height()) / 2);
            int opaque = 0;
            for (int y = 0; y < icon.height(); ++y) {
                for (int x = 0; x < icon.width(); ++x) {
                    const QRgb p = icon.pixel(x, y);
                    if (qAlpha(p) < 255)
                        continue;
                    ++opaque;
                    if (shown.pixel(at + QPoint(x, y)) != p)
                        return false;
                }
            }
            return opaque > 0;
        };
        KyCamera* camera = view->getCamera();
        ASSERT_NE(camera, nullptr);
        EXPECT_TRUE(showsIconOf(camera));
        // A light one looks through has an icon of its own.
        auto* light = new KyDistantLight();
        kyScene->addNode(light);
        view->setCamera(light);
        ASSERT_FALSE(light->getIcon().toImage() == camera->getIcon().toImage());
        EXPECT_TRUE(showsIconOf(light));
        EXPECT_FALSE(showsIconOf(camera));
    });
}

namespace {

const char* const kyControlNames[] = {"SelectView",    "DrawStyleOptions", "ViewportOptions", "VPCameraOrbit", "VPCameraPan",
                                      "VPCameraZoom", "VPCameraBank",     "VPCameraFrame",   "VPCameraReset"};
const char* const kyControlClasses[] = {"KyViewCameraMenu", "KyDrawStyleMenu", "Ky3DViewportOptionsMenu",
                                        "KyRotateButton",   "KyPanButton",     "KyZoomButton",
                                        "KyBankButton",     "KyFrameButton",   "KyResetButton"};

// The fixed size of each control for the style's metrics.
QSize kyControlSize(int index, const KyBarMetrics& k)
{
    switch (index) {
    case 0:
        return QSize(k.w + 110, k.h);
    case 1:
        return QSize(k.w + 40, k.h);
    default:
        return QSize(k.h, k.h);
    }
}

// The controls of a bar by name, in the order of kyControlNames; null where one is missing.
QList<KyStyledButton*> kyControlsOf(const QWidget* bar, int first, int count)
{
    QList<KyStyledButton*> found;
    for (int i = first; i < first + count; ++i)
        found << bar->findChild<KyStyledButton*>(QLatin1String(kyControlNames[i]), Qt::FindDirectChildrenOnly);
    return found;
}

} // namespace

TEST(KyViewportBars, EachBarHoldsItsControlsAtTheirSizesWithTheirHelp)
{
    QByteArray help = "<KavStudioHelpMgr>";
    for (const char* name : kyControlNames)
        help += QByteArray("<HelpText Name=\"") + name + "\"><ToolTip>Tip " + name + "</ToolTip></HelpText>";
    help += "</KavStudioHelpMgr>";
    ASSERT_TRUE(KyTestHome::writeFile(KyAppTest::home() + QStringLiteral("/resources/viewportbars.ksh"), help));
    kyWithBars([](KyViewportMgr& mgr, QWidget&) {
        KyViewport* frame = mgr.getViewport(0);
        Ky3DViewport* view = frame->get3DViewport();
        Ky3DViewportAnchor* anchor = view->getAnchor();
        auto* frameBar = frame->findChild<KyViewportToolBar*>();
        ASSERT_NE(frameBar, nullptr);
        view->dockToolBar(true);
        QApplication::processEvents();

        // The frame's bar: the menus, a stretch of 100 and the buttons, left to right.
        QStringList expected;
        for (int i = 0; i < 9; ++i)
            expected << QLatin1String(kyControlNames[i]) << (i == 2 ? QStringLiteral("|") : QString());
        expected.removeAll(QString());
        ASSERT_EQ(kyLayoutOrder(frameBar->layout()), expected);
        EXPECT_EQ(qobject_cast<QBoxLayout*>(frameBar->layout())->stretch(3), 100);

        const auto checkBars = [&](const KyBarMetrics& k) {
            EXPECT_EQ(frameBar->height(), k.h);
            const struct
            {
                const QWidget* bar;
                int first;
                int count;
            } bars[] = {{frameBar, 0, 9}, {anchor->getViewportBar(), 0, 3}, {anchor->getNavigationBar(), 3, 6}};
            for (const auto& b : bars) {
                const QList<KyStyledButton*> controls = kyControlsOf(b.bar, b.first, b.count);
                for (int j = 0; j < b.count; ++j) {
                    const int i = b.first + j;
                    SCOPED_TRACE(testing::Message() << b.bar->metaObject()->className() << " " << kyControlNames[i]);
                    KyStyledButton* control = controls.at(j);
                    ASSERT_NE(control, nullptr);
                    EXPECT_STREQ(control->metaObject()->className(), kyControlClasses[i]);
                    EXPECT_EQ(control->size(), kyControlSize(i, k));
                    EXPECT_EQ(control->getButtonStyle(), KyStyledButton::BtnBevel);
                    EXPECT_EQ(control->toolTip(), QStringLiteral("Tip ") + QLatin1String(kyControlNames[i]));
                    // Each follows the one before it along the bar.
                    if (j > 0 && b.bar != frameBar) {
                        const QRect before = controls.at(j - 1)->geometry();
                        if (b.first == 0)
                            EXPECT_EQ(control->x(), before.right() + 1);
                        else
                            EXPECT_EQ(control->y(), before.bottom() + 1);
                    }
                }
            }
            // The floating bars are as thick as the frame's bar is high.
            EXPECT_EQ(anchor->getViewportBar()->height(), k.h);
            EXPECT_EQ(anchor->getNavigationBar()->width(), k.h);
        };
        const KyBarMetrics before(view);
        {
            SCOPED_TRACE("the application's style");
            checkBars(before);
        }

        // A style of other sizes re-applies every size, the floating controls' places with them.
        KyTestStyle style;
        style.setPixelMetric(KyStyle::ViewPaletteExtent, before.h + 7);
        style.setPixelMetric(KyStyle::ComboBoxArrowExtent, before.w + 5);
        style.setPixelMetric(KyStyle::ViewPaletteMargin, before.m + 3);
        KyTestStyle::setTreeStyle(frame, &style);
        view->dockToolBar(false);
        QApplication::processEvents();
        const KyBarMetrics after(view);
        ASSERT_EQ(after.h, before.h + 7);
        {
            SCOPED_TRACE("a style of other sizes");
            checkBars(after);
            EXPECT_EQ(anchor->geometry(), QRect(after.m, after.m, after.h, after.h));
            EXPECT_EQ(anchor->getViewportBar()->pos(), QPoint(after.m + after.h, after.m));
            EXPECT_EQ(anchor->getNavigationBar()->pos(), QPoint(after.m, after.m + after.h));
            EXPECT_EQ(anchor->getNavigationBar()->height(), anchor->getNavigationBar()->getFullLength());
            EXPECT_EQ(anchor->getNavigationBar()->getFullLength(),
                      6 * after.h + KyStyle::metric(KyStyle::ToggleThickness, anchor->getNavigationBar()));
        }
        KyTestStyle::setTreeStyle(frame, nullptr);
    });
}

namespace {

bool kyPointerDo(const QStringList& arguments)
{
    const bool ok = QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
    QTest::qWait(30);
    return ok;
}

QStringList kyPointerTo(const QWidget* widget)
{
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())};
}

// Each custom pixmap n in each of the three flag values it is asked with is a plain square whose
// red is n and whose green tells the flags: 1 enabled, 2 none, 3 active.
class KyFlaggedPixmapStyle : public KyTestStyle
{
public:
    QPixmap standardPixmap(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (unsigned(which) < unsigned(SP_CustomBase))
            return KyTestStyle::standardPixmap(which, option, widget);
        const QStyle::State state = option ? option->state : QStyle::State_None;
        const int flags = state == QStyle::State_Enabled ? 1 : state == QStyle::State_None ? 2 : state == QStyle::State_Active ? 3 : 9;
        QPixmap pixmap(8, 8);
        pixmap.fill(QColor(int(unsigned(which) - unsigned(SP_CustomBase)), flags * 40, 0));
        return pixmap;
    }
};

// The pixmap number and flag code a button shows in its middle.
QPair<int, int> kyShownImage(QWidget* button)
{
    const QColor c = button->grab().toImage().pixelColor(button->width() / 2, button->height() / 2);
    return qMakePair(c.red(), c.green() / 40);
}

} // namespace

TEST(KyViewportBars, NavigationButtonsMoveTheCameraUnderTheRealPointer)
{
    kyOnOwnDisplay([](KyViewParts& p) {
        KyNode* box = KyViewToolTest::addBox(QStringLiteral("Prop"), KyVec3(80, 40, 0), 30, Qt::red);
        Ky3DViewportToolBar* nav = p.view->getAnchor()->getNavigationBar();
        ASSERT_TRUE(nav->isVisible());
        const auto button = [nav](const char* name) { return nav->findChild<Ky3DViewportButton*>(QLatin1String(name)); };
        Ky3DViewportButton* orbit = button("VPCameraOrbit");
        Ky3DViewportButton* pan = button("VPCameraPan");
        Ky3DViewportButton* zoom = button("VPCameraZoom");
        Ky3DViewportButton* bank = button("VPCameraBank");
        Ky3DViewportButton* frame = button("VPCameraFrame");
        Ky3DViewportButton* reset = button("VPCameraReset");
        for (Ky3DViewportButton* b : {orbit, pan, zoom, bank, frame, reset})
            ASSERT_NE(b, nullptr);

        // On an orthographic view camera neither orbit nor bank; on a perspective one both.
        KyCamera* front = nullptr;
        for (int i = 0; i < p.mgr->getNumViewCameras(); ++i)
            if (p.mgr->getViewCamera(i)->objectName() == QLatin1String("Front View"))
                front = p.mgr->getViewCamera(i);
        ASSERT_NE(front, nullptr);
        p.view->setCamera(front);
        EXPECT_FALSE(orbit->isEnabled());
        EXPECT_FALSE(bank->isEnabled());
        for (Ky3DViewportButton* b : {pan, zoom, frame, reset})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        p.view->setCamera(p.mgr->getViewCamera(0));
        EXPECT_TRUE(orbit->isEnabled());
        EXPECT_TRUE(bank->isEnabled());
        p.view->setCamera(p.camera);
        EXPECT_TRUE(orbit->isEnabled());

        // A drag holds one navigation from the press to the release, and is one undo step.
        const auto dragOn = [&](Ky3DViewportButton* b, const char* mouseButton, int dx, int dy,
                                const std::function<bool()>& moved) {
            ASSERT_TRUE(kyPointerDo(kyPointerTo(b)));
            const int steps = kyUndoStack->getNumUndoItems();
            ASSERT_TRUE(kyPointerDo({QStringLiteral("mousedown"), QLatin1String(mouseButton)}));
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return b->isNavigating(); }, 5000));
            // The press parks the pointer; the move goes from there.
            QTest::qWait(100);
            ASSERT_TRUE(kyPointerDo({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QString::number(dx),
                                     QString::number(dy)}));
            EXPECT_TRUE(KyAppTest::waitFor(moved, 5000));
            EXPECT_TRUE(b->isNavigating());
            ASSERT_TRUE(kyPointerDo({QStringLiteral("mouseup"), QLatin1String(mouseButton)}));
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return !b->isNavigating(); }, 5000));
            EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
        };
        const KyVec3 start = p.camera->getLocalPos();
        const double focal = p.camera->getFocalLength();
        {
            SCOPED_TRACE("a right drag on the pan button dollies");
            dragOn(pan, "3", 0, 40, [&]() { return std::abs(p.camera->getLocalPos().z - start.z) > 1.0f; });
            const KyVec3 at = p.camera->getLocalPos();
            EXPECT_NEAR(at.x, start.x, 0.01);
            EXPECT_NEAR(at.y, start.y, 0.01);
            EXPECT_NE(at.z, start.z);
            EXPECT_DOUBLE_EQ(p.camera->getFocalLength(), focal);
        }
        {
            SCOPED_TRACE("a left drag on the pan button pans");
            const KyVec3 from = p.camera->getLocalPos();
            dragOn(pan, "1", 30, 0, [&]() { return std::abs(p.camera->getLocalPos().x - from.x) > 1.0f; });
            EXPECT_NEAR(p.camera->getLocalPos().z, from.z, 0.01);
        }
        {
            SCOPED_TRACE("a right drag on the zoom button changes the focal length");
            const KyVec3 from = p.camera->getLocalPos();
            dragOn(zoom, "3", 0, 40, [&]() { return std::abs(p.camera->getFocalLength() - focal) > 0.01; });
            EXPECT_EQ(p.camera->getLocalPos(), from);
        }
        {
            SCOPED_TRACE("a drag on the bank button with the middle button banks");
            const KyMatrix3 from = p.camera->getWSTransform();
            const KyVec3 place = p.camera->getLocalPos();
            dragOn(bank, "2", 40, 0, [&]() { return p.camera->getWSTransform() != from; });
            // A bank turns the camera about its line of sight and leaves it where it is.
            EXPECT_EQ(p.camera->getLocalPos(), place);
        }
        // A middle press on the pan button has no move: nothing is held, nothing recorded.
        ASSERT_TRUE(kyPointerDo(kyPointerTo(pan)));
        const int quiet = kyUndoStack->getNumUndoItems();
        ASSERT_TRUE(kyPointerDo({QStringLiteral("mousedown"), QStringLiteral("2")}));
        QTest::qWait(100);
        EXPECT_FALSE(pan->isNavigating());
        ASSERT_TRUE(kyPointerDo({QStringLiteral("mouseup"), QStringLiteral("2")}));
        QTest::qWait(100);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), quiet);

        // Clicks: frame the selection, aim at it with the right button, reset the camera.
        kyScene->setPrimarySelection(box);
        const struct
        {
            Ky3DViewportButton* button;
            const char* mouseButton;
            const char* caption;
        } clicks[] = {{frame, "1", "Frame Selection"}, {frame, "3", "Aim Camera"}, {reset, "1", "Reset Camera"}};
        for (const auto& c : clicks) {
            SCOPED_TRACE(c.caption);
            p.camera->setWSPos(KyVec3(300.0f, 250.0f, 400.0f));
            const KyMatrix3 before = p.camera->getWSTransform();
            const int steps = kyUndoStack->getNumUndoItems();
            ASSERT_TRUE(kyPointerDo(kyPointerTo(c.button)));
            ASSERT_TRUE(kyPointerDo({QStringLiteral("click"), QLatin1String(c.mouseButton)}));
            EXPECT_TRUE(KyAppTest::waitFor([&]() { return kyUndoStack->getNumUndoItems() == steps + 1; }, 5000));
            EXPECT_EQ(kyUndoStack->getUndoCaption(), QLatin1String(c.caption));
            EXPECT_NE(p.camera->getWSTransform(), before);
            EXPECT_FALSE(QApplication::activePopupWidget()) << "a click on a button opens no menu";
        }

        // The images: the style's pixmaps asked enabled, plain and active, the alternate ones
        // during a right drag, and taken again from a new style.
        KyFlaggedPixmapStyle style;
        KyTestStyle::setTreeStyle(nav, &style);
        ASSERT_TRUE(kyPointerDo(kyPointerTo(p.view)));
        QApplication::processEvents();
        const int base = int(KyStyle::ViewPanPixmap - unsigned(QStyle::SP_CustomBase));
        ASSERT_EQ(base, 50);
        const struct
        {
            Ky3DViewportButton* button;
            int image;
        } images[] = {{orbit, 52}, {pan, 50}, {zoom, 55}, {bank, 54}, {frame, 56}, {reset, 58}};
        for (const auto& i : images) {
            SCOPED_TRACE(i.button->objectName().toStdString());
            EXPECT_EQ(kyShownImage(i.button), qMakePair(i.image, 1));
        }
        p.view->setCamera(front);
        EXPECT_EQ(kyShownImage(orbit), qMakePair(52, 2));
        EXPECT_EQ(kyShownImage(bank), qMakePair(54, 2));
        p.view->setCamera(p.camera);
        ASSERT_TRUE(kyPointerDo(kyPointerTo(frame)));
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return kyShownImage(frame) == qMakePair(56, 3); }, 5000));
        // The right button shows the alternate images while it is held.
        const struct
        {
            Ky3DViewportButton* button;
            int image;
        } alternates[] = {{orbit, 53}, {pan, 51}, {zoom, 55}, {bank, 54}};
        for (const auto& a : alternates) {
            SCOPED_TRACE(a.button->objectName().toStdString());
            ASSERT_TRUE(kyPointerDo(kyPointerTo(a.button)));
            ASSERT_TRUE(kyPointerDo({QStringLiteral("mousedown"), QStringLiteral("3")}));
            EXPECT_TRUE(KyAppTest::waitFor([&]() { return kyShownImage(a.button) == qMakePair(a.image, 3); }, 5000))
                << kyShownImage(a.button).first << "/" << kyShownImage(a.button).second;
            ASSERT_TRUE(kyPointerDo({QStringLiteral("mouseup"), QStringLiteral("3")}));
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return !a.button->isNavigating(); }, 5000));
        }
        ASSERT_TRUE(kyPointerDo(kyPointerTo(p.view)));
        KyTestStyle::setTreeStyle(nav, nullptr);
    });
}

namespace {

// An alternative view one registers with the viewport manager; it counts its live instances.
class KySketchView : public KyView
{
    Q_OBJECT
public:
    KySketchView() { ++live; }
    ~KySketchView() override { --live; }
    QString getDescription() const override { return QStringLiteral("Sketch Board"); }
    static int live;
};
int KySketchView::live = 0;

class KySketchViewFactory : public KyClassFactory
{
public:
    KySketchViewFactory()
        : KyClassFactory(&KySketchView::staticMetaObject, KyGUID::fromLegacyClassID(0x7E572001))
    {
    }
    QObject* createInstance() const override { return new KySketchView; }
    QObject* createInstance(const QJSValueList&) const override { return createInstance(); }
};

// The items of a popup as "id:text", "-" for a separator.
QStringList kyItems(const QMenu* menu)
{
    QStringList items;
    for (const QAction* action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-")
                                        : QStringLiteral("%1:%2").arg(action->data().toInt()).arg(action->text()));
    return items;
}

QAction* kyItem(const QMenu* menu, int id)
{
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->data().toInt() == id)
            return action;
    return nullptr;
}

// A scene of one camera and one light one can look through, and nothing else.
void kyOneCameraAndOneLight(KyBasicCamera*& camera, KyDistantLight*& light)
{
    kyScene->clear();
    while (kyScene->getNumNodes() > 0)
        kyScene->removeNode(kyScene->getNode(0));
    camera = new KyBasicCamera(KyCamera::PERSPECTIVE_CAMERA, false);
    camera->setLabel(QStringLiteral("Shot"));
    kyScene->addNode(camera);
    light = new KyDistantLight();
    light->setLabel(QStringLiteral("Sun"));
    kyScene->addNode(light);
}

} // namespace

TEST(KyViewportBars, TheCameraMenuListsTheGroupsAndTheViewsAndFollowsRenames)
{
    kyWithBars([](KyViewportMgr& mgr, QWidget&) {
        KyViewport* frame = mgr.getViewport(0);
        Ky3DViewport* view = frame->get3DViewport();
        KyBasicCamera* camera = nullptr;
        KyDistantLight* light = nullptr;
        kyOneCameraAndOneLight(camera, light);
        ASSERT_EQ(mgr.getNumViewportCameras(), 9);
        ASSERT_EQ(KyViewportMgr::getNumViews(), 0);
        KyViewCameraMenu* menu = frame->findChild<KyViewportToolBar*>()->getCameraMenu();
        QStringList expected;
        for (int i = 0; i < 7; ++i)
            expected << QStringLiteral("%1:%2").arg(i).arg(mgr.getViewCamera(i)->getLabel());
        expected << QStringLiteral("-") << QStringLiteral("7:Shot") << QStringLiteral("-") << QStringLiteral("8:Sun");
        // No view registered: nothing after the light.
        EXPECT_EQ(kyItems(menu->getPopup()), expected);
        for (QAction* action : menu->getPopup()->actions())
            EXPECT_TRUE(action->isSeparator() || !action->icon().isNull()) << action->text().toStdString();

        // A choice of the scene camera in a frame that shows an alternative view closes the view.
        view->setCamera(mgr.getViewCamera(1));
        QPointer<KyView> other = new KyView(QStringLiteral("Elsewhere"));
        frame->setView(other);
        EXPECT_EQ(menu->text(), QStringLiteral("Elsewhere"));
        kyItem(menu->getPopup(), 7)->trigger();
        EXPECT_EQ(frame->getView(), nullptr);
        EXPECT_EQ(view->getCamera(), camera);
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(menu->text(), QStringLiteral("Shot"));

        // Renaming: the item of each, the button's text for the view's camera only.
        camera->setLabel(QStringLiteral("Close-up"));
        EXPECT_EQ(kyItem(menu->getPopup(), 7)->text(), QStringLiteral("Close-up"));
        EXPECT_EQ(menu->text(), QStringLiteral("Close-up"));
        light->setLabel(QStringLiteral("Moon"));
        EXPECT_EQ(kyItem(menu->getPopup(), 8)->text(), QStringLiteral("Moon"));
        EXPECT_EQ(menu->text(), QStringLiteral("Close-up"));

        // A registered view follows a separator, by its description, from an instance made for it
        // and deleted again. A menu made now also hears of the renaming of what the scene held
        // before it.
        static const KySketchViewFactory sketch;
        KyViewportMgr::addClass(&sketch);
        ASSERT_EQ(KyViewportMgr::getNumViews(), 1);
        QWidget holder;
        KyViewCameraMenu late(&holder, view, QStringLiteral("SelectView"));
        EXPECT_EQ(KySketchView::live, 0);
        expected[8] = QStringLiteral("7:Close-up");
        expected[10] = QStringLiteral("8:Moon");
        EXPECT_EQ(kyItems(late.getPopup()), expected + QStringList({"-", "9:Sketch Board"}));
        light->setLabel(QStringLiteral("Sun"));
        EXPECT_EQ(kyItem(late.getPopup(), 8)->text(), QStringLiteral("Sun"));
        // The view's item shows a new view of that kind in the frame; the button names it.
        kyItem(late.getPopup(), 9)->trigger();
        ASSERT_NE(qobject_cast<KySketchView*>(frame->getView()), nullptr);
        EXPECT_EQ(KySketchView::live, 1);
        EXPECT_EQ(late.text(), QStringLiteral("Sketch Board"));
        // Ids that match nothing change nothing.
        KyView* shown = frame->getView();
        QMetaObject::invokeMethod(&late, "changeCamera", Q_ARG(int, 10));
        QMetaObject::invokeMethod(&late, "changeCamera", Q_ARG(int, 1000));
        EXPECT_EQ(frame->getView(), shown);
        kyItem(late.getPopup(), 7)->trigger();
        EXPECT_EQ(frame->getView(), nullptr);

        // From the application's closing on the list stays as it is.
        emit kyApp->closing();
        camera->setLabel(QStringLiteral("Wide"));
        auto* extra = new KyBasicCamera(KyCamera::PERSPECTIVE_CAMERA, false);
        extra->setLabel(QStringLiteral("Extra"));
        kyScene->addNode(extra);
        EXPECT_EQ(kyItem(menu->getPopup(), 7)->text(), QStringLiteral("Close-up"));
        // The seven, two separators, the camera, the light, a separator and the view.
        EXPECT_EQ(kyItems(menu->getPopup()).size(), 13);
        ASSERT_TRUE(QMetaObject::invokeMethod(menu, "unblockUpdates"));
        EXPECT_EQ(kyItem(menu->getPopup(), 7)->text(), QStringLiteral("Wide"));
        EXPECT_EQ(kyItem(menu->getPopup(), 8)->text(), QStringLiteral("Extra"));
        EXPECT_EQ(kyItems(menu->getPopup()).size(), 14);
    });
}

// The entry of what the frame shows carries the one check mark: a view camera, a scene camera
// or light chosen from the menu or set on the view, or an alternative view in the frame.
TEST(KyViewportBars, TheCameraMenuChecksWhatTheFrameShows)
{
    kyWithBars([](KyViewportMgr& mgr, QWidget&) {
        KyViewport* frame = mgr.getViewport(0);
        Ky3DViewport* view = frame->get3DViewport();
        KyBasicCamera* camera = nullptr;
        KyDistantLight* light = nullptr;
        kyOneCameraAndOneLight(camera, light);
        static const KySketchViewFactory sketch;
        if (!KyViewportMgr::getClasses().contains(&sketch))
            KyViewportMgr::addClass(&sketch);
        KyViewCameraMenu menu(frame, view, QStringLiteral("SelectView"));
        const auto checked = [&]() {
            QList<int> ids;
            for (const QAction* action : menu.getPopup()->actions()) {
                if (!action->isSeparator()) {
                    EXPECT_TRUE(action->isCheckable()) << action->text().toStdString();
                    if (action->isChecked())
                        ids << action->data().toInt();
                }
            }
            return ids;
        };
        view->setCamera(mgr.getViewCamera(2));
        EXPECT_EQ(checked(), QList<int>{2});
        kyItem(menu.getPopup(), 7)->trigger();
        EXPECT_EQ(checked(), QList<int>{7}) << "the scene camera chosen";
        view->setCamera(light);
        EXPECT_EQ(checked(), QList<int>{8}) << "the light set on the view";
        kyItem(menu.getPopup(), 9)->trigger();
        ASSERT_NE(frame->getView(), nullptr);
        EXPECT_EQ(checked(), QList<int>{9}) << "the alternative view";
        kyItem(menu.getPopup(), 0)->trigger();
        EXPECT_EQ(frame->getView(), nullptr);
        EXPECT_EQ(checked(), QList<int>{0});
        // A rebuilt list keeps the mark where it is.
        camera->setLabel(QStringLiteral("Close-up"));
        EXPECT_EQ(checked(), QList<int>{0});
    });
}

namespace {

// User draw styles of a test: each instance numbered as it is made, one of the two kinds never
// enabled.
class KyChalkStyle : public KyUserDrawStyle
{
    Q_OBJECT
public:
    KyChalkStyle()
        : KyUserDrawStyle(6)
        , serial(++made)
    {
    }
    QPixmap getPixmap() const override { return tinted(Qt::green); }
    QString getDescription() const override { return QStringLiteral("Chalk"); }
    static QPixmap tinted(const QColor& color)
    {
        QPixmap pixmap(12, 12);
        pixmap.fill(color);
        return pixmap;
    }
    const int serial;
    static int made;
};
int KyChalkStyle::made = 0;

class KyInkStyle : public KyUserDrawStyle
{
    Q_OBJECT
public:
    KyInkStyle()
        : KyUserDrawStyle(6)
    {
    }
    QPixmap getPixmap() const override { return KyChalkStyle::tinted(Qt::blue); }
    QString getDescription() const override { return QStringLiteral("Ink"); }
    bool isEnabled() const override { return false; }
};

template <class Style>
class KyStyleFactory : public KyClassFactory
{
public:
    explicit KyStyleFactory(unsigned int id)
        : KyClassFactory(&Style::staticMetaObject, KyGUID::fromLegacyClassID(id))
    {
    }
    QObject* createInstance() const override { return new Style; }
    QObject* createInstance(const QJSValueList&) const override { return createInstance(); }
};

QImage kyImageOf(const QIcon& icon)
{
    return icon.pixmap(12, 12).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Before the application has started, the menu offers nothing; the start fills it.
TEST(KyViewportBars, TheDrawStyleMenuWaitsForTheStart)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.init());
    ASSERT_FALSE(kyApp->isRunning());
    ASSERT_GT(KyViewportMgr::getNumUserDrawStyles(), 0);
    KyDrawStyleMenu menu(nullptr, nullptr, QStringLiteral("DrawStyleOptions"));
    EXPECT_TRUE(menu.getPopup()->actions().isEmpty());
    // A style change before the start fills nothing either.
    KyTestStyle style;
    menu.setStyle(&style);
    EXPECT_TRUE(menu.getPopup()->actions().isEmpty());
    emit kyApp->starting();
    const QList<QAction*> items = menu.getPopup()->actions();
    ASSERT_EQ(items.size(), KyViewportMgr::getNumUserDrawStyles());
    for (int i = 0; i < items.size(); ++i) {
        std::unique_ptr<KyUserDrawStyle> registered(KyViewportMgr::getUserDrawStyle(i));
        EXPECT_EQ(items.at(i)->data().toInt(), 8 + i);
        EXPECT_EQ(items.at(i)->text(), registered->getDescription());
    }
    // A style change builds the same list again, not a second one.
    menu.setStyle(nullptr);
    EXPECT_EQ(menu.getPopup()->actions().size(), items.size());
}

TEST(KyViewportBars, TheDrawStyleMenuOffersTheRegisteredStylesAndGivesTheViewNewOnes)
{
    kyWithBars([](KyViewportMgr& mgr, QWidget&) {
        Ky3DViewport* view = mgr.getViewport(0)->get3DViewport();
        const int builtIn = KyViewportMgr::getNumUserDrawStyles();
        // A frame made after the start has its list.
        auto* frameMenu = mgr.getViewport(0)->findChild<KyViewportToolBar*>()->findChild<KyDrawStyleMenu*>();
        ASSERT_NE(frameMenu, nullptr);
        EXPECT_EQ(frameMenu->getPopup()->actions().size(), builtIn);

        static const KyStyleFactory<KyChalkStyle> chalk(0x7E573001);
        static const KyStyleFactory<KyInkStyle> ink(0x7E573002);
        KyViewportMgr::addClass(&chalk);
        KyViewportMgr::addClass(&ink);
        ASSERT_EQ(KyViewportMgr::getNumUserDrawStyles(), builtIn + 2);
        QWidget holder;
        KyDrawStyleMenu menu(&holder, view, QStringLiteral("DrawStyleOptions"));
        const QList<QAction*> items = menu.getPopup()->actions();
        ASSERT_EQ(items.size(), builtIn + 2);
        for (int i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(i);
            std::unique_ptr<KyUserDrawStyle> registered(KyViewportMgr::getUserDrawStyle(i));
            EXPECT_EQ(items.at(i)->data().toInt(), 8 + i);
            EXPECT_EQ(items.at(i)->text(), registered->getDescription());
            EXPECT_EQ(kyImageOf(items.at(i)->icon()), registered->getPixmap().toImage().convertToFormat(QImage::Format_RGB32));
            EXPECT_EQ(items.at(i)->isEnabled(), registered->isEnabled());
        }
        QAction* chalkItem = kyItem(menu.getPopup(), 8 + builtIn);
        QAction* inkItem = kyItem(menu.getPopup(), 9 + builtIn);
        ASSERT_NE(chalkItem, nullptr);
        ASSERT_NE(inkItem, nullptr);
        EXPECT_EQ(chalkItem->text(), QStringLiteral("Chalk"));
        EXPECT_FALSE(inkItem->isEnabled());

        // Each choice a new instance; the button shows its image, and so does the frame's.
        const int madeBefore = KyChalkStyle::made;
        chalkItem->trigger();
        auto* first = qobject_cast<KyChalkStyle*>(view->getDrawStyle());
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->serial, madeBefore + 1);
        EXPECT_EQ(kyImageOf(menu.icon()), KyChalkStyle::tinted(Qt::green).toImage().convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(kyImageOf(frameMenu->icon()), kyImageOf(menu.icon()));
        chalkItem->trigger();
        auto* second = qobject_cast<KyChalkStyle*>(view->getDrawStyle());
        ASSERT_NE(second, nullptr);
        EXPECT_GT(second->serial, madeBefore + 1);
        // The disabled style cannot be chosen; ids below 8 and beyond the list do nothing.
        inkItem->trigger();
        EXPECT_EQ(view->getDrawStyle(), second);
        for (int id : {0, 7, 10 + builtIn})
            ASSERT_TRUE(QMetaObject::invokeMethod(&menu, "setShadeStyle", Q_ARG(int, id)));
        EXPECT_EQ(view->getDrawStyle(), second);
        // A style that is no user style leaves the button with the image it has.
        view->setDrawStyle(new KyDefaultStyle);
        EXPECT_EQ(kyImageOf(menu.icon()), KyChalkStyle::tinted(Qt::green).toImage().convertToFormat(QImage::Format_RGB32));
    });
}

namespace {

// The options menu as a click on its button opens it: "id:text", a leading "*" on the checked
// items.
QStringList kyOpenedOptions(Ky3DViewportOptionsMenu* button)
{
    QStringList items;
    QTimer::singleShot(0, button, [&items]() {
        if (QMenu* menu = kyOpenPopup()) {
            for (const QAction* action : menu->actions())
                items << (action->isChecked() ? QStringLiteral("*") : QString())
                             + QStringLiteral("%1:%2").arg(action->data().toInt()).arg(action->text());
            menu->close();
        }
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return items;
}

// Answers the colour dialog that opens next: the colour chosen, or cancelled when invalid. The
// colour it opened with goes to offered.
void kyAnswerColorDialog(QObject* context, const QColor& color, QColor* offered = nullptr)
{
    QTimer::singleShot(0, context, [color, offered]() {
        QColorDialog* dialog = nullptr;
        KyAppTest::waitFor([&]() { return (dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) != nullptr; }, 5000);
        if (!dialog)
            return;
        if (offered)
            *offered = dialog->currentColor();
        if (color.isValid()) {
            dialog->setCurrentColor(color);
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
}

} // namespace

TEST(KyViewportBars, TheOptionsMenuShowsAndTogglesTheViewsState)
{
    kyWithBars([](KyViewportMgr& mgr, QWidget&) {
        Ky3DViewport* view = mgr.getViewport(0)->get3DViewport();
        auto* options = view->getAnchor()->getViewportBar()->findChild<Ky3DViewportOptionsMenu*>();
        ASSERT_NE(options, nullptr);
        ASSERT_NE(options->getMenu(), nullptr);

        // Checked as the view is when the menu opens.
        view->dockToolBar(false);
        view->setFloorStyle(Ky3DViewport::SOLID_FLOOR);
        view->setAxesOn(true);
        view->setAspectOn(false);
        EXPECT_EQ(kyOpenedOptions(options), QStringList({"1:Dock Toolbar", "2:Background\nColor...", "*3:Show\nFloor",
                                                         "*4:Show\nCenter\nAxes", "7:Show\nAspect\nFrame"}));
        view->setFloorStyle(Ky3DViewport::NO_FLOOR);
        view->setAxesOn(false);
        view->setAspectOn(true);
        EXPECT_EQ(kyOpenedOptions(options), QStringList({"1:Dock Toolbar", "2:Background\nColor...", "3:Show\nFloor",
                                                         "4:Show\nCenter\nAxes", "*7:Show\nAspect\nFrame"}));
        view->setFloorStyle(Ky3DViewport::WIRE_FLOOR);
        view->dockToolBar(true);
        auto* docked = mgr.getViewport(0)->findChild<KyViewportToolBar*>()->findChild<Ky3DViewportOptionsMenu*>();
        ASSERT_NE(docked, nullptr);
        EXPECT_EQ(kyOpenedOptions(docked), QStringList({"*1:Dock Toolbar", "2:Background\nColor...", "*3:Show\nFloor",
                                                        "4:Show\nCenter\nAxes", "*7:Show\nAspect\nFrame"}));

        // Each item toggles its state; the floor goes off, and back on as a wire floor.
        QMenu* menu = docked->getMenu();
        kyItem(menu, 1)->trigger();
        EXPECT_FALSE(view->isToolBarDocked());
        kyItem(menu, 1)->trigger();
        EXPECT_TRUE(view->isToolBarDocked());
        view->setFloorStyle(Ky3DViewport::SOLID_FLOOR);
        kyItem(menu, 3)->trigger();
        EXPECT_EQ(view->getFloorStyle(), Ky3DViewport::NO_FLOOR);
        kyItem(menu, 3)->trigger();
        EXPECT_EQ(view->getFloorStyle(), Ky3DViewport::WIRE_FLOOR);
        kyItem(menu, 3)->trigger();
        EXPECT_EQ(view->getFloorStyle(), Ky3DViewport::NO_FLOOR);
        kyItem(menu, 4)->trigger();
        EXPECT_TRUE(view->getAxesOn());
        kyItem(menu, 7)->trigger();
        EXPECT_FALSE(view->getAspectOn());

        // The colour dialog starts from the view's colour; an accepted one is one undo step, a
        // cancelled one none.
        const QColor start(40, 50, 60);
        view->setBackground(start);
        kyUndoStack->clearAll();
        QColor offered;
        kyAnswerColorDialog(docked, QColor(), &offered);
        kyItem(menu, 2)->trigger();
        EXPECT_EQ(offered, start);
        EXPECT_EQ(view->getBackground(), start);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0);
        const QColor chosen(200, 10, 30);
        kyAnswerColorDialog(docked, chosen);
        kyItem(menu, 2)->trigger();
        EXPECT_EQ(view->getBackground(), chosen);
        ASSERT_EQ(kyUndoStack->getNumUndoItems(), 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Viewport Background Color"));
        EXPECT_TRUE(kyUndoStack->undo());
        EXPECT_EQ(view->getBackground(), start);
    });
}

namespace {

// The host window as the X server's screen shows it once the view has drawn anew.
QImage kyScreenOf(KyViewParts& p)
{
    p.host->raise();
    bool swapped = false;
    const QMetaObject::Connection c =
        QObject::connect(p.view, &QOpenGLWidget::frameSwapped, p.host, [&swapped]() { swapped = true; });
    p.view->update();
    KyAppTest::waitFor([&]() { return swapped; });
    QObject::disconnect(c);
    // The X server shows the window's contents once the toolkit has flushed them.
    KyAppTest::waitFor([]() { return false; }, 300);
    const QPoint origin = p.host->mapToGlobal(QPoint(0, 0));
    return p.host->screen()->grabWindow(0, origin.x(), origin.y(), p.host->width(), p.host->height()).toImage();
}

bool kyIsBlue(QRgb pixel)
{
    return qRed(pixel) < 8 && qGreen(pixel) < 8 && qBlue(pixel) > 247;
}

} // namespace

TEST(KyViewportBars, TheScreenShowsTheFloatingControlsWhereACaptureShowsTheView)
{
    kyOnOwnDisplay([](KyViewParts& p) {
        p.view->setBackground(QColor(0, 0, 255));
        Ky3DViewportAnchor* anchor = p.view->getAnchor();
        Ky3DViewportToolBar* viewBar = anchor->getViewportBar();
        Ky3DViewportToolBar* navBar = anchor->getNavigationBar();
        // The middle of the anchor, of the view bar's first menu, of the navigation bar's first
        // button, and a point of the view that no control covers.
        const QList<QPoint> controls = {anchor->geometry().center(),
                                        viewBar->mapTo(p.view, viewBar->childrenRect().topLeft() + QPoint(4, 4)),
                                        navBar->mapTo(p.view, navBar->childrenRect().topLeft() + QPoint(4, 4))};
        const QPoint free = p.view->rect().center();
        const auto onScreen = [&](const QImage& shot, QPoint inView) { return shot.pixel(p.view->mapTo(p.host, inView)); };

        QImage shot = kyScreenOf(p);
        ASSERT_EQ(shot.size(), p.host->size());
        // Standing over the view, the controls keep no redraw of it going.
        int idleSwaps = 0;
        const QMetaObject::Connection idle =
            QObject::connect(p.view, &QOpenGLWidget::frameSwapped, p.host, [&idleSwaps]() { ++idleSwaps; });
        QTest::qWait(600);
        QObject::disconnect(idle);
        EXPECT_EQ(idleSwaps, 0);
        EXPECT_TRUE(kyIsBlue(onScreen(shot, free)));
        for (const QPoint& at : controls)
            EXPECT_FALSE(kyIsBlue(onScreen(shot, at))) << at.x() << "," << at.y();
        // A capture of the same view shows the view's background there.
        const QImage capture = p.view->captureImage();
        ASSERT_EQ(capture.size(), p.view->size());
        for (const QPoint& at : controls)
            EXPECT_TRUE(kyIsBlue(capture.pixel(at))) << at.x() << "," << at.y();
        EXPECT_TRUE(anchor->isVisible());

        // Minimized: the bars' places show the view, the corner the small anchor.
        p.view->minimizeViewBar(true);
        shot = kyScreenOf(p);
        EXPECT_FALSE(kyIsBlue(onScreen(shot, anchor->geometry().center())));
        EXPECT_TRUE(kyIsBlue(onScreen(shot, controls.at(1))));
        EXPECT_TRUE(kyIsBlue(onScreen(shot, controls.at(2))));
        // Docked: the view shows nothing of them, and the frame's bar sits above the view.
        p.view->minimizeViewBar(false);
        p.view->dockToolBar(true);
        shot = kyScreenOf(p);
        for (const QPoint& at : controls)
            EXPECT_TRUE(kyIsBlue(onScreen(shot, at))) << at.x() << "," << at.y();
        auto* frameBar = p.mgr->getViewport(0)->findChild<KyViewportToolBar*>();
        ASSERT_TRUE(frameBar->isVisible());
        EXPECT_LE(frameBar->mapTo(p.host, QPoint(0, frameBar->height())).y(), p.view->mapTo(p.host, QPoint(0, 0)).y());
    });
}

// Scripts reach the floating controls through the view's properties.
TEST(KyViewportBars, ScriptsPlaceFoldAndDockTheFloatingControls)
{
    kyWithBars([](KyViewportMgr& mgr, QWidget&) {
        Ky3DViewport* view = mgr.getViewport(0)->get3DViewport();
        Ky3DViewportAnchor* anchor = view->getAnchor();
        QJSEngine* engine = kyScriptEngine->getInterpreter();
        KyScriptOwnership::keep(view);
        engine->globalObject().setProperty(QStringLiteral("view"), engine->newQObject(view));
        const auto run = [engine](const char* code) {
            const QJSValue result = engine->evaluate(QString::fromLatin1(code));
            EXPECT_FALSE(result.isError()) << result.toString().toStdString();
            return result;
        };
        run("view.viewBarLocation = 3; view.showNavigationBar = false;");
        EXPECT_EQ(anchor->getLocation(), Ky3DViewport::AnchorBottomRight);
        EXPECT_EQ(anchor->getNavigationBar()->getDirection(), 3);
        EXPECT_TRUE(anchor->getNavigationBar()->isCollapsed());
        EXPECT_FALSE(anchor->getViewportBar()->isCollapsed());
        EXPECT_FALSE(run("view.showNavigationBar").toBool());
        EXPECT_TRUE(run("view.showViewportBar").toBool());
        run("view.showViewportBar = false; view.showNavigationBar = true;");
        EXPECT_TRUE(anchor->getViewportBar()->isCollapsed());
        EXPECT_FALSE(anchor->getNavigationBar()->isCollapsed());
        run("view.dockToolBar = true;");
        EXPECT_FALSE(anchor->isVisible());
        EXPECT_FALSE(anchor->getNavigationBar()->isVisible());
        EXPECT_TRUE(run("view.dockToolBar").toBool());
        run("view.dockToolBar = false;");
        EXPECT_TRUE(anchor->getNavigationBar()->isVisible());
        engine->globalObject().deleteProperty(QStringLiteral("view"));
    });
}

#include "test_kyviewportbars.moc"
