// Dock windows, dock areas, their columns and divider bars in cores with an interface: floating,
// docking and undocking, minimum sizes and lengths, where a drop lands, the columns' depths,
// the divider bars and the resize handles, and pane groups in docks. The panes are the test
// panes of test_kypanes.cpp.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kyprivatexserver.h"
#include "kytesthome.h"
#include "kyteststyle.h"
#include "kyxdotool.h"

#include "general/kyscriptengine.h"
#include "interface/kydividerbar.h"
#include "interface/kydockarea.h"
#include "interface/kydockareacolumn.h"
#include "interface/kydockdragwindow.h"
#include "interface/kydockwindow.h"
#include "interface/kydockwindowtitlebar.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanegroup.h"
#include "interface/kypanemgr.h"
#include "interface/kyprivaterefreshevent.h"
#include "interface/kyresizehandle.h"
#include "interface/kyshaderpane.h"
#include "opengl/kyviewportmgr.h"
#include "style/kystyle.h"

#include <QtCore/QProcess>
#include <QtGui/QCursor>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtQml/QJSEngine>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>

#include <gtest/gtest.h>

namespace {

// The metrics the sizes below are worked out from.
constexpr int kyTestDivider = 6;
// The Semi and Thin thicknesses differ from the normal one, so a bar that takes the wrong metric
// for its style shows up in the size checks.
constexpr int kyTestDividerSemi = 4;
constexpr int kyTestDividerThin = 2;
constexpr int kyTestGrip = 4;
constexpr int kyTestBorder = 2;
constexpr int kyTestTitle = 16;
constexpr int kyTestMargin = 3;
// Both dimensions differ, so a minimum size with width and height swapped cannot pass. The sizes
// expected of floating, docked and folded windows are all built up from this content.
const QSize kyTestContent(80, 60);

// Every metric that the expected sizes depend on gets a fixed value, so the tests do not depend on
// the desktop's style. QApplication takes ownership of the style, so callers must not delete it,
// and a later setStyle() ends its life. The returned pointer is good only until then.
KyTestStyle* installTestStyle()
{
    auto* style = new KyTestStyle;
    style->setPixelMetric(KyStyle::DividerThickness, kyTestDivider);
    style->setPixelMetric(KyStyle::DividerThicknessSemi, kyTestDividerSemi);
    style->setPixelMetric(KyStyle::DividerThicknessThin, kyTestDividerThin);
    style->setPixelMetric(KyStyle::DockWindowResizeGripExtent, kyTestGrip);
    style->setPixelMetric(KyStyle::DockWindowBorder, kyTestBorder);
    style->setPixelMetric(KyStyle::DockWindowHandleThickness, kyTestTitle);
    style->setPixelMetric(KyStyle::GeneralMargin, kyTestMargin);
    style->setPixelMetric(KyStyle::DockAreaHighlightSize, 2);
    QApplication::setStyle(style);
    return style;
}

// Starts a core with an interface, takes its main window, installs the test style and waits until
// the window is on screen before the body runs, because the bodies read real geometry. A fatal
// assertion in here or in a body leaves only that lambda, so code after it in the same lambda,
// such as deleting windows, does not run.
void runDocking(const std::function<void(KyMainWindow*)>& body)
{
    bool ran = false;
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyMainWindow* window = core->getInterface();
        ASSERT_NE(window, nullptr);
        installTestStyle();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::processEvents();
        body(window);
    }));
    // Without this flag a core that returned true without calling the lambda would let a test pass
    // with nothing checked.
    EXPECT_TRUE(ran);
}

// The location is used as an index, so the array has to follow the numeric order of KyLocation:
// top, bottom, left, right. The table of inner edge lines in the drop test is indexed the same way
// and has to change together with this one.
KyDockArea* dockAreaOf(KyMainWindow* window, KyLocation location)
{
    KyDockArea* areas[] = {window->getTopDockArea(), window->getBottomDockArea(), window->getLeftDockArea(),
                           window->getRightDockArea()};
    return areas[location];
}

// A floating dock window around a plain widget of the test content's minimum.
KyDockWindow* contentWindow(KyMainWindow* window, const QString& name = QStringLiteral("TestDock"))
{
    // The window starts out floating at (100, 100) with a size of 300 by 200, and the undocking
    // test expects exactly this geometry back. The test that asks for the window deletes it, which
    // also takes it out of its dock area.
    auto* dock = new KyDockWindow(window, name);
    auto* content = new QWidget;
    content->setMinimumSize(kyTestContent);
    dock->setWidget(content);
    dock->move(100, 100);
    dock->resize(300, 200);
    dock->show();
    return dock;
}

// The search stops at direct children, so a title bar somewhere inside the window's content is not
// mistaken for the window's own. The result is null when there is none, which the drag tests
// assert against before they use it.
KyDockWindowTitleBar* titleBarOf(KyDockWindow* dock)
{
    return dock->findChild<KyDockWindowTitleBar*>(QStringLiteral("PaneTitleBar"), Qt::FindDirectChildrenOnly);
}

// Direct children only, for the same reason as with the title bar. The tests expect four handles,
// one for each edge, whether the window is docked or floating; docking hides them but does not
// remove them.
QList<KyResizeHandle*> handlesOf(KyDockWindow* dock)
{
    return dock->findChildren<KyResizeHandle*>(Qt::FindDirectChildrenOnly);
}

// A dock window carries two bars with the same object name, one of each orientation, so the name
// alone does not tell them apart. The horizontal one serves left and right areas, the vertical one
// top and bottom areas. Null when no bar of that orientation exists.
KyDividerBar* dividerOf(KyDockWindow* dock, Qt::Orientation orientation)
{
    for (KyDividerBar* bar : dock->findChildren<KyDividerBar*>(QStringLiteral("PaneDivider"), Qt::FindDirectChildrenOnly)) {
        if (bar->orientation() == orientation)
            return bar;
    }
    return nullptr;
}

