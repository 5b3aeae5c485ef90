// Auto-hidden pane groups: their tabs on the main window's edge bars, showing and hiding through
// the tabs, and the layout of the bars, in cores with an interface. The panes are the test panes
// of test_kypanes.cpp, made by the pane manager from their class factories.
#include "kyapptestcore.h"
#include "kypanemgrtest.h"
#include "kyprivatexserver.h"
#include "kyxdotool.h"

#include "actions/kyactionmenu.h"
#include "interface/kyautohidetab.h"
#include "interface/kyautohidetabbar.h"
#include "interface/kyautohidetabbarscrollbtn.h"
#include "interface/kydockarea.h"
#include "interface/kydockwindowtitlebar.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanegroup.h"
#include "interface/kypanegrouptabwidget.h"
#include "interface/kypanemgr.h"
#include "interface/kyresizehandle.h"
#include "general/kyscriptengine.h"
#include "kyteststyle.h"
#include "style/kystyle.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtQml/QJSEngine>
#include <QtGui/QCursor>
#include <QtGui/QEnterEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// The body has to return nothing, because a failing ASSERT_* expands to a bare return. Such a
// return leaves the body alone: the rest of its steps, and in the tests that loop over the edges
// all the edges still to come, are skipped, while whatever stands around the call in the test goes
// on. An EXPECT_* lets the body run on to its clean-up lines.
void runAutoHide(const std::function<void(KyMainWindow*, KyPaneMgr*)>& body)
{
    kyRunPaneMgr(body, false);
}

// The location is used directly as an index, so the order of the array has to match the values of
// the enumerators: top 0, bottom 1, left 2, right 3. A new or reordered enumerator means changing
// the array as well. The argument must be one of the four edges, as nothing here checks the range.
KyDockArea* areaOf(KyMainWindow* window, KyLocation location)
{
    KyDockArea* areas[] = {window->getTopDockArea(), window->getBottomDockArea(), window->getLeftDockArea(),
                           window->getRightDockArea()};
    return areas[location];
}

// A group of the named panes, in that order, docked in a new column of the edge's area.
KyPaneGroup* dockedGroup(KyMainWindow* window, KyPaneMgr* panes, int which, const QList<const char*>& classes,
                         KyLocation location)
{
    // Null comes back when there is no group of that number or a class has no pane. The panes
    // named before the missing one have already moved into the group by then, so callers treat
    // null as the end of the test.
    KyPaneGroup* group = panes->getPaneGroup(which);
    if (!group)
        return nullptr;
    for (const char* name : classes) {
        KyPane* pane = panes->findPane(name);
        if (!pane)
            return nullptr;
        // A pane is taken out of the group that holds it before it goes into the new one, so that
        // it belongs to one group at a time. That is what lets the tests ask for the same few
        // panes again for another edge or another group.
        if (KyPaneGroup* old = pane->getPaneGroup())
            old->removePane(pane);
        // Position -1 appends, so the order of the class names becomes the order of the panes:
        // after {"A", "B"} the pane of A is getPane(0) and the pane of B is getPane(1). The tests
        // address the panes by these indices.
        group->insertPane(pane, -1);
    }
    group->dock(areaOf(window, location), true);
    group->show();
    return group;
}

// The panes come in the order in which the bar displays their tabs. Comparing the list with an
// expected one therefore checks the number, the identity and the order of the tabs in one step.
QList<KyPane*> panesOnBar(const KyAutoHideTabBar* bar)
{
    QList<KyPane*> shown;
    for (const KyAutoHideTab* tab : bar->displayedTabs())
        shown << tab->getPane();
    return shown;
}

// What a fold or a showing left pending can arrive late on a busy machine and put the old size
// back: a size counts once it has held through a turn of the event loop.
bool resizeUntilHeld(QWidget* widget, const QSize& size)
{
    // Every round asks for the size again, runs the event loop for 150 ms and only then compares.
    // A late resize arriving within that time makes the round fail, and the next one sets the size
    // anew. The limit of 5000 ms leaves room for about thirty rounds; after that the result is
    // false.
    return KyAppTest::waitFor([&]() {
        widget->resize(size);
        QTest::qWait(150);
        return widget->size() == size;
    }, 5000);
}

// The event goes to the widget within the call, so its effects can be checked on the next line.
// The real pointer doesn't move: code that asks where the cursor is still gets the old place,
// which is why the tests set that separately with QCursor::setPos.
void sendEnter(QWidget* widget)
{
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(widget, &enter);
}

// Counterpart of sendEnter, delivered at once as well. The widget learns that the pointer left,
// whatever the position of the real cursor says.
void sendLeave(QWidget* widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

} // namespace

// A full round trip on each of the four edges: docked, folded away by the pin button, pinned back.
// The number of columns in the area goes 1, 0, 1 and the group's index on the bar 0, 1, 0, so both
// ends of the trip have to agree with the start.
TEST(KyAutoHide, UnpinningPutsOneTabPerPaneOnTheBarOfTheGroupsEdgeAndPinningTakesThemBack)
{
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        for (KyLocation location : {KyTop, KyBottom, KyLeft, KyRight}) {
            SCOPED_TRACE(int(location));
            KyPaneGroup* group = dockedGroup(window, panes, 0, {"KyWinTestMenuPane", "KyWinTestPlainPane"}, location);
            ASSERT_NE(group, nullptr);
            KyPane* menu = group->getPane(0);
            KyPane* plain = group->getPane(1);
            KyPane* third = panes->findPane("KyWinTestThirdPane");
            KyAutoHideTabBar* bar = window->getAutoHideTabBar(location);
            KyDockArea* area = areaOf(window, location);
            QPushButton* pin = group->getTabWidget()->getAHButton();
            ASSERT_TRUE(group->isDocked());
            EXPECT_EQ(area->getNumColumns(), 1);
            EXPECT_TRUE(pin->isVisibleTo(group));
            EXPECT_TRUE(pin->isChecked());
            // isVisibleTo(window) tells whether the widget would show if the window did. Unlike
            // isVisible() it doesn't depend on the window having reached the screen, so it can be
            // asked without waiting for that.
            EXPECT_FALSE(bar->isVisibleTo(window));

            // click() runs the connected slots before it returns, so the whole fold has happened
            // by the next line and needs no waiting.
            pin->click();
            EXPECT_TRUE(group->isAutoHideOn());
            EXPECT_EQ(group->getAHBar(), bar);
            EXPECT_EQ(panesOnBar(bar), (QList<KyPane*>{menu, plain}));
            // Just the last tab of the group carries the end mark. The bar adds its group spacing
            // after a marked tab, so a mark on the wrong tab would tear the group apart on the
            // bar.
            EXPECT_TRUE(bar->displayedTabs().last()->isGroupEnd());
            EXPECT_FALSE(bar->displayedTabs().first()->isGroupEnd());
            EXPECT_TRUE(panes->isUnpinnedMenu(menu));
            EXPECT_TRUE(panes->isUnpinnedMenu(plain));
            EXPECT_FALSE(panes->isUnpinnedMenu(third));
            // All four bars are looked at, not just the one in use: two tabs on the group's own
            // edge and none on the other three. Tabs left over from the edge of the round before
            // would show up here too.
            for (int other : {KyTop, KyBottom, KyLeft, KyRight})
                EXPECT_EQ(window->getAutoHideTabBar(other)->getNumTabs(), other == location ? 2 : 0);
            EXPECT_TRUE(bar->isVisibleTo(window));
            // The group left its area and waits hidden; its members stay.
            EXPECT_FALSE(group->isDocked());
            EXPECT_FALSE(group->isVisible());
            EXPECT_FALSE(menu->isVisible());
            EXPECT_EQ(area->getNumColumns(), 0);
            EXPECT_EQ(group->getNumPanes(), 2);
            // The first group to fold onto an empty bar gets index 1. The value 0 stands for a
            // group that is on no bar, as the check after pinning back shows.
            EXPECT_EQ(group->getAutoBarIndex(), 1u);
            EXPECT_TRUE(pin->isVisibleTo(group));
            EXPECT_FALSE(pin->isChecked());

            pin->click();
            EXPECT_FALSE(group->isAutoHideOn());
            EXPECT_EQ(group->getAHBar(), nullptr);
            EXPECT_EQ(bar->getNumTabs(), 0);
            EXPECT_FALSE(bar->isVisibleTo(window));
            EXPECT_FALSE(panes->isUnpinnedMenu(menu));
            EXPECT_FALSE(panes->isUnpinnedMenu(plain));
            EXPECT_TRUE(group->isDocked());
            EXPECT_EQ(group->getArea(), area);
            EXPECT_EQ(area->getNumColumns(), 1);
            EXPECT_TRUE(group->isVisible());
            EXPECT_TRUE(group->getCurrentPane()->isVisible());
            EXPECT_EQ(group->getAutoBarIndex(), 0u);
            EXPECT_TRUE(pin->isChecked());
            // The next edge uses group 0 and the same two panes again, so the group is emptied
            // here and starts that round without any trace of this edge.
            group->removeAllPanes();
        }
    });
}

// Folding needs a docked group with at least one pane. The first two cases lack one condition each
// and must leave the group as it was; the last one goes through dockAndDoAutoHide, which docks
// first and so meets both conditions within one call.
TEST(KyAutoHide, OnlyADockedGroupWithAPaneFoldsAway)
{
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        KyPaneGroup* group = panes->getPaneGroup(0);
        KyPane* menu = panes->findPane("KyWinTestMenuPane");
        ASSERT_TRUE(group && menu);
        // Empty.
        group->dock(window->getLeftDockArea(), true);
        // doAutoHide is a toggle, the same call that folds a group away and brings it back. On an
        // empty group it must do nothing, since there is no pane to make a tab for.
        group->getTabWidget()->doAutoHide();
        EXPECT_FALSE(group->isAutoHideOn());
        // Floating.
        group->undock();
        // The pane goes in after undock(), so now the group has something to fold but no edge to
        // fold to. No tab may appear, not even on the left bar, whose area held the group a moment
        // ago.
        group->insertPane(menu, -1);
        group->show();
        group->getTabWidget()->doAutoHide();
        EXPECT_FALSE(group->isAutoHideOn());
        EXPECT_FALSE(panes->isUnpinnedMenu(menu));
        EXPECT_EQ(window->getAutoHideTabBar(KyLeft)->getNumTabs(), 0);
        // Docked on an edge and folded in one step.
        group->dockAndDoAutoHide(KyRight);
        EXPECT_TRUE(group->isAutoHideOn());
        // A folded group keeps its area although it is no longer docked there. Pinning depends on
        // that link to put the group back where it came from.
        EXPECT_EQ(group->getArea(), window->getRightDockArea());
        EXPECT_TRUE(window->getAutoHideTabBar(KyRight)->hasTab(menu));
        EXPECT_TRUE(group->getTabWidget()->isAHButtonShown());
    });
}

// A bar lists its groups by falling index. Folding three gives indices 1, 2, 3 and the order 3, 2,
// 1. Pinning the second back leaves 3, 1, and folding it again gives it 4, not its old 2, so the
// order becomes 4, 3, 1.
TEST(KyAutoHide, GroupsOnOneBarTakeRisingIndicesAndTheNewestShowsFirst)
{
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        const char* classes[] = {"KyWinTestMenuPane", "KyWinTestPlainPane", "KyWinTestThirdPane"};
        QList<KyPaneGroup*> groups;
        for (int i = 0; i < 3; ++i) {
            // One pane per group, so that each tab on the bar stands for one whole group and the
            // list of panes shows the order of the groups directly.
            KyPaneGroup* group = dockedGroup(window, panes, i, {classes[i]}, KyBottom);
            ASSERT_NE(group, nullptr);
            group->getTabWidget()->doAutoHide();
            EXPECT_EQ(group->getAutoBarIndex(), unsigned(i + 1));
            groups << group;
        }
        KyAutoHideTabBar* bar = window->getAutoHideTabBar(KyBottom);
        EXPECT_EQ(panesOnBar(bar), (QList<KyPane*>{groups[2]->getPane(0), groups[1]->getPane(0), groups[0]->getPane(0)}));

        // Pinning the middle one back and folding it again puts it first.
        groups[1]->getTabWidget()->doAutoHide();
        EXPECT_EQ(panesOnBar(bar), (QList<KyPane*>{groups[2]->getPane(0), groups[0]->getPane(0)}));
        groups[1]->getTabWidget()->doAutoHide();
        // The two groups still on the bar have indices 1 and 3. The returning one has to come out
        // above both, otherwise it would slip in between them instead of going to the front.
        EXPECT_EQ(groups[1]->getAutoBarIndex(), 4u);
        EXPECT_EQ(panesOnBar(bar), (QList<KyPane*>{groups[1]->getPane(0), groups[2]->getPane(0), groups[0]->getPane(0)}));
    });
}

