// The Puppeteer's commands in a core with its main window, the pane made by the pane manager and
// the actions by the action manager: what the actions read, their tips once they hold a key, the
// three options following the pane both ways, the commands reaching the pane and its active layer,
// and the canvas's context menus and the pane's options menu holding the real actions.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kypuppeteerscene.h"
#include "kyxdotool.h"

#include "kypointcontrol.h"
#include "kypuppeteeraddlayeraction.h"
#include "kypuppeteercenterviewaction.h"
#include "kypuppeteerclearlayeraction.h"
#include "kypuppeteerclearlayeranimationaction.h"
#include "kypuppeteerdeletelayeraction.h"
#include "kypuppeteerdeleteposeaction.h"
#include "kypuppeteerextendframesaction.h"
#include "kypuppeteerfillframesaction.h"
#include "kypuppeteerlayer.h"
#include "kypuppeteerlayergroup.h"
#include "kypuppeteerlayerview.h"
#include "kypuppeteerpane.h"
#include "kypuppeteerplayaudioaction.h"
#include "kypuppeteerpose.h"
#include "kypuppeteerrenamelayeraction.h"
#include "kypuppeteerresetviewaction.h"
#include "kypuppeteerupdateposeaction.h"
#include "kypuppeteerzoomtofitaction.h"

#include "actions/kyactionmenu.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

using namespace KyPuppeteerScene;