// Handling one event can post another, for instance a layout request that leads to a refresh, so a
// single pass may stop half way. Three rounds let such chains run out before geometry is read.
// Checks that something has not happened yet have to come before this call.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// A mouse event with its global position, as the X server would deliver it.
void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& local, Qt::MouseButton button = Qt::LeftButton,
               Qt::MouseButtons buttons = Qt::LeftButton)
{
    // The event goes straight to the widget and is handled before sendEvent() returns, so no
    // settle() is needed to see its direct effect. The real pointer does not move. In Qt's terms
    // button is the one that caused the event and buttons the state after it, which is why moves
    // pass NoButton and releases pass NoButton as the state.
    QMouseEvent event(type, QPointF(local), QPointF(widget->mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Drags the bar from across position 0 to `to` (across the bar), as one press and one release.
void dragBar(KyDividerBar* bar, int to)
{
    // A horizontal bar moves up and down, so the drag runs along y there and along x for a
    // vertical bar. The bar reports the release position in its own coordinates, not the distance
    // from the press; pressing at 0 makes the two equal. With a drag of 30 on a horizontal bar the
    // press is at (1, 0) and the release at (1, 30).
    const bool horizontal = bar->orientation() == Qt::Horizontal;
    const QPoint press = horizontal ? QPoint(1, 0) : QPoint(0, 1);
    const QPoint release = horizontal ? QPoint(1, to) : QPoint(to, 1);
    sendMouse(bar, QEvent::MouseButtonPress, press);
    sendMouse(bar, QEvent::MouseMove, release, Qt::NoButton);
    sendMouse(bar, QEvent::MouseButtonRelease, release, Qt::LeftButton, Qt::NoButton);
}

// Runs the code in the interpreter of the script engine, where the main window is reachable as
// MainWindow, so the same calls can be checked as a script makes them. The value of the last
// expression comes back.
QJSValue evaluateDocking(const QString& code)
{
    return kyScriptEngine->getInterpreter()->evaluate(code);
}

// Asks whether the widget would show if its parent did, so the answer does not depend on whether
// the dock area or the main window is on screen at the moment. isVisible() would mix the two up.
bool hiddenInDock(QWidget* w)
{
    return !w->isVisibleTo(w->parentWidget());
}

} // namespace

// Takes one window through docking, undocking, toggling and closing in each of the four areas. The
// window is deleted at the end of each round, so every area starts without columns and the column
// counts can be exact.
TEST(KyDockWindow, DockingHidesTheFramePartsShowsTheDividerAndUndockingPutsTheWindowBack)
{
    runDocking([](KyMainWindow* window) {
        for (KyLocation location : {KyLeft, KyRight, KyTop, KyBottom}) {
            SCOPED_TRACE(int(location));
            KyDockWindow* dock = contentWindow(window);
            settle();
            EXPECT_EQ(dock->pos(), QPoint(100, 100));
            EXPECT_EQ(dock->size(), QSize(300, 200));
            // The spies are made per window and before the first dock() call, so a count of 1
            // means that one change of state gave exactly one signal. They are read before
            // toggleDock() adds further signals.
            QSignalSpy docked(dock, &KyDockWindow::docked);
            QSignalSpy undocked(dock, &KyDockWindow::undocked);
            KyDockArea* area = dockAreaOf(window, location);
            // The flag true asks for a new column; false puts the window into a column that is
            // already there, as the divider test does with its second window.
            dock->dock(area, true);
            settle();
            EXPECT_TRUE(dock->isDocked());
            EXPECT_EQ(docked.count(), 1);
            EXPECT_EQ(dock->getArea(), area);
            EXPECT_TRUE(hiddenInDock(titleBarOf(dock)));
            ASSERT_EQ(handlesOf(dock).size(), 4);
            for (KyResizeHandle* handle : handlesOf(dock))
                EXPECT_TRUE(hiddenInDock(handle));
            // Left and right areas stack their windows one above the other, so the window is
            // vertical there and its divider is the horizontal bar. In top and bottom areas it is
            // the other way round, and exactly one of the two bars shows.
            const bool vertical = location == KyLeft || location == KyRight;
            EXPECT_EQ(dock->orientation(), vertical ? Qt::Vertical : Qt::Horizontal);
            EXPECT_EQ(!hiddenInDock(dividerOf(dock, Qt::Horizontal)), vertical);
            EXPECT_EQ(!hiddenInDock(dividerOf(dock, Qt::Vertical)), !vertical);

            dock->undock();
            settle();
            EXPECT_FALSE(dock->isDocked());
            EXPECT_EQ(undocked.count(), 1);
            EXPECT_TRUE(dock->isWindow());
            // Position and size are those from before docking, although the area gave the window
            // another size in between. The window therefore has to remember its floating geometry
            // when it docks.
            EXPECT_EQ(dock->pos(), QPoint(100, 100));
            EXPECT_EQ(dock->size(), QSize(300, 200));
            EXPECT_FALSE(hiddenInDock(titleBarOf(dock)));
            for (KyResizeHandle* handle : handlesOf(dock))
                EXPECT_FALSE(hiddenInDock(handle));
            EXPECT_TRUE(hiddenInDock(dividerOf(dock, Qt::Horizontal)));
            EXPECT_TRUE(hiddenInDock(dividerOf(dock, Qt::Vertical)));
            // A column does not outlive its last window, so an area whose only window has left has
            // no columns.
            EXPECT_EQ(area->getNumColumns(), 0);

            // Back into the area it was last docked in, and out again.
            dock->toggleDock();
            EXPECT_TRUE(dock->isDocked());
            EXPECT_EQ(area->getNumColumns(), 1);
            dock->toggleDock();
            EXPECT_FALSE(dock->isDocked());

            // Closing a docked window floats it first.
            dock->dock(area, true);
            dock->close();
            EXPECT_FALSE(dock->isDocked());
            EXPECT_EQ(area->getNumColumns(), 0);
            delete dock;
        }
    });
}

// Refused calls must change nothing: the window stays floating, keeps its content and gets no
// area. The list is compared as a whole, so an additional or missing warning fails as well.
TEST(KyDockWindow, NullAreaAndNullWidgetAreRefusedWithTheirWarnings)
{
    runDocking([](KyMainWindow* window) {
        KyDockWindow* dock = contentWindow(window);
        QWidget* content = dock->getWidget();
        KyMessageCatcher catcher;
        dock->dock(nullptr, true);
        // The second argument is an int here and a bool in the line above, which picks the other
        // overload, the one that takes a column number. Both overloads check the area and give the
        // same text, hence the two equal entries in the expected list.
        dock->dock(nullptr, 0);
        dock->setWidget(nullptr);
        EXPECT_EQ(catcher.warnings(), (QStringList{QStringLiteral("NULL area pointer passed to KyDockWindow::dock()"),
                                                   QStringLiteral("NULL area pointer passed to KyDockWindow::dock()"),
                                                   QStringLiteral("NULL widget pointer passed to KyDockWindow::setWidget()")}));
        EXPECT_FALSE(dock->isDocked());
        EXPECT_EQ(dock->getWidget(), content);
        EXPECT_EQ(dock->getArea(), nullptr);
        delete dock;
    });
}

TEST(KyDockWindow, MinimumSizeFollowsTheStateAndTheStyle)
{
    runDocking([](KyMainWindow* window) {
        KyDockWindow* dock = contentWindow(window);
        // Grip and border lie on both sides of a floating window, so e is 4 + 2 = 6 and counts
        // twice in each direction. The floating minimum is 80 + 12 = 92 wide and 16 + 60 + 12 = 88
        // high, with the title bar added to the height only.
        const int e = kyTestGrip + kyTestBorder;
        const QSize floating(kyTestContent.width() + 2 * e, kyTestTitle + kyTestContent.height() + 2 * e);
        EXPECT_EQ(dock->minimumSize(), floating);
        EXPECT_EQ(dock->minimumSizeHint(), floating);
        EXPECT_EQ(dock->lineWidth(), kyTestBorder);
        dock->dock(window->getLeftDockArea(), true);
        // Docked, the window loses grip, border and title bar and gains one divider along the
        // direction in which windows are stacked: 80 by 66 in the left area, 86 by 60 in the top
        // one. The move from left to top goes directly, without undocking in between.
        EXPECT_EQ(dock->minimumSize(), QSize(kyTestContent.width(), kyTestContent.height() + kyTestDivider));
        dock->dock(window->getTopDockArea(), true);
        EXPECT_EQ(dock->minimumSize(), QSize(kyTestContent.width() + kyTestDivider, kyTestContent.height()));
        dock->undock();
        EXPECT_EQ(dock->minimumSize(), floating);
        // A content that needs more is taken up at the next layout request.
        dock->getWidget()->setMinimumSize(120, 90);
        settle();
        // The layout request is a posted event, so the new minimum is only there after settle().
        // It comes to 120 + 12 = 132 by 16 + 90 + 12 = 118.
        EXPECT_EQ(dock->minimumSize(), QSize(120 + 2 * e, kyTestTitle + 90 + 2 * e));
        // A style without a border frames nothing.
        auto* plain = new KyTestStyle;
        plain->setPixelMetric(KyStyle::DockWindowBorder, 0);
        QApplication::setStyle(plain);
        EXPECT_EQ(dock->frameStyle(), int(QFrame::NoFrame));
        delete dock;
    });
}

// Follows one window's length through setting, clamping, folding and restoring. A length is the
// window's share along its column and need not equal its height in pixels; normalize() is what
// brings the two together.
TEST(KyDockWindow, LengthsOfMinimisedAndNormalWindows)
{
    runDocking([](KyMainWindow* window) {
        KyDockWindow* dock = contentWindow(window);
        dock->dock(window->getLeftDockArea(), true);
        QSignalSpy changed(dock, &KyDockWindow::lengthChanged);
        dock->setLength(500);
        EXPECT_EQ(dock->getLength(), 500);
        EXPECT_EQ(changed.count(), 1);
        // Setting the length it already has must not emit lengthChanged again, so the count stays
        // at 1.
        dock->setLength(500);
        EXPECT_EQ(changed.count(), 1);
        // A length below the minimum is raised to it instead of being refused, here from 1 to 60 +
        // 6 = 66.
        dock->setLength(1);
        EXPECT_EQ(dock->getMinimumLength(), kyTestContent.height() + kyTestDivider);
        EXPECT_EQ(dock->getLength(), dock->getMinimumLength());
        dock->setLength(400);
        dock->minimize();
        EXPECT_TRUE(dock->isLengthFixed());
        // The folded length is the title bar with a margin above and below and 20 more: 16 + 6 +
        // 20 = 42. It is fixed, so the setLength(250) that follows leaves it at 42, and restore()
        // brings back the 400 from before folding, not the 250.
        const int folded = kyTestTitle + 2 * kyTestMargin + 20;
        EXPECT_EQ(dock->getLength(), folded);
        dock->setLength(250);
        EXPECT_EQ(dock->getLength(), folded);
        dock->restore();
        EXPECT_EQ(dock->getLength(), 400);
        // What the area stores before a layout is memorised is what is on screen.
        settle();
        // After settle() the layout has given the window its real height, and normalize() writes
        // that height into the length. Without the settle() the height would still be that of an
        // earlier layout.
        window->getLeftDockArea()->normalize();
        EXPECT_EQ(dock->getLength(), dock->height());
        delete dock;
    });
}

// Works out for each drag what the two lengths should become and compares that with what the
// divider does. The drags follow one another on the same two windows, so each case starts from the
// lengths that the previous one left.
TEST(KyDockWindow, DraggingTheDividerBetweenTwoWindowsSharesTheirLengthsAnew)
{
    runDocking([](KyMainWindow* window) {
        KyDockArea* area = window->getLeftDockArea();
        KyDockWindow* upper = contentWindow(window, QStringLiteral("Upper"));
        KyDockWindow* lower = contentWindow(window, QStringLiteral("Lower"));
        upper->dock(area, true);
        lower->dock(area, false);
        upper->setLength(300);
        lower->setLength(300);
        settle();
        ASSERT_EQ(area->getNumColumns(), 1);
        // The order matters to everything below: the bar between the two windows belongs to the
        // lower one, the second in the column.
        ASSERT_EQ(area->getColumnWindows(0), (QList<KyDockWindow*>{upper, lower}));
        struct Case
        {
            int drag;
        };
        const int minimum = kyTestContent.height() + kyTestDivider;
        for (const Case& c : {Case{30}, Case{-45}, Case{2000}, Case{-2000}}) {
            SCOPED_TRACE(c.drag);
            const int a = lower->getLength();
            const int b = upper->getLength();
            // Lengths are shares and the drag is in pixels, so the drag is scaled by the sum of
            // the lengths over the sum of the heights. With lengths of 300 each and 500 pixels on
            // screen, a drag of 30 gives d = 600 * 30 / 500 = 36: the upper window goes to 336 and
            // the lower to 264. The integer division drops the fraction, as the result has to
            // match exactly.
            const int S = lower->height() + upper->height();
            ASSERT_GT(S, 0);
            int d = (a + b) * c.drag / S;
            // A drag that would push one window below 66 stops there, and the other gets the rest.
            // For the drag of 2000 the lower window ends at 66, for -2000 the upper one does.
            // Because d is taken from one and added to the other, the sum of the lengths does not
            // change.
            if (b + d < minimum)
                d = minimum - b;
            if (a - d < minimum)
                d = a - minimum;
            QSignalSpy changed(lower, &KyDockWindow::lengthChanged);
            dragBar(dividerOf(lower, Qt::Horizontal), c.drag);
            EXPECT_EQ(lower->getLength(), a - d);
            EXPECT_EQ(upper->getLength(), b + d);
            EXPECT_GE(lower->getLength(), minimum);
            EXPECT_GE(upper->getLength(), minimum);
            // One drag changes the lower window's length once, so press and move must not emit
            // anything and the release must not set the length in several steps.
            EXPECT_EQ(changed.count(), 1);
            settle();
        }
        // Windows that have no extent on screen share nothing.
        {
            // With both heights at 0 the sum used for scaling is 0, and the bar must leave the
            // lengths alone instead of dividing by it. The minimum size has to go first, since
            // resize() does not go below it. No settle() may come between resizing and dragging,
            // because a layout pass would give the windows their heights back.
            const int a0 = lower->getLength();
            const int b0 = upper->getLength();
            for (KyDockWindow* w : {lower, upper}) {
                w->setMinimumSize(0, 0);
                w->resize(w->width(), 0);
                ASSERT_EQ(w->height(), 0);
            }
            dragBar(dividerOf(lower, Qt::Horizontal), 30);
            EXPECT_EQ(lower->getLength(), a0);
            EXPECT_EQ(upper->getLength(), b0);
            settle();
        }
        // Nothing moves for the first window of the column or a minimised lower one.
        const int a = lower->getLength();
        const int b = upper->getLength();
        // The first window of a column has no window before it to share with, so dragging its bar
        // changes nothing.
        dragBar(dividerOf(upper, Qt::Horizontal), 30);
        EXPECT_EQ(upper->getLength(), b);
        // A folded window has a fixed length, so the drag must not reach the length stored for it.
        // That shows only after restore(), which would otherwise bring back a changed value.
        lower->minimize();
        dragBar(dividerOf(lower, Qt::Horizontal), 30);
        lower->restore();
        EXPECT_EQ(lower->getLength(), a);
        EXPECT_EQ(upper->getLength(), b);
        delete lower;
        delete upper;
    });
}

TEST(KyDockArea, WhereADropLandsInEveryArea)
{
    // The window under a point is the X server's answer: on a server of its own no other
    // test's window is in the way.
    KyPrivateXServer display;
    // The server has to run before runDocking() creates the application, since an application
    // connects to its display when it starts.
    ASSERT_TRUE(display.start());
    runDocking([](KyMainWindow* window) {
        for (KyLocation location : {KyLeft, KyRight, KyTop, KyBottom}) {
            SCOPED_TRACE(int(location));
            KyDockArea* area = dockAreaOf(window, location);
            // Three columns, outermost first: 150 deep, folded, 120 deep.
            KyDockWindow* outer = contentWindow(window, QStringLiteral("Outer"));
            KyDockWindow* folded = contentWindow(window, QStringLiteral("Folded"));
            KyDockWindow* inner = contentWindow(window, QStringLiteral("Inner"));
            outer->dock(area, true);
            folded->dock(area, true);
            inner->dock(area, true);
            // Each dock() call with true adds its column on the inner side, so column 0 is the
            // outermost and column 2 lies next to the viewports. The drop cases below rely on this
            // order.
            ASSERT_EQ(area->getNumColumns(), 3);
            area->getColumn(0)->setPreferredDepth(150);
            area->getColumn(1)->minimize();
            area->getColumn(2)->setPreferredDepth(120);
            settle();
            // The folded column still takes the 6 pixels of its divider, so the area is 150 + 6 +
            // 120 = 276 deep. Measured from the outer edge, column 0 covers 0 to 149, the folded
            // one 150 to 155 and the innermost 156 to 275.
            const int total = 150 + kyTestDivider + 120;
            EXPECT_EQ(area->isHorizontal() ? area->height() : area->width(), total);
            EXPECT_EQ(area->isHorizontal() ? area->sizeHint().height() : area->sizeHint().width(), total);
            // The global point at depth d from the outer edge and l along it (half way by default).
            const auto at = [&](int d, int l = -1) {
                // Depth counts from the edge of the main window inwards, so right and bottom areas
                // measure from their far side. In an area 276 wide and 500 high, at(10) is local
                // (10, 250) on the left and (266, 250) on the right. This lets one table of depths
                // serve all four areas.
                const int W = area->width();
                const int H = area->height();
                const int along = l >= 0 ? l : area->isHorizontal() ? W / 2 : H / 2;
                const QPoint local = location == KyLeft    ? QPoint(d, along)
                                     : location == KyRight ? QPoint(W - d, along)
                                     : location == KyTop   ? QPoint(along, d)
                                                           : QPoint(along, H - d);
                return area->mapToGlobal(local);
            };
            struct Case
            {
                int depth;
                // The column the drop goes into; -1 a new innermost column.
                int column;
            };
            // The depths sit close to the borders between the targets. 151 lies on the folded
            // column's divider and goes on to column 2. 276 - 11 = 265 still belongs to column 2,
            // while 276 - 9 = 267 is in the band along the inner edge where a drop makes a new
            // column.
            const Case cases[] = {
                {10, 0},          {149, 0},
                // The folded column only takes its divider and is never a target.
                {151, 2},         {200, 2},
                {total - 11, 2},  {total - 9, -1},
                {total - 1, -1},
            };
            KyDockWindow* dropped = contentWindow(window, QStringLiteral("Dropped"));
            // Over the viewports, where it hides no area.
            QWidget* viewports = window->getViewportMgr();
            dropped->move(viewports->mapToGlobal(QPoint(viewports->width() / 2, viewports->height() / 2)));
            for (const Case& c : cases) {
                SCOPED_TRACE(c.depth);
                const QPoint point = at(c.depth);
                QPoint p1;
                QPoint p2;
                // The preview and the drop are given the same point, so the line drawn and the
                // place where the window lands are checked against each other. The preview gives
                // the two ends of the line in global coordinates and docks nothing.
                area->getDockPreview(dropped, point, p1, p2);
                if (c.column < 0) {
                    // The line for a new column runs along the inner edge, 2 pixels inside the
                    // area. For the left area that is its right edge, at x = r.right() - 2. The
                    // entries stand in the order of KyLocation, top first, because the location is
                    // the index.
                    const QRect r(area->mapToGlobal(QPoint(0, 0)), area->size());
                    const QPair<QPoint, QPoint> inside[] = {
                        {QPoint(r.left(), r.bottom() - 2), QPoint(r.right(), r.bottom() - 2)},
                        {QPoint(r.right(), r.top() + 2), QPoint(r.left(), r.top() + 2)},
                        {QPoint(r.right() - 2, r.top()), QPoint(r.right() - 2, r.bottom())},
                        {QPoint(r.left() + 2, r.top()), QPoint(r.left() + 2, r.bottom())}};
                    EXPECT_EQ(p1, inside[location].first);
                    EXPECT_EQ(p2, inside[location].second);
                } else {
                    // Past the half of the column's only window: along its trailing edge, 2 pixels
                    // inside it.
                    KyDockWindow* only = area->getColumn(c.column)->getWindow(0);
                    const QRect r(only->mapToGlobal(QPoint(0, 0)), only->size());
                    // In a horizontal area the windows stand side by side, so the trailing edge is
                    // the right one; in a vertical area it is the bottom one.
                    if (area->isHorizontal()) {
                        EXPECT_EQ(p1, QPoint(r.right() - 2, r.top()));
                        EXPECT_EQ(p2, QPoint(r.right() - 2, r.bottom()));
                    } else {
                        EXPECT_EQ(p1, QPoint(r.left(), r.bottom() - 2));
                        EXPECT_EQ(p2, QPoint(r.right(), r.bottom() - 2));
                    }
                }
                // The slot is called by name, and the name and argument type are checked only at
                // run time; a mismatch would leave the window floating, which the next line
                // catches. Within one thread the call is direct, so its effect is there when it
                // returns.
                QMetaObject::invokeMethod(dropped, "moveWindow", Q_ARG(QPoint, point));
                ASSERT_TRUE(dropped->isDocked());
                EXPECT_EQ(dropped->getArea(), area);
                if (c.column < 0) {
                    EXPECT_EQ(area->getNumColumns(), 4);
                    EXPECT_EQ(dropped->getColumnNum(), 3);
                } else {
                    EXPECT_EQ(area->getNumColumns(), 3);
                    EXPECT_EQ(dropped->getColumnNum(), c.column);
                    ASSERT_EQ(area->getColumn(c.column)->getNumWindows(), 2);
                    EXPECT_EQ(area->getColumn(c.column)->getWindow(1), dropped);
                }
                // Undocking brings back the three columns, whether the drop joined one or made a
                // fourth, so the next case starts from the same arrangement.
                dropped->undock();
                EXPECT_EQ(area->getNumColumns(), 3);
            }

            // Before the half of a column's first window: along its leading edge, and the drop
            // goes before it.
            for (const Case& c : {Case{50, 0}, Case{200, 2}}) {
                SCOPED_TRACE(c.column);
                KyDockWindow* first = area->getColumn(c.column)->getWindow(0);
                // The point lies 10 along the column and has to be before the middle of its first
                // window, otherwise the drop would go after it.
                ASSERT_GT(first->getLength() / 2, 10);
                QPoint p1;
                QPoint p2;
                area->getDockPreview(dropped, at(c.depth, 10), p1, p2);
                const QRect r(first->mapToGlobal(QPoint(0, 0)), first->size());
                if (area->isHorizontal()) {
                    EXPECT_EQ(p1, r.topLeft() + QPoint(2, 0));
                    EXPECT_EQ(p2, r.bottomLeft() + QPoint(2, 0));
                } else {
                    EXPECT_EQ(p1, r.topLeft() + QPoint(0, 2));
                    EXPECT_EQ(p2, r.topRight() + QPoint(0, 2));
                }
                QMetaObject::invokeMethod(dropped, "moveWindow", Q_ARG(QPoint, at(c.depth, 10)));
                ASSERT_TRUE(dropped->isDocked());
                EXPECT_EQ(dropped->getColumnNum(), c.column);
                EXPECT_EQ(area->getColumn(c.column)->getWindow(0), dropped);
                EXPECT_EQ(area->getColumn(c.column)->getWindow(1), first);
                dropped->undock();
            }

            // Deeper than every column yet outside the inner band: the innermost column.
            const bool horizontal = area->isHorizontal();
            // The area is made 100 deeper than its columns, 376 instead of 276. The point at 316
            // is then past all the columns but still well short of the inner band. The old minimum
            // is kept and put back afterwards, because the cases that follow count on a depth of
            // 276.
            const int floor = horizontal ? area->minimumHeight() : area->minimumWidth();
            if (horizontal)
                area->setMinimumHeight(total + 100);
            else
                area->setMinimumWidth(total + 100);
            settle();
            ASSERT_EQ(horizontal ? area->height() : area->width(), total + 100);
            {
                QPoint p1;
                QPoint p2;
                QPoint q1;
                QPoint q2;
                area->getDockPreview(dropped, at(total + 40), p1, p2);
                // The area must hand the question on to its innermost column, so the expected line
                // comes from that column itself, asked with the same position along it.
                area->getColumn(2)->getDockPreview(horizontal ? area->width() / 2 : area->height() / 2, q1, q2);
                EXPECT_EQ(p1, q1);
                EXPECT_EQ(p2, q2);
                QMetaObject::invokeMethod(dropped, "moveWindow", Q_ARG(QPoint, at(total + 40)));
                EXPECT_EQ(area->getNumColumns(), 3);
                EXPECT_EQ(dropped->getColumnNum(), 2);
                dropped->undock();
            }
            if (horizontal)
                area->setMinimumHeight(floor);
            else
                area->setMinimumWidth(floor);
            settle();
            delete dropped;

            // The only window of the innermost column stays when let go at the inner edge or
            // over its own column.
            for (int depth : {total - 1, 200}) {
                // Taking the only window out would remove its column and then make an equal one,
                // or leave nothing to drop into. Such a drop must therefore leave the arrangement
                // as it is, with the same column number and the window still docked.
                QMetaObject::invokeMethod(inner, "moveWindow", Q_ARG(QPoint, at(depth)));
                EXPECT_EQ(area->getNumColumns(), 3);
                EXPECT_EQ(inner->getColumnNum(), 2);
                EXPECT_EQ(area->getColumn(2)->getWindow(0), inner);
                EXPECT_TRUE(inner->isDocked());
            }
            // The only window of the outer column moves into the innermost one; its column goes.
            QMetaObject::invokeMethod(outer, "moveWindow", Q_ARG(QPoint, at(200)));
            // The outer column disappears with its only window and the remaining ones move up by
            // one: the folded column becomes 0 and the innermost 1. A column number read before
            // such a drop is no longer valid after it.
            EXPECT_EQ(area->getNumColumns(), 2);
            EXPECT_EQ(outer->getColumnNum(), 1);
            EXPECT_EQ(inner->getColumnNum(), 1);
            EXPECT_EQ(folded->getColumnNum(), 0);
            EXPECT_EQ(area->getColumn(1)->getNumWindows(), 2);
            delete outer;
            delete folded;
            delete inner;
            // Deleting a docked window takes it out of its column, and the last one takes the
            // column along. This leaves the area empty for the next location.
            EXPECT_EQ(area->getNumColumns(), 0);
        }
    });
}

// The slot is called without a press on the title bar, so the grab offset is zero and the window
// lands exactly at the point. The subtraction of a real offset is checked in the title bar drag
// test.
TEST(KyDockArea, ADropOutsideEveryAreaFloatsTheWindowAtThePointLessTheGrabOffset)
{
    runDocking([](KyMainWindow* window) {
        KyDockWindow* dock = contentWindow(window);
        dock->dock(window->getLeftDockArea(), true);
        // The point is 40 pixels to the right of the main window's frame and 300 below its top, so
        // it is outside the main window and all of its areas.
        const QPoint outside = window->frameGeometry().topRight() + QPoint(40, 300);
        QMetaObject::invokeMethod(dock, "moveWindow", Q_ARG(QPoint, outside));
        EXPECT_FALSE(dock->isDocked());
        EXPECT_EQ(window->getLeftDockArea()->getNumColumns(), 0);
        EXPECT_EQ(dock->pos(), outside);
        // The window is floating by now, and a second drop outside simply moves it, here by (5,
        // 7).
        QMetaObject::invokeMethod(dock, "moveWindow", Q_ARG(QPoint, outside + QPoint(5, 7)));
        EXPECT_EQ(dock->pos(), outside + QPoint(5, 7));
        delete dock;
    });
}

// Goes through a column's life in one core: its first depth, dragging and folding, the placement
// on the right and at the bottom, removal and renumbering, and folding through its windows. Each
// part leaves the left area as the next one needs it.
TEST(KyDockAreaColumn, DepthsPlacementRemovalAndFolding)
{
    runDocking([](KyMainWindow* window) {
        KyDockArea* left = window->getLeftDockArea();
        // The first column is 200 deep, or as deep as the window's column last was.
        KyDockWindow* a = contentWindow(window, QStringLiteral("A"));
        a->dock(left, true);
        ASSERT_EQ(left->getNumColumns(), 1);
        EXPECT_EQ(left->getColumn(0)->depth(), 200);
        a->undock();
        // The window carries the depth for its next new column, so the column is 250 deep this
        // time instead of the default 200. The undock() before it stores the old column's depth in
        // the window, so the value has to be set after that.
        a->setColumnDimension(250);
        a->dock(left, true);
        EXPECT_EQ(left->getColumn(0)->depth(), 250);
        KyDockAreaColumn* column = left->getColumn(0);
        // A vertical column is as wide as its content plus its own divider, 80 + 6 = 86.
        const int minimum = kyTestContent.width() + kyTestDivider;
        EXPECT_EQ(column->minimumDepth(), minimum);

        struct Case
        {
            int drag;
            bool minimised;
            int depth;
        };
        // Drags of the divider, one after the other.
        const Case drags[] = {
            {-50, false, 200},       {-200 + 40, false, minimum}, {-minimum + 19, true, kyTestDivider},
            {-5, true, kyTestDivider}, {1, false, minimum},        {114, false, minimum + 114},
        };
        // The column starts at 250. -50 gives 200. -160 would leave 40, which is raised to the
        // minimum of 86. -67 would leave 19, small enough to fold the column to its 6 pixel
        // divider. -5 keeps it folded, 1 unfolds it to 86, and 114 takes it to 200. The order
        // cannot be changed, since each step builds on the last.
        for (const Case& c : drags) {
            SCOPED_TRACE(c.drag);
            dragBar(column->getDivider(), c.drag);
            settle();
            EXPECT_EQ(column->isMinimized(), c.minimised);
            EXPECT_EQ(column->depth(), c.depth);
            EXPECT_EQ(column->width(), c.depth);
            EXPECT_EQ(left->width(), c.depth);
            EXPECT_EQ(a->isVisible(), !c.minimised);
        }
        a->undock();

        // Right and bottom areas: column 0 on the window's outer edge, the size hint the sum.
        for (KyLocation location : {KyRight, KyBottom}) {
            SCOPED_TRACE(int(location));
            KyDockArea* area = dockAreaOf(window, location);
            KyDockWindow* first = contentWindow(window, QStringLiteral("First"));
            KyDockWindow* second = contentWindow(window, QStringLiteral("Second"));
            first->dock(area, true);
            second->dock(area, true);
            area->getColumn(0)->setPreferredDepth(120);
            area->getColumn(1)->setPreferredDepth(130);
            settle();
            // QRect::right() and bottom() name the last pixel inside, hence the - 1 against the
            // area's size and the + 1 between neighbours. Together they show that the columns
            // touch without gap or overlap, with column 0 on the outer side.
            const QRect c0 = area->getColumn(0)->geometry();
            const QRect c1 = area->getColumn(1)->geometry();
            if (location == KyRight) {
                EXPECT_EQ(c0.right(), area->width() - 1);
                EXPECT_EQ(c1.right() + 1, c0.left());
                EXPECT_EQ(area->sizeHint().width(), 250);
            } else {
                EXPECT_EQ(c0.bottom(), area->height() - 1);
                EXPECT_EQ(c1.bottom() + 1, c0.top());
                EXPECT_EQ(area->sizeHint().height(), 250);
            }
            // Dragging towards the centre deepens a right or bottom column.
            dragBar(area->getColumn(0)->getDivider(), -10);
            // On the left a positive drag deepens the column; here the divider is on the other
            // side, so -10 takes 120 to 130.
            EXPECT_EQ(area->getColumn(0)->depth(), 130);
            delete first;
            delete second;
            EXPECT_EQ(area->getNumColumns(), 0);
        }

        // Removing the last window of the middle of three columns.
        QList<KyDockWindow*> windows;
        // The first three windows get a column each. The fourth is docked by column number and
        // joins the third window in column 2.
        for (int i = 0; i < 4; ++i)
            windows << contentWindow(window, QStringLiteral("W%1").arg(i));
        windows[0]->dock(left, true);
        windows[1]->dock(left, true);
        windows[2]->dock(left, true);
        windows[3]->dock(left, 2);
        left->getColumn(1)->setPreferredDepth(170);
        settle();
        EXPECT_EQ(windows[3]->getColumnNum(), 2);
        windows[1]->undock();
        // Undocking the middle column's only window removes that column, writes its depth of 170
        // into the window and moves the columns further in down from 2 to 1. The outermost keeps
        // its number.
        EXPECT_EQ(left->getNumColumns(), 2);
        EXPECT_EQ(windows[1]->getColumnDimension(), 170);
        EXPECT_EQ(windows[2]->getColumnNum(), 1);
        EXPECT_EQ(windows[3]->getColumnNum(), 1);
        EXPECT_EQ(windows[0]->getColumnNum(), 0);
        // A column number outside the area makes a new column.
        windows[1]->dock(left, 7);
        // Column 7 does not exist, so the window gets a new innermost column. It is 170 deep
        // again, the depth the window took along when its old column went.
        EXPECT_EQ(left->getNumColumns(), 3);
        EXPECT_EQ(windows[1]->getColumnNum(), 2);
        EXPECT_EQ(left->getColumn(2)->depth(), 170);

        // When all its windows are minimised the column folds; restoring it restores the window
        // that folded it.
        KyDockAreaColumn* middle = left->getColumn(1);
        // The column holds two windows, so folding the first is not enough; it folds with the
        // second. On restore() only the window folded last comes back, which is sufficient to have
        // something to show, and the other stays folded.
        windows[2]->minimize();
        EXPECT_FALSE(middle->isMinimized());
        windows[3]->minimize();
        EXPECT_TRUE(middle->isMinimized());
        middle->restore();
        EXPECT_FALSE(middle->isMinimized());
        EXPECT_FALSE(windows[3]->isMinimized());
        EXPECT_TRUE(windows[2]->isMinimized());
        qDeleteAll(windows);
    });
}

namespace {

// Counts the refresh events delivered to the object it is installed on. It returns false for every
// event, so the column still gets and handles its refreshes and the stretch factors can be read
// afterwards.
class KyDockRefreshCounter : public QObject
{
public:
    int refreshes = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The refresh event's type is a number of the application's own, not one of Qt's
        // enumerators, so it has to be converted for the comparison.
        if (event->type() == QEvent::Type(KyPrivateRefreshEvent::Type))
            ++refreshes;
        return false;
    }
};

} // namespace

TEST(KyDockAreaColumn, ManyLengthChangesInOnePassCostOneRefresh)
{
    runDocking([](KyMainWindow* window) {
        KyDockArea* left = window->getLeftDockArea();
        KyDockWindow* a = contentWindow(window, QStringLiteral("A"));
        KyDockWindow* b = contentWindow(window, QStringLiteral("B"));
        a->dock(left, true);
        b->dock(left, false);
        // Docking posts refreshes of its own. They have to be delivered before the filter is
        // installed, or they would be counted with those of the length changes.
        settle();
        KyDockAreaColumn* column = left->getColumn(0);
        KyDockRefreshCounter counter;
        column->installEventFilter(&counter);
        // Lengths from 100 to 390 in steps of 10 make 30 rounds with two calls each, 60 in all.
        // The refresh is posted, not carried out at once, so none is counted until the event loop
        // runs, and then a single one covers them all.
        for (int length = 100; length < 400; length += 10) {
            a->setLength(length);
            b->setLength(length + 5);
        }
        EXPECT_EQ(counter.refreshes, 0);
        settle();
        EXPECT_EQ(counter.refreshes, 1);
        // The stretch factors are the lengths of the last change.
        // In a left column the windows come first, the divider after them.
        auto* windowLayout = qobject_cast<QBoxLayout*>(column->layout()->itemAt(0)->layout());
        ASSERT_NE(windowLayout, nullptr);
        // 390 is the last length of the loop, and 395 the one set on the other window with it. A
        // window missing from the layout gives an index of -1 and a stretch of -1, which fails
        // here.
        EXPECT_EQ(windowLayout->stretch(windowLayout->indexOf(a)), 390);
        EXPECT_EQ(windowLayout->stretch(windowLayout->indexOf(b)), 395);
        column->removeEventFilter(&counter);
        delete a;
        delete b;
    });
}

// Asking for an index that does not exist gives null in a script, along with a warning, so a
// script can test the result. The valid call between them adds no warning, as the list of exactly
// three shows.
TEST(KyDockAreaColumn, OutOfRangeAndNullAreReportedThroughScriptsToo)
{
    runDocking([](KyMainWindow* window) {
        KyDockWindow* a = contentWindow(window);
        a->dock(window->getLeftDockArea(), true);
        KyMessageCatcher catcher;
        EXPECT_TRUE(evaluateDocking(QStringLiteral("MainWindow.getLeftDockArea().getColumn(9)")).isNull());
        EXPECT_TRUE(evaluateDocking(QStringLiteral("MainWindow.getLeftDockArea().getColumn(0).getWindow(9)")).isNull());
        EXPECT_EQ(evaluateDocking(QStringLiteral("MainWindow.getLeftDockArea().getColumn(0).getNumWindows()")).toInt(), 1);
        window->getLeftDockArea()->getColumn(0)->addWindow(nullptr, 0);
        EXPECT_EQ(catcher.warnings(),
                  (QStringList{QStringLiteral("Index out of range in KyDockArea::getColumn()"),
                               QStringLiteral("Index out of range in KyDockAreaColumn::getWindow()"),
                               QStringLiteral("NULL window pointer passed to KyDockAreaColumn::addWindow()")}));
        // The refused null window must not leave an entry behind in the column's list.
        EXPECT_EQ(window->getLeftDockArea()->getColumn(0)->getNumWindows(), 1);
        delete a;
    });
}

// First checks sizes and cursors without showing a bar, then a toggle click and a drag on a
// visible one, and last a change of style.
TEST(KyDividerBar, ThicknessToggleAndDragFollowTheStyle)
{
    runDocking([](KyMainWindow* window) {
        struct Case
        {
            KyDividerBar::BarStyle style;
            Qt::Orientation orientation;
            int thickness;
        };
        const Case cases[] = {
            {KyDividerBar::Normal, Qt::Horizontal, kyTestDivider}, {KyDividerBar::Semi, Qt::Horizontal, kyTestDividerSemi},
            {KyDividerBar::Thin, Qt::Horizontal, kyTestDividerThin}, {KyDividerBar::Normal, Qt::Vertical, kyTestDivider},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.style));
            KyDividerBar bar(window, c.orientation, "TestDivider", c.style);
            // The minimum is the thickness in both directions. The maximum fixes the bar across
            // and leaves it free along its length, so a Semi bar is 32767 by 4 when horizontal.
            // setOrientation() has to swap maximum and cursor together, or the layout would
            // stretch the bar the wrong way.
            EXPECT_EQ(bar.minimumSize(), QSize(c.thickness, c.thickness));
            const bool horizontal = c.orientation == Qt::Horizontal;
            EXPECT_EQ(bar.maximumSize(), horizontal ? QSize(32767, c.thickness) : QSize(c.thickness, 32767));
            EXPECT_EQ(bar.cursor().shape(), horizontal ? Qt::SplitVCursor : Qt::SplitHCursor);
            bar.setOrientation(horizontal ? Qt::Vertical : Qt::Horizontal);
            EXPECT_EQ(bar.maximumSize(), horizontal ? QSize(c.thickness, 32767) : QSize(32767, c.thickness));
            EXPECT_EQ(bar.cursor().shape(), horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
        }

        KyDividerBar bar(window, Qt::Horizontal, "TestDivider", KyDividerBar::Normal);
        bar.setGeometry(50, 300, 400, kyTestDivider);
        bar.show();
        settle();
        bar.enableToggleBar(true);
        // The toggle's place depends on the bar's size, so it is read after the geometry is set
        // and the bar has been shown.
        const QRect toggle = bar.toggleRect();
        ASSERT_TRUE(toggle.isValid());
        EXPECT_TRUE(bar.rect().contains(toggle));
        QSignalSpy toggled(&bar, &KyDividerBar::toggleBarActivated);
        QSignalSpy moved(&bar, &KyDividerBar::moved);
        sendMouse(&bar, QEvent::MouseMove, toggle.center(), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(bar.cursor().shape(), Qt::PointingHandCursor);
        sendMouse(&bar, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(bar.cursor().shape(), Qt::SplitVCursor);
        KyDockDragWindow* drag = window->getDragWindow();
        // A press on the toggle must not begin a drag, so the strip stays hidden. The release at
        // the same place counts as a click: one toggleBarActivated and no moved.
        sendMouse(&bar, QEvent::MouseButtonPress, toggle.center());
        EXPECT_FALSE(drag->isVisible());
        sendMouse(&bar, QEvent::MouseButtonRelease, toggle.center(), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(toggled.count(), 1);
        EXPECT_EQ(moved.count(), 0);

        // A drag moves a white strip across the bar only, and the release reports where it went.
        sendMouse(&bar, QEvent::MouseButtonPress, QPoint(10, 2));
        EXPECT_TRUE(drag->isVisible());
        EXPECT_EQ(drag->geometry(), QRect(bar.mapToGlobal(QPoint(0, 0)), bar.size()));
        EXPECT_EQ(drag->palette().color(QPalette::Window), QColor(Qt::white));
        sendMouse(&bar, QEvent::MouseMove, QPoint(17, 27));
        // The pointer went from (10, 2) to (17, 27). Only the 25 pixels across the bar count; the
        // 7 along it are dropped, so the strip keeps its x.
        EXPECT_EQ(drag->pos(), bar.mapToGlobal(QPoint(0, 25)));
        sendMouse(&bar, QEvent::MouseButtonRelease, QPoint(17, 27), Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(drag->isVisible());
        ASSERT_EQ(moved.count(), 1);
        // What is reported is the release position in the bar's coordinates, 27, not the 25 pixels
        // travelled. The receivers and dragBar() both depend on this.
        EXPECT_EQ(moved.at(0).at(0).toInt(), 27);
        EXPECT_EQ(toggled.count(), 1);

        // A new style gives a new thickness.
        auto* thick = new KyTestStyle;
        thick->setPixelMetric(KyStyle::DividerThickness, 11);
        QApplication::setStyle(thick);
        // No settle() is needed, since setStyle() tells the widgets of the change before it
        // returns.
        EXPECT_EQ(bar.minimumSize(), QSize(11, 11));
        EXPECT_EQ(bar.maximumSize(), QSize(32767, 11));
    });
}

// The viewport manager's bar is 8 pixels thick, not the 6 of the style's normal divider, and has
// to stay so through drags and a change of style.
TEST(KyDividerBar, ViewportDividerFollowsADrag)
{
    runDocking([](KyMainWindow* window) {
        KyViewportMgr* viewports = window->getViewportMgr();
        ASSERT_NE(viewports, nullptr);
        viewports->setLayout(KyViewportMgr::TOP_BOTTOM);
        settle();
        KyDividerBar* bar = viewports->getBar(0);
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->height(), 8);
        const int before = bar->y();
        dragBar(bar, 40);
        settle();
        // The manager lays its viewports out again after a drag, so the position may differ from
        // the drag by up to the bar's thickness. Dragging back by the same amount has to return it
        // near its first place.
        EXPECT_NEAR(bar->y() - before, 40, 8);
        EXPECT_EQ(bar->height(), 8);
        dragBar(bar, -40);
        settle();
        EXPECT_NEAR(bar->y(), before, 8);
        // A new style keeps the manager's bars as thick as the manager makes them.
        auto* thick = new KyTestStyle;
        thick->setPixelMetric(KyStyle::DividerThickness, 3);
        QApplication::setStyle(thick);
        settle();
        EXPECT_EQ(bar->height(), 8);
    });
}

// The list lies above or to the left of the rest of the pane, and the divider between them turns
// with it. Each position is set and laid out before the bar is measured, because the drag then
// runs along the other axis.
TEST(KyDividerBar, SurfacesDividerFollowsADragInBothPositions)
{
    runDocking([](KyMainWindow*) {
        KyShaderPane pane;
        pane.resize(400, 600);
        pane.show();
        pane.showSurfaceList(true);
        settle();
        auto* bar = pane.findChild<KyDividerBar*>(QStringLiteral("SurfacesDivider"));
        ASSERT_NE(bar, nullptr);
        for (KyShaderPane::ListPosition position : {KyShaderPane::Top, KyShaderPane::Left}) {
            SCOPED_TRACE(int(position));
            pane.setListPosition(position);
            settle();
            const bool top = position == KyShaderPane::Top;
            EXPECT_EQ(bar->orientation(), top ? Qt::Horizontal : Qt::Vertical);
            EXPECT_EQ(bar->barStyle(), KyDividerBar::Thin);
            const int before = top ? bar->y() : bar->x();
            dragBar(bar, 40);
            settle();
            const int after = top ? bar->y() : bar->x();
            // The bar may not fall short of the pointer, and may lie beyond it by its own
            // thickness at most: between 40 and 42 for a drag of 40.
            EXPECT_GE(after - before, 40);
            EXPECT_LE(after - before, 40 + kyTestDividerThin);
        }
    });
}

TEST(KyResizeHandle, ZonesCursorsAndCornerDragsStopAtTheMinimum)
{
    runDocking([](KyMainWindow* window) {
        KyDockWindow* dock = contentWindow(window);
        settle();
        // A second handle for the same edge would replace the first in the map, so a size of 4
        // means that each edge has exactly one.
        QMap<KyLocation, KyResizeHandle*> handles;
        for (KyResizeHandle* handle : handlesOf(dock))
            handles.insert(handle->edge(), handle);
        ASSERT_EQ(handles.size(), 4);
        for (KyResizeHandle* handle : handles) {
            const bool acrossX = handle->edge() == KyTop || handle->edge() == KyBottom;
            // The 15 pixels at either end belong to the corners. On a handle 300 wide the middle
            // is 270 wide and starts at 15. Zone 0 lies before it, zone 1 is the middle itself and
            // zone 2 lies after it.
            EXPECT_EQ(handle->middleRect(), acrossX ? QRect(15, 0, handle->width() - 30, handle->height())
                                                    : QRect(0, 15, handle->width(), handle->height() - 30));
        }
        struct CursorCase
        {
            KyLocation edge;
            int zone;
            Qt::CursorShape shape;
        };
        // A corner is reached from two handles, and both must show the same diagonal: top zone 0
        // and left zone 0 are both the upper left corner. Upper left and lower right share
        // SizeFDiag, the other two corners SizeBDiag.
        const CursorCase cursors[] = {
            {KyTop, 0, Qt::SizeFDiagCursor},    {KyTop, 2, Qt::SizeBDiagCursor},    {KyTop, 1, Qt::SizeVerCursor},
            {KyBottom, 0, Qt::SizeBDiagCursor}, {KyBottom, 2, Qt::SizeFDiagCursor}, {KyBottom, 1, Qt::SizeVerCursor},
            {KyLeft, 0, Qt::SizeFDiagCursor},   {KyLeft, 2, Qt::SizeBDiagCursor},   {KyLeft, 1, Qt::SizeHorCursor},
            {KyRight, 0, Qt::SizeBDiagCursor},  {KyRight, 2, Qt::SizeFDiagCursor},  {KyRight, 1, Qt::SizeHorCursor},
        };
        for (const CursorCase& c : cursors) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(c.edge)).arg(c.zone).toStdString());
            KyResizeHandle* handle = handles.value(c.edge);
            const bool acrossX = c.edge == KyTop || c.edge == KyBottom;
            const int along = c.zone == 0 ? 3 : c.zone == 1 ? (acrossX ? handle->width() : handle->height()) / 2
                                                            : (acrossX ? handle->width() : handle->height()) - 3;
            const QPoint point = acrossX ? QPoint(along, 1) : QPoint(1, along);
            EXPECT_EQ(handle->zoneAt(point), c.zone);
            sendMouse(handle, QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton);
            EXPECT_EQ(handle->cursor().shape(), c.shape);
        }

        struct DragCase
        {
            KyLocation edge;
            int zone;
            QPoint by;
        };
        // The first four cases pull each corner inwards by far more than the window has. The last
        // two pull the middle of an edge along both axes, to show that the movement along the edge
        // is ignored.
        const DragCase drags[] = {
            {KyBottom, 2, QPoint(-1000, -1000)}, {KyTop, 0, QPoint(1000, 1000)}, {KyLeft, 2, QPoint(1000, -1000)},
            {KyRight, 0, QPoint(-1000, 1000)},   {KyRight, 1, QPoint(30, 50)},    {KyTop, 1, QPoint(40, -20)},
        };
        const QSize minimum = dock->minimumSizeHint();
        for (const DragCase& c : drags) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(c.edge)).arg(c.zone).toStdString());
            dock->setGeometry(200, 200, 300, 250);
            settle();
            const QRect r = dock->geometry();
            KyResizeHandle* handle = handles.value(c.edge);
            const bool acrossX = c.edge == KyTop || c.edge == KyBottom;
            const int length = acrossX ? handle->width() : handle->height();
            const int along = c.zone == 0 ? 3 : c.zone == 1 ? length / 2 : length - 3;
            const QPoint press = acrossX ? QPoint(along, 1) : QPoint(1, along);
            // The global point is taken before the window changes. The move is built from it,
            // since a drag at the top or left moves the window and with it the handle and its
            // coordinates.
            const QPoint globalPress = handle->mapToGlobal(press);
            sendMouse(handle, QEvent::MouseButtonPress, press);
            QMouseEvent move(QEvent::MouseMove, QPointF(press + c.by), QPointF(globalPress + c.by), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(handle, &move);
            sendMouse(handle, QEvent::MouseButtonRelease, press + c.by, Qt::LeftButton, Qt::NoButton);
            const QRect g = dock->geometry();
            if (c.zone == 1) {
                // Right by (30, 50) makes the window 30 wider and leaves its height alone. Top by
                // (40, -20) raises the upper edge by 20, which makes the window 270 high with the
                // bottom edge in place.
                QRect expected = r;
                if (c.edge == KyRight)
                    expected.setRight(r.right() + c.by.x());
                else
                    expected.setTop(r.top() + c.by.y());
                EXPECT_EQ(g, expected);
                continue;
            }
            EXPECT_EQ(g.size(), minimum);
            // The edges of the opposite corner stay put.
            const bool movesTop = c.edge == KyTop || (!acrossX && c.zone == 0);
            // A corner moves the two edges that meet in it, so the other two must not shift, even
            // when the size stops at the minimum. For the left handle's zone 2, the lower left
            // corner, the top and right edges stay. Limiting the size without correcting the
            // position would push the window along instead.
            const bool movesLeft = c.edge == KyLeft || (acrossX && c.zone == 0);
            EXPECT_EQ(movesTop ? g.bottom() : g.top(), movesTop ? r.bottom() : r.top());
            EXPECT_EQ(movesLeft ? g.right() : g.left(), movesLeft ? r.right() : r.left());
        }
        delete dock;
    });
}

