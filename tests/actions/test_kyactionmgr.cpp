// The action manager in a core with an interface: creation and keys, the five kinds, placing by
// defaults, the default interface and the tips of the built-in actions.
#include "kyprivatexserver.h"
#include "kyactiontest.h"
#include "kyactiontestclasses.h"
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include "actions/kyaction.h"
#include "actions/kyactionmenu.h"
#include "actions/kyactionmenuitem.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "base/kyscriptownership.h"
#include "general/kyscriptengine.h"
#include "interface/kyactivityactionitem.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanegroup.h"
#include "interface/kypanelayout.h"
#include "interface/kypanemgr.h"
#include "interface/kytoolbar.h"
#include "opengl/kyviewportmgr.h"
#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtGui/QImage>
#include <QtQml/QJSEngine>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include <cstring>

using KyActionTest::menuText;

namespace {

// Returns the value of the last statement as text. A script error comes back as the error's text
// and so fails the comparison in callers that check the result.
QString kyEvaluate(const QString& code)
{
    return kyScriptEngine->getInterpreter()->evaluate(code).toString();
}

QString kyKey(const KyAction* action)
{
    // The portable form does not depend on platform or language, and it is empty for an action
    // without a key.
    return action->shortcut().toString(QKeySequence::PortableText);
}

} // namespace

// Compares the actions with the registered classes by position, then moves keys around and checks
// after each step who holds what. The steps build on each other, so their order matters.
TEST(KyActionMgr, MakesOneActionPerClassAndHandsOutKeys)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        // The Cirrane pane's command exists only in a core driven by Cirrane.
        QList<const KyClassFactory*> classes;
        // Leaving one class out keeps the others in order, so index i here still matches index i
        // of the manager.
        for (const KyClassFactory* factory : KyActionMgr::getClasses()) {
            if (std::strcmp(factory->className(), "KyCirranePaneAction") != 0)
                classes << factory;
        }
        ASSERT_EQ(mgr->getNumActions(), classes.size());
        for (int i = 0; i < mgr->getNumActions(); ++i)
            EXPECT_STREQ(mgr->getAction(i)->metaObject()->className(), classes.at(i)->className());
        EXPECT_EQ(mgr->getAction(-1), nullptr);
        EXPECT_EQ(mgr->getAction(mgr->getNumActions()), nullptr);
        EXPECT_NE(mgr->findAction(QStringLiteral("KyTestPaneAction")), nullptr);
        // An action derived from KyPaneAction exists, yet the look-up finds nothing: it compares
        // the exact class name and ignores base classes.
        EXPECT_EQ(mgr->findAction(QStringLiteral("KyPaneAction")), nullptr);
        EXPECT_EQ(mgr->findAction(QStringLiteral("KyCirranePaneAction")), nullptr);

        KyAction* first = mgr->findAction(QStringLiteral("KyTestF9First"));
        KyAction* second = mgr->findAction(QStringLiteral("KyTestF9Second"));
        EXPECT_EQ(kyKey(first), QStringLiteral("F9"));
        EXPECT_EQ(kyKey(second), QString());
        EXPECT_EQ(second->toolTip(), QStringLiteral("Second of F9"));

        // Each step: the call, then the keys of F9First, F9Second and KyNewAction.
        KyAction* newAction = mgr->findAction(QStringLiteral("KyNewAction"));
        // F9 moves from the first action to the second, then the first takes Ctrl+N from
        // KyNewAction, then an empty text clears it. Freeing a key that nobody holds changes
        // nothing. The last step frees F9 and leaves all three without a key.
        const struct
        {
            std::function<void()> call;
            QString first, second, created;
        } steps[] = {
            {[&]() { mgr->setAccel(QStringLiteral("KyTestF9Second"), QStringLiteral("F9")); }, "", "F9", "Ctrl+N"},
            {[&]() { mgr->setAccel(QStringLiteral("KyTestF9First"), QKeySequence(QStringLiteral("Ctrl+N"))); }, "Ctrl+N", "F9", ""},
            {[&]() { mgr->setAccel(QStringLiteral("KyTestF9First"), QString()); }, "", "F9", ""},
            {[&]() { mgr->unsetAccel(QStringLiteral("Ctrl+Alt+J")); }, "", "F9", ""},
            // Two holders of one key (set behind the manager's back): the first in list order loses it.
            {[&]() { first->setShortcut(QKeySequence(Qt::Key_F9)); mgr->unsetAccel(QStringLiteral("F9")); }, "", "F9", ""},
            {[&]() { mgr->unsetAccel(QKeySequence(Qt::Key_F9)); }, "", "", ""},
        };
        for (const auto& step : steps) {
            const QStringList before = KyActionTest::keys(mgr);
            step.call();
            EXPECT_EQ(kyKey(first), step.first);
            EXPECT_EQ(kyKey(second), step.second);
            EXPECT_EQ(kyKey(newAction), step.created);
            QStringList after = KyActionTest::keys(mgr);
            // One call may change two actions at most, the one that gains the key and the one that
            // loses it. Giving Ctrl+N to the first action changes that action and KyNewAction, and
            // no third one.
            int changed = 0;
            for (qsizetype i = 0; i < after.size(); ++i)
                changed += after.at(i) != before.at(i);
            EXPECT_LE(changed, 2);
        }

        // From a script, as the interface file's users do.
        EXPECT_EQ(kyEvaluate(QStringLiteral("MainWindow.getActionMgr().setAccel(\"TestRender\", \"Ctrl+R\");"
                                            "MainWindow.getActionMgr().findAction(\"TestRender\").text")),
                  QStringLiteral("Test Render"));
        // The key given through the script has to arrive as one set from C++ would, and
        // KyRenderAction must not hold it as well.
        EXPECT_EQ(kyKey(mgr->findAction(QStringLiteral("TestRender"))), QStringLiteral("Ctrl+R"));
        EXPECT_EQ(kyKey(mgr->findAction(QStringLiteral("KyRenderAction"))), QString());
    });
}

// Sends a real key press to the main window through the X server. The action is in no menu or
// toolbar, so it can run only if the manager has made its key known to the window itself.
TEST(KyActionMgr, TheKeyOfAnActionInNoMenuTriggersItInTheMainWindow)
{
    // Keys and a grab of the screen, on a server of their own where no other test's window lies over this one.
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        // The list is shared by the whole process, and runs left from another test would spoil the
        // comparison at the end.
        kyActionTestRuns().clear();
        window->activateWindow();
        // Activation goes through the window system and takes effect later. Keys sent before it
        // might not trigger the shortcut.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return QApplication::activeWindow() == window; }));
        // execute() blocks until the tool has ended. It returns the tool's exit code, or a
        // negative value if the tool could not be started or crashed, so the check for 0 covers a
        // missing tool too.
        const int status = QProcess::execute(QStringLiteral("xdotool"),
                                             {QStringLiteral("key"), QStringLiteral("--window"),
                                              QString::number(window->winId()), QStringLiteral("ctrl+alt+k")});
        ASSERT_EQ(status, 0);
        // The key event is still to be handled by the event loop when the tool ends, so the test
        // waits for the run instead of checking at once.
        EXPECT_TRUE(KyAppTest::waitFor([]() { return !kyActionTestRuns().isEmpty(); }, 5000));
        // Comparing the whole list also catches a key press that ran the action twice.
        EXPECT_EQ(kyActionTestRuns(), QStringList{QStringLiteral("KyTestKeyOnly")});
    });
}

