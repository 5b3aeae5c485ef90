// The main window in a core with an interface on the suite's virtual X server: its build, the
// dock areas, closing, full screen, always on top and the tool-tip switch; and, on a server of the
// case's own, the middle where a dragging mouse button of another window parks the pointer.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kyprivatexserver.h"
#include "kytesthome.h"
#include "kyteststyle.h"
#include "kyxdotool.h"

#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "general/kyscriptengine.h"
#include "interface/kyautohidetabbar.h"
#include "interface/kydockarea.h"
#include "interface/kymainwindow.h"
#include "interface/kymousebutton.h"
#include "interface/kypanegroup.h"
#include "interface/kypanemgr.h"
#include "interface/kytoolbar.h"
#include "interface/kyshutdowncheck.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "style/kystyle.h"

#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtQml/QJSEngine>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolTip>

#include <gtest/gtest.h>

namespace {

// Runs code in the application's one script engine, so it works only inside a runWindow body,
// while the core is up. A script error comes back as an error value and is not thrown; it then
// fails the comparison made on the result.
QJSValue evaluateWindow(const QString& code)
{
    return kyScriptEngine->getInterpreter()->evaluate(code);
}

// The widgets that a box widget's layout holds, in order.
QList<QWidget*> boxChildren(QWidget* box)
{
    // A spacer or a nested layout has no widget, so it enters the list as null and still counts in
    // its size. A null box or one without a layout gives an empty list, which the callers' size
    // assertions then stop at before they index into it.
    QList<QWidget*> children;
    if (!box || !box->layout())
        return children;
    for (int i = 0; i < box->layout()->count(); ++i)
        children.append(box->layout()->itemAt(i)->widget());
    return children;
}

// The value -1 is no direction of QBoxLayout, so a null box, a missing layout or another kind of
// layout fails the comparison with a real direction and cannot pass as LeftToRight, which is 0.
QBoxLayout::Direction boxDirection(QWidget* box)
{
    auto* layout = box ? qobject_cast<QBoxLayout*>(box->layout()) : nullptr;
    return layout ? layout->direction() : QBoxLayout::Direction(-1);
}

// Starts a fresh core for each call and hands its main window to the body. An assertion that fails
// in the body leaves only the body, so the scene is still cleared afterwards. The ran flag shows
// that the body was reached at all, as a case whose body never ran would otherwise report no
// failures.
void runWindow(const std::function<void(KyMainWindow*)>& body, bool slave = false)
{
    bool ran = false;
    KyAppTestCore core({}, true, slave);
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyMainWindow* window = core->getInterface();
        ASSERT_NE(window, nullptr);
        body(window);
        // Nothing left to save, so that the application's quit closes the window unasked.
        kyScene->clear();
    }));
    EXPECT_TRUE(ran);
}

// A scene with something in it that was changed since it was made.
void changeScene()
{
    auto* node = new KyNode();
    node->setObjectName(QStringLiteral("Box"));
    kyScene->addNode(node);
    kyScene->markChanged();
    // Without unsaved changes the close would have no reason to ask. A failed assertion leaves
    // only this helper: the caller goes on with its case.
    ASSERT_TRUE(kyScene->needsSave());
}

// A shut-down check that counts how often it is asked and refuses for as long as veto is set. Its
// destructor writes through the pointer it was given, so that flag must outlive the window that
// holds the check; the case therefore declares it outside runWindow.
class KyVetoCheck : public KyShutDownCheck
{
public:
    explicit KyVetoCheck(bool* deleted) : m_deleted(deleted) {}
    ~KyVetoCheck() override { *m_deleted = true; }
    bool doCheck(KyMainWindow*) override
    {
        // Counted before the answer, so a refused close and an allowed one both add one.
        ++asked;
        return !veto;
    }
    bool needsCheck() override { return true; }
    int asked = 0;
    bool veto = true;

private:
    bool* m_deleted;
};

} // namespace

