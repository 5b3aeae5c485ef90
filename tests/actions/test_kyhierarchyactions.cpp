// The hierarchy pane's option actions and the selection actions, in cores with an interface: their
// texts, the pane switches they mirror and change, the sort choices, and selection by node kind.
#include "kyactiontest.h"
#include "kyapptestcore.h"
#include "kymessagecatcher.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "actions/kyhpshowfiguresaction.h"
#include "actions/kyhpsortdescendaction.h"
#include "base/kyapp.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kypointlight.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kyhierarchyitem.h"
#include "interface/kyhierarchypane.h"
#include "interface/kyhierarchyview.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"
#include "rigging/kywarpfield.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QTreeWidgetItem>

#include <gtest/gtest.h>

namespace {

// One expected action. The first test looks it up by className and compares the remaining fields
// with what the action reports.
struct KyHPRow
{
    const char* className;
    const char* text;
    const char* description;
    const char* group;
    // Compared as text, not as a QKeySequence, so the order and spelling of the modifiers count:
    // "Ctrl+Shift+I" matches, "Shift+Ctrl+I" does not.
    const char* key;
    // The expected isCheckable(). The three sort choices count as toggles too, although they
    // exclude each other.
    bool toggle;
};

// Texts are compared character by character, so the space at the end of the two collapse
// descriptions is part of what is expected.
const KyHPRow kyHPRows[] = {
    {"KyHPInvertSelectionAction", "Invert Selection", "Invert the current selection of items in the scene", "Scene Hierarchy", "Ctrl+Shift+I", false},
    {"KyHPShowFiguresAction", "Show Figures", "Toggle display of figures on/off in the Scene Hierarchy tab", "Scene Hierarchy", "", true},
    {"KyHPShowObjectsAction", "Show Objects", "Toggle display of objects on/off in the Scene Hierarchy tab", "Scene Hierarchy", "", true},
    {"KyHPShowLightsAction", "Show Lights", "Toggle display of lights on/off in the Scene Hierarchy tab", "Scene Hierarchy", "", true},
    {"KyHPShowCamerasAction", "Show Cameras", "Toggle display of cameras on/off in the Scene Hierarchy tab", "Scene Hierarchy", "", true},
    {"KyHPShowWarpFieldsAction", "Show WarpFields", "Toggle display of WarpFields on/off in the Scene Hierarchy tab", "Scene Hierarchy", "", true},
    {"KyHPShowHiddenAction", "Show Hidden Nodes", "Toggle display of Hidden nodes on/off in the Scene Hierarchy tab", "Scene Hierarchy", "", true},
    {"KyHPNoSortAction", "Do Not Sort", "Set the items in the Scene Hierarchy tab to be unsorted", "Scene Hierarchy", "", true},
    {"KyHPSortAscendAction", "Sort Ascending", "Set the items in the Scene Hierarchy tab to be sorted alphabetically in ascending order", "Scene Hierarchy", "", true},
    {"KyHPSortDescendAction", "Sort Descending", "Set the items in the Scene Hierarchy tab to be sorted alphabetically in descending order", "Scene Hierarchy", "", true},
    {"KyHPExpandAllAction", "Expand All", "Set all items in the Scene Hierarchy tab to be open, making all their children visible", "Scene Hierarchy", "", false},
    {"KyHPExpandSelectedAction", "Expand from Selection", "Set selected items in the Scene Hierarchy tab to be open, making all their children visible", "Scene Hierarchy", "", false},
    {"KyHPCloseAllAction", "Collapse All", "Set all items in the Scene Hierarchy tab to be collapsed, hiding all their children ", "Scene Hierarchy", "", false},
    {"KyHPCloseSelectedAction", "Collapse from Selection", "Set selected items in the Scene Hierarchy tab to be collapsed, hiding all their children ", "Scene Hierarchy", "", false},
    {"KyHPTogglePIPAction", "Parent Items In Place", "Toggle the 'Parent In Place' feature on/off for the Scene Hierarchy tab", "Scene Hierarchy", "", true},
    {"KyHPSelectAllAction", "Select All", "Select all items in the scene", "Miscellaneous", "", false},
    {"KyHPSelectCamerasAction", "Select All Cameras", "Select all cameras in the scene", "Miscellaneous", "", false},
    {"KyHPSelectFiguresAction", "Select All Figures", "Select all figures in the scene", "Miscellaneous", "", false},
    {"KyHPSelectObjectsAction", "Select All Objects", "Select all objects in the scene", "Miscellaneous", "", false},
    {"KyHPSelectLightsAction", "Select All Lights", "Select all lights in the scene", "Miscellaneous", "", false},
    {"KyHPSelectWarpFieldsAction", "Select All WarpFields", "Select all WarpFields in the scene", "Miscellaneous", "", false},
};

// The pane is found by its class name. qobject_cast gives null both for a null pointer and for a
// pane of another type, so each caller asserts the result before using it.
KyHierarchyPane* kyHPPane(KyMainWindow* window)
{
    return qobject_cast<KyHierarchyPane*>(window->getPaneMgr()->findPane("KyHierarchyPane"));
}

// Asks the pane by method name through Qt's meta-object system, which lets the toggle test keep
// its queries in a table. The method must be a slot or Q_INVOKABLE and return bool; if the call
// can't be made, the caller gets the initial false.
bool kyHPQuery(KyHierarchyPane* pane, const char* query)
{
    bool on = false;
    QMetaObject::invokeMethod(pane, query, Q_RETURN_ARG(bool, on));
    return on;
}

} // namespace