// Panes can leave a folded group in three ways: one by one through hidePane, all at once through
// removeAllPanes, or because the manager shows one elsewhere. In each case the tab has to go with
// its pane, and the pane may no longer count as unpinned.
TEST(KyAutoHide, HidingAPaneOfAnAutoHiddenGroupTakesItOutOfTheGroup)
{
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        KyPaneGroup* group = dockedGroup(window, panes, 0, {"KyWinTestMenuPane", "KyWinTestPlainPane"}, KyLeft);
        ASSERT_NE(group, nullptr);
        KyPane* menu = group->getPane(0);
        KyPane* plain = group->getPane(1);
        KyAutoHideTabBar* bar = window->getAutoHideTabBar(KyLeft);
        group->getTabWidget()->doAutoHide();

        // Hiding a pane of a folded group detaches it from the group altogether: its group becomes
        // null instead of the pane staying in as a hidden member. The group itself remains folded
        // with the pane that is left.
        group->hidePane(menu);
        EXPECT_EQ(menu->getPaneGroup(), nullptr);
        EXPECT_EQ(group->getNumPanes(), 1);
        EXPECT_TRUE(group->isAutoHideOn());
        EXPECT_EQ(panesOnBar(bar), QList<KyPane*>{plain});
        // The remaining tab was the last of two and is now first and last at once, so it still has
        // to carry the end mark.
        EXPECT_TRUE(bar->displayedTabs().first()->isGroupEnd());
        EXPECT_FALSE(panes->isUnpinnedMenu(menu));

        // The last one leaves the group empty and folded away no more.
        group->hidePane(plain);
        EXPECT_EQ(group->getNumPanes(), 0);
        EXPECT_EQ(bar->getNumTabs(), 0);
        EXPECT_FALSE(bar->isVisibleTo(window));
        EXPECT_FALSE(group->isVisible());
        EXPECT_FALSE(group->isDocked());

        // Emptying an auto-hidden group takes its tabs along.
        KyPaneGroup* again = dockedGroup(window, panes, 1, {"KyWinTestMenuPane", "KyWinTestPlainPane"}, KyTop);
        ASSERT_NE(again, nullptr);
        again->getTabWidget()->doAutoHide();
        ASSERT_EQ(window->getAutoHideTabBar(KyTop)->getNumTabs(), 2);
        // Emptying the group also switches its auto-hide state off. Without that it would count as
        // folded while having no tab through which it could be shown.
        again->removeAllPanes();
        EXPECT_EQ(window->getAutoHideTabBar(KyTop)->getNumTabs(), 0);
        EXPECT_FALSE(again->isAutoHideOn());
        EXPECT_EQ(again->getNumPanes(), 0);
        EXPECT_FALSE(panes->isUnpinnedMenu(menu));

        // A pane the manager shows elsewhere leaves no tab behind.
        KyPaneGroup* third = dockedGroup(window, panes, 2, {"KyWinTestMenuPane", "KyWinTestPlainPane"}, KyRight);
        ASSERT_NE(third, nullptr);
        third->getTabWidget()->doAutoHide();
        // The manager doesn't unfold the group to show the pane. It moves the pane into some other
        // group, so the test asks for a different group and not for a certain one. The second pane
        // stays folded on the right bar.
        panes->showPane(menu);
        EXPECT_NE(menu->getPaneGroup(), third);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(panesOnBar(window->getAutoHideTabBar(KyRight)), QList<KyPane*>{plain});
    });
}

// Most steps send enter and leave events by hand and call the timer handlers directly, so their
// order is fixed and few of the delays have to be waited out. The handlers for leaving also look
// at where the cursor really is, and for that the pointer is placed with QCursor::setPos.
TEST(KyAutoHide, ATabShowsItsGroupAfterTheRestOrOnAClickAndHidesItWhenThePointerIsGone)
{
    // The pointer is moved; on a server of its own no other test's window is in the way.
    KyPrivateXServer display;
    // The server is started before runAutoHide and, being a local of the test, stays until after
    // that call has returned. The whole body therefore runs with it in place.
    ASSERT_TRUE(display.start());
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        KyPaneGroup* group = dockedGroup(window, panes, 0, {"KyWinTestMenuPane", "KyWinTestPlainPane"}, KyLeft);
        ASSERT_NE(group, nullptr);
        KyPane* menu = group->getPane(0);
        KyPane* plain = group->getPane(1);
        group->getTabWidget()->doAutoHide();
        KyAutoHideTabBar* bar = window->getAutoHideTabBar(KyLeft);
        KyAutoHideTab* first = bar->displayedTabs().at(0);
        KyAutoHideTab* second = bar->displayedTabs().at(1);
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return first->isVisible() && second->isVisible(); }));
        // Once the server has told all it had to tell about the group's last showing.
        KyAppTest::waitFor([]() { return false; }, 300);
        // The size is settled while the group is still hidden. Further down the group must show
        // with exactly these 240 x 200 pixels, and its expected position depends on the height.
        ASSERT_TRUE(resizeUntilHeld(group, QSize(240, 200))) << group->width() << " x " << group->height();
        // Far from the bar, the tabs and the place where the group will show.
        const QPoint away = window->getViewportMgr()->mapToGlobal(QPoint(window->getViewportMgr()->width() - 5, 5));
        QCursor::setPos(away);

        // A short rest: the enter timer fires after the pointer left, and nothing shows.
        sendEnter(first);
        EXPECT_TRUE(first->getEnterTimer()->isActive());
        EXPECT_EQ(first->getEnterTimer()->interval(), KyAutoHideTab::enterDelay);
        // The tab has been left before its handler runs. Calling the handler directly stands for a
        // timer that fires late: it has to see that the pointer is no longer on the tab and do
        // nothing.
        sendLeave(first);
        first->enterTimerHandler();
        EXPECT_FALSE(group->isVisible());

        // A full rest shows the group right of the tab, the tab's pane in front.
        sendEnter(second);
        // Here the real timer runs out by itself, with no handler called from the test. The 2000
        // ms are just an upper limit for a slow machine.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return group->isVisible(); }, 2000));
        EXPECT_EQ(group->getCurrentPane(), plain);
        EXPECT_TRUE(plain->isVisible());
        EXPECT_FALSE(group->isDocked());
        const int offset = KyStyle::metric(KyStyle::AHTabPaneOffset, second);
        const int bottom = window->getViewportMgr()->mapToGlobal(QPoint(0, window->getViewportMgr()->height())).y();
        // Measures how far a group that starts level with the tab would reach below the viewports.
        // With the tab's top at 700, a height of 200 and the bottom at 800 the overflow is 100, so
        // the group starts at 600, less the style's offset. A group that fits has overflow 0.
        const int overflow = std::max(0, second->mapToGlobal(QPoint(0, 0)).y() + group->height() - bottom);
        EXPECT_EQ(group->pos(), second->mapToGlobal(QPoint(second->width(), -(overflow + offset))));
        EXPECT_EQ(group->size(), QSize(240, 200));
        // Out of a bar, the group shows without a title bar.
        EXPECT_TRUE(group->windowFlags() & Qt::FramelessWindowHint);

        // Over to the other tab of the same group: it stays, then switches the pane.
        sendLeave(second);
        // The second tab hears of the enter on its neighbour before its own leave handler runs.
        // That order is what keeps the group: when the handler looks, another tab of the same
        // group has the pointer. The other way round the group would hide and show again.
        sendEnter(first);
        second->leaveTimerHandler();
        EXPECT_TRUE(group->isVisible());
        // Run directly in place of the enter timer. As the group is already on screen, the handler
        // has just the pane to change.
        first->enterTimerHandler();
        EXPECT_EQ(group->getCurrentPane(), menu);

        // An open options menu holds the group for its tab, not for the others.
        sendLeave(first);
        // Neither a tab nor the group has the pointer now, so the leave handler would hide the
        // group; the block is the one thing that holds it. startTabHideBlock names a pane and
        // marks that pane's tab, while endTabHideBlock takes no pane and releases whatever is
        // held.
        bar->startTabHideBlock(menu);
        first->leaveTimerHandler();
        EXPECT_TRUE(group->isVisible());
        bar->endTabHideBlock();
        EXPECT_FALSE(first->isHideBlocking());

        // The pointer on the group keeps it.
        QCursor::setPos(group->mapToGlobal(QPoint(group->width() / 2, group->height() / 2)));
        // With the block gone, the position of the cursor alone has to keep the group. The tab was
        // left, but its handler finds the pointer on the group it showed.
        first->leaveTimerHandler();
        EXPECT_TRUE(group->isVisible());

        // Off the group: its own timer runs, and when it fires the group hides.
        QCursor::setPos(away);
        // From here on the group's own timer is at work, not the tab's. Leaving the group clears
        // its focus flag and starts a timer of 1000 ms. The pointer is moved away first, so that
        // it is off the group when the timer fires.
        sendLeave(group);
        EXPECT_FALSE(group->ahHasFocus());
        EXPECT_TRUE(group->getTimer()->isActive());
        EXPECT_EQ(group->getTimer()->interval(), 1000);
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return !group->isVisible(); }, 2000));
        // Hiding by way of the group's timer must also reset the tab's hover state, although the
        // tab took no part in it. A tab that stayed hovered would count as having the pointer the
        // next time a handler asks.
        EXPECT_FALSE(first->isHovered());

        // A click on a tab shows the hidden group at once.
        QTest::mouseClick(second, Qt::LeftButton);
        // No waiting: the click is delivered within the call and skips the enter delay.
        EXPECT_TRUE(group->isVisible());
        EXPECT_EQ(group->getCurrentPane(), plain);
        // A click that shows the group marks the tab as hovered even though the cursor is
        // elsewhere. That is why a leave event has to be sent to the tab before its leave handler
        // can hide the group again.
        EXPECT_TRUE(second->isHovered());
        second->hidePane();
        EXPECT_FALSE(group->isVisible());

        // While the blank override cursor stands, nothing hides.
        second->showPane();
        sendLeave(second);
        // Override cursors form a stack shared by the whole application, so this one has to be
        // taken off again below. The checks in between are EXPECTs, which don't leave the body
        // when they fail, so the restoring line is still reached.
        QApplication::setOverrideCursor(Qt::BlankCursor);
        second->leaveTimerHandler();
        EXPECT_TRUE(group->isVisible());
        QApplication::restoreOverrideCursor();
        // Same handler, same pointer, and now it hides the group. So it was the cursor that held
        // it before, not some leftover hover state or block.
        second->leaveTimerHandler();
        EXPECT_FALSE(group->isVisible());
    });
}