// Goes through what an action reports about itself: the enabled signal, its icon from a file or
// the style, its properties as scripts see them, and the group, menu, toolbar and check mark that
// its kind gives it.
TEST(KyActionMgr, ActionsReportEnablingIconsAndTheirDefaults)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyAction* action = mgr->findAction(QStringLiteral("KyTestF9First"));
        QStringList seen;
        QObject::connect(action, &KyAction::enabled, action, [&](bool on) { seen << (on ? QStringLiteral("on") : QStringLiteral("off")); });
        // The action is enabled already, so this call is silent. Of the next two calls just the
        // first changes the state, which leaves a single "off".
        action->setEnabled(true);
        action->setEnabled(false);
        action->setEnabled(false);
        EXPECT_EQ(seen, QStringList{QStringLiteral("off")});

        const QString icon = KyAppTest::home() + QStringLiteral("/icon.png");
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(icon));
        action->setIcon(icon);
        ASSERT_FALSE(action->icon().isNull());
        // The cache key identifies an icon's contents, and an icon loaded again would get another
        // key. An equal key shows that setting the same file a second time loaded nothing.
        const qint64 key = action->icon().cacheKey();
        action->setIcon(icon);
        EXPECT_EQ(action->icon().cacheKey(), key);
        // A style change must not replace an icon that was set from a file.
        action->styleChange();
        EXPECT_EQ(action->icon().cacheKey(), key);
        EXPECT_EQ(action->getIconFile(), icon);
        // Back to the style's icon for the class; the style has none for it, so no icon at all.
        ASSERT_TRUE(kyApp->getStyle()->actionIcon(QStringLiteral("KyTestF9First")).isNull());
        action->setIcon(QString());
        EXPECT_TRUE(action->getIconFile().isEmpty());
        EXPECT_TRUE(action->icon().isNull());
        action->styleChange();
        EXPECT_TRUE(action->icon().isNull());
        // A QIcon made from the name of a missing file is not null, because it still holds the
        // name. The action therefore has to notice the missing file for this to pass.
        action->setIcon(KyAppTest::home() + QStringLiteral("/missing.png"));
        EXPECT_TRUE(action->icon().isNull());

        // Joining with bars makes empty values visible. KyNewAction has no icon file, default menu
        // or default toolbar, which gives "Create a New File||File|||Ctrl+N". It still appears in
        // "&File" and on the "Main" bar, because the built-in layout places it there.
        EXPECT_EQ(kyEvaluate(QStringLiteral("var a = MainWindow.getActionMgr().findAction(\"KyNewAction\");"
                                            "[a.description, a.iconFile, a.actionGroup, a.defaultMenu, a.defaultToolBar,"
                                            " a.defaultShortcut].join(\"|\")")),
                  QStringLiteral("Create a New File||File|||Ctrl+N"));
        EXPECT_EQ(kyEvaluate(QStringLiteral("var a = MainWindow.getActionMgr().findAction(\"KyTestCreate\");"
                                            "[a.description, a.actionGroup, a.defaultMenu, a.defaultToolBar,"
                                            " a.defaultShortcut].join(\"|\")")),
                  QStringLiteral("Creates for the tests|Create|&Create|Create|"));

        // The kinds' groups and places.
        const struct
        {
            const char* className;
            const char* group;
            const char* menu;
            const char* toolBar;
            bool toggle;
        } kinds[] = {
            {"KyTestMoveToolAction", "View Tools", "&Tools", "Tools", true},
            {"KyTestSaveFilterAction", "Save Filters", "&File/Save As", "", false},
            {"KyTestPaneAction", "Tabs", "&View/&Tabs", "", true},
            {"KyTestCreate", "Create", "&Create", "Create", false},
            {"KyTestEdit", "Edit", "&Edit", "", false},
            {"KyTestF9First", "Miscellaneous", "", "", false},
        };
        // Actions for tools and panes are checkable because they show a state. The others just
        // run, and a class derived directly from KyAction falls into "Miscellaneous" without a
        // place.
        for (const auto& kind : kinds) {
            KyAction* a = mgr->findAction(QLatin1String(kind.className));
            ASSERT_NE(a, nullptr) << kind.className;
            EXPECT_EQ(a->getActionGroup(), QLatin1String(kind.group)) << kind.className;
            EXPECT_EQ(a->getDefaultMenuPath(), QLatin1String(kind.menu)) << kind.className;
            EXPECT_EQ(a->getDefaultToolBar(), QLatin1String(kind.toolBar)) << kind.className;
            EXPECT_EQ(a->isCheckable(), kind.toggle) << kind.className;
        }
    });
}

// The check mark mirrors the active tool of the viewport manager and not the clicks on the action.
// The test changes the tool through the action and then behind its back, and compares both sides.
TEST(KyActionMgr, ViewToolActionsFollowTheActiveTool)
{
    QStringList warnings;
    KyActionTest::runInterface(
        [](KyMainWindow* window, KyActionMgr* mgr) {
            KyViewportMgr* viewports = window->getViewportMgr();
            KyAction* move = mgr->findAction(QStringLiteral("KyTestMoveToolAction"));
            KyAction* spin = mgr->findAction(QStringLiteral("KyTestSpinToolAction"));
            KyAction* missing = mgr->findAction(QStringLiteral("KyTestMissingToolAction"));
            EXPECT_EQ(move->text(), QStringLiteral("Move Tool"));
            EXPECT_EQ(move->getDescription(), QStringLiteral("Activate the Move Tool"));
            EXPECT_FALSE(move->isChecked());

            move->trigger();
            EXPECT_EQ(viewports->getActiveTool(), viewports->findTool("KyTestMoveTool"));
            EXPECT_TRUE(move->isChecked());
            // Qt switches a checkable action off when it is triggered while checked. One of the
            // tools has to stay active, so the action must put its mark back.
            move->trigger();
            EXPECT_TRUE(move->isChecked());
            EXPECT_EQ(viewports->getActiveTool(), viewports->findTool("KyTestMoveTool"));

            // Set on the viewport manager directly: both actions have to follow the change without
            // having been triggered.
            viewports->setActiveTool(viewports->findTool("KyTestSpinTool"));
            EXPECT_FALSE(move->isChecked());
            EXPECT_TRUE(spin->isChecked());

            EXPECT_TRUE(missing->text().isEmpty());
            // With no tool to activate, the trigger must leave the spin tool active and the action
            // itself unchecked.
            missing->trigger();
            EXPECT_FALSE(missing->isChecked());
            EXPECT_EQ(viewports->getActiveTool(), viewports->findTool("KyTestSpinTool"));
        },
        false, &warnings);
    // The warning is given while the actions are constructed, before the body runs, so it is
    // looked for in the log of the whole run.
    EXPECT_EQ(warnings.count(QStringLiteral("Tool KyNoSuchTool not found in KyViewToolAction::KyViewToolAction()")), 1);
}