namespace {

// Gives each action class a plain function of one common type, so that a table can hold its
// address. The caller owns the new action, and no action manager knows of it.
template <class T>
KyAction* kyMake()
{
    return new T;
}

// What one action has to report. The manager's actions are checked against these rows, and the
// rows that are no toggles are also run without a pane.
struct KyActionRow
{
    // Serves as the key for findAction and as the expected object name.
    const char* className;
    const char* text;
    // Also the expected tool tip as long as the action has no key.
    const char* description;
    // The expected isCheckable(). It also picks which rows the test without a pane runs as
    // commands.
    bool toggle;
    KyAction* (*make)();
};

const KyActionRow kyActionRows[] = {
    {"KyPuppeteerPlayAudioAction", "Play Audio",
     "If on, the audio file for the scene (if one is present) is played while previewing and recording.", true,
     &kyMake<KyPuppeteerPlayAudioAction>},
    {"KyPuppeteerFillFramesAction", "Fill Skipped Frames",
     "If on, keys are set during playback/scrubbing on frames that were skipped while recording.", true,
     &kyMake<KyPuppeteerFillFramesAction>},
    {"KyPuppeteerExtendFramesAction", "Extend Frames", "If on, the timeline is extended with new frames while recording.",
     true, &kyMake<KyPuppeteerExtendFramesAction>},
    {"KyPuppeteerZoomToFitAction", "Zoom to Fit", "Zoom so that all pose dots are visible.", false,
     &kyMake<KyPuppeteerZoomToFitAction>},
    {"KyPuppeteerResetViewAction", "Reset View", "Reset the view to its initial state.", false,
     &kyMake<KyPuppeteerResetViewAction>},
    {"KyPuppeteerCenterViewAction", "Center View", "Center the view around all pose dots without changing zoom.", false,
     &kyMake<KyPuppeteerCenterViewAction>},
    {"KyPuppeteerAddLayerAction", "Add Layer", "Add a new layer for the active item.", false,
     &kyMake<KyPuppeteerAddLayerAction>},
    {"KyPuppeteerDeleteLayerAction", "Delete Layer", "Delete the active layer.", false,
     &kyMake<KyPuppeteerDeleteLayerAction>},
    {"KyPuppeteerRenameLayerAction", "Rename Layer", "Rename the active layer.", false,
     &kyMake<KyPuppeteerRenameLayerAction>},
    {"KyPuppeteerClearLayerAction", "Clear Layer", "Remove all pose dots from the active layer.", false,
     &kyMake<KyPuppeteerClearLayerAction>},
    {"KyPuppeteerClearLayerAnimationAction", "Clear Layer Animation",
     "Clear the animation from the parameters which this layer affects.", false,
     &kyMake<KyPuppeteerClearLayerAnimationAction>},
    {"KyPuppeteerDeletePoseAction", "Delete Selected Pose", "Delete the currently selected pose dot.", false,
     &kyMake<KyPuppeteerDeletePoseAction>},
    {"KyPuppeteerUpdatePoseAction", "Update Selected Pose", "Saves the figure's current pose to the selected pose dot.",
     false, &kyMake<KyPuppeteerUpdatePoseAction>},
};

// Ties a checkable action to the pane option it mirrors, so that one loop can drive both sides
// through member pointers.
struct KyToggleRow
{
    const char* className;
    void (KyPuppeteerPane::*set)(bool);
    bool (KyPuppeteerPane::*get)() const;
    // Makes a further instance outside the manager, to test init() at a moment the test chooses.
    KyAction* (*make)();
};

const KyToggleRow kyToggleRows[] = {
    {"KyPuppeteerPlayAudioAction", &KyPuppeteerPane::setPlayAudio, &KyPuppeteerPane::playAudio,
     &kyMake<KyPuppeteerPlayAudioAction>},
    {"KyPuppeteerFillFramesAction", &KyPuppeteerPane::setFillFrames, &KyPuppeteerPane::fillFrames,
     &kyMake<KyPuppeteerFillFramesAction>},
    {"KyPuppeteerExtendFramesAction", &KyPuppeteerPane::setExtendFrames, &KyPuppeteerPane::extendFrames,
     &kyMake<KyPuppeteerExtendFramesAction>},
};

// Runs body in a core with its main window, on the pane that its pane manager made.
void kyWithPane(const std::function<void(KyPuppeteerPane*, KyActionMgr*)>& body)
{
    KyAppTestCore core({}, true, false);
    // A failing ASSERT returns from this lambda alone, so body is never called without a window, a
    // pane and an action manager.
    EXPECT_TRUE(core.run([&]() {
        KyMainWindow* window = kyApp->getInterface();
        ASSERT_NE(window, nullptr);
        auto* pane = qobject_cast<KyPuppeteerPane*>(window->getPaneMgr()->findPane("KyPuppeteerPane"));
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(window->getActionMgr(), nullptr);
        // Requests and queued answers are static state of the service. Emptying them keeps an
        // answer left by an earlier test from being taken by a dialog in this one.
        KyMessageService::clearRequests();
        KyMessageService::clearAnswers();
        body(pane, window->getActionMgr());
    }));
}

// A menu entry as the class name of its action, "-" for a separator.
QStringList kyMenuEntries(const QMenu* menu)
{
    QStringList entries;
    // The separator test comes first because a separator is itself a QAction and would otherwise
    // be listed under that class name. An entry "QAction" therefore means an ordinary item that is
    // no Puppeteer action.
    for (const QAction* action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : QString::fromLatin1(action->metaObject()->className()));
    return entries;
}

// Starts what opens a popup menu and, once the menu shows, notes its entries and hands it to
// answer (which closes it, or clicks one of its items). Nothing when no menu showed.
std::optional<QStringList> kyWhenPopupShows(const std::function<void()>& open, const std::function<void(QMenu*)>& answer)
{
    QStringList entries;
    bool seen = false;
    // The timer's lambda refers to locals of this function, so the timer must not fire after it
    // returns. The loop below runs until the timer has stopped, and then it is deleted.
    auto* poll = new QTimer;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(poll, &QTimer::timeout, [&]() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // A popup that is not a menu counts as none yet. After 20 seconds the polling gives up,
        // which ends the loop below and leaves seen false.
        if (!menu && waited.elapsed() < 20000)
            return;
        // Stopped before answer runs, because answer may process events itself; a timer still
        // running would then find the same menu and answer it twice.
        poll->stop();
        if (!menu)
            return;
        seen = true;
        // Read before answer, which may close the menu and let its owner take it down.
        entries = kyMenuEntries(menu);
        answer(menu);
    });
    // Has to start before open(): a menu run by exec() blocks there, and only a timer already
    // running can reach it from the menu's own event loop.
    poll->start(10);
    open();
    // A menu run by exec() has been answered when open() returns; one shown without exec() has not.
    while (poll->isActive())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    delete poll;
    // An empty menu that showed gives an empty list, and no menu at all gives nullopt. The test of
    // an unknown menu kind depends on that difference.
    return seen ? std::optional<QStringList>(entries) : std::nullopt;
}

// Closes the menu without choosing an item, so that an exec() behind it returns no action.
void kyCloseMenu(QMenu* menu)
{
    menu->close();
}