// Every expected place is worked out from the metrics of the style in use and the tabs' own
// lengths, so the test holds for another style too. It runs for one horizontal and one vertical
// bar, with the lambdas along and pos choosing the axis.
TEST(KyAutoHide, TabsThatDoNotFitScrollOneAtATime)
{
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        // A resize reaches a bar at once only while it is on screen.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        for (KyLocation location : {KyTop, KyLeft}) {
            SCOPED_TRACE(int(location));
            KyPaneGroup* group = dockedGroup(window, panes, 0,
                                             {"KyWinTestMenuPane", "KyWinTestPlainPane", "KyWinTestThirdPane"}, location);
            ASSERT_NE(group, nullptr);
            group->getTabWidget()->doAutoHide();
            KyAutoHideTabBar* bar = window->getAutoHideTabBar(location);
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return bar->isVisible(); }));
            const bool vertical = location == KyLeft;
            const QList<KyAutoHideTab*> tabs = bar->displayedTabs();
            ASSERT_EQ(tabs.size(), 3);
            auto along = [&](const QWidget* w) { return vertical ? w->height() : w->width(); };
            auto pos = [&](const QWidget* w) { return vertical ? w->y() : w->x(); };
            // The room between a tab and the next one: the zone before a tab and the zone after
            // it, less what two zones overlap. With 6, 6 and 6 that is 6 - 6 + 6 = 6 pixels.
            const int extra = KyStyle::metric(KyStyle::AHPreTabWidth, bar) - KyStyle::metric(KyStyle::AHTabOverlap, bar)
                              + KyStyle::metric(KyStyle::AHPostTabWidth, bar);
            const int start = KyStyle::metric(KyStyle::AHTabBarStart, bar);
            const int firstPre = KyStyle::metric(KyStyle::AHFirstPreTabWidth, bar);
            const int spacing = KyStyle::metric(KyStyle::AHTabBarTabSpacing, bar);
            // What a tab takes up along the bar: its own length and the zones, and for the third
            // tab, the last of the group, the group spacing on top.
            auto need = [&](int k) { return along(tabs[k]) + extra + (k == 2 ? spacing : 0); };
            // Room the bar keeps free at its end for the scroll buttons, one and a half times a
            // button's length with the fraction cut off.
            const int reserve = int(1.5 * along(bar->getSecondScrollButton()));
            const int allThree = firstPre + start + need(0) + need(1) + need(2);
            // Tabs of different names differ in length and share the bar's tab thickness.
            EXPECT_NE(along(tabs[0]), along(tabs[2]));
            for (const KyAutoHideTab* tab : tabs)
                EXPECT_EQ(vertical ? tab->width() : tab->height(), KyStyle::metric(KyStyle::AHTabHeight, bar));

            // Room for all: placed one after another from the bar's start, no scroll buttons.
            auto resizeAlong = [&](int length) {
                bar->resize(vertical ? bar->width() : length, vertical ? length : bar->height());
                bar->repaint();
            };
            // The bar fits its tabs into its length less the reserve and the start margin, which
            // is why both are added to the tabs' own need. The extra pixel puts the length just
            // past the limit, so all three tabs fit without any further slack.
            resizeAlong(allThree + reserve + start + 1);
            EXPECT_FALSE(bar->isOverflowing());
            EXPECT_EQ(bar->getFirstVisible(), 0);
            EXPECT_EQ(bar->getVisibleEnd(), 3);
            // When everything fits, the visible length is what the tabs use and not what the bar
            // could offer, so the spare pixel and the reserve aren't counted in it.
            EXPECT_EQ(bar->getVisibleLength(), allThree);
            EXPECT_EQ(bar->getUsedLength(), bar->getVisibleLength());
            EXPECT_EQ(pos(tabs[0]), firstPre + start);
            EXPECT_EQ(pos(tabs[1]), firstPre + start + need(0));
            EXPECT_EQ(pos(tabs[2]), firstPre + start + need(0) + need(1));
            EXPECT_FALSE(bar->getFirstScrollButton()->isVisibleTo(bar));
            EXPECT_FALSE(bar->getSecondScrollButton()->isVisibleTo(bar));

            // Room for any two neighbours: the third is hidden and the buttons show.
            const int forTwo = firstPre + start + std::max(need(0) + need(1), need(1) + need(2)) + 1;
            // forTwo takes the longer of the two neighbouring pairs. So the first two tabs fit
            // before scrolling and the last two after it, whichever pair is longer, while all
            // three together are still too long.
            resizeAlong(forTwo + reserve + start);
            EXPECT_TRUE(bar->isOverflowing());
            EXPECT_EQ(bar->getVisibleEnd(), 2);
            EXPECT_TRUE(tabs[1]->isVisibleTo(bar));
            EXPECT_FALSE(tabs[2]->isVisibleTo(bar));
            EXPECT_TRUE(bar->getFirstScrollButton()->isVisibleTo(bar));
            EXPECT_TRUE(bar->getSecondScrollButton()->isVisibleTo(bar));
            // Centred across the bar at its two ends, as long along it as the button is high.
            const int sh = KyStyle::metric(KyStyle::AHScrollButtonHeight, bar);
            const int sw = KyStyle::metric(KyStyle::AHScrollButtonWidth, bar);
            const int thickness = KyStyle::metric(KyStyle::AHTabBarThickness, bar);
            const int barLength = along(bar);
            // Both points are written for a vertical bar, across first and along second. For a bar
            // 32 thick, a start of 12 and a button 11 wide and 15 high, integer division gives 16
            // - 5 = 11 across and 6 - 7 = -1 along, so the first button begins one pixel before
            // the bar. On a bar 300 long the second one sits at 300 - 6 - 7 = 287.
            const QPoint firstAt(thickness / 2 - sw / 2, start / 2 - sh / 2);
            const QPoint secondAt(thickness / 2 - sw / 2, barLength - start / 2 - sh / 2);
            // A horizontal bar has the same layout with the axes swapped, hence the transposed
            // point.
            auto turned = [&](QPoint p) { return vertical ? p : p.transposed(); };
            EXPECT_EQ(bar->getFirstScrollButton()->pos(), turned(firstAt));
            EXPECT_EQ(bar->getSecondScrollButton()->pos(), turned(secondAt));
            EXPECT_EQ(along(bar->getSecondScrollButton()), sh);

            // Each click moves the window by one tab; past the end it stays.
            bar->getSecondScrollButton()->click();
            EXPECT_EQ(bar->getFirstVisible(), 1);
            EXPECT_FALSE(tabs[0]->isVisibleTo(bar));
            EXPECT_TRUE(tabs[2]->isVisibleTo(bar));
            // The first visible tab moves to the place where the first tab of all stood, so
            // scrolling shifts the whole row and leaves no gap at the start.
            EXPECT_EQ(pos(tabs[1]), firstPre + start);
            // Called directly at the end of the row. The last tab is already visible, so another
            // step would just waste room, and the position has to stay at 1. scrollUp below is the
            // same check at 0.
            bar->scrollDn();
            EXPECT_EQ(bar->getFirstVisible(), 1);
            bar->getFirstScrollButton()->click();
            EXPECT_EQ(bar->getFirstVisible(), 0);
            bar->scrollUp();
            EXPECT_EQ(bar->getFirstVisible(), 0);

            // Scrolled, then enlarged: the tabs before come back.
            bar->scrollDn();
            resizeAlong(allThree + reserve + start + 1);
            // A scrolled position must not outlive its need: once there is room for all, the bar
            // goes back to the first tab. Otherwise that tab would be out of reach, as the scroll
            // buttons vanish together with the overflow.
            EXPECT_EQ(bar->getFirstVisible(), 0);
            EXPECT_EQ(bar->getVisibleEnd(), 3);
            EXPECT_FALSE(bar->isOverflowing());
            group->removeAllPanes();
        }
    });
}

// showOptionsMenu doesn't return while the menu is open, so whatever has to be seen in the
// meantime runs from timers set up before the call. They note their findings in local flags, which
// are checked after the menu has closed.
TEST(KyAutoHide, TheOptionsMenuOfAnAutoHiddenPaneHoldsItsTabUntilItCloses)
{
    // The open menu grabs the pointer; on a server of its own it takes it from no other test.
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        KyPaneGroup* group = dockedGroup(window, panes, 0, {"KyWinTestMenuPane", "KyWinTestPlainPane"}, KyTop);
        ASSERT_NE(group, nullptr);
        KyPane* menu = group->getPane(0);
        group->getTabWidget()->doAutoHide();
        KyAutoHideTabBar* bar = window->getAutoHideTabBar(KyTop);
        KyAutoHideTab* menuTab = bar->displayedTabs().at(0);
        KyAutoHideTab* plainTab = bar->displayedTabs().at(1);
        ASSERT_EQ(menuTab->getPane(), menu);
        // The menu belongs to the pane in front, so that pane is shown first. Its tab is the one
        // expected to be held.
        menuTab->showPane();
        ASSERT_EQ(group->getCurrentPane(), menu);

        bool heldWhileOpen = false;
        bool othersFree = false;
        bool shownWhileOpen = false;
        // Fires inside the event loop of the open menu. The flags may be captured by reference,
        // because the body is still waiting in showOptionsMenu at that moment.
        QTimer::singleShot(300, [&]() {
            heldWhileOpen = menuTab->isHideBlocking();
            othersFree = !plainTab->isHideBlocking();
            // The group's own timer and the other tab's both fire under the open menu.
            group->getTimer()->start(0);
            plainTab->getLeaveTimer()->start(0);
        });
        // Comes 300 ms after both timers were started with no delay, so each has had its chance to
        // hide the group. Closing the menu is also what makes showOptionsMenu return; without it
        // the test would hang.
        QTimer::singleShot(600, [&]() {
            shownWhileOpen = group->isVisible();
            menu->getOptionsMenu()->getMenu()->close();
        });
        group->getTabWidget()->showOptionsMenu();
        EXPECT_TRUE(heldWhileOpen);
        EXPECT_TRUE(othersFree);
        EXPECT_TRUE(shownWhileOpen);
        EXPECT_FALSE(menuTab->isHideBlocking());

        // Hiding the group lets go of a hold that no closing menu ended.
        bar->startTabHideBlock(menu);
        // This block was set by hand, so no closing menu will end it. If hiding left it on the
        // tab, the group would refuse to hide after its next showing.
        menuTab->hidePane();
        EXPECT_FALSE(menuTab->isHideBlocking());
    });
}

// Compares pictures with each other and not with stored ones, so it asks just for a visible
// difference and holds for any style that makes one.
TEST(KyAutoHide, TheShownPanesTabThePinsTwoStatesAndTheScrollDirectionsLookApart)
{
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        KyPaneGroup* group = dockedGroup(window, panes, 0, {"KyWinTestMenuPane"}, KyTop);
        ASSERT_NE(group, nullptr);
        QPushButton* pin = group->getTabWidget()->getAHButton();
        // grab() draws the widget into a pixmap whether or not it is on screen. That matters for
        // the second picture, taken while the folded group is hidden.
        const QImage pinned = pin->grab().toImage();
        group->getTabWidget()->doAutoHide();
        EXPECT_NE(pin->grab().toImage(), pinned);

        KyAutoHideTab* tab = window->getAutoHideTabBar(KyTop)->displayedTabs().at(0);
        const QImage resting = tab->grab().toImage();
        tab->showPane();
        ASSERT_TRUE(group->getCurrentPane()->isVisible());
        EXPECT_NE(tab->grab().toImage(), resting);
        tab->hidePane();
        // After hiding, the picture must equal the first one pixel for pixel: nothing of the
        // highlight for the shown pane may stay behind.
        EXPECT_EQ(tab->grab().toImage(), resting);

        for (KyLocation location : {KyTop, KyLeft}) {
            KyAutoHideTabBar* bar = window->getAutoHideTabBar(location);
            EXPECT_NE(bar->getFirstScrollButton()->grab().toImage(), bar->getSecondScrollButton()->grab().toImage());
        }
    });
}

// The hide timer is started from the script with 0 ms, so a hide that isn't blocked happens almost
// at once. The group staying is then the work of the block and not of a delay that hasn't run out
// yet.
TEST(KyAutoHide, AHideBlockOnOnePaneHoldsTheWholeGroupUntilItEndsFromAScript)
{
    // The pointer is put away from the group; on a server of its own it moves for no other test.
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        KyPaneGroup* group = dockedGroup(window, panes, 0, {"KyWinTestMenuPane", "KyWinTestPlainPane"}, KyTop);
        ASSERT_NE(group, nullptr);
        group->getTabWidget()->doAutoHide();
        KyAutoHideTabBar* bar = window->getAutoHideTabBar(KyTop);
        ASSERT_EQ(bar->displayedTabs().size(), 2);
        bar->displayedTabs().at(0)->showPane();
        ASSERT_TRUE(group->isVisible());
        const QRect screen = window->screen()->geometry();
        // The corner farthest from the top bar's first tab, two pixels inside the screen. The
        // position is polled until it is reported back, and the following check makes sure that
        // the group doesn't lie under it; a group under the pointer would stay for that reason
        // alone.
        QCursor::setPos(screen.bottomRight() - QPoint(2, 2));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return QCursor::pos() == screen.bottomRight() - QPoint(2, 2); }));
        ASSERT_FALSE(group->frameGeometry().contains(QCursor::pos()));
        // The pointer never was on the tab that showed the group.
        sendLeave(bar->displayedTabs().at(0));

        // All the snippets run in one interpreter, so the variables g and plain defined by the
        // first are there for the later ones.
        auto evaluate = [](const QString& code) { return kyScriptEngine->getInterpreter()->evaluate(code); };
        evaluate(QStringLiteral("var g = MainWindow.getPaneMgr().getPaneGroup(0);"
                                "var plain = MainWindow.getPaneMgr().findPane('KyWinTestPlainPane');"));
        // The block sits on the pane that is not in front: still the whole group stays.
        const QJSValue started = evaluate(QStringLiteral("g.getAHBar().startTabHideBlock(plain); g.getTimer().start(0);"));
        // A script error comes back as an error value and throws nothing in C++. Unchecked, a
        // misspelled method would leave the timer unstarted, and the group would stay visible for
        // the wrong reason.
        EXPECT_FALSE(started.isError()) << started.toString().toStdString();
        QTest::qWait(200);
        EXPECT_TRUE(group->isVisible());
        // Ending the block doesn't hide the group by itself. The timer has fired already, so it is
        // started once more to give the group a new occasion to hide.
        const QJSValue ended = evaluate(QStringLiteral("g.getAHBar().endTabHideBlock(); g.getTimer().start(0);"));
        EXPECT_FALSE(ended.isError()) << ended.toString().toStdString();
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return !group->isVisible(); }, 2000));

        // A pane without a tab blocks nothing.
        bar->displayedTabs().at(0)->showPane();
        ASSERT_TRUE(group->isVisible());
        sendLeave(bar->displayedTabs().at(0));
        // The third pane has no tab on this bar. The call must neither mark a tab of another pane
        // nor keep the timer in the same snippet from hiding the group.
        evaluate(QStringLiteral("g.getAHBar().startTabHideBlock(MainWindow.getPaneMgr().findPane('KyWinTestThirdPane'));"
                                "g.getTimer().start(0);"));
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return !group->isVisible(); }, 2000));
    });
}