// Triggers one action whose filter exists and one whose filter does not. The message service
// records its requests, and the record tells whether a save was begun.
TEST(KyActionMgr, SaveFilterActionsRunTheirFilter)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyAction* save = mgr->findAction(QStringLiteral("KyTestSaveFilterAction"));
        EXPECT_EQ(save->text(), QStringLiteral("Test Preset"));
        EXPECT_EQ(save->getDescription(), QStringLiteral("Save as a Test Preset"));
        // Empties the record, so the first request found below comes from this trigger.
        KyMessageService::clearRequests();
        save->trigger();
        ASSERT_FALSE(KyMessageService::requests().isEmpty());
        EXPECT_EQ(KyMessageService::requests().first().kind, KyMessageService::SaveFile);
        EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Filtered Save"));

        KyAction* missing = mgr->findAction(QStringLiteral("KyTestMissingFilterAction"));
        // The missing filter shows up at creation as an empty text alone; the warning follows when
        // the action is triggered.
        EXPECT_TRUE(missing->text().isEmpty());
        KyMessageCatcher catcher;
        KyMessageService::clearRequests();
        missing->trigger();
        EXPECT_EQ(catcher.warnings(),
                  QStringList{QStringLiteral("Could not find filter class KyNoSuchFilter in KySaveFilterAction::executeAction()")});
        // The action must give up before it asks for a file name.
        EXPECT_TRUE(KyMessageService::requests().isEmpty());
    });
}

// Shows and hides the pane first through the action and then through the pane manager. Each of the
// four changes has to emit visibilityChanged once and leave the check mark equal to the pane's
// visibility.
TEST(KyActionMgr, PaneActionsShowAndHideTheirPanes)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyPaneMgr* panes = mgr->getPaneMgr();
        KyPane* pane = panes->findPane("TestPane");
        ASSERT_NE(pane, nullptr);
        KyAction* action = mgr->findAction(QStringLiteral("KyTestPaneAction"));
        EXPECT_EQ(action->text(), QStringLiteral("Test Pane"));
        EXPECT_EQ(action->getDescription(), QStringLiteral("Toggle the Test Pane pane"));
        EXPECT_FALSE(action->isChecked());
        int changes = 0;
        QObject::connect(pane, &KyPane::visibilityChanged, pane, [&]() { ++changes; });

        action->trigger();
        EXPECT_TRUE(pane->isVisible());
        EXPECT_TRUE(action->isChecked());
        action->trigger();
        EXPECT_FALSE(pane->isVisible());
        EXPECT_FALSE(action->isChecked());
        // One signal for showing and one for hiding; a pane that was moved or shown twice on the
        // way would give more.
        EXPECT_EQ(changes, 2);

        // The action is not involved here, so its check mark has to follow the pane.
        panes->showPane(pane);
        EXPECT_TRUE(action->isChecked());
        panes->hidePane(pane);
        EXPECT_FALSE(action->isChecked());
        EXPECT_FALSE(pane->isVisible());
        EXPECT_EQ(changes, 4);

        KyAction* missing = mgr->findAction(QStringLiteral("KyTestMissingPaneAction"));
        EXPECT_TRUE(missing->text().isEmpty());
        // No pane belongs to this action. The test pane and the signal count show that the trigger
        // did not reach another one.
        missing->trigger();
        EXPECT_FALSE(pane->isVisible());
        EXPECT_EQ(changes, 4);
    });
}

// A pane that is in a side bar with automatic hiding has a place of its own, which the action must
// respect. The test puts the pane there and triggers the action twice.
TEST(KyActionMgr, APaneActionLeavesAnUnpinnedPaneAlone)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyPaneMgr* panes = mgr->getPaneMgr();
        KyPane* pane = panes->findPane("TestPane");
        KyAction* action = mgr->findAction(QStringLiteral("KyTestPaneAction"));
        ASSERT_TRUE(pane && action);
        panes->showPane(pane);
        KyPaneGroup* group = pane->getPaneGroup();
        // The group is used on the next line and compared by address later, so the pane has to be
        // in one before it can be unpinned.
        ASSERT_NE(group, nullptr);
        group->dockAndDoAutoHide(KyLeft);
        ASSERT_TRUE(panes->isUnpinnedMenu(pane));
        // Counting starts after the pane has been unpinned, since that may change its visibility
        // as well.
        int changes = 0;
        QObject::connect(pane, &KyPane::visibilityChanged, pane, [&]() { ++changes; });

        // Neither on nor off moves the pane out of its bar or shows it.
        for (int i = 0; i < 2; ++i) {
            // Each trigger toggles the action, so two rounds cover both directions. Afterwards the
            // pane has to be in the same group, still unpinned and still hidden.
            action->trigger();
            EXPECT_EQ(pane->getPaneGroup(), group);
            EXPECT_TRUE(group->isAutoHideOn());
            EXPECT_TRUE(panes->isUnpinnedMenu(pane));
            EXPECT_FALSE(pane->isVisible());
            EXPECT_FALSE(group->isVisible());
        }
        EXPECT_EQ(changes, 0);
    });
}