TEST(KyMainWindow, StartsAsTheMaximisedScriptObjectCentredOnItsScreen)
{
    runWindow([](KyMainWindow* window) {
        EXPECT_EQ(evaluateWindow(QStringLiteral("MainWindow.objectName")).toString(), QStringLiteral("MainWindow"));
        EXPECT_EQ(evaluateWindow(QStringLiteral("MainWindow.minimumWidth")).toInt(), 50);
        EXPECT_EQ(evaluateWindow(QStringLiteral("MainWindow.minimumHeight")).toInt(), 50);
        EXPECT_EQ(window->windowTitle(), KyApp::getAppName() + QLatin1Char(' ') + KyApp::getVersionString());
        // The literal pins what the line above takes from KyApp: the version string ends in a
        // space. That is why the title with a file name has two spaces before the dash.
        EXPECT_EQ(window->windowTitle(), QStringLiteral("KAV Studio 2.0 "));
        // The signal is sent by hand and no file is opened. Of the whole path only the last part,
        // a.kav, may show in the title.
        emit kyScene->sceneFilenameChanged(KyAppTest::home() + QStringLiteral("/a.kav"));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("KAV Studio 2.0  - a.kav"));

        EXPECT_TRUE(window->isMaximized());
        const QRect screen = QGuiApplication::screens().at(0)->geometry();
        // An assertion, because the numbers below hold only for a screen of this size.
        ASSERT_EQ(screen, QRect(0, 0, 1280, 1024));
        // The middle of a 1280 by 1024 rectangle is (639, 511) in whole pixels, as QRect halves 0
        // + 1279 and 0 + 1023 and rounds down. Less half of 800 by 600 that gives (239, 211), not
        // (240, 212). The window is maximised, so this place can be read only from normalGeometry.
        EXPECT_EQ(window->normalGeometry(), QRect(239, 211, 800, 600));
        EXPECT_FALSE(window->statusBar()->isVisible());
    });
}

TEST(KyMainWindow, PaneManagerLiesBelowTheMenuBarAndAboveTheToolBars)
{
    runWindow([](KyMainWindow* window) {
        KyPaneMgr* panes = window->getPaneMgr();
        ASSERT_NE(panes, nullptr);
        EXPECT_EQ(panes->objectName(), QStringLiteral("PaneMgr"));
        QWidget* menuArea = window->menuWidget();
        ASSERT_NE(menuArea, nullptr);
        const QList<QWidget*> rows = boxChildren(menuArea);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows.at(0), window->getActionMgr());
        EXPECT_EQ(rows.at(1), panes);
        // Positions mean nothing until the window is shown and laid out, so the case waits for
        // both widgets and then lets the pending layout events run.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible() && panes->isVisible(); }));
        QCoreApplication::processEvents();
        const QRect bar(window->getActionMgr()->mapTo(window, QPoint(0, 0)), window->getActionMgr()->size());
        const QRect mgr(panes->mapTo(window, QPoint(0, 0)), panes->size());
        EXPECT_EQ(bar.top(), 0);
        // QRect's bottom is the last row inside the rectangle, so one more is the first row below
        // it: the two widgets touch with no gap and no overlap.
        EXPECT_EQ(mgr.top(), bar.bottom() + 1);
        // A new bar waits hidden until a layout shows it, as the shipped basic layout does.
        ASSERT_GT(panes->getNumToolBars(), 0);
        for (KyToolBar* toolBar : panes->toolBarListIterator()) {
            EXPECT_FALSE(toolBar->isVisible()) << toolBar->objectName().toStdString();
            toolBar->show();
        }
        QCoreApplication::processEvents();
        int toolBars = 0;
        for (QToolBar* toolBar : window->findChildren<QToolBar*>()) {
            // The search also finds bars that are hidden, that lie at another edge or that are no
            // tool bars of the main window at all; for the last toolBarArea gives no area. None of
            // them has to lie below the pane manager.
            if (!toolBar->isVisible() || window->toolBarArea(toolBar) != Qt::TopToolBarArea)
                continue;
            ++toolBars;
            EXPECT_GT(toolBar->mapTo(window, QPoint(0, 0)).y(), mgr.bottom()) << toolBar->objectName().toStdString();
        }
        // Keeps the loop from passing with nothing compared.
        EXPECT_GT(toolBars, 0);
    });
}