TEST(KyPaneMgr, PaneGroupsMoveBetweenSidesAndShowingAPaneBringsItsColumnBack)
{
    runDocking([](KyMainWindow* window) {
        KyPaneMgr* panes = window->getPaneMgr();
        ASSERT_NE(panes, nullptr);
        KyPane* pane = panes->findPane(QStringLiteral("KyWinTestPlainPane"));
        ASSERT_NE(pane, nullptr);
        // The group is asked for after the pane has been shown, as the pane then has a group to
        // give.
        EXPECT_EQ(panes->showPane(pane).toInt(), 0);
        KyPaneGroup* group = pane->getPaneGroup();
        ASSERT_NE(group, nullptr);
        const int index = panes->getPaneGroupList().indexOf(group);
        ASSERT_GE(index, 0);
        // This is script text, evaluated anew each time, so the group has to keep its place in the
        // manager's list for the whole test.
        const QString g = QStringLiteral("MainWindow.getPaneMgr().getPaneGroup(%1)").arg(index);
        struct Case
        {
            int side;
            KyLocation location;
        };
        // The side numbers of movePaneGroup() run left, top, right, bottom from 1, with 0 for
        // floating. They do not follow KyLocation, so one cannot be passed for the other.
        const Case sides[] = {{1, KyLeft}, {2, KyTop}, {3, KyRight}, {4, KyBottom}};
        for (const Case& c : sides) {
            SCOPED_TRACE(c.side);
            KyDockArea* area = dockAreaOf(window, c.location);
            KyDockWindow* other = contentWindow(window, QStringLiteral("Other"));
            // This window creates the column that the group is expected to join. In an empty area
            // the group would need a new column, and the check for a shared one would say nothing.
            other->dock(area, true);
            EXPECT_EQ(evaluateDocking(QStringLiteral("MainWindow.getPaneMgr().movePaneGroup(%1, %2)").arg(g).arg(c.side)).toInt(), 0);
            EXPECT_TRUE(group->isDocked());
            EXPECT_EQ(group->getArea(), area);
            // Into the area's column, not a new one.
            EXPECT_EQ(area->getNumColumns(), 1);
            EXPECT_EQ(group->getColumnNum(), 0);
            delete other;
        }
        // Lengths from scripts.
        EXPECT_EQ(panes->movePaneGroup(group, KyPaneMgr::DOCK_LEFT).toInt(), 0);
        EXPECT_EQ(evaluateDocking(g + QStringLiteral(".setLength(1); ") + g + QStringLiteral(".getLength() == ") + g
                                  + QStringLiteral(".getMinimumLength()")).toBool(), true);
        EXPECT_EQ(evaluateDocking(g + QStringLiteral(".getLength()")).toInt(), group->getMinimumLength());

        // The forms with a place in a line change nothing.
        EXPECT_EQ(evaluateDocking(QStringLiteral("MainWindow.getPaneMgr().movePaneGroup(%1, 2, 2)").arg(g)).toInt(), 0);
        // The call returns 0 like a successful one, but the group stays in the left area although
        // side 2 was asked for.
        EXPECT_EQ(group->getArea(), window->getLeftDockArea());
        EXPECT_TRUE(group->isDocked());

        // A pane shown out of a folded column brings the column back.
        KyDockAreaColumn* column = window->getLeftDockArea()->getColumn(0);
        column->minimize();
        EXPECT_FALSE(group->isVisible());
        // Showing a pane has to make it visible, so it must also unfold the column that holds its
        // group. Selecting the tab alone would leave it hidden.
        EXPECT_EQ(panes->showPane(pane).toInt(), 0);
        EXPECT_FALSE(column->isMinimized());
        EXPECT_TRUE(group->isVisible());

        // Side 0 floats the group. It was alone in its column, so the column goes too, and the
        // column pointer from above is not used any more.
        EXPECT_EQ(evaluateDocking(QStringLiteral("MainWindow.getPaneMgr().movePaneGroup(%1, 0)").arg(g)).toInt(), 0);
        EXPECT_FALSE(group->isDocked());
        EXPECT_EQ(window->getLeftDockArea()->getNumColumns(), 0);
        EXPECT_EQ(evaluateDocking(QStringLiteral("MainWindow.getPaneMgr().movePaneGroup(%1, 4)").arg(g)).toInt(), 0);
        // Leaving the side out floats the group as 0 does, which is why it is docked at the bottom
        // first.
        EXPECT_EQ(evaluateDocking(QStringLiteral("MainWindow.getPaneMgr().movePaneGroup(%1)").arg(g)).toInt(), 0);
        EXPECT_FALSE(group->isDocked());

        KyMessageCatcher catcher;
        EXPECT_EQ(evaluateDocking(QStringLiteral("MainWindow.getPaneMgr().movePaneGroup(null, 1)")).toInt(), 0x60);
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL pointer passed to KyPaneMgr::movePaneGroup()")));

        // Hiding the only tab of a docked group takes it out of its column, and the column goes.
        group->dock(window->getLeftDockArea(), true);
        EXPECT_EQ(window->getLeftDockArea()->getNumColumns(), 1);
        group->hidePane(pane);
        EXPECT_FALSE(group->isDocked());
        EXPECT_EQ(window->getLeftDockArea()->getNumColumns(), 0);
    });
}