// A press and release of the button at the widget's point.
void kyClick(QWidget* widget, const QPoint& at, Qt::MouseButton button)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The button is given as held during the press and as no longer held at the release, as Qt
        // reports a real click. The global position is derived from the widget's, so both name the
        // same spot.
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button,
                          type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
        // Delivered directly, not queued: if the widget opens a menu with exec(), this call
        // returns once that menu has closed.
        QApplication::sendEvent(widget, &event);
    }
}

// A click of the left button on the item of that action, as the pointer gives it.
void kyClickItem(QMenu* menu, const char* className)
{
    for (QAction* action : menu->actions()) {
        if (qstrcmp(action->metaObject()->className(), className) == 0) {
            // actionGeometry() is in the menu's own coordinates, which is what kyClick expects for
            // its point.
            kyClick(menu, menu->actionGeometry(action).center(), Qt::LeftButton);
            return;
        }
    }
    // Without that item the menu is closed all the same, or an exec() behind it would never
    // return.
    menu->close();
}

// Sends mouse events alone and no QContextMenuEvent, so the view has to open its menu from the
// press or the release.
void kyRightClick(QWidget* view, const QPoint& at)
{
    kyClick(view, at, Qt::RightButton);
}

} // namespace

// Checks the manager's own instances, then gives each action a key and takes it away again, as the
// tool tip has to follow both changes.
TEST(KyPuppeteerActions, TheActionsReadAsTheTableSaysAndTheirTipsTakeTheKey)
{
    kyWithPane([](KyPuppeteerPane*, KyActionMgr* actions) {
        for (const KyActionRow& row : kyActionRows) {
            SCOPED_TRACE(row.className);
            KyAction* action = actions->findAction(QString::fromLatin1(row.className));
            ASSERT_NE(action, nullptr);
            EXPECT_TRUE(action->inherits("KyPuppeteerActionBase"));
            EXPECT_EQ(action->text(), QString::fromUtf8(row.text));
            EXPECT_EQ(action->getDescription(), QString::fromUtf8(row.description));
            EXPECT_EQ(action->getActionGroup(), QStringLiteral("Puppeteer"));
            EXPECT_EQ(action->objectName(), QString::fromLatin1(row.className));
            EXPECT_EQ(action->isCheckable(), row.toggle);
            EXPECT_EQ(action->getDefaultMenuPath(), QString());
            EXPECT_EQ(action->getDefaultToolBar(), QString());
            EXPECT_EQ(action->getDefaultShortcut(), QString());
            EXPECT_EQ(action->toolTip(), QString::fromUtf8(row.description)) << "no key yet";
            // The tip becomes the description followed by the key in brackets, for example "Reset
            // the view to its initial state. (Ctrl+Alt+F9)".
            actions->setAccel(QString::fromLatin1(row.className), QStringLiteral("Ctrl+Alt+F9"));
            EXPECT_EQ(action->toolTip(), QString::fromUtf8(row.description) + QStringLiteral(" (Ctrl+Alt+F9)"));
            // The rows share one key, so it is taken back before the next action gets it.
            actions->setAccel(QString::fromLatin1(row.className), QString());
            EXPECT_EQ(action->toolTip(), QString::fromUtf8(row.description)) << "the key cleared";
        }
    });
}

// Changes go from pane to action, then from action to pane, and then to an action made after the
// option was set. Each row leaves its option on, as it was found.
TEST(KyPuppeteerActions, TheOptionsFollowThePaneBothWays)
{
    kyWithPane([](KyPuppeteerPane* pane, KyActionMgr* actions) {
        for (const KyToggleRow& row : kyToggleRows) {
            SCOPED_TRACE(row.className);
            KyAction* action = actions->findAction(QString::fromLatin1(row.className));
            ASSERT_NE(action, nullptr);
            EXPECT_TRUE(action->isChecked()) << "the pane starts with the option on";
            (pane->*row.set)(false);
            EXPECT_FALSE(action->isChecked());
            (pane->*row.set)(true);
            EXPECT_TRUE(action->isChecked());
            // Now the other way: the action is changed, and the pane's getter has to show it.
            action->setChecked(false);
            EXPECT_FALSE((pane->*row.get)());
            action->setChecked(true);
            EXPECT_TRUE((pane->*row.get)());

            // Both states are tried, since an action that ignored the pane and started with a
            // fixed state would pass one of them.
            for (bool on : {true, false}) {
                (pane->*row.set)(on);
                // Not the manager's instance. It gets its state in init(), which also has to bind
                // it to the pane, because the check after the next change expects it to follow.
                std::unique_ptr<KyAction> late(row.make());
                late->init();
                EXPECT_EQ(late->isChecked(), on) << "a toggle made afterwards starts as the pane is";
                (pane->*row.set)(!on);
                EXPECT_EQ(late->isChecked(), !on);
            }
            (pane->*row.set)(true);
        }
    });
}