TEST(KyMainWindow, CentralAreaNestsTheBarsTheDockAreasAndTheViewports)
{
    runWindow([](KyMainWindow* window) {
        // Four boxes lie inside one another and are taken apart from the outside in. The top and
        // bottom bars span the whole width, and the left and right bars stand between them. Inside
        // those, the top and bottom dock areas span the column, and only the innermost row holds
        // the left area, the viewports and the right area. Swapping two levels would change which
        // edge owns the corners.
        QWidget* central = window->centralWidget();
        const QList<QWidget*> outer = boxChildren(central);
        ASSERT_EQ(outer.size(), 3);
        EXPECT_EQ(boxDirection(central), QBoxLayout::TopToBottom);
        EXPECT_EQ(outer.at(0), window->getAutoHideTabBar(KyTop));
        EXPECT_EQ(outer.at(2), window->getAutoHideTabBar(KyBottom));
        const QList<QWidget*> middle = boxChildren(outer.at(1));
        ASSERT_EQ(middle.size(), 3);
        EXPECT_EQ(boxDirection(outer.at(1)), QBoxLayout::LeftToRight);
        EXPECT_EQ(middle.at(0), window->getAutoHideTabBar(KyLeft));
        EXPECT_EQ(middle.at(2), window->getAutoHideTabBar(KyRight));
        const QList<QWidget*> column = boxChildren(middle.at(1));
        ASSERT_EQ(column.size(), 3);
        EXPECT_EQ(boxDirection(middle.at(1)), QBoxLayout::TopToBottom);
        EXPECT_EQ(column.at(0), window->getTopDockArea());
        EXPECT_EQ(column.at(2), window->getBottomDockArea());
        const QList<QWidget*> row = boxChildren(column.at(1));
        ASSERT_EQ(row.size(), 3);
        EXPECT_EQ(boxDirection(column.at(1)), QBoxLayout::LeftToRight);
        EXPECT_EQ(row.at(0), window->getLeftDockArea());
        EXPECT_EQ(row.at(1), window->getViewportMgr());
        EXPECT_EQ(row.at(2), window->getRightDockArea());

        // The two arrays run in step: entry i of one names the edge of entry i of the other.
        const int locations[] = {KyTop, KyBottom, KyLeft, KyRight};
        KyDockArea* areas[] = {window->getTopDockArea(), window->getBottomDockArea(), window->getLeftDockArea(),
                               window->getRightDockArea()};
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(areas[i], nullptr);
            EXPECT_EQ(areas[i]->getLocation(), locations[i]);
            EXPECT_EQ(window->getAutoHideTabBar(locations[i])->getLocation(), locations[i]);
            EXPECT_FALSE(window->getAutoHideTabBar(locations[i])->isVisible());
        }
        // The plain numbers are checked beside the names because scripts pass edges as numbers, so
        // renumbering the constants would break them. One past the last edge and one below zero
        // give null, not a neighbouring bar.
        EXPECT_EQ(window->getAutoHideTabBar(2), window->getAutoHideTabBar(KyLeft));
        EXPECT_EQ(window->getAutoHideTabBar(3), window->getAutoHideTabBar(KyRight));
        EXPECT_EQ(window->getAutoHideTabBar(4), nullptr);
        EXPECT_EQ(window->getAutoHideTabBar(-1), nullptr);
    });
}