namespace {

// A picture of a part of the X server's screen, taken by ImageMagick's import.
bool kyScreenShot(const QRect& rect, const QString& file)
{
    // The crop is written as width x height + x + y; a rectangle 200 by 500 at (10, 40) becomes
    // 200x500+10+40. The picture is taken from the root window, so it shows whatever is on the
    // screen there, including other windows lying on top.
    const QString crop = QStringLiteral("%1x%2+%3+%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
    return QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                        QStringLiteral("-crop"), crop, file}) == 0;
}

// The number of pixels in which ImageMagick's compare finds the two pictures differ; -1 on failure.
int kyDifferingPixels(const QString& a, const QString& b)
{
    // compare prints the count to its error output and ends with a non-zero code when the pictures
    // differ, so the text is read and the exit code is not. The null: target discards the
    // difference picture.
    QProcess compare;
    compare.start(QStringLiteral("compare"), {QStringLiteral("-metric"), QStringLiteral("AE"), a, b,
                                              QStringLiteral("null:")});
    if (!compare.waitForFinished(20000))
        return -1;
    bool ok = false;
    // Only the first word is the count, so an output such as "12 (0.0003)" gives 12. Anything that
    // is not a whole number gives -1, which cannot be mistaken for equal pictures.
    const int count = QString::fromLatin1(compare.readAllStandardError()).trimmed().section(QLatin1Char(' '), 0, 0).toInt(&ok);
    return ok ? count : -1;
}