TEST(KyHierarchyActions, HaveTheirTextsGroupsAndKeys)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        for (const KyHPRow& row : kyHPRows) {
            KyAction* action = mgr->findAction(QLatin1String(row.className));
            // An ASSERT leaves only the lambda, which must return void for it. It stops here
            // because the checks below use the pointer; the EXPECTs let the remaining rows run
            // after a mismatch.
            ASSERT_NE(action, nullptr) << row.className;
            EXPECT_EQ(action->text(), QLatin1String(row.text)) << row.className;
            EXPECT_EQ(action->getDescription(), QLatin1String(row.description)) << row.className;
            EXPECT_EQ(action->getActionGroup(), QLatin1String(row.group)) << row.className;
            EXPECT_EQ(action->getDefaultShortcut(), QLatin1String(row.key)) << row.className;
            EXPECT_EQ(action->isCheckable(), row.toggle) << row.className;
        }
    });
}

// Each switch is flipped once from the pane and once back from its action. If a switch starts on,
// the pane turns it off and the action must read unchecked; the trigger then checks the action and
// the pane must read on again. Each case thus leaves its switch as it found it.
TEST(KyHierarchyActions, TogglesMirrorAndChangeThePanesSwitches)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyHierarchyPane* pane = kyHPPane(window);
        ASSERT_NE(pane, nullptr);
        // The pane's methods are named as strings because they are invoked through the
        // meta-object. A renamed method must be renamed here as well, as the compiler can't
        // notice.
        const struct
        {
            const char* className;
            const char* query;
            const char* set;
        } cases[] = {
            {"KyHPShowFiguresAction", "showingFigures", "setShowFigures"},
            {"KyHPShowObjectsAction", "showingObjects", "setShowObjects"},
            {"KyHPShowLightsAction", "showingLights", "setShowLights"},
            {"KyHPShowCamerasAction", "showingCameras", "setShowCameras"},
            {"KyHPShowWarpFieldsAction", "showingWarpFields", "setShowWarpFields"},
            {"KyHPShowHiddenAction", "showingHidden", "setShowHidden"},
            {"KyHPTogglePIPAction", "parentInPlace", "setParentInPlace"},
        };
        for (const auto& c : cases) {
            KyAction* action = mgr->findAction(QLatin1String(c.className));
            // The starting value is read, not assumed, so the test holds whichever way a switch is
            // set by default.
            const bool start = kyHPQuery(pane, c.query);
            EXPECT_EQ(action->isChecked(), start) << c.className;
            // The pane's own change reaches the action ...
            QMetaObject::invokeMethod(pane, c.set, Q_ARG(bool, !start));
            // No events are processed between the pane's change and this check, so the action has
            // to follow at once and not through a queued signal.
            EXPECT_EQ(action->isChecked(), !start) << c.className;
            // ... and the action's change the pane.
            action->trigger();
            EXPECT_EQ(kyHPQuery(pane, c.query), start) << c.className;
            EXPECT_EQ(action->isChecked(), start) << c.className;
        }
    });
}