TEST(KyMainWindow, StyleWithoutDefinitionNeverGivesAZeroSize)
{
    runWindow([](KyMainWindow* window) {
        // The metrics below exist only in KyStyle, and the cast gives null for any other
        // application style, so the case stops here in that event.
        auto* style = qobject_cast<KyStyle*>(QApplication::style());
        ASSERT_NE(style, nullptr);
        // Extents of widgets and their parts: never 0.
        const KyStyle::StyleMetric sizes[] = {
            KyStyle::SliderEndWidth, KyStyle::SliderIndicatorExtent, KyStyle::SliderTextAreaExtent,
            KyStyle::SliderEditAreaExtent, KyStyle::SliderTextHeight, KyStyle::ButtonHeight,
            KyStyle::DividerThickness, KyStyle::DividerThicknessSemi, KyStyle::DividerThicknessThin,
            KyStyle::DockWindowToggleLength, KyStyle::DockWindowHandleThickness,
            KyStyle::DockWindowResizeGripExtent, KyStyle::ToggleThickness, KyStyle::PropertyControlHeight,
            KyStyle::PropertyTieExtent, KyStyle::ActivityTabHeight, KyStyle::ActivityToolBarHeight,
            KyStyle::ActivityToolBtnSize, KyStyle::ActivityToolDivExtent, KyStyle::ActivityStatusLength,
            KyStyle::ButtonBarHeight, KyStyle::ButtonBarVerDivWidth, KyStyle::ButtonBarSlantDivWidth,
            KyStyle::TabOptionsButtonExtent, KyStyle::ComboBoxArrowExtent, KyStyle::AHButtonExtent,
            KyStyle::AHTabBarThickness, KyStyle::AHScrollButtonHeight, KyStyle::AHScrollButtonWidth,
            KyStyle::AHTabHeight, KyStyle::AHPreTabWidth, KyStyle::AHPostTabWidth, KyStyle::AHFirstPreTabWidth,
            KyStyle::DockAreaMinSize, KyStyle::DockAreaHighlightSize};
        // The first pass asks the style the application runs with; the zeroed style further down
        // is a local object and is never installed.
        for (KyStyle::StyleMetric metric : sizes)
            EXPECT_GT(style->pixelMetric(QStyle::PixelMetric(metric)), 0) << std::hex << metric;
        // A style whose values are all 0: the sizes fall back to the toolkit's nearest metric, while
        // borders, overlaps, margins and offsets keep 0, which means none.
        const KyStyle::StyleMetric nones[] = {
            KyStyle::GeneralMargin, KyStyle::PaneGroupBorder, KyStyle::DockWindowBorder, KyStyle::PropertyListBorder,
            KyStyle::PropertyControlMargin, KyStyle::ActivityTabMargin, KyStyle::ActivityTabOverlap,
            KyStyle::ActivityTabBarOverlap, KyStyle::ButtonBarHMargin, KyStyle::AHTabTextMargin,
            KyStyle::AHTabPaneOffset, KyStyle::AHTabBarOuterMargin, KyStyle::AHTabOverlap};
        KyTestStyle zero;
        // Both lists are set to 0 in the same way, so any difference in what comes back is made by
        // the style's own choice of which metrics may be 0. A metric added to the style belongs in
        // one of the two lists.
        for (KyStyle::StyleMetric metric : sizes)
            zero.setPixelMetric(metric, 0);
        for (KyStyle::StyleMetric metric : nones)
            zero.setPixelMetric(metric, 0);
        for (KyStyle::StyleMetric metric : sizes)
            EXPECT_GT(zero.pixelMetric(QStyle::PixelMetric(metric)), 0) << std::hex << metric;
        for (KyStyle::StyleMetric metric : nones)
            EXPECT_EQ(zero.pixelMetric(QStyle::PixelMetric(metric)), 0) << std::hex << metric;
        // One fallback is pinned exactly: a handle thickness of 0 gives the title bar height of
        // the same style. The 7 set next comes back as 7, so the fallback replaces only a zero and
        // does not override a real value.
        zero.setPixelMetric(KyStyle::DockWindowHandleThickness, 0);
        EXPECT_EQ(zero.pixelMetric(QStyle::PixelMetric(KyStyle::DockWindowHandleThickness)),
                  zero.pixelMetric(QStyle::PM_TitleBarHeight));
        zero.setPixelMetric(KyStyle::DockWindowHandleThickness, 7);
        EXPECT_EQ(zero.pixelMetric(QStyle::PixelMetric(KyStyle::DockWindowHandleThickness)), 7);

        // The widgets that take their sizes from the style are never zero-sized.
        const int handle = style->pixelMetric(QStyle::PixelMetric(KyStyle::DockWindowHandleThickness));
        KyPaneGroup* group = window->getPaneMgr()->getPaneGroup(0);
        ASSERT_NE(group, nullptr);
        EXPECT_GT(handle, 0);
        EXPECT_GT(group->minimumWidth(), 0);
        // More than the handle, so that a group squeezed to its minimum still has some height left
        // besides its handle.
        EXPECT_GT(group->minimumHeight(), handle);
        // Each area has its minimum across its own edge: height for top and bottom, width for left
        // and right. This strip is what an area keeps when it holds nothing else, so a zero here
        // would leave it without any extent.
        const int depth = style->pixelMetric(QStyle::PixelMetric(KyStyle::DockAreaMinSize));
        EXPECT_EQ(window->getTopDockArea()->minimumHeight(), depth);
        EXPECT_EQ(window->getLeftDockArea()->minimumWidth(), depth);
        EXPECT_EQ(window->getRightDockArea()->minimumWidth(), depth);
        EXPECT_EQ(window->getBottomDockArea()->minimumHeight(), depth);
    });
}