// Compares the interface after start-up with the expected texts, rebuilds it and compares again.
// Settings changed by the user are made before the first comparison, so the second one shows that
// a rebuild resets the layout and leaves those settings alone.
TEST(KyActionMgr, TheDefaultInterfaceHoldsTheBuiltInLayoutAndEveryActionsDefaults)
{
    QStringList warnings;
    KyActionTest::runInterface(
        [](KyMainWindow* window, KyActionMgr* mgr) {
            // The test actions follow the built-in entries of their menu in the order of
            // registration; "&Tools", for example, ends with the move, spin and missing tools.
            // "&Tabs" fits an order by text without regard to case: the missing pane's empty text
            // comes first, and "apple pane" precedes the built-in panes.
            const QStringList expected = {
                QStringLiteral("M:&File[A:KyNewAction,S,A:KyOpenAction,A:KyMergeAction,A:KySaveAction,"
                               "M:Save As[A:KySaveAsSceneAction,A:KyTestBackslashPath,A:KyTestSaveFilterAction,"
                               "A:KyTestMissingFilterAction],A:KySaveLastRenderAction,S,A:KyImportAction,A:KyExportAction,S,"
                               "A:KyExitAction]"),
                QStringLiteral("M:&Edit[A:KyUndoAction,A:KyRedoAction,S,A:KyDeleteAction,A:KyDeleteAllLightsAction,"
                               "A:KyDeleteAllCamerasAction,S,A:KyCopyAction,A:KyPasteAction,S,A:KyBackdropAction,S,"
                               "A:KyAudioAction,S,A:KyPreferencesAction,S,A:KyCustomizeAction,A:KyTestEdit]"),
                QStringLiteral("M:&View[M:&Interface Layout[A:KySelectLayoutAction,S,A:KySaveLayoutAction,"
                               "A:KyDeleteLayoutAction],M:Interface &Style[A:KySelectStyleAction,S,A:KySaveStyleAction,"
                               "A:KyDeleteStyleAction,S,A:KyCustomColorsAction],M:&Viewport Layout[A:KySingleViewAction,"
                               "A:KySideBySideAction,A:KyTopAndBottomAction,A:KyFourViewsAction,A:Ky2Right1LeftAction,"
                               "A:Ky2Top1BottomAction,A:Ky2Left1RightAction,A:Ky2Bottom1TopAction,A:Ky3Right1LeftAction,"
                               "A:Ky3Top1BottomAction,A:Ky3Left1RightAction,A:Ky3Bottom1TopAction],"
                               "M:&Tabs[A:KyTestMissingPaneAction,A:KyTestApplePaneAction,A:KyContentPaneAction,A:KyHelpPaneAction,"
                               "A:KyRenderPaneAction,A:KyScenePaneAction,A:KyShaderPaneAction,A:KyTestPaneAction,"
                               "A:KyTimePaneAction,A:KyViewPaneAction],S,"
                               "A:KyAlwaysOnTopAction]"),
                QStringLiteral("M:&Render[A:KyRenderAction,A:KyRenderSettingsAction]"),
                QStringLiteral("M:&Create[A:KyNewCameraAction,A:KyNewPointLightAction,A:KyNewDistantLightAction,"
                               "A:KyNewSpotlightAction,A:KyNewNodeAction,A:KyTestCreate]"),
                QStringLiteral("M:&Tools[A:KyPickToolAction,A:KyRotateToolAction,A:KyTranslateToolAction,A:KyScaleToolAction,"
                               "A:KyMaterialPickToolAction,A:KyTestMoveToolAction,A:KyTestSpinToolAction,A:KyTestMissingToolAction]"),
                QStringLiteral("M:&Help[A:KyQuickStartAction,A:KyKavStudioHelpAction,S,M:&Online Resources["
                               "A:KyKavStudioOnlineHelpAction,S,A:KyFrequentQuestionsAction,A:KyKAVWebSiteAction,"
                               "A:KyKAVTutorialsAction,A:KyKAVForumsAction,A:KyKAVGalleriesAction],S,A:KyWhatsThisAction,"
                               "S,A:KyAboutKavStudioAction,A:KyAboutHardwareAction,A:KyAboutPluginsAction,S,"
                               "A:KyReportABugAction]"),
            };
            // In the "Tools" bar the test actions stand before the separator and KyRenderAction,
            // not at the end of the bar. "Extra" exists because one action names it as its default
            // toolbar.
            const QStringList bars = {
                QStringLiteral("Main=KyNewAction,S,KyOpenAction,KySaveAction,S,KyImportAction,S,KyUndoAction,KyRedoAction"),
                QStringLiteral("Tools=KyPickToolAction,KyRotateToolAction,KyTranslateToolAction,KyScaleToolAction,"
                               "KyMaterialPickToolAction,KyTestMoveToolAction,KyTestSpinToolAction,KyTestMissingToolAction,S,KyRenderAction"),
                QStringLiteral("Create=KyNewCameraAction,KyNewPointLightAction,KyNewDistantLightAction,"
                               "KyNewSpotlightAction,KyNewNodeAction,KyTestCreate"),
                QStringLiteral("Extra=KyTestExtraBar"),
                QStringLiteral("Help=KyWhatsThisAction"),
            };
            KyPaneMgr* panes = mgr->getPaneMgr();
            // Reads the bars anew at each call, as a rebuild may replace them.
            const auto toolBars = [&]() {
                QStringList seen;
                for (KyToolBar* bar : panes->toolBarListIterator())
                    seen << bar->objectName() + QLatin1Char('=') + KyActionTest::toolBarText(bar);
                return seen;
            };
            // The first two items come from TestPane::buildOptionsMenu(), and the sub-menu comes
            // from the action whose default path names the pane.
            const QString options = QStringLiteral("A:KyTestBuiltInOption,S,M:Options[A:KyTestPaneOption]");
            // A key and a mouse accelerator the user changed stay through every rebuild.
            mgr->setAccel(QStringLiteral("KyTestEdit"), QStringLiteral("Ctrl+Alt+E"));
            KyViewportMgr* views = window->getViewportMgr();
            views->setAccelerator(KyViewportMgr::RotateCamera, KyViewportMgr::CtrlShiftMidClick);
            const auto mouseAccels = [&]() {
                QStringList seen;
                // Walks the operations by their enum values, which must therefore follow each
                // other without gaps from OrbitCamera to ZoomFCamera.
                for (int op = KyViewportMgr::OrbitCamera; op <= KyViewportMgr::ZoomFCamera; ++op)
                    seen << views->getAcceleratorString(KyViewportMgr::ViewOperation(op));
                return seen;
            };
            const QStringList mouse = mouseAccels();
            // The list starts at OrbitCamera and not at zero, so an operation is found at its enum
            // value less one. The check makes sure that the new accelerator was accepted before it
            // is used as the expected state.
            ASSERT_EQ(mouse.at(KyViewportMgr::RotateCamera - 1), KyViewportMgr::getAcceleratorString(KyViewportMgr::CtrlShiftMidClick));
            const QStringList keys = KyActionTest::keys(mgr);
            ASSERT_TRUE(keys.contains(QStringLiteral("KyTestEdit=Ctrl+Alt+E")));
            // So does what the user put into a tool's option menu.
            KyActionMenu* toolOptions = views->findTool("KyTestMoveTool")->getOptionsMenu();
            ASSERT_EQ(menuText(toolOptions), QStringLiteral("A:KyTestToolOption"));
            // A second call has to return the same menu. If it were built anew each time, the
            // items added below would be lost.
            EXPECT_EQ(views->findTool("KyTestMoveTool")->getOptionsMenu(), toolOptions);
            toolOptions->insertSeparator();
            toolOptions->insertAction(QStringLiteral("KyTestEdit"));

            // The first round checks the state after start-up and the second the state after one
            // rebuild. Each round ends with a rebuild, so the interface is built three times in
            // all, which the warning counts at the end rely on.
            for (int round = 0; round < 2; ++round) {
                EXPECT_EQ(menuText(mgr->getMenu()), expected.join(QLatin1Char(','))) << "round " << round;
                EXPECT_EQ(toolBars(), bars) << "round " << round;
                EXPECT_EQ(menuText(panes->findPane("TestPane")->getOptionsMenu()), options);
                EXPECT_EQ(mgr->getMenu()->findSubMenu(QStringLiteral("&View"))
                              ->findSubMenu(QStringLiteral("&Tabs"))->getMenuType(),
                          KyActionMenu::Pane);
                EXPECT_EQ(KyActionTest::keys(mgr), keys);
                EXPECT_EQ(mouseAccels(), mouse);
                EXPECT_EQ(menuText(views->findTool("KyTestMoveTool")->getOptionsMenu()),
                          QStringLiteral("A:KyTestToolOption,S,A:KyTestEdit"));
                mgr->buildDefaultInterface();
                // Lets the menus handle their posted rebuild events, so that the next comparison
                // sees a settled interface.
                QCoreApplication::processEvents();
            }

            // The bar shows the menus, in order, each with its popup; nothing else.
            QStringList titles;
            for (QAction* entry : mgr->actions())
                titles << entry->text();
            EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Render", "&Create", "&Tools", "&Help"}));
            EXPECT_EQ(window->menuWidget()->findChild<KyActionMgr*>(), mgr);
            // A built menu holds the actions that exist, in order.
            QMenu* render = mgr->getMenu()->findSubMenu(QStringLiteral("&Render"))->getMenu();
            // The popup holds the manager's own action objects. The same pointer is expected here,
            // so text, key and enabled state need no copying.
            ASSERT_EQ(render->actions().size(), 2);
            EXPECT_EQ(render->actions().at(0), mgr->findAction(QStringLiteral("KyRenderAction")));

            mgr->getMenu()->insertSeparator();
            mgr->getMenu()->insertAction(QStringLiteral("KyNewAction"));
            QCoreApplication::processEvents();
            // The seven menus plus the two new items make nine. The bar still has seven entries,
            // because a separator or a plain action in the main menu does not appear on it.
            EXPECT_EQ(mgr->getMenu()->getNumItems(), 9);
            EXPECT_EQ(mgr->actions().size(), 7);

            KyMessageCatcher catcher;
            // The main menu is shown as a bar and has no popup to open, so the call is expected to
            // do no more than write this debug line.
            mgr->getMenu()->exec();
            EXPECT_EQ(catcher.debugs(), QStringList{QStringLiteral("KyActionMenu::exec() called on main menu")});
        },
        false, &warnings);
    // Once at start-up and once for each rebuild above.
    EXPECT_EQ(warnings.count(QStringLiteral("Invalid default menu path for KyTestBadPath.")), 3);
    EXPECT_EQ(warnings.count(QStringLiteral("Attempted to add action to NoSuchPane. No KyPane sub class could be found.")), 3);
}