namespace {

// The panes of the tabs a bar gains and loses, in the order they come and go.
class KyTabOrderRecorder : public QObject
{
public:
    // Bare QObject pointers, because the event for a new child can be sent while the child is
    // still being constructed, and the one for a removed child while it is being destroyed. They
    // serve as identities to compare and are not read from.
    QList<QObject*> added;
    QList<QObject*> removed;
    // Returns false, so the bar still handles each event itself and the recording changes nothing.
    // The pointer is cast before the type is known, but it is read just in the branches for the
    // two child events, where the cast is right.
    bool eventFilter(QObject*, QEvent* event) override
    {
        auto* child = static_cast<QChildEvent*>(event);
        if (event->type() == QEvent::ChildAdded)
            added << child->child();
        else if (event->type() == QEvent::ChildRemoved)
            removed << child->child();
        return false;
    }
};

} // namespace

// Tabs go on from the last pane to the first, so the order of addition is 2, 1, 0 while the bar
// displays 0, 1, 2. They come off from the first to the last. The recorder sees both orders, which
// the finished bar no longer reveals.
TEST(KyAutoHide, AGroupOfThreeGoesOnTheBarFromItsEndAndComesBackFromItsStartIntoItsColumn)
{
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        // A second group keeps a column of its own in the left area. Without it the area would be
        // empty after the fold, and coming back into the same column would prove nothing.
        KyPaneGroup* other = dockedGroup(window, panes, 1, {"KyHierarchyPane"}, KyLeft);
        KyPaneGroup* group =
            dockedGroup(window, panes, 0, {"KyWinTestMenuPane", "KyWinTestPlainPane", "KyWinTestThirdPane"}, KyLeft);
        ASSERT_NE(other, nullptr);
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->getNumPanes(), 3);
        KyDockArea* area = window->getLeftDockArea();
        const int column = group->getColumnNum();
        ASSERT_EQ(area->getNumColumns(), 2);
        KyAutoHideTabBar* bar = window->getAutoHideTabBar(KyLeft);
        KyTabOrderRecorder recorder;
        // Installed before the fold, since the events for the new tabs are sent while the fold
        // runs.
        bar->installEventFilter(&recorder);
        // Filled after the fold, when the tabs are complete and can be asked for their panes.
        // Looking children up in it also drops any child of the bar that isn't one of the
        // displayed tabs.
        QMap<QObject*, KyPane*> paneOfTab;

        group->getTabWidget()->getAHButton()->click();
        ASSERT_TRUE(group->isAutoHideOn());
        for (KyAutoHideTab* tab : bar->displayedTabs())
            paneOfTab.insert(tab, tab->getPane());
        QList<KyPane*> addedPanes;
        for (QObject* child : std::as_const(recorder.added)) {
            if (paneOfTab.contains(child))
                addedPanes << paneOfTab.value(child);
        }
        EXPECT_EQ(addedPanes, (QList<KyPane*>{group->getPane(2), group->getPane(1), group->getPane(0)}));
        EXPECT_FALSE(group->isVisible());
        EXPECT_FALSE(group->isDocked());
        EXPECT_EQ(area->getNumColumns(), 1);
        EXPECT_EQ(group->getAutoBarIndex(), 1u);
        EXPECT_TRUE(group->getTabWidget()->isAHButtonShown());
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(panes->isUnpinnedMenu(group->getPane(i)));

        // Back from the shown group: the tabs go from the first pane on, into the old column.
        bar->displayedTabs().first()->showPane();
        ASSERT_TRUE(group->isVisible());
        group->getTabWidget()->getAHButton()->click();
        QList<KyPane*> removedPanes;
        // The removed tabs may be destroyed by now, so just their addresses are used, as keys into
        // the map that was filled while they existed.
        for (QObject* child : std::as_const(recorder.removed)) {
            if (paneOfTab.contains(child))
                removedPanes << paneOfTab.value(child);
        }
        EXPECT_EQ(removedPanes, (QList<KyPane*>{group->getPane(0), group->getPane(1), group->getPane(2)}));
        EXPECT_EQ(bar->getNumTabs(), 0);
        EXPECT_TRUE(group->isDocked());
        EXPECT_EQ(group->getArea(), area);
        EXPECT_EQ(area->getNumColumns(), 2);
        // The column number from before the fold. The group has to find its way back to its old
        // place and not merely to the same area, where the other group still has a column.
        EXPECT_EQ(group->getColumnNum(), column);
        EXPECT_EQ(group->getAutoBarIndex(), 0u);
        // The recorder is a local of this body and the bar is not, so the filter comes off before
        // the recorder goes.
        bar->removeEventFilter(&recorder);
    });
}

// Nothing is sent or called by hand here: xdotool-style pointer moves cause the events, and the
// timers run at their real length. The lower bounds on the clock lie a little below the nominal
// times and the upper ones far above, to allow for a slow machine.
TEST(KyAutoHide, TheRealPointerShowsAGroupAfterItsRestAndHidesItASecondAfterItLeaves)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        KyPaneGroup* group = dockedGroup(window, panes, 0, {"KyWinTestMenuPane", "KyWinTestPlainPane"}, KyLeft);
        ASSERT_NE(group, nullptr);
        KyPane* menu = group->getPane(0);
        KyPane* plain = group->getPane(1);
        // To the right of the middle, clear of the left bar and of the group that shows next to
        // it.
        const QPoint away = window->mapToGlobal(window->rect().center() + QPoint(200, 0));
        ASSERT_TRUE(kyMoveTo(away));
        group->getTabWidget()->doAutoHide();
        KyAutoHideTabBar* bar = window->getAutoHideTabBar(KyLeft);
        QTest::qWait(300);
        auto tabOf = [&](KyPane* pane) -> KyAutoHideTab* {
            for (KyAutoHideTab* tab : bar->displayedTabs()) {
                if (tab->getPane() == pane)
                    return tab;
            }
            return nullptr;
        };
        KyAutoHideTab* menuTab = tabOf(menu);
        KyAutoHideTab* plainTab = tabOf(plain);
        ASSERT_TRUE(menuTab && plainTab);
        ASSERT_FALSE(group->isVisible());

        // A rest shorter than 750 ms shows nothing; a longer one shows the group with that pane.
        QElapsedTimer clock;
        // The clock starts after the move has returned, when the pointer may already have been on
        // the tab for a moment. The measured rest can thus come out shorter than the real one, so
        // the check below asks for 700 ms and not the full 750.
        ASSERT_TRUE(kyMoveTo(menuTab->mapToGlobal(menuTab->rect().center())));
        clock.start();
        // Ends 300 ms before the delay runs out, so nothing may have shown yet even if the test
        // itself is held up a little.
        QTest::qWait(450);
        EXPECT_FALSE(group->isVisible());
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return group->isVisible(); }, 3000));
        EXPECT_GE(clock.elapsed(), 700);
        EXPECT_EQ(group->getCurrentPane(), menu);
        EXPECT_FALSE(group->isDocked());

        // To the other tab of the group: the group stays and shows that pane after the rest.
        ASSERT_TRUE(kyMoveTo(plainTab->mapToGlobal(plainTab->rect().center())));
        // Longer than both the 750 ms of the rest and the one second of the hide delay. A hide
        // wrongly started by leaving the first tab would have happened within this time.
        QTest::qWait(1300);
        EXPECT_TRUE(group->isVisible());
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return group->getCurrentPane() == plain; }, 2000));

        // Onto the group: it stays; away from it: it hides about a second later.
        ASSERT_TRUE(kyMoveTo(group->mapToGlobal(group->rect().center())));
        // Half a second more than the hide delay: had going from the tab to the group started a
        // hide, it would be done by now.
        QTest::qWait(1500);
        EXPECT_TRUE(group->isVisible());
        ASSERT_TRUE(kyMoveTo(away));
        clock.restart();
        // Halfway through the delay the group still has to be there. Together with the lower bound
        // of 900 ms below this rules out a hide that comes at once.
        QTest::qWait(500);
        EXPECT_TRUE(group->isVisible());
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return !group->isVisible(); }, 3000));
        EXPECT_GE(clock.elapsed(), 900);
    });
}