// The pointer at the point, once the application has seen it there.
void pointerTo(const QPoint& global)
{
    // Moves the real pointer, unlike sendMouse(), and waits until the application reports it at
    // the point. The short wait after that lets the move events reach their widgets. A failed
    // assertion returns from this helper only; the caller goes on.
    ASSERT_TRUE(kyMoveTo(global));
    ASSERT_TRUE(KyAppTest::waitFor([&]() { return QCursor::pos() == global; }, 5000));
    QTest::qWait(50);
}

// Presses the title bar at the point, drags through the steps and lets go at the last one; what
// runs between the steps checks the drag while it is under way.
void dragTitle(const QPoint& press, const QList<QPoint>& steps, const std::function<void(const QPoint&)>& during = {})
{
    // The waits give the application time to handle the press before the first move, and the drop
    // before the caller looks at the result. The callback runs with the button still down and the
    // pointer already at the step.
    pointerTo(press);
    ASSERT_TRUE(kyXdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    QTest::qWait(100);
    for (const QPoint& step : steps) {
        pointerTo(step);
        if (during)
            during(step);
    }
    ASSERT_TRUE(kyXdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QTest::qWait(200);
    settle();
}

} // namespace

TEST(KyDockWindowDrag, TheTitleBarDragsAPictureOfTheWindowAndTheDropFloatsOrDocksIt)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    runDocking([](KyMainWindow* window) {
        KyDockArea* left = window->getLeftDockArea();
        KyDockWindow* docked = contentWindow(window, QStringLiteral("Docked"));
        // Gives the left area a column and with it a depth, so that there is an inner band to drop
        // into later on.
        docked->dock(left, true);
        KyDockWindow* dock = contentWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dock));
        settle();
        KyDockWindowTitleBar* title = titleBarOf(dock);
        ASSERT_NE(title, nullptr);
        KyDockDragWindow* drag = window->getDragWindow();
        // The server keeps the opacity in 8 bits.
        EXPECT_NEAR(drag->windowOpacity(), 0.5, 1.0 / 255);
        EXPECT_TRUE(drag->hasMouseTracking());
        EXPECT_TRUE(drag->isWindow());
        EXPECT_TRUE(drag->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(drag->windowFlags() & Qt::FramelessWindowHint);

        // The cursor: the arrow over the close square, the size-all cursor elsewhere.
        const QPoint onClose = title->mapToGlobal(title->closeRect().center());
        const QPoint onBar = title->mapToGlobal(QPoint(20, title->height() / 2));
        pointerTo(onClose);
        EXPECT_EQ(title->cursor().shape(), Qt::ArrowCursor);
        pointerTo(onBar);
        EXPECT_EQ(title->cursor().shape(), Qt::SizeAllCursor);

        // Dragged over the viewports and let go there: the window floats at the point less the
        // place where it was grabbed.
        const QPoint offset = dock->mapFromGlobal(onBar);
        QWidget* viewports = window->getViewportMgr();
        const QPoint middle = viewports->mapToGlobal(QPoint(viewports->width() / 2, viewports->height() / 2));
        // The results are collected in one flag over all steps and checked once the button is up,
        // so a wrong step does not end the test in the middle of a drag.
        bool followed = true;
        int steps = 0;
        dragTitle(onBar, {onBar + QPoint(15, 10), onBar + QPoint(60, 40), middle}, [&](const QPoint& at) {
            // The first move only starts the drag, with the picture where the window is.
            const QPoint expected = steps++ == 0 ? dock->mapToGlobal(QPoint(0, 0)) : at - offset;
            // From the second step on the picture keeps the grabbed place under the pointer. Its
            // background texture has to be as large as the window's own picture, so the drag shows
            // the window and not a blank strip.
            followed = followed && drag->isVisible() && drag->pos() == expected && drag->size() == dock->size()
                       && drag->palette().brush(QPalette::Window).texture().size() == dock->grab().size();
        });
        EXPECT_TRUE(followed);
        EXPECT_FALSE(drag->isVisible());
        EXPECT_FALSE(dock->isDocked());
        EXPECT_EQ(dock->pos(), middle - offset);

        // Let go within the inner band of the left area: a new innermost column.
        const QPoint inner = left->mapToGlobal(QPoint(left->width() - 4, left->height() / 2));
        // The window floats somewhere else after the first drag, so the place to grab is worked
        // out anew.
        const QPoint grab = title->mapToGlobal(QPoint(20, title->height() / 2));
        // The first step only starts the drag, so at least one more is needed for the drop to
        // count. The last point is 4 pixels from the inner edge, within the band that makes a new
        // column.
        dragTitle(grab, {grab + QPoint(-20, 5), inner});
        EXPECT_TRUE(dock->isDocked());
        EXPECT_EQ(dock->getArea(), left);
        EXPECT_EQ(left->getNumColumns(), 2);
        EXPECT_EQ(dock->getColumnNum(), 1);
        EXPECT_EQ(docked->getColumnNum(), 0);

        // A docked window let go outside every area floats there.
        dock->undock();
        settle();
        delete docked;
        EXPECT_EQ(left->getNumColumns(), 0);
    });
}