// Follows the tooltip and status tip of two actions, one with a help entry and one without, while
// their keys change. The key stands in brackets after the text and disappears with the key.
TEST(KyActionMgr, BuiltInTipsShowTheHelpTextsAndTheCurrentKey)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyAction* tips = mgr->findAction(QStringLiteral("KyTestTips"));
        KyAction* plain = mgr->findAction(QStringLiteral("KyTestNoHelp"));
        KyAction* created = mgr->findAction(QStringLiteral("KyNewAction"));
        EXPECT_EQ(tips->toolTip(), QStringLiteral("T"));
        EXPECT_EQ(tips->whatsThis(), QStringLiteral("W"));
        // This action has no test help entry to draw on; its tip is its description with its
        // default key.
        EXPECT_EQ(created->toolTip(), QStringLiteral("Create a New File (Ctrl+N)"));
        // The second and third steps replace one key by another, which shows that the old brackets
        // are dropped and not added to: "T (Ctrl+Alt+1)" becomes "T (Ctrl+Alt+2)".
        const struct
        {
            const char* className;
            const char* key;
            const char* toolTip;
            const char* statusTip;
        } steps[] = {
            {"KyTestTips", "Ctrl+N", "T (Ctrl+N)", "S (Ctrl+N)"},
            {"KyTestTips", "Ctrl+Alt+1", "T (Ctrl+Alt+1)", "S (Ctrl+Alt+1)"},
            {"KyTestTips", "Ctrl+Alt+2", "T (Ctrl+Alt+2)", "S (Ctrl+Alt+2)"},
            {"KyTestTips", "", "T", "S"},
            {"KyTestNoHelp", "Ctrl+Alt+3", "Plain description (Ctrl+Alt+3)", "Plain description (Ctrl+Alt+3)"},
            {"KyTestNoHelp", "Ctrl+Alt+4", "Plain description (Ctrl+Alt+4)", "Plain description (Ctrl+Alt+4)"},
        };
        for (const auto& step : steps) {
            // The tips are read right after the call, with no event loop in between, so setAccel()
            // has to update them itself.
            mgr->setAccel(QLatin1String(step.className), QLatin1String(step.key));
            KyAction* action = mgr->findAction(QLatin1String(step.className));
            EXPECT_EQ(action->toolTip(), QLatin1String(step.toolTip)) << step.key;
            EXPECT_EQ(action->statusTip(), QLatin1String(step.statusTip)) << step.key;
        }
        // The longer help text does not carry the key, so four changes of key leave it as it was.
        EXPECT_EQ(tips->whatsThis(), QStringLiteral("W"));
        // The first step took Ctrl+N away from the new-file command, and its tips say so.
        EXPECT_EQ(created->toolTip(), QStringLiteral("Create a New File"));
        EXPECT_EQ(created->statusTip(), QStringLiteral("Create a New File"));
    });
}

// Runs the script, deletes it, runs it again and puts it back. The number of log lines tells which
// of the triggers ran the file.
TEST(KyActionMgr, AScriptActionRunsItsFileAfreshEachTime)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        const QString script = KyAppTest::home() + QStringLiteral("/scripts/t.ks");
        // The script logs the type of a variable that it sets afterwards. In a fresh scope this is
        // "undefined"; if the second run shared the scope of the first, it would log "number".
        const QByteArray code = "App.log(\"t.ks ran \" + typeof kyTestSeen);\nvar kyTestSeen = 1;\n";
        KyAction* action = mgr->findAction(QStringLiteral("KyTestScript"));
        const auto runs = [&]() {
            // Log lines are buffered and have to be written out before the log is read.
            kyApp->flushLogBuffer();
            return KyAppTest::logLines().filter(QStringLiteral("t.ks ran")).size();
        };
        ASSERT_TRUE(KyTestHome::writeFile(script, code));
        action->trigger();
        EXPECT_EQ(runs(), 1);
        ASSERT_TRUE(QFile::remove(script));
        // With the file gone the count must stay at one. A script kept in memory from the first
        // run would raise it to two.
        action->trigger();
        EXPECT_EQ(runs(), 1);
        ASSERT_TRUE(KyTestHome::writeFile(script, code));
        action->trigger();
        EXPECT_EQ(runs(), 2);
        kyApp->flushLogBuffer();
        // Both runs have to report "undefined", so neither saw a variable left by another.
        EXPECT_EQ(KyAppTest::logLines().filter(QStringLiteral("t.ks ran undefined")).size(), 2);
    });
}