TEST(KyMainWindow, DockAreaOfAPointNamesTheEdgeWithinTwentyPixelsOfTheViewports)
{
    runWindow([](KyMainWindow* window) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        QCoreApplication::processEvents();
        QWidget* viewports = window->getViewportMgr();
        // dockArea takes points in the window's coordinates, while the viewports' own geometry is
        // relative to their parent, hence the mapping.
        const QRect area(viewports->mapTo(window, QPoint(0, 0)), viewports->size());
        // The bands at two opposite edges take 40 pixels together. With more than 100 each way
        // they cannot meet, and the centre lies in none of them.
        ASSERT_GT(area.width(), 100);
        ASSERT_GT(area.height(), 100);
        const int midY = area.center().y();
        // The bands count the edge pixel itself. For an area with columns 0 to 99 the left band is
        // 0 to 19 and the right band 80 to 99, so left + 20 and right - 20 are the first columns
        // outside. The two points at left + 2 lie in the left band's columns as well, yet the top
        // area is expected: top goes before left in the corner, and also just above the viewports.
        const struct {
            QPoint pos;
            KyDockArea* expected;
        } cases[] = {
            {QPoint(area.left() + 19, midY), window->getLeftDockArea()},
            {QPoint(area.left() + 20, midY), nullptr},
            {QPoint(area.right() - 19, midY), window->getRightDockArea()},
            {QPoint(area.right() - 20, midY), nullptr},
            {QPoint(area.left() + 2, area.top() - 5), window->getTopDockArea()},
            {QPoint(area.left() + 2, area.top() + 2), window->getTopDockArea()},
            {QPoint(area.center().x(), area.bottom() - 10), window->getBottomDockArea()},
            {area.center(), nullptr},
        };
        for (const auto& c : cases)
            EXPECT_EQ(window->dockArea(c.pos), c.expected) << c.pos.x() << "," << c.pos.y();
    });
}

TEST(KyMainWindow, ClosingAsksTheChecksFirst)
{
    // The values are positions in the question's button list, which is checked below as Yes, No,
    // Cancel. The slave case uses -1, which queues no answer.
    enum Answer { Cancel = 2, No = 1, YesFailing = 0 };
    const struct {
        const char* name;
        bool slave;
        int answer;
        bool closes;
    } cases[] = {
        {"cancel", false, Cancel, false},
        {"no", false, No, true},
        {"yes, the save fails", false, YesFailing, false},
        {"slave", true, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the core starts. The 7 is a mark: a close that goes through replaces it
        // with 0, the one screen there is, and a refused close must leave it alone.
        KyAppTest::writeSettings({QStringLiteral("PrimaryScreen=7")});
        runWindow(
            [&](KyMainWindow* window) {
                ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
                changeScene();
                KyPaneGroup* group = window->getPaneMgr()->getPaneGroup(0);
                ASSERT_NE(group, nullptr);
                // isVisible is true only for a widget that was shown itself, so without this a
                // refused close would seem to have hidden the group.
                group->show();
                int closing = 0;
                QObject::connect(window, &KyMainWindow::aboutToClose, window, [&]() { ++closing; });
                // Requests and answers are kept by the service and not by the window, so both are
                // emptied first. Otherwise the list read below could begin with a message from the
                // start, or a leftover answer could be taken before the one queued here.
                KyMessageService::clearRequests();
                KyMessageService::clearAnswers();
                if (c.answer >= 0)
                    KyMessageService::queueAnswer(c.answer);
                // Yes saves into a folder that cannot be written.
                if (c.answer == YesFailing)
                    KyMessageService::queueTextAnswer(QStringLiteral("/proc/no-such-folder/scene.kav"));
                const bool closed = window->close();
                EXPECT_EQ(closed, c.closes);
                EXPECT_EQ(window->isVisible(), !c.closes);
                EXPECT_EQ(closing, c.closes ? 1 : 0);
                KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
                // The fallback of -1 matches neither expected value, so a setting that has gone
                // missing fails as well.
                EXPECT_EQ(settings->getIntValue(QStringLiteral("PrimaryScreen"), -1), c.closes ? 0 : 7);
                EXPECT_EQ(group->isVisible(), !c.closes);
                const QList<KyMessageService::Request> asked = KyMessageService::requests();
                if (c.slave) {
                    // The scene was changed here too, so the empty list shows that a slave closes
                    // without asking, not that there was nothing to ask about.
                    EXPECT_TRUE(asked.isEmpty());
                    return;
                }
                ASSERT_FALSE(asked.isEmpty());
                // Only the first request has to be the question; whatever is reported after it, as
                // when the save fails, is left open. The two button numbers make Yes the default
                // and Cancel the choice of the Escape key.
                const KyMessageService::Request& question = asked.first();
                EXPECT_EQ(question.caption, QStringLiteral("Save changes"));
                EXPECT_EQ(question.text, QStringLiteral("Save changes before closing the scene?"));
                EXPECT_EQ(question.buttons, (QStringList{"&Yes", "&No", "&Cancel"}));
                EXPECT_EQ(question.defaultButton, 0);
                EXPECT_EQ(question.escapeButton, 2);
            },
            c.slave);
    }
}

TEST(KyMainWindow, AVetoingCheckKeepsTheWindowOpenAndGoesWithIt)
{
    bool deleted = false;
    KyVetoCheck* check = nullptr;
    runWindow([&](KyMainWindow* window) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        check = new KyVetoCheck(&deleted);
        window->addShutDownCheck(check);
        int closing = 0;
        QObject::connect(window, &KyMainWindow::aboutToClose, window, [&]() { ++closing; });
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(check->asked, 1);
        // The refusal has to come before aboutToClose is sent, since whoever listens to that
        // signal takes the close as settled.
        EXPECT_EQ(closing, 0);
        EXPECT_FALSE(deleted);
        check->veto = false;
        EXPECT_TRUE(window->close());
        EXPECT_EQ(check->asked, 2);
        EXPECT_EQ(closing, 1);
    });
    // The window is gone only once runWindow has returned and its core has ended. The check went
    // with it, so from here on the pointer to it must not be used, only the flag.
    EXPECT_TRUE(deleted);
}