namespace {

// Where a tab puts its group, in global coordinates: beside the tab on the window's side, never
// reaching below the viewport area.
QPoint expectedGroupPos(KyMainWindow* window, KyAutoHideTab* tab, KyLocation location, QSize group)
{
    const QWidget* viewports = window->getViewportMgr();
    const int bottom = viewports->mapToGlobal(QPoint(0, viewports->height())).y();
    const int offset = KyStyle::metric(KyStyle::AHTabPaneOffset, tab);
    const int gw = group.width();
    const int gh = group.height();
    // For a group whose top is at y in the tab's coordinates, the pixels it would reach below the
    // viewports, or 0 if it fits. With the tab at 600, y = 0, a height of 200 and the bottom at
    // 750 the result is 50, and the group has to rise by that much.
    auto overflowFrom = [&](int y) { return std::max(0, tab->mapToGlobal(QPoint(0, y)).y() + gh - bottom); };
    switch (location) {
    case KyTop:
        // Under the tab and shifted left by the offset. The overflow is measured from the tab's
        // lower edge, as that is where the group would start.
        return tab->mapToGlobal(QPoint(-offset, tab->height() - overflowFrom(tab->height())));
    case KyBottom:
        // Above the tab, so the top is one group height up. The overflow is measured from there
        // and is 0 unless the tab itself lies below the viewports.
        return tab->mapToGlobal(QPoint(-offset, -(gh + overflowFrom(-gh))));
    case KyLeft:
        // On the side bars the roles change: the horizontal place is fixed by the tab's edge, and
        // the offset moves the group up instead of left.
        return tab->mapToGlobal(QPoint(tab->width(), -(overflowFrom(0) + offset)));
    case KyRight:
        // Left of the tab by the width of the group, so that its right edge meets the tab.
        return tab->mapToGlobal(QPoint(-gw, -(overflowFrom(0) + offset)));
    }
    return {};
}

// The menu and plain test panes in group 0, docked on the edge and folded away; the bar's first
// tab once it is on screen and the server has settled, or null.
KyAutoHideTab* foldedAwayTab(KyMainWindow* window, KyPaneMgr* panes, KyLocation location)
{
    KyPaneGroup* group = dockedGroup(window, panes, 0, {"KyWinTestMenuPane", "KyWinTestPlainPane"}, location);
    if (!group)
        return nullptr;
    group->getTabWidget()->doAutoHide();
    const QList<KyAutoHideTab*> tabs = window->getAutoHideTabBar(location)->displayedTabs();
    // doAutoHide is a toggle and reports nothing, so the state is asked afterwards. Null here
    // means that the group didn't fold or the bar has no tab to give back.
    if (!group->isAutoHideOn() || tabs.isEmpty())
        return nullptr;
    KyAutoHideTab* tab = tabs.first();
    if (!KyAppTest::waitFor([&]() { return tab->isVisible(); }))
        return nullptr;
    QTest::qWait(300);
    return tab;
}

// Moves the real pointer onto the widget's centre and clicks there, in one run of xdotool.
bool clickWithPointer(QWidget* widget)
{
    // Moving and clicking in one run leaves hardly any time between them. The test of the
    // immediate click needs that: the enter timer, started by the move, must still be running when
    // the group appears.
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    return kyXdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                      QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace

// The tab of the second pane is clicked, not the first, so the click has to change the pane in
// front as well as show the group. Position, frame and pinning back are then checked for all four
// edges.
TEST(KyAutoHide, AClickWithTheRealPointerShowsTheGroupAtOnceBesideTheTabFramedForItsEdge)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        const QPoint away = window->mapToGlobal(window->rect().center() + QPoint(150, 40));
        for (KyLocation location : {KyTop, KyBottom, KyLeft, KyRight}) {
            SCOPED_TRACE(int(location));
            // The click of the round before left the pointer where that tab was. It is moved off
            // first, so that no tab or group of this round starts under the pointer.
            ASSERT_TRUE(kyMoveTo(away));
            KyPaneGroup* group =
                dockedGroup(window, panes, 0, {"KyWinTestMenuPane", "KyWinTestPlainPane"}, location);
            ASSERT_NE(group, nullptr);
            KyPane* plain = group->getPane(1);
            group->getTabWidget()->doAutoHide();
            ASSERT_TRUE(group->isAutoHideOn());
            KyAutoHideTabBar* bar = window->getAutoHideTabBar(location);
            KyAutoHideTab* tab = nullptr;
            for (KyAutoHideTab* each : bar->displayedTabs()) {
                if (each->getPane() == plain)
                    tab = each;
            }
            ASSERT_NE(tab, nullptr);
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return tab->isVisible(); }));
            QTest::qWait(300);
            ASSERT_TRUE(resizeUntilHeld(group, QSize(240, 200))) << group->width() << " x " << group->height();
            ASSERT_FALSE(group->isVisible());

            // The click shows the group while the rest the pointer began on the tab still runs.
            ASSERT_TRUE(clickWithPointer(tab));
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return group->isVisible(); }, 3000));
            // A rest on the tab would have shown the group by the end of this timer. Since the
            // timer is still running, the click must have done it.
            EXPECT_TRUE(tab->getEnterTimer()->isActive());
            EXPECT_EQ(group->getCurrentPane(), plain);
            EXPECT_TRUE(plain->isVisible());
            EXPECT_TRUE(tab->isHovered());

            // Beside the tab on the window's side, at its own size.
            EXPECT_EQ(group->size(), QSize(240, 200));
            EXPECT_EQ(group->pos(), expectedGroupPos(window, tab, location, group->size()));
            // The X server has the window there too.
            const QRect expected(expectedGroupPos(window, tab, location, group->size()), QSize(240, 200));
            // Qt knows the position at once, while the server learns it through requests that take
            // their time. Its answer is therefore polled and not read once.
            EXPECT_TRUE(KyAppTest::waitFor([&]() { return kyWindowGeometry(group->winId()) == expected; }, 2000))
                << "the server has it at " << kyWindowGeometry(group->winId()).x() << ", "
                << kyWindowGeometry(group->winId()).y();
            const QRect onScreen(group->pos(), group->size());
            const QRect tabOnScreen(tab->mapToGlobal(QPoint(0, 0)), tab->size());
            EXPECT_FALSE(onScreen.intersects(tabOnScreen));

            // Framed for the edge: no title bar, no handle on the bar's side, the other three.
            EXPECT_TRUE(group->windowFlags() & Qt::FramelessWindowHint);
            // Direct children only, so that title bars or handles further down inside the panes
            // aren't taken for the group's own.
            auto* title = group->findChild<KyDockWindowTitleBar*>(QString(), Qt::FindDirectChildrenOnly);
            ASSERT_NE(title, nullptr);
            EXPECT_FALSE(title->isVisibleTo(group));
            const QList<KyResizeHandle*> handles = group->findChildren<KyResizeHandle*>(Qt::FindDirectChildrenOnly);
            ASSERT_EQ(handles.size(), 4);
            for (KyResizeHandle* handle : handles) {
                SCOPED_TRACE(int(handle->edge()));
                EXPECT_EQ(handle->isVisibleTo(group), handle->edge() != location);
            }

            // Pinned again from the shown group, it goes back to its area.
            group->getTabWidget()->getAHButton()->click();
            EXPECT_FALSE(group->isAutoHideOn());
            EXPECT_TRUE(group->isDocked());
            group->removeAllPanes();
            QTest::qWait(200);
        }
    });
}

// The group staying proves something only if its timer really fired, so the timeouts are counted.
// No hover, block or pointer position holds it at the end, just the cursor.
TEST(KyAutoHide, UnderTheBlankOverrideCursorTheRealPointerLeavingHidesNothing)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        const QPoint away = window->mapToGlobal(window->rect().center() + QPoint(200, 0));
        ASSERT_TRUE(kyMoveTo(away));
        KyAutoHideTab* tab = foldedAwayTab(window, panes, KyLeft);
        ASSERT_NE(tab, nullptr);
        KyPaneGroup* group = tab->getGroup();

        ASSERT_TRUE(clickWithPointer(tab));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return group->isVisible(); }, 3000));
        // The pointer has to be on the group first, since the group's timer is started by leaving
        // the group.
        ASSERT_TRUE(kyMoveTo(group->mapToGlobal(group->rect().center())));
        QTest::qWait(300);

        // Off the group and its tabs with the blank cursor up: every timer runs out, nothing hides.
        int groupTimerFired = 0;
        const QMetaObject::Connection counting =
            QObject::connect(group->getTimer(), &QTimer::timeout, [&]() { ++groupTimerFired; });
        QApplication::setOverrideCursor(Qt::BlankCursor);
        ASSERT_TRUE(kyMoveTo(away));
        // More than twice the group's one second, enough for a timer that was started late or
        // started again to show itself.
        QTest::qWait(2500);
        EXPECT_GE(groupTimerFired, 1);
        EXPECT_TRUE(group->isVisible());
        // Neither timer may start itself anew after it was refused a hide. It follows that taking
        // the blank cursor off hides nothing by itself; the pointer has to enter the group and
        // leave it once more, as the last part does.
        EXPECT_FALSE(group->getTimer()->isActive());
        EXPECT_FALSE(tab->getLeaveTimer()->isActive());
        // The connected lambda counts into a local of this body, so it must be cut off before that
        // local goes.
        QObject::disconnect(counting);
        QApplication::restoreOverrideCursor();

        // With the ordinary cursor back, the next leaving hides it a second later.
        ASSERT_TRUE(kyMoveTo(group->mapToGlobal(group->rect().center())));
        QTest::qWait(300);
        EXPECT_TRUE(group->isVisible());
        ASSERT_TRUE(kyMoveTo(away));
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return !group->isVisible(); }, 3000));
    });
}

TEST(KyAutoHide, AGroupTallerThanTheRoomUnderATopTabRisesToEndAtTheViewportsBottom)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        ASSERT_TRUE(kyMoveTo(window->mapToGlobal(window->rect().center() + QPoint(200, 0))));
        KyAutoHideTab* tab = foldedAwayTab(window, panes, KyTop);
        ASSERT_NE(tab, nullptr);
        KyPaneGroup* group = tab->getGroup();
        const QWidget* viewports = window->getViewportMgr();
        const int bottom = viewports->mapToGlobal(QPoint(0, viewports->height())).y();
        const int underTab = tab->mapToGlobal(QPoint(0, tab->height())).y();
        ASSERT_GT(bottom - underTab, 100);
        // Taller than the room under the tab by 120 pixels. With the tab's lower edge at 60 and
        // the bottom at 800 the room is 740 and the height 860. The group then starts at 60 - 120
        // = -60 and ends at -60 + 860 = 800.
        const int tall = bottom - underTab + 120;
        ASSERT_TRUE(resizeUntilHeld(group, QSize(240, tall))) << group->height();

        ASSERT_TRUE(clickWithPointer(tab));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return group->isVisible(); }, 3000));
        // The height is checked as well, because a group cut down to the room would also end at
        // the bottom.
        EXPECT_EQ(group->height(), tall);
        // Raised by exactly what it had too much: its last row is the viewports' last row.
        EXPECT_EQ(group->y() + group->height(), bottom);
        EXPECT_EQ(group->y(), underTab - 120);
        EXPECT_EQ(group->x(), tab->mapToGlobal(QPoint(0, 0)).x() - KyStyle::metric(KyStyle::AHTabPaneOffset, tab));
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return kyWindowGeometry(group->winId()) == group->geometry(); }, 2000));
    });
}

namespace {

// Five fully opaque colours that differ clearly from each other and from the bar's background,
// which has green at 128. A pixel can thus be told by comparing it as a whole, alpha included.
constexpr QRgb kyShownZone = 0xffff00ff;
constexpr QRgb kyOtherZone = 0xff00ffff;
constexpr QRgb kyTabFrame = 0xff0000ff;
constexpr QRgb kyTabText = 0xffff0000;
constexpr QRgb kyPlain = 0xffffffff;

// The metrics of the bars and tabs below.
constexpr int kyTabHeight = 24;
// Of a thickness of 32 the tab takes 24 and the outer margin 4, which leaves 4 on the other side.
// The tabs therefore fill the rows 4 to 27 across every bar.
constexpr int kyBarThickness = 32;
constexpr int kyOuterMargin = 4;
// Pre zone, post zone and overlap are all 6, so the gap between two tabs of a group is 6 - 6 + 6 =
// 6. The zone after one tab and the zone before the next then cover the same pixels, and the
// screenshot test can see which of them was drawn on top.
constexpr int kyPre = 6;
constexpr int kyPost = 6;
constexpr int kyOverlap = 6;
// Different from the pre zone's 6, so the length of a zone alone tells a first tab's zone from
// that of a later one.
constexpr int kyFirstPre = 9;
constexpr int kyBarStart = 12;
constexpr int kyGroupSpacing = 5;
// Height and width differ, so a button that wasn't turned for its bar shows by its size. The
// reserve derived from it is 1.5 * 15 = 22.5, cut to 22.
constexpr int kyScrollHeight = 15;
constexpr int kyScrollWidth = 11;

// Draws what a picture of the bars can be read by. In the open look the bar's background carries
// its place along the bar in the red channel (green 128, blue 0), a tab is a frame two pixels wide
// with its middle left open, and the zones of the tab whose pane shows have one colour, every
// other tab's another. In the plain look bars and tabs are white. Every zone drawn is written down
// with its rectangle in the bar's coordinates.
class KyAutoHideLookStyle : public KyTestStyle
{
public:
    struct Zone
    {
        unsigned int primitive;
        // Floating-point, because the rectangle has gone through the painter's transform. Its
        // right and bottom are left plus width and top plus height, one past the last pixel,
        // unlike those of a QRect.
        QRectF rect;
        QStyle::State state;
    };

    // By state, the text of the tab whose pane shows is green and the side bars' text larger.
    explicit KyAutoHideLookStyle(bool open, int textLoc = 0, int textMargin = 6, bool byState = false) : open(open)
    {
        const std::pair<KyStyle::StyleMetric, int> metrics[] = {
            {KyStyle::AHTabHeight, kyTabHeight},        {KyStyle::AHTabBarThickness, kyBarThickness},
            {KyStyle::AHTabBarOuterMargin, kyOuterMargin}, {KyStyle::AHPreTabWidth, kyPre},
            {KyStyle::AHPostTabWidth, kyPost},          {KyStyle::AHTabOverlap, kyOverlap},
            {KyStyle::AHFirstPreTabWidth, kyFirstPre},  {KyStyle::AHTabBarStart, kyBarStart},
            {KyStyle::AHTabBarTabSpacing, kyGroupSpacing}, {KyStyle::AHScrollButtonHeight, kyScrollHeight},
            {KyStyle::AHScrollButtonWidth, kyScrollWidth}, {KyStyle::AHTabTextLoc, textLoc},
            {KyStyle::AHTabTextMargin, textMargin},     {KyStyle::AHTabPaneOffset, 0}};
        // The metrics are set once here, so a test that wants another margin or text place
        // installs a new style instead of changing the one in use.
        for (const auto& [metric, value] : metrics)
            setPixelMetric(metric, value);
        if (!byState) {
            setTextStyle(KyStyle::TextStyle::AHTabTextVert, KyTextStyle{tabFont(), QColor::fromRgb(kyTabText)});
            return;
        }
        QFont large = tabFont();
        large.setPixelSize(15);
        // The tab of the shown pane on a side bar matches this entry and that of its side. The
        // text is expected green there too, so the focus entry is added before the others; the
        // entry with state 0 is for tabs with none of these flags.
        addTextStyle(KyStyle::TextStyle::AHTabTextVert, State_HasFocus, KyTextStyle{tabFont(), QColor(Qt::green)});
        for (unsigned int side : {unsigned(KyStyle::State_Left), unsigned(KyStyle::State_Right)})
            addTextStyle(KyStyle::TextStyle::AHTabTextVert, side, KyTextStyle{large, QColor::fromRgb(kyTabText)});
        addTextStyle(KyStyle::TextStyle::AHTabTextVert, 0, KyTextStyle{tabFont(), QColor::fromRgb(kyTabText)});
    }