TEST(KyHierarchyActions, SortChoicesActLikeRadioButtons)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyHierarchyPane* pane = kyHPPane(window);
        ASSERT_NE(pane, nullptr);
        KyAction* none = mgr->findAction(QStringLiteral("KyHPNoSortAction"));
        KyAction* up = mgr->findAction(QStringLiteral("KyHPSortAscendAction"));
        KyAction* down = mgr->findAction(QStringLiteral("KyHPSortDescendAction"));
        // Gives one digit per choice in the order none, ascending, descending. "001" means that
        // only descending is checked, so a single comparison also shows that the other two are
        // off.
        const auto checks = [&]() {
            return QString::number(none->isChecked()) + QString::number(up->isChecked()) + QString::number(down->isChecked());
        };
        // A new interface starts unsorted, with that choice already checked before anything is
        // triggered.
        EXPECT_EQ(checks(), QStringLiteral("100"));
        down->trigger();
        EXPECT_EQ(pane->sortType(), KyHierarchyPane::SortDescending);
        // Fixes the number behind the enumerator as well, so that reordering the enum is noticed.
        EXPECT_EQ(int(pane->sortType()), 2);
        EXPECT_EQ(checks(), QStringLiteral("001"));
        // Choosing the chosen one again keeps it chosen.
        down->trigger();
        // Triggering a checkable QAction on its own flips it, which would give "000" here. One of
        // the three must stay checked.
        EXPECT_EQ(checks(), QStringLiteral("001"));
        // The change now comes from the pane with no action triggered, and the check mark still
        // has to move from descending to ascending.
        pane->sortAscending();
        EXPECT_EQ(checks(), QStringLiteral("010"));
        none->trigger();
        EXPECT_EQ(pane->sortType(), KyHierarchyPane::SortNone);
        EXPECT_EQ(checks(), QStringLiteral("100"));
    });
}

// Builds a chain of three nodes, top over middle over leaf. The leaf is there so that the middle
// row has something to open; only the upper two rows are compared.
TEST(KyHierarchyActions, ExpandAndCollapseReachTheRows)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyHierarchyPane* pane = kyHPPane(window);
        ASSERT_NE(pane, nullptr);
        auto* top = new KyNode;
        auto* middle = new KyNode;
        auto* leaf = new KyNode;
        for (KyNode* node : {top, middle, leaf})
            kyScene->addNode(node);
        top->addNodeChild(middle);
        middle->addNodeChild(leaf);
        // The rows are looked up only after this refresh, when the nodes are in the scene and
        // their parents are set.
        pane->refresh();
        KyHierarchyView* view = pane->getView();
        // Searches anew on each call, so the test keeps no row pointer across an action. The
        // iterator also visits rows below collapsed parents, and the cast relies on the view's
        // rows being KyHierarchyItem objects.
        const auto rowOf = [view](const KyNode* node) -> QTreeWidgetItem* {
            for (QTreeWidgetItemIterator it(view); *it; ++it) {
                if (static_cast<KyHierarchyItem*>(*it)->getNode() == node)
                    return *it;
            }
            return nullptr;
        };
        ASSERT_NE(rowOf(middle), nullptr);
        // Two digits, top then middle: "10" is an open top with a closed middle. Both rows must
        // exist, as the results of rowOf() are used without a check.
        const auto open = [&]() {
            return QString::number(rowOf(top)->isExpanded()) + QString::number(rowOf(middle)->isExpanded());
        };
        mgr->findAction(QStringLiteral("KyHPExpandAllAction"))->trigger();
        EXPECT_EQ(open(), QStringLiteral("11"));
        mgr->findAction(QStringLiteral("KyHPCloseAllAction"))->trigger();
        EXPECT_EQ(open(), QStringLiteral("00"));
        // This selection serves both of the actions below. Expanding from it opens the middle row
        // but not its parent, hence "01".
        rowOf(middle)->setSelected(true);
        mgr->findAction(QStringLiteral("KyHPExpandSelectedAction"))->trigger();
        EXPECT_EQ(open(), QStringLiteral("01"));
        // Opens the top row by hand, giving "11", so that collapsing the selection can show that
        // it closes the middle row alone and leaves "10".
        rowOf(top)->setExpanded(true);
        mgr->findAction(QStringLiteral("KyHPCloseSelectedAction"))->trigger();
        EXPECT_EQ(open(), QStringLiteral("10"));
    });
}