TEST(KyMainWindow, FullScreenShowsViewportZerosViewAloneUntilEscape)
{
    runWindow([](KyMainWindow* window) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        KyViewport* frame = window->getViewportMgr()->getViewport(0);
        // The view changes parents twice here, and this pointer turns null if it is destroyed on
        // the way, where a plain one would dangle.
        QPointer<QWidget> view = frame->get3DViewport();
        ASSERT_TRUE(view);
        QCoreApplication::processEvents();
        const QRect before = view->geometry();

        // Leaving full screen without having entered it must do nothing: the view keeps its frame
        // and the window stays up.
        window->exitFullScreen();
        EXPECT_EQ(view->parentWidget(), frame);
        EXPECT_TRUE(window->isVisible());

        window->goFullScreen();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return view->isVisible(); }));
        EXPECT_EQ(view->parentWidget(), nullptr);
        EXPECT_TRUE(view->isWindow());
        EXPECT_TRUE(view->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
        EXPECT_TRUE(view->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(view->testAttribute(Qt::WA_OpaquePaintEvent));
        EXPECT_EQ(view->geometry(), QRect(0, 0, 1280, 1024));
        EXPECT_FALSE(window->isVisible());
        // A second request while already full screen. If it noted the view's present state as the
        // one to go back to, the frame would be lost, and the return after Escape below would
        // fail.
        window->goFullScreen();
        EXPECT_EQ(view->parentWidget(), nullptr);
        EXPECT_EQ(view->geometry(), QRect(0, 0, 1280, 1024));

        // Another key changes nothing; Escape, wherever it goes, ends full screen. It goes to the
        // view's own top-level window, as the window system delivers it, and that window goes away
        // with the full screen.
        QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(view, &other);
        QCoreApplication::processEvents();
        EXPECT_EQ(view->parentWidget(), nullptr);
        // Only a widget with a native window of its own has a handle, and the Escape below is sent
        // to it.
        ASSERT_TRUE(view->windowHandle());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(view->windowHandle(), &escape);
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return view->parentWidget() == frame; }));
        EXPECT_EQ(view->geometry(), before);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return view->isVisible(); }));
        // Back in its frame, the view follows the frame when the window changes size.
        const QSize frameSize = frame->size();
        // The window starts maximised, so it is made normal before it is given another size.
        window->showNormal();
        window->resize(window->width() - 100, window->height() - 80);
        // Both conditions are needed: until the resize arrives the view still fits the old frame,
        // so the second alone would hold at once and show nothing.
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return frame->size() != frameSize && view->geometry() == frame->contentsRect(); }))
            << frame->size().width() << " " << view->width();

        // Without full screen Escape goes where it was sent.
        struct Receiver : QWidget
        {
            int escapes = 0;
            // Adds 1 for Escape and 0 for other keys. The event is delivered before sendEvent
            // returns, so the count can be read without waiting; it would stay 0 if the
            // full-screen handling still took the key.
            void keyPressEvent(QKeyEvent* event) override { escapes += event->key() == Qt::Key_Escape; }
        } receiver;
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&receiver, &again);
        EXPECT_EQ(receiver.escapes, 1);
        EXPECT_TRUE(window->isVisible());
    });
}