    // Public and static, so that the tests measure names with exactly the font the tabs are drawn
    // in. The size is given in pixels and not in points, which keeps the lengths independent of
    // the screen's resolution.
    static QFont tabFont()
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(11);
        return font;
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const QRect r = option->rect;
        // The added primitives aren't enumerators of the base type, so the value is switched on as
        // a plain number. Everything else goes on to the base style.
        switch (unsigned(element)) {
        case KyStyle::AHTabBar:
            if (!open) {
                painter->fillRect(r, QColor::fromRgb(kyPlain));
                return;
            }
            // One column per pixel, with the red value taken from x modulo 256: x = 44 and x = 300
            // both give 44. For the side bars x still runs along the bar, so a tab that draws its
            // background from the wrong place shows up as a shifted red value.
            for (int x = r.left(); x <= r.right(); ++x)
                painter->fillRect(QRect(x, r.top(), 1, r.height()), QColor(x & 0xff, 128, 0));
            return;
        case KyStyle::AHTab:
            if (!open) {
                painter->fillRect(r, QColor::fromRgb(kyPlain));
                return;
            }
            // Four strips of two pixels. right() and bottom() of a QRect are the last pixels
            // inside, so for rows 0 to 23 the lower strip starts at 22 and covers 22 and 23.
            for (const QRect& side : {QRect(r.left(), r.top(), r.width(), 2), QRect(r.left(), r.bottom() - 1, r.width(), 2),
                                      QRect(r.left(), r.top(), 2, r.height()), QRect(r.right() - 1, r.top(), 2, r.height())})
                painter->fillRect(side, QColor::fromRgb(kyTabFrame));
            return;
        case KyStyle::AHPreTab:
        case KyStyle::AHPostTab:
        case KyStyle::AHFirstPreTab:
            // The option's rectangle is in the painter's turned coordinates. Mapped through the
            // transform it can be compared with the tabs' places, whichever way the bar runs.
            zones.append({unsigned(element), painter->transform().mapRect(QRectF(r)), option->state});
            painter->fillRect(r, QColor::fromRgb(option->state & State_HasFocus ? kyShownZone : kyOtherZone));
            return;
        default:
            KyTestStyle::drawPrimitive(element, option, painter, widget);
        }
    }

    // Mutable because drawPrimitive is const. It grows with every painting, so a test that counts
    // zones has to clear it right before the one it wants to read.
    mutable QList<Zone> zones;

private:
    bool open;
};

KyAutoHideLookStyle* installLookStyle(bool open, int textLoc = 0, int textMargin = 6)
{
    // QApplication takes ownership and may delete the style it had before, so the returned pointer
    // is good until the next style is installed. The events are processed here so that tabs and
    // bars have taken up the new style before a caller reads their sizes.
    auto* style = new KyAutoHideLookStyle(open, textLoc, textMargin);
    QApplication::setStyle(style);
    QApplication::processEvents();
    return style;
}

bool isVertical(KyLocation location)
{
    return location == KyLeft || location == KyRight;
}

// A widget's start and length along the bar and its place across it.
int alongStart(const QWidget* widget, KyLocation location)
{
    return isVertical(location) ? widget->y() : widget->x();
}

int alongLength(const QWidget* widget, KyLocation location)
{
    return isVertical(location) ? widget->height() : widget->width();
}

int acrossStart(const QWidget* widget, KyLocation location)
{
    return isVertical(location) ? widget->x() : widget->y();
}

// The pixels where the text was drawn: red on white, at least partly.
QList<QPoint> textInk(const QImage& image)
{
    QList<QPoint> ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Smoothed red text on white has full red and equal green and blue. A half-covered
            // pixel of 255, 127, 127 counts, a faint one of 255, 200, 200 doesn't. The plain look
            // is needed for this, since the frames and zones of the open look would mix in other
            // colours.
            if (qRed(pixel) > 200 && qGreen(pixel) == qBlue(pixel) && qGreen(pixel) < 160)
                ink << QPoint(x, y);
        }
    }
    // The points are in row order, left to right within each row. Moving all of them by one offset
    // keeps that order, so two lists can be compared element by element.
    return ink;
}

QRect boundsOf(const QList<QPoint>& points)
{
    // Starts as a null rectangle, which disappears in the first union. An empty list gives the
    // null rectangle back.
    QRect box;
    for (const QPoint& p : points)
        box |= QRect(p, QSize(1, 1));
    return box;
}

} // namespace

// Sizes are computed anew from the font and not read from the tabs, so a tab that measured with
// another font or left out a margin would fail on every edge.
TEST(KyAutoHide, ATabIsItsNameLongInTheTabFontWithMarginsAndTheTabHeightThickTurnedOnTheSideBars)
{
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        installLookStyle(false, 0, 6);
        const QFontMetrics metrics(KyAutoHideLookStyle::tabFont());
        for (KyLocation location : {KyTop, KyBottom, KyLeft, KyRight}) {
            SCOPED_TRACE(int(location));
            KyPaneGroup* group =
                dockedGroup(window, panes, 0, {"KyWinTestMenuPane", "KyTimePane", "KyWinTestPlainPane"}, location);
            ASSERT_NE(group, nullptr);
            group->getTabWidget()->doAutoHide();
            const QList<KyAutoHideTab*> tabs = window->getAutoHideTabBar(location)->displayedTabs();
            ASSERT_EQ(tabs.size(), 3);
            auto expectedSize = [&](const KyAutoHideTab* tab, int margin) {
                // A name 60 pixels long with a margin of 6 gives 60 + 12 = 72 by 24. On a side bar
                // the same tab is 24 by 72.
                const QSize flat(metrics.horizontalAdvance(tab->getPane()->objectName()) + 2 * margin, kyTabHeight);
                return isVertical(location) ? flat.transposed() : flat;
            };
            for (const KyAutoHideTab* tab : tabs) {
                EXPECT_EQ(tab->size(), expectedSize(tab, 6)) << tab->getPane()->objectName().toStdString();
                EXPECT_EQ(tab->sizeHint(), tab->size());
                EXPECT_EQ(tab->minimumSizeHint(), tab->size());
            }
            // The longer name gives the longer tab.
            EXPECT_LT(alongLength(tabs[0], location), alongLength(tabs[1], location));

            // A new style sizes them anew.
            installLookStyle(false, 0, 10);
            // With margins of 10 in place of 6 each tab grows by 8 along the bar. The tabs are the
            // ones measured before, so it is the style change that has to resize them.
            for (const KyAutoHideTab* tab : tabs)
                EXPECT_EQ(tab->size(), expectedSize(tab, 10)) << tab->getPane()->objectName().toStdString();
            group->getTabWidget()->doAutoHide();
            group->removeAllPanes();
            // Back to the margin the next edge expects for its first measurement.
            installLookStyle(false, 0, 6);
        }
    });
}

// The tab is drawn twice, with the text place at 0 and at 5. The second picture must hold the same
// pixels moved by exactly five towards the outer edge, which also shows that nothing is cut off or
// drawn differently.
TEST(KyAutoHide, ATabsTextLiesAgainstItsInnerEdgeMovedOutwardByTheTextPlaceAndRunsDownOnTheSideBars)
{
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        const QFontMetrics metrics(KyAutoHideLookStyle::tabFont());
        constexpr int t = 5;
        for (KyLocation location : {KyTop, KyBottom, KyLeft, KyRight}) {
            SCOPED_TRACE(int(location));
            installLookStyle(false, 0);
            KyPaneGroup* group = dockedGroup(window, panes, 0, {"KyHelpPane"}, location);
            ASSERT_NE(group, nullptr);
            group->getTabWidget()->doAutoHide();
            KyAutoHideTab* tab = window->getAutoHideTabBar(location)->displayedTabs().value(0);
            ASSERT_NE(tab, nullptr);
            const QList<QPoint> atEdge = textInk(tab->grab().toImage());
            installLookStyle(false, t);
            const QList<QPoint> movedOut = textInk(tab->grab().toImage());
            // Guards the comparisons below. Without any ink two empty lists would be equal and the
            // test would pass on a tab without text.
            ASSERT_GT(atEdge.size(), 30);
            const QRect box = boundsOf(atEdge);
            const int w = tab->width();
            const int h = tab->height();

            // The inner edge faces the main window's middle; the text place moves the text
            // away from it by exactly its amount.
            int innerGap = 0;
            int outerGap = 0;
            QPoint outward;
            switch (location) {
            case KyTop:
                // The count of empty rows or columns between the ink and the tab's edge. In a tab
                // 24 high whose lowest ink is in row 20 the gap below is 24 - 1 - 20 = 3.
                innerGap = h - 1 - box.bottom();
                outerGap = box.top();
                outward = QPoint(0, -t);
                break;
            case KyBottom:
                innerGap = box.top();
                outerGap = h - 1 - box.bottom();
                outward = QPoint(0, t);
                break;
            case KyLeft:
                innerGap = w - 1 - box.right();
                outerGap = box.left();
                outward = QPoint(-t, 0);
                break;
            case KyRight:
                innerGap = box.left();
                outerGap = w - 1 - box.right();
                outward = QPoint(t, 0);
                break;
            }
            // Text laid against an edge still leaves the room of the font's line that its letters
            // don't fill: the descent on one side, the space above the capitals on the other. The
            // larger of the two and one pixel for rounding is the most that may remain.
            EXPECT_LE(innerGap, std::max(metrics.descent(), metrics.ascent() - metrics.capHeight()) + 1);
            EXPECT_GT(outerGap, innerGap + 4);
            QList<QPoint> expected;
            for (const QPoint& p : atEdge)
                expected << p + outward;
            EXPECT_EQ(movedOut, expected);

            // Along the tab, in reading order: the one letter that reaches below the line, the
            // last one of "Help", lies in the last third. On the side bars the letters' feet
            // face left and the text runs from top to bottom.
            if (isVertical(location)) {
                // On a side bar the text is turned clockwise, so what reaches below the line is
                // now the leftmost ink. Finding it in the lowest third shows the direction: turned
                // the other way, the same pixels would lie at the right or near the top.
                EXPECT_GT(box.height(), box.width());
                for (const QPoint& p : atEdge) {
                    if (p.x() == box.left())
                        EXPECT_GT(p.y(), box.bottom() - box.height() / 3) << p.x() << ", " << p.y();
                }
            } else {
                EXPECT_GT(box.width(), box.height());
                for (const QPoint& p : atEdge) {
                    if (p.y() == box.bottom())
                        EXPECT_GT(p.x(), box.right() - box.width() / 3) << p.x() << ", " << p.y();
                }
            }
            group->getTabWidget()->doAutoHide();
            group->removeAllPanes();
        }
    });
}

// Two calculations of the bar are told apart: measuring, which sets the visible length, and
// placing, which puts the tabs in a row and hides those that end beyond that length. A style
// change does just the second.
TEST(KyAutoHide, ATabThatGrowsPastTheBarsVisibleLengthIsHiddenUntilTheBarMeasuresAgain)
{
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        installLookStyle(false, 0, 6);
        for (KyLocation location : {KyTop, KyLeft}) {
            SCOPED_TRACE(int(location));
            KyPaneGroup* group = dockedGroup(window, panes, 0,
                                             {"KyWinTestMenuPane", "KyWinTestPlainPane", "KyWinTestThirdPane"}, location);
            ASSERT_NE(group, nullptr);
            group->getTabWidget()->doAutoHide();
            KyAutoHideTabBar* bar = window->getAutoHideTabBar(location);
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return bar->isVisible(); }));
            const QList<KyAutoHideTab*> tabs = bar->displayedTabs();
            ASSERT_EQ(tabs.size(), 3);
            ASSERT_FALSE(bar->isOverflowing());
            const int visible = bar->getVisibleLength();
            // Leaves enough of the bar unused for all the longer tabs to fit after the new
            // measurement. Without it the last part could fail for lack of room.
            ASSERT_LT(visible, alongLength(bar, location) / 2);
            for (const KyAutoHideTab* tab : tabs)
                ASSERT_TRUE(tab->isVisibleTo(bar));

            // Wider margins make every tab longer; the bar only places them again.
            installLookStyle(false, 0, 30);
            // The margins went from 6 to 30, so each tab is 48 longer and the row of three 144.
            // The bar still goes by the old length, and that is why tabs at the end drop out.
            EXPECT_EQ(bar->getVisibleLength(), visible);
            auto farEdge = [&](const KyAutoHideTab* tab) {
                // The last pixel a tab covers, hence the -1. A tab shows if that pixel is not
                // beyond the visible length.
                return alongStart(tab, location) + alongLength(tab, location) - 1;
            };
            EXPECT_TRUE(tabs[0]->isVisibleTo(bar));
            EXPECT_FALSE(tabs[2]->isVisibleTo(bar));
            for (const KyAutoHideTab* tab : tabs)
                EXPECT_EQ(tab->isVisibleTo(bar), farEdge(tab) <= visible) << farEdge(tab);
            // Hidden tabs are placed too, each 6 pixels behind the one before it. No group spacing
            // enters here, as neither of the first two tabs ends the group.
            for (int k = 1; k < 3; ++k)
                EXPECT_EQ(alongStart(tabs[k], location),
                          farEdge(tabs[k - 1]) + 1 + kyPre - kyOverlap + kyPost);

            // Measured again, they all fit the long bar and show.
            bar->resize(bar->size() - (isVertical(location) ? QSize(0, 1) : QSize(1, 0)));
            // One pixel less is enough. What counts is that the bar gets a resize, which makes it
            // measure again.
            EXPECT_GT(bar->getVisibleLength(), visible);
            for (const KyAutoHideTab* tab : tabs)
                EXPECT_TRUE(tab->isVisibleTo(bar));
            group->getTabWidget()->doAutoHide();
            group->removeAllPanes();
            installLookStyle(false, 0, 6);
        }
    });
}