namespace {

// The action by index; the name form of the same call would append one.
QAction* kyCustomAction(const KyActionMgr* mgr, int which)
{
    return mgr->getCustomAction(which);
}

// How many items of menu and its sub-menus name the custom action name.
int kyCustomItems(const KyActionMenu* menu, const QString& name)
{
    int found = 0;
    // Items of other types are passed over, and so is a sub-menu item without a menu. The name is
    // compared exactly.
    for (const KyActionMenuItem* item : menu->itemListIterator()) {
        if (item->type() == KyActionMenuItem::CustomAction && item->getAction() == name)
            ++found;
        else if (item->type() == KyActionMenuItem::SubMenu && item->getSubMenu())
            found += kyCustomItems(item->getSubMenu(), name);
    }
    return found;
}

// One row of the table for the custom action test: a script, the value it should return, and the
// signals and warnings it should cause.
struct KyCustomCase
{
    const char* what;
    // Runs with m = the action manager; its value is compared with result.
    const char* code;
    const char* result;
    // The manager's signals, as "changed", "added:name" and "removed:name".
    QStringList signalsSeen;
    // Compared as a whole list, so a case that leaves it empty demands that its script gives no
    // warning.
    QStringList warnings;
    // Runs after the comparisons, on the state that the script left behind. It is for what a
    // script cannot tell, such as whether a text is null or just empty.
    std::function<void(KyMainWindow*, KyActionMgr*)> check = nullptr;
};

} // namespace