TEST(KyMainWindow, ClosingWhileFullScreenPutsTheViewBackFirst)
{
    QPointer<QWidget> view;
    runWindow([&](KyMainWindow* window) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        view = window->getViewportMgr()->getViewport(0)->get3DViewport();
        window->goFullScreen();
        ASSERT_EQ(view->parentWidget(), nullptr);
        EXPECT_TRUE(window->close());
        // Back in its frame, the view goes with the window.
        EXPECT_EQ(view->parentWidget(), window->getViewportMgr()->getViewport(0));
        // isAncestorOf looks only within one window, so this also rules out a view that has its
        // parent again but is still a window of its own. Without a parent the view would not be
        // destroyed along with the main window.
        EXPECT_TRUE(window->isAncestorOf(view));
    });
}

TEST(KyMainWindow, AlwaysOnTopChangesOnlyOnANewValue)
{
    runWindow([](KyMainWindow* window) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        QList<bool> seen;
        QObject::connect(window, &KyMainWindow::alwaysOnTopChanged, window, [&](bool on) { seen << on; });
        EXPECT_FALSE(window->isAlwaysOnTop());
        window->setAlwaysOnTop(true);
        // The same value again must not send the signal, so the list holds a single true.
        window->setAlwaysOnTop(true);
        EXPECT_EQ(seen, QList<bool>{true});
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Qt hides a widget when its window flags change, so the window has to be shown again
        // after the switch.
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(evaluateWindow(QStringLiteral("MainWindow.alwaysOnTop")).toBool());
        evaluateWindow(QStringLiteral("MainWindow.alwaysOnTop = false"));
        EXPECT_EQ(seen, (QList<bool>{true, false}));
        EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Clearing the one flag must keep the others; a window given only a bare set of flags
        // would lose its title bar.
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowTitleHint));
    });
}

TEST(KyMainWindow, ToolTipsSettingSwitchesToolTipsForTheWholeApplication)
{
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        // Written before runWindow, because the core is made in there and starts with the settings
        // as they are.
        KyAppTest::writeSettings({QStringLiteral("ToolTips=") + (on ? QStringLiteral("true") : QStringLiteral("false"))});
        runWindow([&](KyMainWindow* window) {
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
            QWidget* target = window->getViewportMgr();
            target->setToolTip(QStringLiteral("the viewports"));
            QToolTip::hideText();
            const QPoint at(10, 10);
            // The event is sent straight to the widget, which spares the case the hover delay and
            // any movement of the pointer. It carries the same place twice, in the widget's
            // coordinates and in the screen's.
            QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
            QApplication::sendEvent(target, &help);
            EXPECT_EQ(QToolTip::isVisible(), on);
            if (on)
                EXPECT_EQ(QToolTip::text(), QStringLiteral("the viewports"));
            QToolTip::hideText();
        });
    }
}

TEST(KyMainWindow, ConfigurationScriptHoldsTheNormalGeometryOnlyWhenClosedNormal)
{
    for (bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "normal");
        runWindow([&](KyMainWindow* window) {
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
            if (!maximised) {
                window->showNormal();
                window->setGeometry(100, 120, 640, 480);
                // The window system applies a new geometry with a delay. Closing before it has
                // arrived could store another rectangle than the one looked for below.
                ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->geometry() == QRect(100, 120, 640, 480); }));
            }
            EXPECT_TRUE(window->close());
        });
        // Read after runWindow has returned, when the core has ended and the script is complete.
        const QString script = QString::fromUtf8(KyTestHome::readFile(KyAppTest::home() + QStringLiteral("/StartupScript.ks")));
        const QString header =
            QStringLiteral("/*********************************************************************/\n// Main Window State:\n\n");
        const QString line = QStringLiteral("MainWindow.setGeometry( 100, 120, 640, 480 );\n");
        EXPECT_EQ(script.contains(header), !maximised) << script.toStdString();
        EXPECT_EQ(script.contains(line), !maximised) << script.toStdString();
        // Looks for the call with any numbers, so a maximised close that stored the maximised
        // rectangle is caught too; the line above would miss it.
        EXPECT_EQ(script.contains(QStringLiteral("MainWindow.setGeometry(")), !maximised);
    }
}