// The two signals are counted along with the tabs, so a call that should do nothing can be seen to
// have announced nothing either.
TEST(KyAutoHide, ABarShowsWithItsFirstTabAndHidesWithItsLastOneAndIgnoresPanesItHasNoTabFor)
{
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        KyPaneGroup* group = dockedGroup(window, panes, 0, {"KyWinTestMenuPane"}, KyRight);
        ASSERT_NE(group, nullptr);
        KyPane* menu = group->getPane(0);
        KyPane* plain = panes->findPane("KyWinTestPlainPane");
        KyAutoHideTabBar* bar = window->getAutoHideTabBar(KyRight);
        QSignalSpy added(bar, &KyAutoHideTabBar::tabAdded);
        QSignalSpy removed(bar, &KyAutoHideTabBar::tabRemoved);
        EXPECT_FALSE(bar->isVisibleTo(window));

        group->getTabWidget()->doAutoHide();
        EXPECT_EQ(bar->getNumTabs(), 1);
        EXPECT_EQ(added.count(), 1);
        EXPECT_TRUE(bar->isVisibleTo(window));

        // Nothing for no pane or a pane without a tab.
        EXPECT_EQ(bar->addTab(nullptr, true), 0u);
        // The pane exists but has no tab on this bar. Removing it, removing no pane, and blocking
        // for it must leave the one tab, its block state and both counters alone.
        bar->removeTab(plain);
        bar->removeTab(nullptr);
        bar->startTabHideBlock(plain);
        EXPECT_EQ(bar->getNumTabs(), 1);
        EXPECT_EQ(added.count(), 1);
        EXPECT_EQ(removed.count(), 0);
        EXPECT_FALSE(bar->displayedTabs().at(0)->isHideBlocking());
        EXPECT_TRUE(bar->isVisibleTo(window));

        bar->removeTab(menu);
        EXPECT_EQ(bar->getNumTabs(), 0);
        EXPECT_EQ(removed.count(), 1);
        EXPECT_FALSE(bar->isVisibleTo(window));
        // The tab was taken off through the bar and not through the group, so the group's own
        // state is set back here by hand.
        group->setAutoHide(false);
    });
}

// The numbers of the look style make the arithmetic exact: a button is 15 long along every bar and
// 11 across it, and 22 pixels stay reserved at the end.
TEST(KyAutoHide, ScrollButtonsAreAsLongAsTheirHeightAlongEveryBarAndTheirReserveIsHalfAgain)
{
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        installLookStyle(false);
        for (KyLocation location : {KyTop, KyLeft}) {
            SCOPED_TRACE(int(location));
            KyPaneGroup* group = dockedGroup(
                window, panes, 0, {"KyTimePane", "KyWinTestMenuPane", "KyWinTestPlainPane", "KyWinTestThirdPane"}, location);
            ASSERT_NE(group, nullptr);
            group->getTabWidget()->doAutoHide();
            KyAutoHideTabBar* bar = window->getAutoHideTabBar(location);
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return bar->isVisible(); }));
            const QList<KyAutoHideTab*> tabs = bar->displayedTabs();
            ASSERT_EQ(tabs.size(), 4);
            auto need = [&](int k) {
                return alongLength(tabs[k], location) + kyPre - kyOverlap + kyPost + (k == 3 ? kyGroupSpacing : 0);
            };
            // The reserve at the end is one and a half buttons, truncated: 22 for 15.
            constexpr int reserve = 22;
            int widestPair = 0;
            for (int k = 0; k < 3; ++k)
                widestPair = std::max(widestPair, need(k) + need(k + 1));
            // For a widest pair of 200 the length is 9 + 12 + 200 + 1 + 22 + 12 = 256. The visible
            // part is then 256 - 22 - 12 = 222, one pixel more than that pair needs, while a third
            // tab is too much.
            const int length = kyFirstPre + kyBarStart + widestPair + 1 + reserve + kyBarStart;
            bar->resize(isVertical(location) ? QSize(bar->width(), length) : QSize(length, bar->height()));
            ASSERT_TRUE(bar->isOverflowing());
            EXPECT_EQ(bar->getVisibleLength(), length - reserve - kyBarStart);
            EXPECT_EQ(bar->getVisibleEnd(), 2);
            for (const QPushButton* button : {static_cast<QPushButton*>(bar->getFirstScrollButton()),
                                              static_cast<QPushButton*>(bar->getSecondScrollButton())}) {
                EXPECT_EQ(button->size(), isVertical(location) ? QSize(kyScrollWidth, kyScrollHeight)
                                                              : QSize(kyScrollHeight, kyScrollWidth));
                EXPECT_TRUE(button->isVisibleTo(bar));
            }

            // Starting anew for a group that folds onto the bar.
            bar->scrollDn();
            ASSERT_EQ(bar->getFirstVisible(), 1);
            // Puts the bar back to its state before any tab is counted: nothing scrolled, none
            // visible, just the start margin used. The reserve for the buttons isn't taken off
            // yet, so a bar of 256 offers 256 - 12 = 244.
            bar->resetMetrics();
            EXPECT_EQ(bar->getFirstVisible(), 0);
            EXPECT_EQ(bar->getVisibleEnd(), 0);
            EXPECT_EQ(bar->getVisibleLength(), length - kyBarStart);
            EXPECT_EQ(bar->getUsedLength(), kyBarStart);
            group->getTabWidget()->doAutoHide();
            group->removeAllPanes();
        }
    });
}

// Holding the button and resizing are done the way a user does them, with the real pointer and
// through the window. The bar's length then comes from the window's layout and not from the test.
TEST(KyAutoHide, AHeldScrollButtonStepsOnceAndARoomierBarBringsBackOnlyTheTabsThatFit)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        KyAutoHideTabBar* bar = window->getAutoHideTabBar(KyTop);
        const QList<const char*> classes = {"KyTimePane", "KyWinTestMenuPane", "KyWinTestPlainPane", "KyWinTestThirdPane"};
        // Margins that make any two neighbouring tabs fit the bar as the window has it, and no three.
        const QFontMetrics metrics(KyAutoHideLookStyle::tabFont());
        QList<int> text;
        for (const char* name : classes) {
            ASSERT_NE(panes->findPane(name), nullptr) << name;
            text << metrics.horizontalAdvance(panes->findPane(name)->objectName());
        }
        const int barLength = window->width();
        int pair = 0;
        for (int k = 0; k < 3; ++k)
            pair = std::max(pair, text[k] + text[k + 1]);
        // Two tabs have four margins, hence the 4. Beside the two tabs the zones, start margins,
        // spacing and reserve take at most 72 pixels, which the 80 covers. A bar of 1000 and a
        // longest pair of 160 give a margin of 190: the pair takes 160 + 760 + 72 = 992 and fits,
        // while a third tab would add at least 380.
        const int margin = (barLength - 80 - pair) / 4;
        installLookStyle(false, 0, margin);
        ASSERT_TRUE(kyMoveTo(window->mapToGlobal(window->rect().center())));
        KyPaneGroup* group = dockedGroup(window, panes, 0, classes, KyTop);
        ASSERT_NE(group, nullptr);
        group->getTabWidget()->doAutoHide();
        // The margin was worked out from the window's width, so the bar has to have taken on that
        // length before its tabs are counted.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return bar->isVisible() && bar->width() == barLength; }));
        QTest::qWait(300);
        const QList<KyAutoHideTab*> tabs = bar->displayedTabs();
        ASSERT_EQ(tabs.size(), 4);
        ASSERT_TRUE(bar->isOverflowing());
        ASSERT_EQ(bar->getFirstVisible(), 0);
        ASSERT_EQ(bar->getVisibleEnd(), 2);

        // Held down for over a second, the button steps once.
        QPushButton* down = bar->getSecondScrollButton();
        ASSERT_TRUE(down->isVisible());
        const QPoint on = down->mapToGlobal(down->rect().center());
        // Presses without releasing. Polling isDown() then makes sure that the holding time starts
        // with the button really pressed.
        ASSERT_TRUE(kyXdotool({QStringLiteral("mousemove"), QString::number(on.x()), QString::number(on.y()),
                               QStringLiteral("mousedown"), QStringLiteral("1")}));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return down->isDown(); }, 3000));
        QTest::qWait(1500);
        // The step belongs to the click, which comes with the release. A button that repeated
        // while held would have moved on several times during the wait.
        EXPECT_EQ(bar->getFirstVisible(), 0);
        ASSERT_TRUE(kyXdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return !down->isDown(); }, 3000));
        QTest::qWait(200);
        EXPECT_EQ(bar->getFirstVisible(), 1);
        EXPECT_EQ(bar->getVisibleEnd(), 3);

        // Two down, then a window with room for three: the tab before comes back, the first not.
        ASSERT_TRUE(kyMoveTo(window->mapToGlobal(window->rect().center())));
        bar->scrollDn();
        ASSERT_EQ(bar->getFirstVisible(), 2);
        ASSERT_EQ(bar->getVisibleEnd(), 4);
        auto need = [&](int k) { return tabs[k]->width() + kyPre - kyOverlap + kyPost + (k == 3 ? kyGroupSpacing : 0); };
        const int roomier = kyFirstPre + kyBarStart + need(1) + need(2) + need(3) + 1 + 22 + kyBarStart;
        // Makes sure of the premise: room for the last three tabs but not for all four. Otherwise
        // the bar would rightly go back to the first tab.
        ASSERT_LT(roomier, kyFirstPre + kyBarStart + need(0) + need(1) + need(2) + need(3) + 22 + kyBarStart);
        window->resize(roomier, window->height());
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return bar->width() == roomier; }))
            << "the bar is " << bar->width() << " long";
        // From 2 back to 1 and no further. Going on to 0 would bring the first tab in and push the
        // last one out of the visible part.
        EXPECT_EQ(bar->getFirstVisible(), 1);
        EXPECT_EQ(bar->getVisibleEnd(), 4);
        EXPECT_TRUE(bar->isOverflowing());
        EXPECT_FALSE(tabs[0]->isVisibleTo(bar));
        for (int k = 1; k < 4; ++k)
            EXPECT_TRUE(tabs[k]->isVisibleTo(bar)) << k;
    });
}