TEST(KyDockWindowDrag, ClicksOnTheTitleBarCloseAndToggleDocking)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    runDocking([](KyMainWindow* window) {
        KyDockWindow* dock = contentWindow(window);
        // Docking once gives the window an area to go back to, the one the double click is
        // expected to use. Without it there would be no last area.
        dock->dock(window->getLeftDockArea(), true);
        dock->undock();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dock));
        settle();
        KyDockWindowTitleBar* title = titleBarOf(dock);
        // A double click on the grip does nothing, one beside it docks the window.
        pointerTo(title->mapToGlobal(title->gripRect().center()));
        ASSERT_TRUE(kyXdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                               QStringLiteral("--delay"), QStringLiteral("50"), QStringLiteral("1")}));
        // Nothing is expected to happen here, so there is no state to wait for; the fixed time
        // gives a wrong reaction the chance to show.
        QTest::qWait(300);
        EXPECT_FALSE(dock->isDocked());
        pointerTo(title->mapToGlobal(QPoint(10, title->height() / 2)));
        ASSERT_TRUE(kyXdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                               QStringLiteral("--delay"), QStringLiteral("50"), QStringLiteral("1")}));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return dock->isDocked(); }, 5000));
        dock->undock();
        // Undocking makes the window a top-level one again. It has to be on the screen before the
        // title bar's global position can be used for the pointer.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dock));
        settle();
        // A click on the close square closes it.
        pointerTo(title->mapToGlobal(title->closeRect().center()));
        ASSERT_TRUE(kyXdotool({QStringLiteral("click"), QStringLiteral("1")}));
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return !dock->isVisible(); }, 5000));
        delete dock;
    });
}