TEST(KyMainWindow, AMouseButtonDragInAnotherWindowParksThePointerAtTheMainWindowsMiddle)
{
    // The pointer is moved; on a server of its own no other test's window is in the way.
    KyPrivateXServer display;
    // The server has to be up before runWindow makes the core, which connects to the display it
    // finds. Declared outside, it also outlives the core.
    ASSERT_TRUE(display.start());
    runWindow([](KyMainWindow* window) {
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        // Away from the screen's origin, so that the middle on the screen is not the one in the
        // window's own coordinates.
        window->showNormal();
        // The window's own middle is (399, 299), and its place adds (400, 300), which gives (799,
        // 599) on the screen. At the origin both would be the same, and mixed-up coordinates would
        // go unseen.
        window->setGeometry(400, 300, 800, 600);
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->geometry() == QRect(400, 300, 800, 600); }));
        // Owned by the body, so the second window and the button in it are gone before the core
        // shuts down.
        auto other = std::make_unique<QWidget>();
        other->setGeometry(40, 40, 200, 150);
        auto* mouse = new KyMouseButton(other.get(), "Drag", true);
        mouse->setGeometry(20, 20, 40, 40);
        other->show();
        // The presses below are real ones that go through the X server, which delivers them only
        // to a window that is mapped there.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(other.get()));
        other->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));
        QList<int> offsets;
        int clicks = 0;
        const KyMoveWatch seen(mouse);
        QObject::connect(mouse, &KyMouseButton::dragged, mouse, [&](const QPoint& offset) { offsets << offset.x(); });
        QObject::connect(mouse, &QAbstractButton::clicked, mouse, [&] { ++clicks; });
        // The X server has the pointer there, and the button has seen it come there.
        const auto parked = [&](const QPoint& global) {
            return KyAppTest::waitFor([&]() { return kyPointerLocation() == global; }, 5000)
                   && KyAppTest::waitFor([&]() { return seen.last == global; }, 5000);
        };
        const QPoint centre = window->mapToGlobal(window->rect().center());
        ASSERT_EQ(centre, QPoint(799, 599));
        // The pointer has to leave the window that was pressed in. The drag still reaches the
        // button, because X keeps sending events to the window of the press until the release.
        ASSERT_FALSE(other->geometry().contains(centre));
        const QPoint press = mouse->mapToGlobal(QPoint(20, 20));
        ASSERT_TRUE(kyMoveTo(press));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return QCursor::pos() == press; }, 5000));
        QTest::qWait(50);
        ASSERT_TRUE(kyXdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
        // The command returns before the application has handled the press, so its effects are
        // waited for, here and after every later command.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return mouse->isDown(); }, 5000));
        EXPECT_EQ(mouse->cursor().shape(), Qt::BlankCursor);
        EXPECT_TRUE(parked(centre)) << kyPointerLocation().x() << "," << kyPointerLocation().y();
        for (int step = 1; step <= 3; ++step) {
            SCOPED_TRACE(step);
            ASSERT_TRUE(kyXdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("10"),
                                   QStringLiteral("0")}));
            // One move gives exactly one offset. The pointer's jump back to the middle is a
            // movement as well, and it must not be reported as a drag.
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return offsets.size() == step; }, 5000)) << offsets.size();
            // Offsets add up over the drag: each step goes from 799 to 809 and the pointer is put
            // back at 799, so the button reports 10, 20 and 30 and not 10 three times.
            EXPECT_EQ(offsets.last(), 10 * step);
            EXPECT_TRUE(parked(centre)) << kyPointerLocation().x() << "," << kyPointerLocation().y();
        }
        ASSERT_TRUE(kyXdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        // At the release the pointer stands at the main window's middle, far outside the button,
        // and it still counts as one click. The pointer then returns to where it was pressed.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return clicks == 1; }, 5000));
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return kyPointerLocation() == press; }, 5000))
            << kyPointerLocation().x() << "," << kyPointerLocation().y();
        // Counted again at the end: neither the release nor the return to the press position may
        // add an offset.
        EXPECT_EQ(offsets.size(), 3);
    });
}