// Two groups on one bar, so that a group's end occurs in the middle of the row as well as at its
// end. The places are read from the tabs and the zones from what the style was asked to draw.
TEST(KyAutoHide, TheFirstTabGetsTheFirstPreZoneOthersAPreZoneEveryOneAPostZoneAndAGroupEndTheSpacing)
{
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        KyAutoHideLookStyle* style = installLookStyle(true);
        for (KyLocation location : {KyTop, KyBottom, KyLeft, KyRight}) {
            SCOPED_TRACE(int(location));
            KyPaneGroup* older = dockedGroup(window, panes, 0, {"KyWinTestMenuPane", "KyWinTestPlainPane"}, location);
            ASSERT_NE(older, nullptr);
            older->getTabWidget()->doAutoHide();
            KyPaneGroup* newer = dockedGroup(window, panes, 1, {"KyWinTestThirdPane"}, location);
            ASSERT_NE(newer, nullptr);
            newer->getTabWidget()->doAutoHide();
            KyAutoHideTabBar* bar = window->getAutoHideTabBar(location);
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return bar->isVisible(); }));
            const QList<KyAutoHideTab*> tabs = bar->displayedTabs();
            ASSERT_EQ(tabs.size(), 3);
            ASSERT_EQ(tabs[0]->getGroup(), newer);
            ASSERT_TRUE(tabs[0]->isGroupEnd());
            ASSERT_FALSE(tabs[1]->isGroupEnd());

            // Across, at the outer margin from the bar's outer edge.
            const int cross = location == KyTop || location == KyLeft ? kyOuterMargin
                                                                       : kyBarThickness - kyTabHeight - kyOuterMargin;
            for (const KyAutoHideTab* tab : tabs)
                EXPECT_EQ(acrossStart(tab, location), cross);
            // Along, with the room of the zones between tabs and the spacing after a group's end.
            const int gap = kyPre - kyOverlap + kyPost;
            // The first tab starts at 9 + 12 = 21. If it is 70 long, the second follows at 21 + 70
            // + 6 + 5 = 102, the 5 because a group ends between them. If that one is 80 long, the
            // third follows at 102 + 80 + 6 = 188 without the spacing.
            EXPECT_EQ(alongStart(tabs[0], location), kyFirstPre + kyBarStart);
            EXPECT_EQ(alongStart(tabs[1], location), alongStart(tabs[0], location) + alongLength(tabs[0], location) + gap + kyGroupSpacing);
            EXPECT_EQ(alongStart(tabs[2], location), alongStart(tabs[1], location) + alongLength(tabs[1], location) + gap);

            // Forgets the zones of all earlier paintings, so that the next list holds those of a
            // single one.
            style->zones.clear();
            // Drawn at once, whether the window is on screen yet or not.
            bar->grab();
            // One zone before and one after each of the three tabs. A surplus one, drawn twice or
            // in a wrong place, would change the number even if all the expected ones were there.
            ASSERT_EQ(style->zones.size(), 6);
            // Counts the zones of a kind that match the place exactly, along and across. A count
            // tells a zone drawn twice from one drawn once. Comparing doubles for equality works
            // here, as the rectangles keep whole numbers when turned by a right angle.
            auto zoneOf = [&](unsigned int primitive, double from, double to) {
                int found = 0;
                for (const KyAutoHideLookStyle::Zone& zone : std::as_const(style->zones)) {
                    const double start = isVertical(location) ? zone.rect.top() : zone.rect.left();
                    const double end = isVertical(location) ? zone.rect.bottom() : zone.rect.right();
                    const double crossStart = isVertical(location) ? zone.rect.left() : zone.rect.top();
                    const double crossEnd = isVertical(location) ? zone.rect.right() : zone.rect.bottom();
                    if (zone.primitive == primitive && start == from && end == to && crossStart == cross
                        && crossEnd == cross + kyTabHeight)
                        ++found;
                }
                return found;
            };
            for (int k = 0; k < 3; ++k) {
                SCOPED_TRACE(k);
                const int s = alongStart(tabs[k], location);
                const int e = s + alongLength(tabs[k], location);
                EXPECT_EQ(zoneOf(KyStyle::AHFirstPreTab, s - kyFirstPre, s), k == 0 ? 1 : 0);
                EXPECT_EQ(zoneOf(KyStyle::AHPreTab, s - kyPre, s), k == 0 ? 0 : 1);
                EXPECT_EQ(zoneOf(KyStyle::AHPostTab, e, e + kyPost), 1);
            }
            // Each zone is drawn with the flag of its bar's edge in the state, so a style can draw
            // the four bars differently.
            for (const KyAutoHideLookStyle::Zone& zone : std::as_const(style->zones))
                EXPECT_TRUE(zone.state & KyAutoHideTabBar::edgeFlag(location));
            newer->getTabWidget()->doAutoHide();
            older->getTabWidget()->doAutoHide();
            newer->removeAllPanes();
            older->removeAllPanes();
        }
    });
}

// Reads the real screen and not a grab, so the order in which bar, zones and tabs were painted
// over each other counts. The style's colours tell which one each pixel came from.
TEST(KyAutoHide, AScreenshotShowsTheShownPanesTabZonesOverItsNeighboursAndTheBarRunningOnBehindEveryTab)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        installLookStyle(true);
        // Off every tab, so that none is drawn under the pointer.
        ASSERT_TRUE(kyMoveTo(window->mapToGlobal(window->rect().center())));
        for (KyLocation location : {KyTop, KyBottom, KyLeft, KyRight}) {
            SCOPED_TRACE(int(location));
            KyPaneGroup* group = dockedGroup(window, panes, 0,
                                             {"KyWinTestMenuPane", "KyWinTestPlainPane", "KyWinTestThirdPane"}, location);
            ASSERT_NE(group, nullptr);
            group->getTabWidget()->doAutoHide();
            KyAutoHideTabBar* bar = window->getAutoHideTabBar(location);
            const QList<KyAutoHideTab*> tabs = bar->displayedTabs();
            ASSERT_EQ(tabs.size(), 3);
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return bar->isVisible() && tabs[2]->isVisible(); }));
            // Kept small so that most of the bar stays uncovered. The strip checked at the end is
            // chosen by these 200 pixels.
            group->resize(200, 150);
            // The middle tab's pane in front: its zones reach into both neighbours'.
            tabs[1]->showPane();
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return group->isVisible() && tabs[1]->getPane()->isVisible(); }));
            QTest::qWait(500);

            const QString file = QDir::home().filePath(QStringLiteral("autohide-bar-%1.png").arg(int(location)));
            // Captures the root window, which is the whole screen, with ImageMagick's import.
            // Pixel coordinates in the picture are therefore global coordinates.
            ASSERT_EQ(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file}), 0);
            const QImage shot = QImage(file).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(shot.isNull());
            const QPoint origin = bar->mapToGlobal(QPoint(0, 0));
            auto pixel = [&](int along, int across) {
                // Takes a place as along and across the bar and turns it into a point of the
                // screenshot. The alpha byte is set so that the value can be compared with the
                // opaque colours.
                return shot.pixel(origin + (isVertical(location) ? QPoint(across, along) : QPoint(along, across))) | 0xff000000;
            };
            const int cross = acrossStart(tabs[0], location);
            auto start = [&](int k) { return alongStart(tabs[k], location); };
            auto end = [&](int k) { return start(k) + alongLength(tabs[k], location); };
            // Pixels of the band of the tabs from along to along + length that are not the colour.
            auto notOf = [&](QRgb colour, int from, int to) {
                int differing = 0;
                for (int along = from; along < to; ++along) {
                    for (int across = cross; across < cross + kyTabHeight; ++across)
                        differing += pixel(along, across) != colour;
                }
                return differing;
            };

            // Between the tabs the shown pane's zones lie over its neighbours'; the outer zones
            // are the others'.
            ASSERT_EQ(end(0) + kyPost, start(1));
            // Both zones between two tabs cover the same 6 pixels, so one hides the other. The
            // middle tab's must win on either side: over the zone of the tab before it and over
            // that of the tab after it.
            ASSERT_EQ(start(1) - kyPre, end(0));
            EXPECT_EQ(notOf(kyShownZone, end(0), start(1)), 0);
            EXPECT_EQ(notOf(kyShownZone, end(1), start(2)), 0);
            EXPECT_EQ(notOf(kyOtherZone, start(0) - kyFirstPre, start(0)), 0);
            EXPECT_EQ(notOf(kyOtherZone, end(2), end(2) + kyPost), 0);

            // Every tab is framed all round, and in its open middle the bar's background runs on
            // from the bar's place of each pixel.
            for (int k = 0; k < 3; ++k) {
                SCOPED_TRACE(k);
                const int middle = (start(k) + end(k)) / 2;
                // With the tabs' band starting at 4 these are the rows 4, 5, 26 and 27, the two
                // pixels of the frame on each long side.
                for (int across : {cross, cross + 1, cross + kyTabHeight - 2, cross + kyTabHeight - 1})
                    EXPECT_EQ(pixel(middle, across), kyTabFrame) << across;
                for (int along : {start(k), start(k) + 1, end(k) - 2, end(k) - 1})
                    EXPECT_EQ(pixel(along, cross + kyTabHeight / 2), kyTabFrame) << along;
                int background = 0;
                int misplaced = 0;
                // Starts and ends two pixels in, past the frame, so that just background and text
                // are left to look at.
                for (int along = start(k) + 2; along < end(k) - 2; ++along) {
                    for (int across = cross + 2; across < cross + kyTabHeight - 2; ++across) {
                        const QRgb p = pixel(along, across);
                        // Text pixels are red, or red over the background (less green).
                        if (qGreen(p) != 128 || qBlue(p) != 0)
                            continue;
                        ++background;
                        // The red value of the background gives its place along the bar modulo
                        // 256. A tab that began the background anew at its own edge would show the
                        // right colours in the wrong places and be counted here.
                        misplaced += qRed(p) != (along & 0xff);
                    }
                }
                // At least a third of the open middle has to be recognisable background. Otherwise
                // a tab covered by something else would pass with no misplaced pixels, simply
                // because none were examined.
                EXPECT_GT(background, (end(k) - start(k) - 4) * (kyTabHeight - 4) / 3);
                EXPECT_EQ(misplaced, 0);
            }

            // Past the tabs and the shown group the bar's own background fills it across.
            const int from = std::max(end(2) + kyPost + 2, start(1) + 260);
            // The strip starts two pixels past the last zone and at least 260 after the start of
            // the middle tab. The shown group begins there on the top and bottom bars and is 200
            // long, so it can't cover the strip.
            int misdrawn = 0;
            for (int along = from; along < from + 60; ++along) {
                for (int across = 0; across < kyBarThickness; ++across)
                    misdrawn += pixel(along, across) != qRgb(along & 0xff, 128, 0);
            }
            EXPECT_EQ(misdrawn, 0);

            tabs[1]->hidePane();
            group->getTabWidget()->doAutoHide();
            group->removeAllPanes();
        }
    });
}

// Size and drawing ask for the text style with different states. The length follows the bar's
// edge, while the colour also depends on whether the tab's pane is shown.
TEST(KyAutoHide, ATabTakesTheTextStyleOfItsBarsEdgeForItsSizeAndOfItsStateForItsText)
{
    runAutoHide([](KyMainWindow* window, KyPaneMgr* panes) {
        auto* style = new KyAutoHideLookStyle(false, 0, 6, true);
        QApplication::setStyle(style);
        QApplication::processEvents();
        QFont large = KyAutoHideLookStyle::tabFont();
        large.setPixelSize(15);
        for (KyLocation location : {KyTop, KyBottom, KyLeft, KyRight}) {
            SCOPED_TRACE(int(location));
            KyPaneGroup* group = dockedGroup(window, panes, 0, {"KyWinTestMenuPane", "KyWinTestPlainPane"}, location);
            ASSERT_NE(group, nullptr);
            group->getTabWidget()->doAutoHide();
            const QList<KyAutoHideTab*> tabs = window->getAutoHideTabBar(location)->displayedTabs();
            ASSERT_EQ(tabs.size(), 2);
            // Measured in the side bars' larger text there, in the plain one on top and bottom.
            for (const KyAutoHideTab* tab : tabs) {
                const QFontMetrics metrics(isVertical(location) ? large : KyAutoHideLookStyle::tabFont());
                // The name in the font of that edge, and twice the margin of 6. Had a side bar's
                // tab been measured in the smaller font, it would come out too short for its text.
                EXPECT_EQ(alongLength(tab, location), metrics.horizontalAdvance(tab->getPane()->objectName()) + 12);
            }
            tabs[0]->showPane();
            ASSERT_TRUE(tabs[0]->getPane()->isVisible());
            // Counts text pixels of both colours in one picture, by the same rule for each: the
            // main channel above 200, the other two equal and below 160. A smoothed edge pixel
            // thus counts for the colour it belongs to, and white for neither.
            auto inkOf = [](KyAutoHideTab* tab) {
                int red = 0;
                int green = 0;
                const QImage image = tab->grab().toImage();
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x) {
                        const QRgb p = image.pixel(x, y);
                        red += qRed(p) > 200 && qGreen(p) == qBlue(p) && qGreen(p) < 160;
                        green += qGreen(p) > 200 && qRed(p) == qBlue(p) && qRed(p) < 160;
                    }
                }
                return std::pair(red, green);
            };
            const auto [shownRed, shownGreen] = inkOf(tabs[0]);
            const auto [restingRed, restingGreen] = inkOf(tabs[1]);
            // Both colours are checked on both tabs. The zeros show that the states don't mix, and
            // the minimum of ten pixels that there was text to judge by.
            EXPECT_EQ(shownRed, 0);
            EXPECT_GT(shownGreen, 10);
            EXPECT_GT(restingRed, 10);
            EXPECT_EQ(restingGreen, 0);
            tabs[0]->hidePane();
            group->getTabWidget()->doAutoHide();
            group->removeAllPanes();
        }
    });
}