TEST(KyHierarchyActions, SelectionActionsSelectByKindAndDeselectTheRest)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        kyScene->clear();
        auto* prop = new KyNode;
        auto* cam = new KyBasicCamera;
        auto* lamp = new KyPointLight;
        auto* fig = new KySkeleton;
        auto* hip = new KyBone;
        auto* warp = new KyWarpField;
        const std::pair<KyNode*, const char*> named[] = {{prop, "prop"}, {cam, "cam"}, {lamp, "lamp"},
                                                         {fig, "fig"},   {hip, "hip"}, {warp, "warp"}};
        // The bone hangs below the figure, so the figure case also shows that selecting a figure
        // does not select its bones.
        hip->setParent(fig);
        fig->addNodeChild(hip);
        for (const auto& [node, name] : named) {
            node->setObjectName(QLatin1String(name));
            kyScene->addNode(node);
        }
        // The selected nodes of the test, by name, in the order above.
        const auto selected = [&]() {
            QStringList names;
            // Only the six named nodes are looked at, so other nodes of the scene never show in
            // the result.
            for (const auto& [node, name] : named) {
                if (node->isSelected())
                    names << QLatin1String(name);
            }
            return names.join(QLatin1Char(' '));
        };
        // The bone appears in the last case only: it counts neither as an object nor as a figure.
        const struct
        {
            const char* className;
            const char* selected;
        } cases[] = {
            {"KyHPSelectObjectsAction", "prop"},
            {"KyHPSelectCamerasAction", "cam"},
            {"KyHPSelectLightsAction", "lamp"},
            {"KyHPSelectFiguresAction", "fig"},
            {"KyHPSelectWarpFieldsAction", "warp"},
            {"KyHPSelectAllAction", "prop cam lamp fig hip warp"},
        };
        for (const auto& c : cases) {
            // Starting with everything selected shows that an action also deselects. For cameras
            // the result must shrink from six names to "cam"; an action that merely added to the
            // selection would leave all six.
            kyScene->selectAllNodes(true);
            mgr->findAction(QLatin1String(c.className))->trigger();
            EXPECT_EQ(selected(), QLatin1String(c.selected)) << c.className;
        }

        KyAction* invert = mgr->findAction(QStringLiteral("KyHPInvertSelectionAction"));
        kyScene->selectAllNodes(false);
        // With the camera and the bone selected, one inversion gives the other four names and a
        // second one brings "cam hip" back.
        cam->select(true);
        hip->select(true);
        const QString before = selected();
        invert->trigger();
        EXPECT_EQ(selected(), QStringLiteral("prop lamp fig warp"));
        invert->trigger();
        EXPECT_EQ(selected(), before);
    });
}

TEST(KyHierarchyActions, WithoutThePaneTheyWarnAndCallNothing)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // The precondition of the whole test: a core without an interface has no pane for the actions
    // to find.
    ASSERT_EQ(core->getInterface(), nullptr);
    // Created before the actions, so that it is listening when init() gives its warning.
    KyMessageCatcher catcher;
    // Built directly and not taken from a manager, so the test calls init() itself.
    KyHPShowFiguresAction figures;
    figures.init();
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("No KyHierarchyPane instance found in KyHPShowFiguresAction::init()")))
            << catcher.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(figures.isChecked());
    // The trigger has a warning of its own, which names executeAction() where the earlier one
    // names init().
    figures.trigger();
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("No KyHierarchyPane instance found in KyHPShowFiguresAction::executeAction()")));
    // A sort choice takes itself even so.
    KyHPSortDescendAction descending;
    // Two triggers, because a plain toggle would be checked after the first and unchecked after
    // the second. This choice must still be checked at the end.
    descending.trigger();
    descending.trigger();
    EXPECT_TRUE(descending.isChecked());
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("No KyHierarchyPane instance found in KyHPSortDescendAction::executeAction()")));
}