// Runs each case on a cleared manager with the default interface, then compares the script's
// value, the signals and the warnings. Many cases are about names: a new action gets the lowest
// "CustomN" that is used neither by an action nor by an item still left in a menu, toolbar or
// activity bar.
TEST(KyActionMgr, CustomActionsThroughScripts)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        QStringList seen;
        // The three signals write into one list, so the list also proves their order: "changed"
        // comes before "added:" or "removed:".
        QObject::connect(mgr, &KyActionMgr::customActionListChanged, [&]() { seen << QStringLiteral("changed"); });
        QObject::connect(mgr, &KyActionMgr::customActionAdded, [&](const QString& n) { seen << "added:" + n; });
        QObject::connect(mgr, &KyActionMgr::customActionRemoved, [&](const QString& n) { seen << "removed:" + n; });
        // What two additions to an empty manager cause. Several cases begin this way and append
        // their own signals.
        const QStringList addTwo = {"changed", "added:Custom0", "changed", "added:Custom1"};
        // Listed in the order of the script's calls. setCustomActionScript stands twice, for the
        // file form and the text form. The script's two calls of removeCustomAction() with a bad
        // index are expected to give no warning and are not in the list.
        const QStringList badIndex = {
            "setCustomActionText", "setCustomActionDesc", "setCustomActionScript", "setCustomActionScript",
            "setCustomActionShortcut", "setCustomActionIcon", "getCustomActionName", "getCustomActionText",
            "getCustomActionDesc", "getCustomActionScript", "getCustomActionFile", "getCustomActionShortcut",
            "getCustomActionIcon"};
        QStringList badWarnings;
        for (const QString& operation : badIndex)
            badWarnings << QStringLiteral("Bad index passed to KyActionMgr::%1()").arg(operation);
        KyPaneMgr* panes = window->getPaneMgr();
        KyPaneLayout* layout = new KyPaneLayout(QStringLiteral("Test"), QString());
        // Added last, so the activity bar case can reach it from its script as the layout with the
        // highest index.
        panes->addLayout(layout);

        // The expected values are often joined from several calls. "Custom01c" is the new name
        // "Custom0", its index 1 and its text "c": removing the first action moved "b" down to
        // index 0, and the new action went to the end. In "Custom0Custom2" the name Custom1 is
        // skipped, because an item in a sub-menu still uses it.
        const KyCustomCase cases[] = {
            {"the first is Custom0 and a shortcut text gives its key",
             "[m.addCustomAction('T', 'D', 'x.ks', true, 'Ctrl+Shift+K'), m.getCustomActionShortcut(0),"
             " m.getCustomActionText(0), m.getCustomActionDesc(0), m.getCustomActionFile(0)].join()",
             "Custom0,Ctrl+Shift+K,T,D,x.ks", {"changed", "added:Custom0"}, {}},
            {"the shorter forms run a file, with no key and no icon",
             "m.addCustomAction('T', 'D', 'x.ks'); m.addCustomAction('U', 'E', 'code', false);"
             "[m.getCustomActionFile(0), m.getCustomActionShortcut(0), m.getCustomActionIcon(0),"
             " m.getCustomActionScript(1), m.getCustomActionFile(1)].join()",
             "x.ks,,,code,", addTwo, {},
             [](KyMainWindow*, KyActionMgr* m) {
                 // Action 0 runs a file and action 1 a text. The getter that does not fit has to
                 // return a null text, which sets "not of this kind" apart from an empty script.
                 EXPECT_TRUE(m->getCustomActionScript(0).isNull());
                 EXPECT_TRUE(m->getCustomActionFile(1).isNull());
                 // Both variables start with values that differ from the expected ones, so a call
                 // that left them alone would fail the checks.
                 QString script = QStringLiteral("kept");
                 bool isFile = true;
                 m->getCustomActionScript(1, script, isFile);
                 EXPECT_EQ(script, QStringLiteral("code"));
                 EXPECT_FALSE(isFile);
             }},
            {"a freed name is used again",
             "m.addCustomAction('a', '', 's'); m.addCustomAction('b', '', 's'); m.removeCustomAction(0);"
             "m.addCustomAction('c', '', 's') + m.findCustomAction('Custom0') + m.getCustomActionText(1)",
             "Custom01c", addTwo + QStringList{"changed", "removed:Custom0", "changed", "added:Custom0"}, {}},
            {"a toolbar item still naming a removed action keeps its name",
             "m.addCustomAction('a', '', 's'); m.addCustomAction('b', '', 's');"
             "MainWindow.getPaneMgr().getToolBar(0).insertCustomAction('Custom0'); m.removeCustomAction(0);"
             "m.addCustomAction('c', '', 's')",
             "Custom2", addTwo + QStringList{"changed", "removed:Custom0", "changed", "added:Custom2"}, {}},
            {"menu items left by removing all keep their names, in sub-menus too",
             "m.addCustomAction('a', '', 's'); m.addCustomAction('b', '', 's');"
             "m.getMenu().findSubMenu('&View').findSubMenu('&Interface Layout').insertCustomAction('Custom1');"
             "m.removeAllCustomActions(); m.addCustomAction('c', '', 's') + m.addCustomAction('d', '', 's')",
             "Custom0Custom2", addTwo + QStringList{"changed", "changed", "added:Custom0", "changed", "added:Custom2"},
             {}},
            {"an option-menu item left by removing all keeps its name",
             "m.addCustomAction('a', '', 's'); MainWindow.getPaneMgr().getPane(0).getOptionsMenu()"
             ".insertCustomAction('Custom0'); m.removeAllCustomActions(); m.addCustomAction('c', '', 's')",
             "Custom1", {"changed", "added:Custom0", "changed", "changed", "added:Custom1"}, {}},
            {"an activity-bar item keeps its name",
             "MainWindow.getPaneMgr().getLayout(MainWindow.getPaneMgr().getNumLayouts() - 1)"
             ".addActivityActionItem(kyActivityItem); m.addCustomAction('a', '', 's')",
             "Custom1", {"changed", "added:Custom1"}, {}},
            {"getCustomAction of an unknown name appends an empty action each time",
             "[m.getCustomAction('nope'), m.getCustomAction('nope'), m.getCustomActionName(1),"
             " m.findCustomAction('nope'), m.getNumCustomActions(), m.getCustomAction('Custom0')].join()",
             "0,1,Custom1,-1,2,0", {"changed", "changed"}, {},
             [](KyMainWindow*, KyActionMgr* m) {
                 // The new actions get free names, not the one asked for. Looking up "nope"
                 // therefore still gives -1, and each further request appends another blank
                 // action.
                 for (int i = 0; i < 2; ++i) {
                     EXPECT_TRUE(m->getCustomActionText(i).isEmpty());
                     EXPECT_TRUE(m->getCustomActionDesc(i).isEmpty());
                     EXPECT_TRUE(m->getCustomActionFile(i).isEmpty());
                     EXPECT_TRUE(m->getCustomActionScript(i).isNull());
                     EXPECT_TRUE(m->getCustomActionAccel(i).isEmpty());
                     EXPECT_TRUE(m->getCustomActionIcon(i).isEmpty());
                 }
             }},
            {"setters change their field only",
             "m.addCustomAction('a', 'b', 'f.ks'); m.setCustomActionText(0, 'Text'); m.setCustomActionDesc(0, 'Desc');"
             "m.setCustomActionScript(0, 'code', false); var s = m.getCustomActionScript(0) + m.getCustomActionFile(0);"
             "m.setCustomActionScript(0, 'g.ks'); m.setCustomActionAccel(0, 'Ctrl+Alt+F7');"
             "[m.getCustomActionText(0), m.getCustomActionDesc(0), s, m.getCustomActionFile(0),"
             " m.getCustomActionShortcut(0), m.getCustomActionName(0)].join()",
             "Text,Desc,code,g.ks,Ctrl+Alt+F7,Custom0", {"changed", "added:Custom0"}, {},
             [](KyMainWindow*, KyActionMgr* m) {
                 // The new text has to reach the action object too, since that is what menus and
                 // toolbars show.
                 EXPECT_EQ(kyCustomAction(m, 0)->text(), QStringLiteral("Text"));
                 EXPECT_EQ(m->getCustomActionAccel(0), QKeySequence(QStringLiteral("Ctrl+Alt+F7")));
             }},
            {"bad indices warn and change nothing",
             "m.addCustomAction('a', 'b', 'f.ks', true, 'F11');"
             "m.setCustomActionText(1, 'x'); m.setCustomActionDesc(-1, 'x'); m.setCustomActionScript(1, 'x');"
             "m.setCustomActionScript(1, 'x', false); m.setCustomActionAccel(1, 'F5'); m.setCustomActionIcon(1, 'i');"
             "var r = [m.getCustomActionName(1), m.getCustomActionText(1), m.getCustomActionDesc(1),"
             " m.getCustomActionScript(-1), m.getCustomActionFile(1), m.getCustomActionShortcut(1),"
             " m.getCustomActionIcon(1)].join('|'); m.removeCustomAction(1); m.removeCustomAction(-1);"
             "r + [m.getNumCustomActions(), m.getCustomActionText(0), m.getCustomActionDesc(0),"
             " m.getCustomActionFile(0), m.getCustomActionShortcut(0)].join()",
             "||||||1,a,b,f.ks,F11", {"changed", "added:Custom0"}, badWarnings,
             [](KyMainWindow*, KyActionMgr* m) {
                 // A bad index must leave both output values untouched, so the text keeps "kept"
                 // and the flag stays false.
                 QString script = QStringLiteral("kept");
                 bool isFile = false;
                 KyMessageCatcher catcher;
                 m->getCustomActionScript(3, script, isFile);
                 EXPECT_EQ(script, QStringLiteral("kept"));
                 EXPECT_FALSE(isFile);
                 EXPECT_TRUE(m->getCustomActionAccel(3).isEmpty());
                 m->setCustomActionAccel(3, QKeySequence(Qt::Key_F5));
                 // The look-up by index returns null for a bad index and, unlike the look-up by
                 // name, appends nothing.
                 EXPECT_EQ(kyCustomAction(m, 3), nullptr);
                 EXPECT_EQ(catcher.warnings(),
                           (QStringList{"Bad index passed to KyActionMgr::getCustomActionScript()",
                                        "Bad index passed to KyActionMgr::getCustomActionShortcut()",
                                        "Bad index passed to KyActionMgr::setCustomActionShortcut()"}));
             }},
            {"removing drops the menus' items of that name, sub-menus included",
             "m.addCustomAction('a', '', 's'); m.addCustomAction('b', '', 's'); m.getMenu().insertCustomAction('Custom0');"
             "m.getMenu().findSubMenu('&Edit').insertCustomAction('Custom0');"
             "m.getMenu().findSubMenu('&View').findSubMenu('Interface &Style').insertCustomAction('Custom0');"
             "m.getMenu().findSubMenu('&Edit').insertCustomAction('Custom1');"
             "m.removeCustomAction(0); m.getNumCustomActions() + m.getCustomActionName(0)",
             "1Custom1", addTwo + QStringList{"changed", "removed:Custom0"}, {},
             [](KyMainWindow*, KyActionMgr* m) {
                 // The script put Custom0 in the main menu, in "&Edit" and two levels down in
                 // "Interface &Style". All three have to be gone, while the Custom1 item in
                 // "&Edit" stays.
                 EXPECT_EQ(kyCustomItems(m->getMenu(), QStringLiteral("Custom0")), 0);
                 EXPECT_EQ(kyCustomItems(m->getMenu(), QStringLiteral("Custom1")), 1);
             }},
            {"removing all leaves none and says so once",
             "m.addCustomAction('a', '', 's'); m.addCustomAction('b', '', 's'); m.addCustomAction('c', '', 's');"
             "m.removeAllCustomActions(); m.getNumCustomActions()",
             "0", addTwo + QStringList{"changed", "added:Custom2", "changed"}, {}},
        };
        // Names Custom0 although no such action exists. Once the item is in a layout the name
        // counts as used, so the next new action is called Custom1.
        auto* activityItem = new KyActivityActionItem(KyActivityActionItem::CustomAction);
        activityItem->setAction(QStringLiteral("Custom0"));
        // The script engine may collect an object without a parent once newQObject() has wrapped
        // it, and the test still needs this one. The call therefore comes before the wrapping.
        KyScriptOwnership::keep(activityItem);
        QJSEngine* engine = kyScriptEngine->getInterpreter();
        engine->globalObject().setProperty(QStringLiteral("kyActivityItem"), engine->newQObject(activityItem));
        engine->globalObject().setProperty(QStringLiteral("m"), engine->newQObject(mgr));
        for (const KyCustomCase& c : cases) {
            SCOPED_TRACE(c.what);
            // Removing all actions leaves the menu items that name them, and such names count as
            // used. The rebuild and the emptied layout remove those items, so each case can expect
            // its numbering to start at Custom0.
            mgr->removeAllCustomActions();
            mgr->buildDefaultInterface();
            layout->removeAllActions();
            // The reset above emits signals of its own, so the list is emptied after it and not
            // before.
            seen.clear();
            QStringList warnings;
            QString result;
            {
                // Opened after the rebuild, which warns about the test actions with bad menu
                // paths. Those warnings do not belong to the case.
                KyMessageCatcher catcher;
                result = kyEvaluate(QString::fromUtf8(c.code));
                warnings = catcher.warnings();
            }
            EXPECT_EQ(result, QString::fromUtf8(c.result));
            EXPECT_EQ(seen, c.signalsSeen);
            EXPECT_EQ(warnings, c.warnings);
            if (c.check)
                c.check(window, mgr);
        }
        // Leaves the interface without custom actions and without the items that the last case
        // added.
        mgr->removeAllCustomActions();
        layout->removeAllActions();
        mgr->buildDefaultInterface();
    });
}