// The core is initialised without opening a pane, so the actions are made by the table's
// functions, not fetched from a manager.
TEST(KyPuppeteerActions, WithoutAPaneTheOptionsWarnAndTheCommandsDoNothing)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    for (const KyToggleRow& row : kyToggleRows) {
        SCOPED_TRACE(row.className);
        std::unique_ptr<KyAction> action(row.make());
        // One catcher per action, so that a warning from an earlier row cannot satisfy this one.
        KyMessageCatcher catcher;
        action->init();
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("No KyPuppeteerPane instance found in %1::init()")
                                           .arg(QString::fromLatin1(row.className))))
            << catcher.all().join(QLatin1Char('\n')).toStdString();
        // Qt emits toggled() only when the checked state changes. Negating the present state makes
        // sure of that, whatever init() left behind.
        action->setChecked(!action->isChecked());
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("No KyPuppeteerPane instance found in %1::toggleAction(bool)")
                                           .arg(QString::fromLatin1(row.className))));
    }
    for (const KyActionRow& row : kyActionRows) {
        if (row.toggle)
            continue;
        SCOPED_TRACE(row.className);
        std::unique_ptr<KyAction> action(row.make());
        KyMessageCatcher catcher;
        action->trigger();
        // Unlike the toggles, the commands have to stay silent: no warning, and no dialog asked
        // for.
        EXPECT_TRUE(catcher.isEmpty()) << catcher.all().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(KyMessageService::requests().isEmpty()) << "no dialog was asked for";
    }
}