TEST(KyDockWindowDrag, TheDragWindowHidesOnAnyKeyOrButtonAndOnAMoveWithoutButton)
{
    runDocking([](KyMainWindow* window) {
        KyDockDragWindow* drag = window->getDragWindow();
        drag->setGeometry(300, 300, 100, 80);
        // Each entry sends one event that has to end the display of the drag window. They are kept
        // as functions, so the window can be shown afresh before each one.
        const auto events = std::vector<std::function<void()>>{
            [&]() {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
                QApplication::sendEvent(drag, &key);
            },
            [&]() { sendMouse(drag, QEvent::MouseButtonPress, QPoint(5, 5)); },
            [&]() { sendMouse(drag, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton); },
            [&]() { sendMouse(drag, QEvent::MouseMove, QPoint(6, 6), Qt::NoButton, Qt::NoButton); },
        };
        for (const auto& send : events) {
            drag->show();
            ASSERT_TRUE(drag->isVisible());
            send();
            EXPECT_FALSE(drag->isVisible());
        }
        // A move with the button held is the drag itself.
        drag->show();
        // The same event as the last entry above, except that the left button is held. The button
        // state alone decides whether the window stays.
        sendMouse(drag, QEvent::MouseMove, QPoint(7, 7), Qt::NoButton, Qt::LeftButton);
        EXPECT_TRUE(drag->isVisible());
        drag->hide();
    });
}