// Runs custom actions made from a text, from a file and from a missing file, twice each, and looks
// at the lines they add to the log.
TEST(KyActionMgr, CustomActionsAreActionsThatRunTheirScripts)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        const QString scripts = kyApp->getScriptsPath();
        ASSERT_TRUE(KyTestHome::writeFile(scripts + QStringLiteral("/custom/ca.ks"),
                                          "App.log(\"file ran \" + typeof kyCaSeen);\nvar kyCaSeen = 1;\n"));
        // Relative to the scripts folder, not to where the program runs.
        ASSERT_FALSE(QFileInfo::exists(QStringLiteral("custom/ca.ks")));
        // A null in the last column means that nothing may be logged. The missing file is also
        // expected to cause no warning.
        const struct
        {
            const char* script;
            bool isFile;
            const char* logged;
        } cases[] = {
            {"App.log(\"text ran \" + typeof kyCaSeen);\nvar kyCaSeen = 1;\n", false, "text ran undefined"},
            {"custom/ca.ks", true, "file ran undefined"},
            {"custom/missing.ks", true, nullptr},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.script);
            // With the earlier case's action removed, the new one is at index 0.
            mgr->removeAllCustomActions();
            mgr->addCustomAction(QStringLiteral("Run"), QString(), QString::fromUtf8(c.script), c.isFile);
            QAction* action = kyCustomAction(mgr, 0);
            ASSERT_NE(action, nullptr);
            // Scripts see it as a plain action.
            EXPECT_STREQ(action->metaObject()->className(), "KyAction");
            kyApp->flushLogBuffer();
            // The log already holds the lines of earlier cases. Its length is noted here, and
            // everything after that point belongs to the two triggers below.
            const QStringList before = KyAppTest::logLines();
            KyMessageCatcher catcher(true);
            action->trigger();
            action->trigger();
            kyApp->flushLogBuffer();
            const QStringList added = KyAppTest::logLines().mid(before.size());
            // A fresh script each time: the first run's variable is not seen by the second.
            if (c.logged)
                EXPECT_EQ(added.filter(QString::fromUtf8(c.logged)).size(), 2) << added.join('\n').toStdString();
            else
                EXPECT_TRUE(added.filter(QStringLiteral(" ran ")).isEmpty()) << added.join('\n').toStdString();
            EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join('\n').toStdString();
        }
        mgr->removeAllCustomActions();
    });
}

// Moves Ctrl+N and F12 between a registered action and two custom ones. Whichever way a key is
// given, its former holder has to lose it, whichever of the two kinds that holder is.
TEST(KyActionMgr, AKeyHasOneHolderAmongRegisteredAndCustomActions)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyAction* newAction = mgr->findAction(QStringLiteral("KyNewAction"));
        ASSERT_EQ(kyKey(newAction), QStringLiteral("Ctrl+N"));
        // Each step, then the keys of KyNewAction, Custom0 and Custom1.
        const struct
        {
            const char* code;
            const char* created, *first, *second;
        } steps[] = {
            {"m.addCustomAction('a', '', 's', true, 'Ctrl+N'); m.addCustomAction('b', '', 's')", "", "Ctrl+N", ""},
            {"m.setCustomActionAccel(1, 'Ctrl+N')", "", "", "Ctrl+N"},
            {"m.setAccel('KyNewAction', 'Ctrl+N')", "Ctrl+N", "", ""},
            {"m.setCustomActionAccel(0, 'F12'); m.setCustomActionAccel(1, 'F12')", "Ctrl+N", "", "F12"},
            {"m.setCustomActionAccel(1, 'Ctrl+N')", "", "", "Ctrl+N"},
            {"m.setCustomActionAccel(1, '')", "", "", ""},
        };
        QJSEngine* engine = kyScriptEngine->getInterpreter();
        engine->globalObject().setProperty(QStringLiteral("m"), engine->newQObject(mgr));
        for (const auto& step : steps) {
            SCOPED_TRACE(step.code);
            // The script's value is not looked at here; the three keys below tell whether it
            // worked.
            kyEvaluate(QString::fromUtf8(step.code));
            EXPECT_EQ(kyKey(newAction), QString::fromUtf8(step.created));
            EXPECT_EQ(mgr->getCustomActionShortcut(0), QString::fromUtf8(step.first));
            EXPECT_EQ(mgr->getCustomActionShortcut(1), QString::fromUtf8(step.second));
        }
        // The key of a custom action fires it in the main window.
        mgr->setCustomActionAccel(0, QKeySequence(QStringLiteral("Ctrl+Alt+F8")));
        // A shortcut works through the widgets its action was added to. No key is pressed here:
        // the test checks that the main window is among them.
        EXPECT_TRUE(kyCustomAction(mgr, 0)->associatedObjects().contains(mgr->getPaneMgr()->getMainWindow()));
        mgr->removeAllCustomActions();
    });
}