// Each command is triggered on a freshly built layer, so the cases do not depend on each other's
// results. After them come two states with nothing to act on: no selected dot, and no active
// layer.
TEST(KyPuppeteerActions, TheCommandsActOnThePaneAndItsActiveLayer)
{
    kyWithPane([](KyPuppeteerPane* pane, KyActionMgr* actions) {
        KyNode* prop = addProp(QStringLiteral("Ball"));
        kyScene->setPrimarySelection(prop);
        KyPuppeteerLayerGroup* group = pane->getLayerGroupByNode(prop);
        // Selecting the prop has to make its group the active one, because the actions find their
        // target through the pane.
        ASSERT_EQ(pane->getActiveLayerGroup(), group);
        // Each case starts from one layer with dots at (0, 0) and (100, 40), the second selected.
        const auto fresh = [&]() {
            // Earlier layers go first, so the new one is at index 0 and its dots at 0 and 1, which
            // the checks rely on.
            group->deleteAllLayers();
            KyPuppeteerLayer* layer = group->addLayer(QStringLiteral("Layer 1"));
            // A dot records the item's value at the moment it is added, so the value is set first:
            // dot 0 holds 1 and dot 1 holds 2.
            prop->getXPosControl()->setValue(1.0f);
            layer->addPose(0, 0);
            prop->getXPosControl()->setValue(2.0f);
            layer->addPose(100, 40);
            return layer;
        };
        const KyTimeRange play = kyScene->getPlayRange();
        struct Case {
            const char* className;
            // May be nullptr where the fresh layer needs no further setup; the loop tests it
            // before calling.
            std::function<void(KyPuppeteerLayer*, KyPuppeteerLayerView*)> prepare;
            // Gets the layer and view fetched before the trigger. After Delete Layer they may be
            // gone, so that case's check uses the group alone.
            std::function<void(KyPuppeteerLayer*, KyPuppeteerLayerView*)> check;
        };
        const Case cases[] = {
            {"KyPuppeteerZoomToFitAction", [](KyPuppeteerLayer*, KyPuppeteerLayerView* view) { view->setZoom(5.0f, 0, 0); },
             [](KyPuppeteerLayer*, KyPuppeteerLayerView* view) {
                 // The dots span 100 by 40, and the expected zoom fits 32 more in both directions:
                 // 132 by 72. The tighter side decides, so a view of 264 by 216 would give min(2,
                 // 3) = 2.
                 EXPECT_NEAR(view->getZoom(), std::min(view->width() / 132.0f, view->height() / 72.0f), 1e-5);
             }},
            {"KyPuppeteerCenterViewAction",
             [](KyPuppeteerLayer*, KyPuppeteerLayerView* view) {
                 // A zoom that would not come from fitting, and an origin far from the dots, so
                 // that centring has to move the view and leave the zoom alone.
                 view->setZoom(0.1f, 0, 0);
                 view->setOrigin(500.0f, 500.0f);
             },
             [](KyPuppeteerLayer*, KyPuppeteerLayerView* view) {
                 EXPECT_FLOAT_EQ(view->getZoom(), 0.1f);
                 // The centre of the view has to show the midpoint of the dots at (0, 0) and (100,
                 // 40), which is (50, 20).
                 const QPointF middle = view->viewToWorld(view->width() * 0.5f, view->height() * 0.5f);
                 EXPECT_NEAR(middle.x(), 50.0, 1e-2);
                 EXPECT_NEAR(middle.y(), 20.0, 1e-2);
             }},
            {"KyPuppeteerResetViewAction",
             [](KyPuppeteerLayer*, KyPuppeteerLayerView* view) {
                 view->setZoom(3.0f, 0, 0);
                 view->setOrigin(7.0f, 9.0f);
             },
             [](KyPuppeteerLayer*, KyPuppeteerLayerView* view) {
                 EXPECT_EQ(view->getZoom(), 1.0f);
                 EXPECT_EQ(view->getOrigin(), QPointF(0, 0));
             }},
            {"KyPuppeteerDeletePoseAction", nullptr,
             [](KyPuppeteerLayer* layer, KyPuppeteerLayerView*) {
                 // Has to stop here if no dot is left, because the next line reads dot 0.
                 ASSERT_EQ(layer->getNumPoses(), 1);
                 EXPECT_EQ(layer->getPose(0)->getX(), 0.0f) << "the selected dot went";
                 EXPECT_EQ(layer->getSelectedPose(), nullptr);
             }},
            {"KyPuppeteerUpdatePoseAction", [&](KyPuppeteerLayer*, KyPuppeteerLayerView*) { prop->getXPosControl()->setValue(5.0f); },
             [&](KyPuppeteerLayer* layer, KyPuppeteerLayerView*) {
                 // Moved to a value that neither dot holds, so the 5 read next can only come from
                 // applying the dot.
                 prop->getXPosControl()->setValue(0.0f);
                 layer->getPose(1)->applyToNode();
                 EXPECT_FLOAT_EQ(prop->getXPosControl()->getValue(), 5.0f) << "the dot holds the item's new value";
                 layer->getPose(0)->applyToNode();
                 EXPECT_FLOAT_EQ(prop->getXPosControl()->getValue(), 1.0f) << "the other dot kept its own";
             }},
            {"KyPuppeteerAddLayerAction", [](KyPuppeteerLayer*, KyPuppeteerLayerView*) { KyMessageService::queueTextAnswer(QStringLiteral("Walk")); },
             [&](KyPuppeteerLayer*, KyPuppeteerLayerView*) {
                 // The queued text "Walk" takes the place of the name typed into the dialog. The
                 // count is asserted first, since tab 1 exists only if a layer was added.
                 ASSERT_EQ(group->count(), 2);
                 EXPECT_EQ(group->tabText(1), QStringLiteral("Walk"));
             }},
            {"KyPuppeteerRenameLayerAction", [](KyPuppeteerLayer*, KyPuppeteerLayerView*) { KyMessageService::queueTextAnswer(QStringLiteral("Run")); },
             [&](KyPuppeteerLayer* layer, KyPuppeteerLayerView*) {
                 // The new name has to reach both the layer and its tab.
                 EXPECT_EQ(layer->getTitle(), QStringLiteral("Run"));
                 EXPECT_EQ(group->tabText(0), QStringLiteral("Run"));
             }},
            {"KyPuppeteerDeleteLayerAction", nullptr,
             [&](KyPuppeteerLayer*, KyPuppeteerLayerView*) { EXPECT_EQ(group->count(), 0); }},
            {"KyPuppeteerClearLayerAction", nullptr,
             [](KyPuppeteerLayer* layer, KyPuppeteerLayerView*) {
                 EXPECT_EQ(layer->getNumPoses(), 0);
                 EXPECT_EQ(layer->getSelectedPose(), nullptr);
             }},
            {"KyPuppeteerClearLayerAnimationAction",
             [&](KyPuppeteerLayer* layer, KyPuppeteerLayerView*) {
                 // One key on the start of the play range and one 4800 past its end: clearing has
                 // to remove the first and leave the second.
                 layer->getDragPoint()->setKey(play.getStart());
                 layer->getDragPoint()->setKey(play.getEnd() + 4800);
             },
             [&](KyPuppeteerLayer* layer, KyPuppeteerLayerView*) {
                 EXPECT_EQ(layer->getDragPoint()->findKey(play.getStart()), nullptr) << "within the play range";
                 EXPECT_NE(layer->getDragPoint()->findKey(play.getEnd() + 4800), nullptr) << "beyond it";
             }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.className);
            KyPuppeteerLayer* layer = fresh();
            // The commands work on the active layer, so a new layer that did not become active
            // would make the case test something else.
            ASSERT_EQ(pane->getActiveLayer(), layer);
            if (c.prepare)
                c.prepare(layer, layer->getView());
            KyAction* action = actions->findAction(QString::fromLatin1(c.className));
            ASSERT_NE(action, nullptr);
            // Taken before the trigger, because Delete Layer may destroy the layer and it could
            // not be asked for its view afterwards.
            KyPuppeteerLayerView* view = layer->getView();
            action->trigger();
            c.check(layer, view);
        }

        // Without a selected dot the pose commands leave the layer as it was.
        KyPuppeteerLayer* layer = fresh();
        layer->setSelectedPose(nullptr);
        // Differs from the recorded 1 and 2, so an update that wrongly went ahead would leave 9 in
        // a dot.
        prop->getXPosControl()->setValue(9.0f);
        {
            KyMessageCatcher catcher;
            actions->findAction(QStringLiteral("KyPuppeteerDeletePoseAction"))->trigger();
            actions->findAction(QStringLiteral("KyPuppeteerUpdatePoseAction"))->trigger();
            EXPECT_TRUE(catcher.isEmpty());
        }
        ASSERT_EQ(layer->getNumPoses(), 2);
        // Dot 1 still gives 2, not the 9 set above, so the update did not touch it.
        layer->getPose(1)->applyToNode();
        EXPECT_FLOAT_EQ(prop->getXPosControl()->getValue(), 2.0f);

        // Without an active layer the view and pose commands find nothing to act on.
        group->deleteAllLayers();
        // With its layers deleted the group has no active layer, though the item stays selected.
        ASSERT_EQ(pane->getActiveLayer(), nullptr);
        KyMessageCatcher catcher;
        for (const char* name : {"KyPuppeteerZoomToFitAction", "KyPuppeteerCenterViewAction", "KyPuppeteerResetViewAction",
                                 "KyPuppeteerDeletePoseAction", "KyPuppeteerUpdatePoseAction", "KyPuppeteerDeleteLayerAction",
                                 "KyPuppeteerClearLayerAction", "KyPuppeteerClearLayerAnimationAction"})
            actions->findAction(QString::fromLatin1(name))->trigger();
        EXPECT_TRUE(catcher.isEmpty()) << catcher.all().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(group->count(), 0);
    });
}