// Takes a picture of the area before and after a drag that passes over it and returns home. It
// also records where the preview was at each step.
TEST(KyDockWindowDrag, ThePreviewMarksTheLandingAndLeavesNothingBehind)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    runDocking([](KyMainWindow* window) {
        KyDockArea* left = window->getLeftDockArea();
        KyDockWindow* docked = contentWindow(window, QStringLiteral("Docked"));
        docked->dock(left, true);
        KyDockWindow* dock = contentWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dock));
        // Away from the left area, so that the window hides none of it.
        QWidget* viewports = window->getViewportMgr();
        dock->move(viewports->mapToGlobal(QPoint(viewports->width() / 2, 60)));
        settle();
        QTest::qWait(300);
        const QRect areaRect(left->mapToGlobal(QPoint(0, 0)), left->size());
        const QString before = KyTestHome::path() + QStringLiteral("/before.png");
        const QString after = KyTestHome::path() + QStringLiteral("/after.png");
        ASSERT_TRUE(kyScreenShot(areaRect, before));

        KyDockWindowTitleBar* title = titleBarOf(dock);
        const QPoint grab = title->mapToGlobal(QPoint(20, title->height() / 2));
        const QPoint innerBand = left->mapToGlobal(QPoint(left->width() - 4, left->height() / 2));
        const QPoint overColumn = left->mapToGlobal(QPoint(left->width() / 2, left->height() / 2));
        // The last step is the grab point itself, so the window is let go where it was and the
        // screen should look as it did before.
        const QPoint home = grab;
        QList<QRect> marks;
        dragTitle(grab, {grab + QPoint(-10, 10), innerBand, overColumn, home}, [&](const QPoint&) {
            auto* preview = left->findChild<QWidget*>(QStringLiteral("DockPreview"));
            // An empty rectangle stands for no preview, so the list has one entry per step and its
            // index can be matched with the steps.
            marks << (preview && preview->isVisible() ? preview->geometry() : QRect());
        });
        ASSERT_EQ(marks.size(), 4);
        EXPECT_FALSE(marks[0].isValid());
        // The inner edge line lies 2 pixels inside the area.
        const int w = KyStyle::metric(KyStyle::DockAreaHighlightSize, left);
        // The right edge's last pixel is width - 1, the line lies 2 further in, and w / 2 centres
        // its thickness there. In an area 200 wide with w = 2 the mark starts at 200 - 1 - 2 - 1 =
        // 196 and covers 196 and 197.
        EXPECT_EQ(marks[1], QRect(left->width() - 1 - 2 - w / 2, 0, w, left->height()));
        // Over the column's only window, past its half: along its trailing edge.
        const QRect r(docked->mapTo(left, QPoint(0, 0)), docked->size());
        EXPECT_EQ(marks[2], QRect(r.left(), r.bottom() - 2 - w / 2, r.width(), w));
        EXPECT_FALSE(marks[3].isValid());
        EXPECT_FALSE(dock->isDocked());
        QTest::qWait(300);
        ASSERT_TRUE(kyScreenShot(areaRect, after));
        // The failure value of -1 also differs from 0, so a comparison that could not be made does
        // not pass.
        EXPECT_EQ(kyDifferingPixels(before, after), 0);

        // A column without windows marks nothing.
        KyDockAreaColumn empty(left, KyLeft);
        // The points start at (1, 1) so that the zeros below show that the call wrote them.
        QPoint p1(1, 1);
        QPoint p2(1, 1);
        empty.getDockPreview(0, p1, p2);
        EXPECT_EQ(p1, QPoint(0, 0));
        EXPECT_EQ(p2, QPoint(0, 0));
        delete dock;
        delete docked;
    });
}

TEST(KyDockWindowDrag, AShownPaneFloatsInAWindowWithADrawnTitleBar)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    runDocking([](KyMainWindow* window) {
        KyPaneMgr* panes = window->getPaneMgr();
        KyPane* pane = panes->findPane(QStringLiteral("KyWinTestThirdPane"));
        ASSERT_NE(pane, nullptr);
        ASSERT_EQ(panes->showPane(pane).toInt(), 0);
        KyPaneGroup* group = pane->getPaneGroup();
        ASSERT_NE(group, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(group));
        EXPECT_FALSE(group->isDocked());
        settle();
        QTest::qWait(300);
        KyDockWindowTitleBar* title = titleBarOf(group);
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->isVisible());
        for (KyResizeHandle* handle : handlesOf(group))
            EXPECT_TRUE(handle->isVisible());
        // The screenshot works in screen coordinates, so the bar's corner is mapped to them and
        // its size added.
        const QRect row(title->mapToGlobal(QPoint(0, 0)), QSize(title->width(), title->height()));
        const QString file = KyTestHome::path() + QStringLiteral("/title.png");
        ASSERT_TRUE(kyScreenShot(row, file));
        const QImage shot(file);
        ASSERT_FALSE(shot.isNull());
        // The style's title fill, which the group's own background does not have.
        const QColor fill = title->palette().highlight().color().lighter(150);
        const QColor background = group->palette().window().color();
        int filled = 0;
        int plain = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                // The upper byte holds the alpha value, which says nothing about the colour, so it
                // is masked out here and in both comparisons.
                const QRgb pixel = shot.pixel(x, y) & 0xFFFFFF;
                filled += pixel == (fill.rgb() & 0xFFFFFF);
                plain += pixel == (background.rgb() & 0xFFFFFF);
            }
        }
        // More than a third in the fill colour leaves room for whatever else is drawn on the bar.
        // For a bar of 300 by 16 that is over 1600 of 4800 pixels. The group's plain background
        // has to stay below the same mark, so a bar that was never painted fails both checks.
        EXPECT_GT(filled, shot.width() * shot.height() / 3);
        EXPECT_LT(plain, shot.width() * shot.height() / 3);
    });
}