// Each case opens the menu by a right click and closes it without a choice. The last parts choose
// an entry, then ask for a kind of menu that has no entries.
TEST(KyPuppeteerActions, TheCanvasContextMenusHoldTheirActionsByKind)
{
    kyWithPane([](KyPuppeteerPane* pane, KyActionMgr* actions) {
        KyNode* prop = addProp(QStringLiteral("Ball"));
        kyScene->setPrimarySelection(prop);
        KyPuppeteerLayer* layer = pane->getActiveLayer();
        ASSERT_NE(layer, nullptr);
        KyPuppeteerLayerView* view = layer->getView();
        // The untouched view has zoom 1 and origin (0, 0), so these positions are also points in
        // the widget: (20, 20) hits the first dot and (40, 80) misses both. The dot added last is
        // the selected one.
        layer->addPose(20, 20);
        layer->addPose(60, 20);
        // The start that the canvas menus share in all three modes. The menu of a dot does without
        // it.
        const QStringList views = {QStringLiteral("KyPuppeteerZoomToFitAction"), QStringLiteral("KyPuppeteerCenterViewAction"),
                                   QStringLiteral("KyPuppeteerResetViewAction"), QStringLiteral("-")};
        struct Case {
            const char* what;
            // Given to setMode(): 0 is Edit, 1 Preview and 2 Record. The Preview case clicks right
            // on a dot and still expects the canvas menu, as dots have their own menu in Edit.
            int mode;
            QPoint at;
            QStringList entries;
        };
        const Case cases[] = {
            {"empty canvas in Edit", 0, QPoint(40, 80),
             views + QStringList{QStringLiteral("KyPuppeteerAddLayerAction"), QStringLiteral("KyPuppeteerDeleteLayerAction"),
                                 QStringLiteral("KyPuppeteerRenameLayerAction"), QStringLiteral("KyPuppeteerClearLayerAction")}},
            {"a dot in Edit", 0, QPoint(20, 20),
             {QStringLiteral("KyPuppeteerDeletePoseAction"), QStringLiteral("KyPuppeteerUpdatePoseAction")}},
            {"Preview", 1, QPoint(20, 20), views + QStringList{QStringLiteral("KyPuppeteerClearLayerAnimationAction")}},
            {"Record", 2, QPoint(40, 80), views + QStringList{QStringLiteral("KyPuppeteerClearLayerAnimationAction")}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            pane->setMode(c.mode);
            const std::optional<QStringList> shown = kyWhenPopupShows([&]() { kyRightClick(view, c.at); }, &kyCloseMenu);
            ASSERT_TRUE(shown.has_value()) << "a menu showed";
            EXPECT_EQ(*shown, c.entries);
            EXPECT_EQ(layer->getNumPoses(), 2) << "a closed menu adds and removes nothing";
            // The second dot was selected beforehand. Right-clicking the first must not leave it
            // selected once the menu has closed without a choice.
            EXPECT_EQ(layer->getSelectedPose(), layer->getPose(1)) << "a closed menu leaves the selection it found";
        }
        pane->setMode(0);
        // Each entry is the manager's action itself: choosing one runs it.
        layer->setSelectedPose(layer->getPose(1));
        // The click is on the first dot while the second is selected. The dot left over is at 60,
        // so the command acted on the clicked one.
        ASSERT_TRUE(kyWhenPopupShows([&]() { kyRightClick(view, QPoint(20, 20)); },
                                     [](QMenu* menu) { kyClickItem(menu, "KyPuppeteerDeletePoseAction"); })
                        .has_value());
        ASSERT_EQ(layer->getNumPoses(), 1);
        EXPECT_EQ(layer->getPose(0)->getX(), 60.0f) << "the dot under the click went";
        // The action outlives the menu that showed it: a menu that owned its entries would have
        // taken the manager's action with it.
        EXPECT_NE(actions->findAction(QStringLiteral("KyPuppeteerDeletePoseAction")), nullptr);

        // Any other kind is an empty menu, which answers nothing.
        int chosen = 0;
        // doContextMenu() is called here with screen coordinates, unlike the clicks, which use the
        // view's own.
        const QPoint global = view->mapToGlobal(QPoint(30, 30));
        const std::optional<QStringList> empty =
            kyWhenPopupShows([&]() { chosen = view->doContextMenu(global.x(), global.y(), 7); }, &kyCloseMenu);
        ASSERT_TRUE(empty.has_value());
        // The menu did show, as the optional holds a value, but it had no entries.
        EXPECT_TRUE(empty->isEmpty());
        // chosen started as 0, so the -1 has to come from the call.
        EXPECT_EQ(chosen, -1);
    });
}

TEST(KyPuppeteerActions, TheOptionsMenuHoldsTheActionsInOrder)
{
    kyWithPane([](KyPuppeteerPane* pane, KyActionMgr* actions) {
        // Switched off so that the first three items read on, off, on. With all of them on, a menu
        // ignoring the pane's options could pass.
        pane->setFillFrames(false);
        KyActionMenu* options = pane->getOptionsMenu();
        ASSERT_NE(options, nullptr);
        QMenu* popup = options->getMenu();
        ASSERT_NE(popup, nullptr);
        QList<QAction*> items;
        // popup() returns at once, so here the helper's event loop, not an exec(), carries the
        // menu until it is answered.
        const std::optional<QStringList> seen = kyWhenPopupShows([&]() { popup->popup(QPoint(200, 200)); }, [&](QMenu* menu) {
            // The action pointers are kept while the menu is open, so they can be compared with
            // the manager's own below.
            items = menu->actions();
            menu->close();
        });
        ASSERT_TRUE(seen.has_value());
        // The core closes every pane's options menu with its own "Close" item.
        ASSERT_GE(seen->size(), 2);
        EXPECT_EQ(seen->mid(seen->size() - 2), (QStringList{QStringLiteral("-"), QStringLiteral("QAction")}));
        EXPECT_EQ(items.last()->text(), QStringLiteral("Close"));
        const QStringList shown = seen->mid(0, seen->size() - 2);
        EXPECT_EQ(shown, optionsMenuEntries());
        // shown is the front part of the same list, so an index means the same entry in both.
        // Separators are passed over because the manager has no action for them.
        for (int i = 0; i < shown.size() && i < items.size(); ++i) {
            if (shown.at(i) != QStringLiteral("-"))
                EXPECT_EQ(items.at(i), actions->findAction(shown.at(i))) << shown.at(i).toStdString();
        }
        ASSERT_GE(items.size(), 3);
        EXPECT_TRUE(items.at(0)->isChecked());
        EXPECT_FALSE(items.at(1)->isChecked()) << "Fill Skipped Frames shows the pane's option";
        EXPECT_TRUE(items.at(2)->isChecked());
    });
}

// The same choice as in the context menu test, but made with a real pointer on a private display,
// so the window system's own event path is covered too.
TEST(KyPuppeteerActions, ARealRightClickOnADotOffersThePoseCommandsAndRunsTheOneClicked)
{
    KyAppTest::runOnPrivateDisplay([&]() {
        KyMainWindow* window = kyApp->getInterface();
        auto* pane = qobject_cast<KyPuppeteerPane*>(window->getPaneMgr()->findPane("KyPuppeteerPane"));
        ASSERT_NE(pane, nullptr);
        KyNode* prop = addProp(QStringLiteral("Ball"));
        kyScene->setPrimarySelection(prop);
        window->getPaneMgr()->tearOffPane(QStringLiteral("KyPuppeteerPane"), 60, 60);
        KyPuppeteerLayer* layer = pane->getActiveLayer();
        ASSERT_NE(layer, nullptr);
        KyPuppeteerLayerView* view = layer->getView();
        // Waits for a size that holds both dots, at (40, 40) and (140, 40); a click outside the
        // view would open no dot menu.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return view->isVisible() && view->width() > 160 && view->height() > 60; }, 20000));
        layer->addPose(40, 40);
        layer->addPose(140, 40);
        ASSERT_EQ(layer->getSelectedPose(), layer->getPose(1));

        QStringList texts;
        const std::optional<QStringList> shown = kyWhenPopupShows(
            [&]() {
                // xdotool moves the pointer in screen coordinates, so the dot's place in the view
                // is converted first. Button 3 is the right button under X11.
                const QPoint dot = view->mapToGlobal(QPoint(40, 40));
                ASSERT_TRUE(kyXdotool({QStringLiteral("mousemove"), QString::number(dot.x()), QString::number(dot.y()),
                                       QStringLiteral("click"), QStringLiteral("3")}));
            },
            [&](QMenu* menu) {
                for (const QAction* action : menu->actions())
                    texts << action->text();
                const QList<QAction*> items = menu->actions();
                // Looks the item up by its visible text, as a user would, whereas kyClickItem goes
                // by class name.
                const auto target = std::find_if(items.cbegin(), items.cend(), [](const QAction* action) {
                    return action->text() == QStringLiteral("Delete Selected Pose");
                });
                // If the item is missing or the click cannot be sent, the menu is closed here, so
                // the test fails on its checks and does not hang in the menu.
                if (target == items.cend() || !kyClickAt(menu->mapToGlobal(menu->actionGeometry(*target).center())))
                    menu->close();
                // The chosen item ends the menu's own loop, which runs within this one.
                KyAppTest::waitFor([&]() { return !menu->isVisible(); }, 20000);
            });
        ASSERT_TRUE(shown.has_value()) << "a menu showed under the pointer";
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Delete Selected Pose"), QStringLiteral("Update Selected Pose")}));
        // The real click arrives through the event loop, so the deletion may come a little later
        // and is waited for, not read at once.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return layer->getNumPoses() == 1; }, 20000));
        EXPECT_EQ(layer->getPose(0)->getX(), 140.0f) << "the dot under the pointer went, not the one selected before";
    });
}
