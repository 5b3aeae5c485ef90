// The layout, style and pane option commands: their texts, what they ask, what they write and how
// the option toggles follow their panes.
#include "kyactiontest.h"
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include "actions/kyaction.h"
#include "actions/kyactionmenu.h"
#include "actions/kyactionmenuitem.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "content/kycontentmgr.h"
#include "content/kylibrarypane.h"
#include "fileio/kyfileio.h"
#include "general/kyscript.h"
#include "interface/kyhierarchypane.h"
#include "interface/kylayoutdlg.h"
#include "interface/kylayoutpreviewwgt.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"
#include "interface/kypanesettings.h"
#include "interface/kyshaderpane.h"
#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QStandardPaths>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <QtGui/QImage>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The wording expected of one command. The strings are compared through QLatin1String, so they
// have to stay within Latin-1, and className doubles as the key passed to findAction and as the
// label printed when a comparison fails.
struct KyPresetRow
{
    const char* className;
    const char* text;
    const char* description;
    const char* group;
    // Compared with isCheckable(), so it says whether the command can carry a check mark, not
    // whether the mark is on at the start.
    bool toggle;
};

// Each row is looked up by class name, so the order of the rows has no effect on the result. The
// texts are the raw ones, mnemonic ampersand included: "&Customize Colors..." would not match
// without its "&".
const KyPresetRow kyPresetRows[] = {
    {"KySelectLayoutAction", "Select Layout...", "Select the current layout", "Interface", false},
    {"KySaveLayoutAction", "Save Layout As...", "Save the current layout", "Interface", false},
    {"KyDeleteLayoutAction", "Delete Layout...", "Delete a custom layout", "Interface", false},
    {"KySelectStyleAction", "Select Style...", "Select Interface Style", "Miscellaneous", false},
    {"KySaveStyleAction", "Save Style As...", "Save the current interface style settings as a preset", "Interface", false},
    {"KyDeleteStyleAction", "Delete Style...", "Remove one or more style presets from the menu", "Interface", false},
    {"KyAddLayoutAction", "Add Existing Layout(s)", "Add one or more layouts from disk", "Interface", false},
    {"KyCustomColorsAction", "&Customize Colors...", "Customize the interface colors", "Interface", false},
    {"KyLPFolderListAction", "View Folders As List", "View Content Folders as a List", "Content", true},
    {"KyLPFolderTreeAction", "View Folders As Tree", "View Content Folders as a Tree", "Content", true},
    {"KyLPCategoryViewAction", "View Categories", "View Content by Categories", "Content", true},
    {"KyLPLargeIconAction", "View Large File Icons", "View large icons for content files", "Content", true},
    {"KyLPSmallIconAction", "View Small File Icons", "View small icons for content files", "Content", true},
    {"KyLPDeleteSelectedAction", "Delete", "Delete the file(s) that are currently selected in the content tab", "Content", false},
    {"KyLPContentSearchAction", "Search for Content...", "Search for existing Poser content and add it to the mapped directories.", "Miscellaneous", false},
    {"KyLPShowFileTooltipAction", "Show File Info Tooltip", "Display the file information tool-tip.", "Content", true},
    {"KySPHideListAction", "Hide Surface List", "Hides the Surface list for the Surfaces tab", "Surfaces", true},
    {"KySPListOnSideAction", "Surface List on Side", "Show the Surface list on the side of the Surfaces tab", "Surfaces", true},
    {"KySPListOnTopAction", "Surface List on Top", "Show the Surface list on the top of the Surfaces tab", "Surfaces", true},
    {"KySPNoSortAction", "Do Not Sort", "Set the Surfaces tab list to be unsorted", "Surfaces", true},
    {"KySPSortAscendAction", "Sort Ascending", "Set the Surfaces tab list to be sorted ascending", "Surfaces", true},
    {"KySPSortDescendAction", "Sort Descending", "Set the Surfaces tab list to be sorted descending", "Surfaces", true},
    {"KySPExpandAllAction", "Expand All", "Set all items in the Surfaces tab list to be expanded", "Surfaces", false},
    {"KySPCloseAllAction", "Collapse All", "Set all items in the Surfaces tab list to be collapsed", "Surfaces", false},
};

// The on-states of the named actions, as "1" and "0" in order.
QString kyStates(KyActionMgr* mgr, const QStringList& classes)
{
    // Each name has to be known to the manager, because the found action is used without a check.
    // With the second of three actions on, the result is "010", so one comparison shows both which
    // action is on and that the others are off.
    QString states;
    for (const QString& name : classes)
        states += mgr->findAction(name)->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return states;
}

// A file that cannot be opened reads as a null string. A missing file therefore fails the caller's
// startsWith or contains check by itself, and no separate test for its existence is needed first.
QString kyReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every file below root, as paths relative to it, but for the user's cache folder: the GL driver
// writes the programs it compiled there from a thread of its own, at any moment after a view drew.
QSet<QString> kyFilesBelow(const QString& root)
{
    // The slash at the end limits the exclusion to the folder itself. Without it, a cache folder
    // ".cache" would also hide the files of a neighbour called ".cache2", since the test below is
    // a plain comparison of beginnings.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/');
    QSet<QString> files;
    // Hidden and system entries are listed too, so a stray dot file or a dangling link would show
    // up in a comparison. Folders are not listed, so one that a save creates on its way makes no
    // difference between two snapshots.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.startsWith(cache))
            files.insert(QDir(root).relativeFilePath(path));
    }
    return files;
}

// Names that would lead out of a preset folder if used as they are, with the escaped file names
// they are saved under.
struct KyHostileName
{
    // The name as the user would type it into the question.
    QString name;
    // The expected base name on disk, without the ending: callers add ".ksx" or ".ks" themselves.
    QString fileName;
};

// The expected escapes are the character's code as two hex digits in braces: "/" becomes "{2F}", a
// line feed "{0A}", a backslash "{5C}". Dots stay as they are inside a longer name and are escaped
// when the whole name is "..", while quotation marks are kept. The name with the null character is
// joined from pieces so that the text after that character stays part of it.
QList<KyHostileName> kyHostileNames()
{
    return {
        {QStringLiteral("../x"), QStringLiteral("..{2F}x")},
        {QStringLiteral("../../x"), QStringLiteral("..{2F}..{2F}x")},
        {QStringLiteral("../../../../x"), QStringLiteral("..{2F}..{2F}..{2F}..{2F}x")},
        {QStringLiteral("/abs"), QStringLiteral("{2F}abs")},
        {QStringLiteral("a/../../x"), QStringLiteral("a{2F}..{2F}..{2F}x")},
        {QStringLiteral(".."), QStringLiteral("{2E}{2E}")},
        {QStringLiteral("line\nfeed"), QStringLiteral("line{0A}feed")},
        {QStringLiteral("nul") + QChar(0) + QStringLiteral("/../x"), QStringLiteral("nul{00}{2F}..{2F}x")},
        {QStringLiteral("quote\"; App.quit(); \""), QStringLiteral("quote\"; App.quit(); \"")},
        {QStringLiteral("a\"b\\c/.."), QStringLiteral("a\"b{5C}c{2F}..")},
    };
}

// Ticks every box of the next modal dialog and accepts it; ticked tells that it ran. Whatever
// is asked after it is answered without a window again.
void kyTickAllOnTheNextDialog(bool* ticked)
{
    // Has to be called before the command is triggered, because the trigger does not return until
    // the dialog is closed. The pointer is copied into the lambda, so the bool it points to must
    // still exist when the dialog appears.
    KyAppTest::whenModal([ticked](QWidget* modal) {
        for (QCheckBox* box : modal->findChildren<QCheckBox*>())
            box->setChecked(true);
        // Callers that do not care whether the dialog ran pass a null pointer.
        if (ticked)
            *ticked = true;
        // The cast is used unchecked, so the next modal window must be a QDialog. Accepting it
        // ends its event loop and lets the triggered command go on.
        qobject_cast<QDialog*>(modal)->accept();
        // Without this, a message box raised by the command after the dialog would open as a real
        // window and wait for a click that nobody makes.
        KyMessageService::setInteractive(false);
    });
}

// No "x" or "abs" preset file in any folder above the preset folders, up to the root.
void kyExpectNothingAbove(const QString& folder)
{
    // The step up is part of the loop condition, so the given folder itself is not checked. From
    // "/h/scripts/layouts" the folders looked at are "/h/scripts", "/h" and "/", and the loop ends
    // after the root has been checked.
    for (QDir dir(folder); dir.cdUp();) {
        // These are the last parts of the names that would climb out or start at the root. Both
        // endings are looked for, because saving a layout writes a ".ksx" and a ".ks" file.
        for (const char* name : {"x.ks", "x.ksx", "abs.ks", "abs.ksx"})
            EXPECT_FALSE(QFileInfo::exists(dir.filePath(QLatin1String(name)))) << dir.filePath(QLatin1String(name)).toStdString();
        if (dir.isRoot())
            break;
    }
}

} // namespace

// Walks the table and compares each command made by the real interface with its row. The checks
// run inside the lambda given to runInterface, so a failed ASSERT leaves the lambda and skips the
// remaining rows, but control still returns to runInterface.
TEST(KyPresetActions, CommandsHaveTheirTextsGroupsAndKinds)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        for (const KyPresetRow& row : kyPresetRows) {
            KyAction* action = mgr->findAction(QLatin1String(row.className));
            // Has to be an ASSERT: the lines below use the pointer.
            ASSERT_NE(action, nullptr) << row.className;
            EXPECT_EQ(action->text(), QLatin1String(row.text)) << row.className;
            EXPECT_EQ(action->getDescription(), QLatin1String(row.description)) << row.className;
            EXPECT_EQ(action->getActionGroup(), QLatin1String(row.group)) << row.className;
            EXPECT_EQ(action->isCheckable(), row.toggle) << row.className;
        }
        // Both save commands want F4; the one made first gets it.
        EXPECT_EQ(mgr->findAction(QStringLiteral("KySaveLayoutAction"))->shortcut(), QKeySequence(QStringLiteral("F4")));
        // The loser of the shared key is left with no shortcut at all instead of a duplicate,
        // which Qt would treat as ambiguous.
        EXPECT_TRUE(mgr->findAction(QStringLiteral("KySaveStyleAction"))->shortcut().isEmpty());
        // Adding existing layouts has no key and no place of its own.
        KyAction* add = mgr->findAction(QStringLiteral("KyAddLayoutAction"));
        EXPECT_TRUE(add->shortcut().isEmpty());
        EXPECT_TRUE(add->getDefaultMenuPath().isEmpty());
        EXPECT_TRUE(add->getDefaultToolBar().isEmpty());
    });
}

// Checks both directions of the link between the options and the surfaces pane: triggering an
// action changes the pane, and changing the pane directly moves the check marks. Each group is
// read as a string, so exactly one "1" is expected at every step.
TEST(KyPresetActions, SurfacesOptionsFollowThePane)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        // The pane is found by its class name and then cast, so a null pointer stands for a
        // missing pane as well as for one of another type.
        auto* pane = qobject_cast<KyShaderPane*>(window->getPaneMgr()->findPane("KyShaderPane"));
        ASSERT_NE(pane, nullptr);
        const QStringList list = {"KySPHideListAction", "KySPListOnSideAction", "KySPListOnTopAction"};
        const QStringList sorts = {"KySPNoSortAction", "KySPSortAscendAction", "KySPSortDescendAction"};
        // The starting point has the list hidden and unsorted, so the first action of each group
        // is on. The later steps build on this state and must stay in order.
        EXPECT_EQ(kyStates(mgr, list), QStringLiteral("100"));
        EXPECT_EQ(kyStates(mgr, sorts), QStringLiteral("100"));

        mgr->findAction(QStringLiteral("KySPListOnSideAction"))->trigger();
        // The action does two things: it sets the position and also shows the list, which was
        // hidden until now.
        EXPECT_TRUE(pane->showingSurfaceList());
        EXPECT_EQ(pane->getListPosition(), KyShaderPane::Left);
        EXPECT_EQ(kyStates(mgr, list), QStringLiteral("010"));
        // Triggered again with the list already there, it stays on.
        mgr->findAction(QStringLiteral("KySPListOnSideAction"))->trigger();
        EXPECT_EQ(kyStates(mgr, list), QStringLiteral("010"));
        // The pane's own controls move the check marks too.
        pane->setListPosition(KyShaderPane::Top);
        EXPECT_EQ(kyStates(mgr, list), QStringLiteral("001"));
        // Hiding outranks the position: the list was put on top just before, yet with the list
        // hidden neither position action is on.
        pane->showSurfaceList(false);
        EXPECT_EQ(kyStates(mgr, list), QStringLiteral("100"));

        // The surfaces pane's descending order is 0, unlike the hierarchy pane's.
        mgr->findAction(QStringLiteral("KySPSortDescendAction"))->trigger();
        // Compared as a number because the value itself matters here, not just the name of the
        // constant.
        EXPECT_EQ(int(pane->sortType()), 0);
        EXPECT_EQ(kyStates(mgr, sorts), QStringLiteral("001"));
        // Sorting through the pane instead of an action, to show that the mark moves from the
        // descending to the ascending option without a trigger.
        pane->sort(KyShaderPane::SortAscending);
        EXPECT_EQ(kyStates(mgr, sorts), QStringLiteral("010"));
        mgr->findAction(QStringLiteral("KySPNoSortAction"))->trigger();
        EXPECT_EQ(pane->sortType(), KyShaderPane::SortNone);
        EXPECT_EQ(kyStates(mgr, sorts), QStringLiteral("100"));
    });
}

// A round trip through the settings record: save, reset, restore. The reset in the middle is
// needed, because restoring over unchanged values would pass even if restoreSettings did nothing.
TEST(KyPresetActions, SurfacesPaneKeepsItsSettings)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        auto* pane = qobject_cast<KyShaderPane*>(window->getPaneMgr()->findPane("KyShaderPane"));
        ASSERT_NE(pane, nullptr);
        // All three values differ from the defaults checked further down, which are hidden, on top
        // and unsorted, so each of them shows whether it was saved and restored.
        pane->showSurfaceList(true);
        pane->setListPosition(KyShaderPane::Left);
        pane->sort(KyShaderPane::SortDescending);
        KyPaneSettings settings;
        pane->saveSettings(settings);
        EXPECT_TRUE(settings.getBoolValue(QStringLiteral("ShowSurfaceList")));
        // Position and sorting are stored as words, not as the numbers of their constants.
        // Settings saved earlier depend on these spellings.
        EXPECT_EQ(settings.getStringValue(QStringLiteral("SurfaceListPosition")), QStringLiteral("Left"));
        EXPECT_EQ(settings.getStringValue(QStringLiteral("Sorting")), QStringLiteral("Descending"));
        // An empty record gives the defaults back.
        pane->restoreSettings(KyPaneSettings());
        EXPECT_FALSE(pane->showingSurfaceList());
        EXPECT_EQ(pane->getListPosition(), KyShaderPane::Top);
        EXPECT_EQ(pane->sortType(), KyShaderPane::SortNone);
        // The record filled before the reset is used again, so this also shows that restoring from
        // an empty record did not alter it.
        pane->restoreSettings(settings);
        EXPECT_TRUE(pane->showingSurfaceList());
        EXPECT_EQ(pane->getListPosition(), KyShaderPane::Left);
        EXPECT_EQ(pane->sortType(), KyShaderPane::SortDescending);
    });
}

// The same two-way check for the library pane, with two extra cases: an option that refuses to be
// chosen and a command that needs a selection. The steps share one pane, so each expected state
// follows from the step before.
TEST(KyPresetActions, LibraryOptionsFollowThePane)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        auto* pane = qobject_cast<KyLibraryPane*>(window->getPaneMgr()->findPane("KyLibraryPane"));
        ASSERT_NE(pane, nullptr);
        const QStringList views = {"KyLPFolderListAction", "KyLPFolderTreeAction", "KyLPCategoryViewAction"};
        const QStringList icons = {"KyLPLargeIconAction", "KyLPSmallIconAction"};
        // The order of the names matches the numbers contentViewType returns: the list is 0 and
        // the tree is 1, so "010" goes with a view type of 1.
        EXPECT_EQ(kyStates(mgr, views), QStringLiteral("100"));
        EXPECT_EQ(kyStates(mgr, icons), QStringLiteral("10"));

        mgr->findAction(QStringLiteral("KyLPFolderTreeAction"))->trigger();
        EXPECT_EQ(pane->contentViewType(), 1);
        EXPECT_EQ(kyStates(mgr, views), QStringLiteral("010"));

        // The categories view cannot be chosen from the menu: a message, the view unchanged, the
        // action off.
        KyMessageService::clearRequests();
        mgr->findAction(QStringLiteral("KyLPCategoryViewAction"))->trigger();
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Category View Unavailable"));
        EXPECT_EQ(KyMessageService::requests().first().text, QStringLiteral("This option has been disabled for this release."));
        // The view is still the tree chosen above, and its action keeps the mark. The refused
        // option must also lose the mark that its own trigger gave it.
        EXPECT_EQ(pane->contentViewType(), 1);
        EXPECT_EQ(kyStates(mgr, views), QStringLiteral("010"));

        mgr->findAction(QStringLiteral("KyLPSmallIconAction"))->trigger();
        EXPECT_FALSE(pane->viewingLargeFileIcons());
        EXPECT_EQ(kyStates(mgr, icons), QStringLiteral("01"));
        // Setting the pane directly has to bring the mark back to the large icons without any
        // trigger.
        pane->viewLargeFileIcons(true);
        EXPECT_EQ(kyStates(mgr, icons), QStringLiteral("10"));

        KyAction* tooltip = mgr->findAction(QStringLiteral("KyLPShowFileTooltipAction"));
        // The starting state is read, not assumed, so the check holds whichever way the option
        // begins.
        const bool before = tooltip->isChecked();
        tooltip->trigger();
        EXPECT_NE(tooltip->isChecked(), before);
        KyPaneSettings settings;
        pane->saveSettings(settings);
        // The saved value has to be the opposite of the starting state: if the option began on,
        // the record must say false. This ties the check mark to what the pane really stores.
        EXPECT_EQ(settings.getBoolValue(QStringLiteral("ShowFileInfoToolTip"), before), !before);

        // Nothing is selected, so there is nothing to delete.
        KyMessageService::clearRequests();
        // With an empty selection the command stops at one message. A second request, such as a
        // question before deleting, would break the count.
        mgr->findAction(QStringLiteral("KyLPDeleteSelectedAction"))->trigger();
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        EXPECT_EQ(KyMessageService::requests().first().text, QStringLiteral("You must select one or more files to delete."));
    });
}

// Runs the option actions with no main window, and so with no panes to find. Each must report the
// missing pane with its own class name and still settle on a sensible check mark. The hierarchy
// pane's actions are included because they report it in the same way.
TEST(KyPresetActions, WithoutTheirPaneTheOptionsWarnAndTheChoicesStillTakeThemselves)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // The precondition for all cases below. With an interface present the panes could be found and
    // none of the expected warnings would come.
    ASSERT_EQ(core->getInterface(), nullptr);
    const struct
    {
        const char* className;
        const char* pane;
        // True for the actions that read their on-state from the pane in init(), and so already
        // miss it there. The one-off commands have no state to read and must stay silent until
        // they are triggered.
        bool mirrors;
        // 1 or 0 for the on-state after a trigger; -1 where the action does not decide it.
        int onAfterTrigger;
    } cases[] = {
        {"KyLPFolderListAction", "KyLibraryPane", true, 1},
        {"KyLPFolderTreeAction", "KyLibraryPane", true, 1},
        {"KyLPCategoryViewAction", "KyLibraryPane", true, 0},
        {"KyLPLargeIconAction", "KyLibraryPane", true, 1},
        {"KyLPSmallIconAction", "KyLibraryPane", true, 1},
        {"KyLPShowFileTooltipAction", "KyLibraryPane", true, 1},
        {"KyLPDeleteSelectedAction", "KyLibraryPane", false, 0},
        {"KySPHideListAction", "KyShaderPane", true, -1},
        {"KySPListOnSideAction", "KyShaderPane", true, -1},
        {"KySPNoSortAction", "KyShaderPane", true, 1},
        {"KySPSortDescendAction", "KyShaderPane", true, 1},
        {"KySPExpandAllAction", "KyShaderPane", false, 0},
        {"KyHPSortAscendAction", "KyHierarchyPane", true, 1},
        {"KyHPExpandAllAction", "KyHierarchyPane", false, 0},
    };
    for (const auto& c : cases) {
        // There is no window here to hand over an action manager, so each action is made directly
        // from its class factory by name.
        const KyClassFactory* factory = KyApp::findClassFactory(c.className);
        ASSERT_NE(factory, nullptr) << c.className;
        // The test owns the new object. If the factory made something other than a KyAction the
        // cast gives null, and the next line reports it.
        std::unique_ptr<KyAction> action(qobject_cast<KyAction*>(factory->createInstance()));
        ASSERT_NE(action, nullptr) << c.className;
        // The shared beginning of the warnings, for example "No KyLibraryPane instance found in
        // KyLPFolderListAction::". The name of the method, init() or executeAction(), is added
        // where it is compared.
        const QString missing = QStringLiteral("No %1 instance found in %2::").arg(QLatin1String(c.pane), QLatin1String(c.className));
        {
            // A catcher of its own in a block of its own: it is gone before the trigger, so a
            // warning from init() cannot be counted among those of the run.
            KyMessageCatcher catcher;
            action->init();
            // Compared with the flag instead of just expected, so a warning from an action that
            // should not give one is a failure too.
            EXPECT_EQ(catcher.hasWarning(missing + QStringLiteral("init()")), c.mirrors)
                << catcher.warnings().join(QLatin1Char('\n')).toStdString();
            EXPECT_FALSE(action->isChecked()) << c.className;
        }
        KyMessageCatcher catcher;
        action->trigger();
        // The list-position actions read the pane again after the run, and that finds none too.
        ASSERT_FALSE(catcher.warnings().isEmpty()) << c.className;
        // The run itself has to be the first to complain. Later warnings are allowed, but the loop
        // below requires that they name the same pane and the same action.
        EXPECT_EQ(catcher.warnings().first(), missing + QStringLiteral("executeAction()"));
        for (const QString& warning : catcher.warnings())
            EXPECT_TRUE(warning.startsWith(missing)) << warning.toStdString();
        // The choices stay on although no pane took the choice. The categories view goes off again
        // even here, and the one-off commands have no mark to keep.
        if (c.onAfterTrigger >= 0)
            EXPECT_EQ(int(action->isChecked()), c.onAfterTrigger) << c.className;
    }
}

// Runs the same three actions, one for each pane, in two windows one after the other. A pane
// remembered from the first window would show up in the second run as a pane that does not change,
// or as a warning.
TEST(KyPresetActions, PaneOptionsFindThePanesOfANewWindowAndLeaveTheOldOnes)
{
    // The option families remember their panes across actions; the panes of a window that is gone
    // are never reached, and those of the next window are found.
    for (int run = 0; run < 2; ++run) {
        KyActionTest::runInterface([run](KyMainWindow* window, KyActionMgr* mgr) {
            KyPaneMgr* panes = window->getPaneMgr();
            auto* hierarchy = qobject_cast<KyHierarchyPane*>(panes->findPane("KyHierarchyPane"));
            auto* library = qobject_cast<KyLibraryPane*>(panes->findPane("KyLibraryPane"));
            auto* surfaces = qobject_cast<KyShaderPane*>(panes->findPane("KyShaderPane"));
            ASSERT_NE(hierarchy, nullptr);
            ASSERT_NE(library, nullptr);
            ASSERT_NE(surfaces, nullptr);
            // Read before the trigger, since the option flips the value; the check below compares
            // with the opposite of what was found.
            const bool figures = hierarchy->showingFigures();
            // Set up before the triggers, so that a "No ... instance found" warning from any of
            // the three is caught. The list must be empty in both runs.
            KyMessageCatcher catcher;
            mgr->findAction(QStringLiteral("KyHPShowFiguresAction"))->trigger();
            mgr->findAction(QStringLiteral("KyLPFolderTreeAction"))->trigger();
            mgr->findAction(QStringLiteral("KySPSortDescendAction"))->trigger();
            EXPECT_EQ(hierarchy->showingFigures(), !figures) << "run " << run;
            EXPECT_EQ(library->contentViewType(), 1) << "run " << run;
            EXPECT_EQ(int(surfaces->sortType()), 0) << "run " << run;
            EXPECT_EQ(catcher.warnings(), QStringList()) << "run " << run;
            // The pane's signal reaches the action made in this window.
            library->setViewType(0);
            EXPECT_EQ(kyStates(mgr, {QStringLiteral("KyLPFolderListAction"), QStringLiteral("KyLPFolderTreeAction")}),
                      QStringLiteral("10"))
                << "run " << run;
        });
    }
}

// Drives the real search dialog from its list of drives to the mapped directory. The folder made
// here takes the place of a drive, and the folder that contains "Runtime" is the one that must be
// mapped.
TEST(KyPresetActions, SearchForContentMapsTheRuntimesTheDriveSearchFinds)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        const QString drive = KyAppTest::home() + QStringLiteral("/drive");
        QDir().mkpath(drive + QStringLiteral("/Poser 5/Runtime/Libraries"));
        KyContentMgr* content = kyApp->getContentMgr();
        // Kept both as a count and as an index: with three directories mapped before, the new one
        // has to be the fourth, found at index 3.
        const int before = content->getNumPoserDirectories();
        // The search dialog runs through the message service; this test drives the real one.
        KyMessageService::setInteractive(true);
        bool searched = false;
        // The lambda captures locals by reference. That works because the trigger below does not
        // return until the dialog has closed, so they are still alive when it runs.
        KyAppTest::whenModal([&](QWidget* modal) {
            auto* drives = modal->findChild<QTreeWidget*>();
            ASSERT_NE(drives, nullptr);
            // Unticks the drives of the machine the test runs on. Otherwise the search would walk
            // through them, take long and possibly map directories that the count below does not
            // expect.
            for (int i = 0; i < drives->topLevelItemCount(); ++i)
                drives->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
            // Passing the tree as parent adds the item as a top-level row and gives the tree
            // ownership of it, so it must not be deleted here.
            auto* item = new QTreeWidgetItem(drives, {drive});
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Checked);
            // The order matters: the search has to run before the dialog is confirmed, or there
            // would be no result to map. The buttons are matched by their full text, ampersand
            // included.
            for (const QString text : {QStringLiteral("Do &Search"), QStringLiteral("&OK")}) {
                for (QPushButton* button : modal->findChildren<QPushButton*>()) {
                    if (button->text() == text)
                        button->click();
                }
            }
            // Set last, so it stays false if the dialog did not appear or if the ASSERT above left
            // the lambda early.
            searched = true;
        });
        mgr->findAction(QStringLiteral("KyLPContentSearchAction"))->trigger();
        EXPECT_TRUE(searched);
        // An ASSERT, because the next line uses the old count as an index, which is valid only if
        // one directory was really added.
        ASSERT_EQ(content->getNumPoserDirectories(), before + 1);
        EXPECT_EQ(content->getPoserDirectoryPath(before), drive + QStringLiteral("/Poser 5"));
    });
}

// Restores hand-made settings records and checks which view the pane ends up in. It covers both
// the view type entry and the separate entry for folders as a list, which decides when it is
// present.
TEST(KyPresetActions, LibraryPaneNeverStartsInTheCategoriesView)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        auto* pane = qobject_cast<KyLibraryPane*>(window->getPaneMgr()->findPane("KyLibraryPane"));
        ASSERT_NE(pane, nullptr);
        const struct
        {
            int viewType;
            // -1 means that the entry is left out of the record altogether, which is not the same
            // as writing it as 0.
            int asList;
            int expected;
        } cases[] = {{1, -1, 1}, {2, -1, 0}, {1, 1, 0}, {0, 0, 1}};
        for (const auto& c : cases) {
            // Each case begins from the list view, so a result left behind by the case before
            // cannot pass for a restored one.
            pane->setViewType(0);
            KyPaneSettings settings;
            settings.setIntValue(QStringLiteral("ViewType"), c.viewType);
            if (c.asList != -1)
                settings.setIntValue(QStringLiteral("ViewFoldersAsList"), c.asList);
            pane->restoreSettings(settings);
            EXPECT_EQ(pane->contentViewType(), c.expected) << c.viewType << " " << c.asList;
        }
    });
}

// Follows one colour through its life: absent, added with a default, changed by the user, and
// added again. The command for customizing colours must be enabled exactly when there is something
// to customize.
TEST(KyPresetActions, InterfaceColoursAreKeptAndEnableTheirCommand)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyStyle* style = kyApp->getStyle();
        ASSERT_NE(style, nullptr);
        KyAction* colours = mgr->findAction(QStringLiteral("KyCustomColorsAction"));
        style->clearInterfaceColors();
        // Sent by hand, because the command looks at the style again when this signal arrives. The
        // colour list has just changed, but the style itself was not replaced.
        emit kyApp->styleChanged(style);
        EXPECT_FALSE(colours->isEnabled());
        // Asking for an index that does not exist gives an invalid colour, not a crash or a
        // leftover value.
        EXPECT_FALSE(style->getInterfaceColor(0).isValid());

        // The return value is the index of the new colour. After the clear above, the first one
        // gets 0, and the index is what the other calls take.
        EXPECT_EQ(style->addInterfaceColor(QStringLiteral("TestBack"), QStringLiteral("Background"), QColor(10, 20, 30)), 0);
        emit kyApp->styleChanged(style);
        EXPECT_TRUE(colours->isEnabled());
        EXPECT_EQ(style->getInterfaceColor(0), QColor(10, 20, 30));

        int changes = 0;
        // Counts the signals, so that the two calls below can be told apart: setting the value
        // already in place must stay silent, a real change must send one signal.
        QObject::connect(style, &KyStyle::interfaceColorsChanged, [&changes]() { ++changes; });
        style->setInterfaceColor(0, QColor(10, 20, 30));
        EXPECT_EQ(changes, 0);
        style->setInterfaceColor(0, QColor(200, 100, 50));
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(style->getInterfaceColor(0), QColor(200, 100, 50));
        // Changing the colour leaves its default alone, so there is still a value to go back to.
        EXPECT_EQ(style->getInterfaceColorDefault(0), QColor(10, 20, 30));
        // A style made later reads the user's value.
        style->clearInterfaceColors();
        // The same colour is added again with its original default of 10, 20, 30, yet reads 200,
        // 100, 50. The user's value outlives the cleared list and takes precedence over the
        // default.
        style->addInterfaceColor(QStringLiteral("TestBack"), QStringLiteral("Background"), QColor(10, 20, 30));
        EXPECT_EQ(style->getInterfaceColor(0), QColor(200, 100, 50));
        style->clearInterfaceColors();
    });
}

// Takes a style preset from the question for its name to the script, the custom action and the
// menu, then through saving it twice and the delete dialog. The answers are queued before each
// trigger, in the order in which the questions come.
TEST(KyPresetActions, SavedStyleIsAMenuEntryThatDeleteRemoves)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyStyle* style = kyApp->getStyle();
        style->clearInterfaceColors();
        style->addInterfaceColor(QStringLiteral("TestFore"), QStringLiteral("Text"), QColor(1, 2, 3));
        const QString script = kyApp->getScriptsPath() + QStringLiteral("/styles/Mine.ks");
        // A file left from before would make the first check below fail and would bring up the
        // question about overwriting too early.
        QFile::remove(script);

        // Cancelled: nothing is written.
        mgr->findAction(QStringLiteral("KySaveStyleAction"))->trigger();
        EXPECT_FALSE(QFile::exists(script));

        KyMessageService::queueTextAnswer(QStringLiteral("Mine"));
        mgr->findAction(QStringLiteral("KySaveStyleAction"))->trigger();
        const QString text = kyReadFile(script);
        // The script must name the style definition in use now, so that running it later brings
        // back the same base before the colours are set.
        EXPECT_TRUE(text.contains(QStringLiteral("App.setStyleDefinition( \"%1\" );").arg(kyApp->getStyleDefinition())));
        // Colours are written by index with their three components. The index has to mean the same
        // colour when the script runs.
        EXPECT_TRUE(text.contains(QStringLiteral("style.setInterfaceColor( 0, new Color( 1, 2, 3 ) );"))) << text.toStdString();
        ASSERT_EQ(mgr->getNumCustomActions(), 1);
        EXPECT_EQ(mgr->getCustomActionText(0), QStringLiteral("Mine"));
        EXPECT_EQ(mgr->getCustomActionDesc(0), QStringLiteral("Custom Interface Style"));
        EXPECT_EQ(mgr->getCustomActionFile(0), script);
        // The menu is read only after the pending events have run, so that an update still waiting
        // in the queue is not missed.
        QCoreApplication::processEvents();
        const KyActionMenu* styles = mgr->getMenu()->findSubMenu(QStringLiteral("&View"))->findSubMenu(QStringLiteral("Interface &Style"));
        ASSERT_NE(styles, nullptr);
        // The expected piece places the new entry ahead of the save command, with one "S" between
        // them. Only this part is compared, so the styles listed before it do not matter.
        EXPECT_TRUE(KyActionTest::menuText(styles).contains(QStringLiteral("C:Custom0,S,A:KySaveStyleAction")))
            << KyActionTest::menuText(styles).toStdString();

        // The same name again: asked before overwriting, and still one entry.
        KyMessageService::queueTextAnswer(QStringLiteral("Mine"));
        KyMessageService::queueAnswer(0);
        mgr->findAction(QStringLiteral("KySaveStyleAction"))->trigger();
        EXPECT_EQ(mgr->getNumCustomActions(), 1);

        // Deleting: the list offered, then, accepted with nothing ticked, nothing goes.
        KyMessageService::queueAnswer(QDialog::Accepted);
        mgr->findAction(QStringLiteral("KyDeleteStyleAction"))->trigger();
        EXPECT_EQ(mgr->getNumCustomActions(), 1);
        // No layout entries exist, so the layout twin says so.
        KyMessageService::clearRequests();
        mgr->findAction(QStringLiteral("KyDeleteLayoutAction"))->trigger();
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        EXPECT_EQ(KyMessageService::requests().first().text, QStringLiteral("There are no custom layouts to delete."));
        // Custom actions and colours are taken out again, so that nothing made here remains when
        // the interface is closed.
        mgr->removeCustomAction(0);
        style->clearInterfaceColors();
    });
}

// Saves a style with two colours, changes both, runs the entry and expects the saved values back.
// Two colours are used so that a script that restores just the first one would be noticed.
TEST(KyPresetActions, RunningASavedStyleSetsTheDefinitionAndEveryColour)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyStyle* style = kyApp->getStyle();
        style->clearInterfaceColors();
        style->addInterfaceColor(QStringLiteral("TestFore"), QStringLiteral("Text"), QColor(1, 2, 3));
        style->addInterfaceColor(QStringLiteral("TestBack"), QStringLiteral("Back"), QColor(250, 128, 0));
        const QString definition = kyApp->getStyleDefinition();
        KyMessageService::queueTextAnswer(QStringLiteral("Warm"));
        mgr->findAction(QStringLiteral("KySaveStyleAction"))->trigger();
        ASSERT_EQ(mgr->getNumCustomActions(), 1);

        // Fetched from the application again instead of reusing the old pointer, here and after
        // the script ran. Setting a style definition can put another style object in place.
        style = kyApp->getStyle();
        ASSERT_EQ(style->getNumInterfaceColors(), 2);
        // Both colours are moved away from what was saved, or the checks after the run would pass
        // without the script doing anything.
        style->setInterfaceColor(0, QColor(9, 9, 9));
        style->setInterfaceColor(1, QColor(7, 7, 7));
        KyMessageCatcher catcher(true);
        // The const view of the manager selects the const version of getCustomAction; only the
        // trigger is needed here.
        std::as_const(*mgr).getCustomAction(0)->trigger();
        style = kyApp->getStyle();
        EXPECT_EQ(kyApp->getStyleDefinition(), definition);
        ASSERT_EQ(style->getNumInterfaceColors(), 2);
        // rgb() reduces both sides to 8-bit red, green and blue. Comparing the QColor objects
        // would also compare how the colours are stored, which a trip through a script need not
        // keep.
        EXPECT_EQ(style->getInterfaceColor(0).rgb(), QColor(1, 2, 3).rgb());
        EXPECT_EQ(style->getInterfaceColor(1).rgb(), QColor(250, 128, 0).rgb());
        // Only warnings containing " on line " fail the test; others that come up while the style
        // is replaced are let through.
        EXPECT_TRUE(catcher.warnings().filter(QStringLiteral(" on line ")).isEmpty()) << catcher.warnings().join('\n').toStdString();
        mgr->removeAllCustomActions();
        style->clearInterfaceColors();
    });
}

// Checks that a saved layout really holds the panes' options: they are set, saved, changed back
// and then restored from the file, without going through the script.
TEST(KyPresetActions, SavedLayoutRestoresThePanes)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyPaneMgr* panes = window->getPaneMgr();
        // A run always has an active layout: the file holds what it memorises.
        panes->createLayout(QStringLiteral("Work"), QString());
        auto* pane = qobject_cast<KyShaderPane*>(panes->findPane("KyShaderPane"));
        ASSERT_NE(pane, nullptr);
        // Both values differ from the ones the pane starts with, so they can come back only from
        // the layout file.
        pane->showSurfaceList(true);
        pane->sort(KyShaderPane::SortAscending);
        KyMessageService::queueTextAnswer(QStringLiteral("Work"));
        mgr->findAction(QStringLiteral("KySaveLayoutAction"))->trigger();
        const QString layout = kyApp->getResourcesPath() + QStringLiteral("/layouts/custom/Work.ksx");
        const QString script = kyApp->getScriptsPath() + QStringLiteral("/layouts/Work.ks");
        EXPECT_TRUE(kyReadFile(layout).startsWith(QStringLiteral("<KavStudioLayout")));
        // The script holds only the part of the path below the resources folder. The rest is asked
        // for when the script runs, so a preset keeps working if that folder moves.
        EXPECT_TRUE(kyReadFile(script).contains(QStringLiteral("path += \"/layouts/custom/Work.ksx\";")));
        ASSERT_EQ(mgr->getNumCustomActions(), 1);
        EXPECT_EQ(mgr->getCustomActionDesc(0), QStringLiteral("Custom Interface Layout"));

        // Undoes both options before restoring, so that the checks below depend on what the file
        // contains.
        pane->showSurfaceList(false);
        pane->sort(KyShaderPane::SortNone);
        EXPECT_EQ(panes->restoreLayout(layout), 0u);
        EXPECT_TRUE(pane->showingSurfaceList());
        EXPECT_EQ(pane->sortType(), KyShaderPane::SortAscending);
        // A file that is not there is reported through the return value instead of by a message: 0
        // stands for success, anything else for a failure.
        EXPECT_EQ(panes->restoreLayout(layout + QStringLiteral(".missing")), 0x200u);
        mgr->removeCustomAction(0);
    });
}

// Goes through the save command answer by answer: cancelled, empty, accepted, repeated and agreed,
// repeated and declined, a second name, and finally a menu without the place for the entry. The
// steps share their files and entries, so their order matters.
TEST(KyPresetActions, SaveLayoutAsksWritesTheScriptAndPlacesOneEntry)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyAction* save = mgr->findAction(QStringLiteral("KySaveLayoutAction"));
        const QString layout = kyApp->getResourcesPath() + QStringLiteral("/layouts/custom/Desk.ksx");
        const QString script = kyApp->getScriptsPath() + QStringLiteral("/layouts/Desk.ks");
        QFile::remove(layout);
        QFile::remove(script);

        // Cancelled, then an empty name: asked each time, nothing written.
        for (const QString& answer : {QString(), QString(QLatin1String(""))}) {
            KyMessageService::clearRequests();
            if (!answer.isNull())
                KyMessageService::queueTextAnswer(answer);
            save->trigger();
            // One request each time: neither a cancelled nor an empty name may lead to a second
            // question or an error box.
            ASSERT_EQ(KyMessageService::requests().size(), 1);
            EXPECT_EQ(KyMessageService::requests().first().kind, KyMessageService::Text);
            EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Save Layout"));
            EXPECT_EQ(KyMessageService::requests().first().text, QStringLiteral("Enter a name for the Layout:"));
            EXPECT_FALSE(QFile::exists(layout));
            EXPECT_FALSE(QFile::exists(script));
            EXPECT_EQ(mgr->getNumCustomActions(), 0);
        }

        KyMessageService::queueTextAnswer(QStringLiteral("Desk"));
        save->trigger();
        // Empty parts are dropped, so the line feed at the end of the file does not add an empty
        // line to the comparison.
        QStringList lines = kyReadFile(script).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        // The first line carries the version and changes with it, so only its beginning is
        // checked. takeFirst removes it, and the three lines left can be compared exactly.
        EXPECT_TRUE(lines.takeFirst().startsWith(QStringLiteral("// KAV Studio version ")));
        EXPECT_EQ(lines, (QStringList{QStringLiteral("var path = App.getResourcesPath();"),
                                      QStringLiteral("path += \"/layouts/custom/Desk.ksx\";"),
                                      QStringLiteral("MainWindow.getPaneMgr().restoreLayout( path );")}));
        EXPECT_TRUE(kyReadFile(layout).startsWith(QStringLiteral("<KavStudioLayout")));
        ASSERT_EQ(mgr->getNumCustomActions(), 1);
        EXPECT_EQ(mgr->getCustomActionText(0), QStringLiteral("Desk"));
        EXPECT_EQ(mgr->getCustomActionDesc(0), QStringLiteral("Custom Interface Layout"));
        EXPECT_EQ(mgr->getCustomActionFile(0), script);
        EXPECT_TRUE(mgr->getCustomActionShortcut(0).isEmpty());
        EXPECT_TRUE(mgr->getCustomActionIcon(0).isEmpty());

        // The same name: asked before overwriting; agreed, both files are written again, one entry stays.
        ASSERT_TRUE(KyTestHome::writeFile(layout, "old"));
        ASSERT_TRUE(KyTestHome::writeFile(script, "old"));
        KyMessageService::clearRequests();
        KyMessageService::queueTextAnswer(QStringLiteral("Desk"));
        KyMessageService::queueAnswer(0);
        save->trigger();
        // One request for the name and one for overwriting. The question comes once although two
        // files are about to be replaced.
        ASSERT_EQ(KyMessageService::requests().size(), 2);
        EXPECT_EQ(KyMessageService::requests().last().caption, QStringLiteral("File already exists"));
        EXPECT_TRUE(kyReadFile(layout).startsWith(QStringLiteral("<KavStudioLayout")));
        EXPECT_TRUE(kyReadFile(script).contains(QStringLiteral("restoreLayout")));
        EXPECT_EQ(mgr->getNumCustomActions(), 1);
        // Declined: both stay as they are.
        ASSERT_TRUE(KyTestHome::writeFile(layout, "old"));
        KyMessageService::queueTextAnswer(QStringLiteral("Desk"));
        KyMessageService::queueAnswer(1);
        save->trigger();
        EXPECT_EQ(kyReadFile(layout), QStringLiteral("old"));

        // A second name follows the first entry.
        KyMessageService::queueTextAnswer(QStringLiteral("Couch"));
        // The name is new, so a single answer is enough and no question about overwriting follows.
        save->trigger();
        QCoreApplication::processEvents();
        KyActionMenu* view = mgr->getMenu()->findSubMenu(QStringLiteral("&View"));
        EXPECT_EQ(KyActionTest::menuText(view->findSubMenu(QStringLiteral("&Interface Layout"))),
                  QStringLiteral("A:KySelectLayoutAction,S,C:Custom0,C:Custom1,S,A:KySaveLayoutAction,A:KyDeleteLayoutAction"));

        // With "&View" relabelled the files and the action are still made, with no menu item.
        const QString before = KyActionTest::menuText(mgr->getMenu());
        for (KyActionMenuItem* item : mgr->getMenu()->itemListIterator()) {
            if (item->getSubMenuLabel() == QStringLiteral("&View"))
                item->setSubMenuLabel(QStringLiteral("&Look"));
        }
        const QString relabelled = KyActionTest::menuText(mgr->getMenu());
        // Guards the comparison further down: if the relabelling had no effect, an unchanged menu
        // text would prove nothing about a missing place.
        ASSERT_NE(relabelled, before);
        KyMessageService::queueTextAnswer(QStringLiteral("Bench"));
        save->trigger();
        EXPECT_TRUE(QFile::exists(kyApp->getResourcesPath() + QStringLiteral("/layouts/custom/Bench.ksx")));
        EXPECT_TRUE(QFile::exists(kyApp->getScriptsPath() + QStringLiteral("/layouts/Bench.ks")));
        // Desk, Couch and now Bench. The custom action counts even though no menu shows it.
        EXPECT_EQ(mgr->getNumCustomActions(), 3);
        EXPECT_EQ(KyActionTest::menuText(mgr->getMenu()), relabelled);
        mgr->removeAllCustomActions();
        // Puts the relabelled menu back to its default form, after the custom actions that it
        // would otherwise still hold are gone.
        mgr->buildDefaultInterface();
    });
}

// Triggers both chooser commands with real dialogs and looks at what comes up: the class, the
// parent window and whether it blocks. The dialog is rejected at once, so no layout or style is
// applied.
TEST(KyPresetActions, SelectCommandsRunTheirChoosersModallyOverTheMainWindow)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        const struct
        {
            const char* action;
            const char* dialog;
        } cases[] = {{"KySelectLayoutAction", "KyLayoutDlg"}, {"KySelectStyleAction", "KyStyleDlg"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.action);
            // Stays empty if no dialog appears, so the comparison at the end also catches a
            // command that does nothing.
            QString shown;
            KyAppTest::whenModal([&](QWidget* modal) {
                shown = QString::fromLatin1(modal->metaObject()->className());
                EXPECT_EQ(modal->parentWidget(), window);
                EXPECT_TRUE(modal->isModal());
                qobject_cast<QDialog*>(modal)->reject();
                KyMessageService::setInteractive(false);
            });
            // Turned on after the handler is in place and before the trigger. The other way round,
            // a dialog could open with nobody to close it.
            KyMessageService::setInteractive(true);
            mgr->findAction(QLatin1String(c.action))->trigger();
            // Repeated here because the handler turns it off only if a dialog came. Left on, it
            // would reach into the next case.
            KyMessageService::setInteractive(false);
            EXPECT_EQ(shown, QLatin1String(c.dialog));
        }
    });
}

// Fills the layouts folder by hand, opens the dialog directly and checks the list, the preview and
// the size. The dialog is shown without exec(), so the test keeps control and can work on it step
// by step.
TEST(KyPresetActions, LayoutChooserListsTheInstalledLayoutsWithTheirPictures)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        const QString folder = kyApp->getResourcesPath() + QStringLiteral("/layouts");
        ASSERT_TRUE(QDir().mkpath(folder));
        // Written out of order on purpose, so that the sorted list cannot come about by chance.
        // user.ksx is a valid file but must not be offered.
        for (const char* name : {"Basic.ksx", "user.ksx", "Animation.ksx"}) {
            QFile file(folder + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("<KavStudioLayout Version=\"1.0.0.0\"/>");
        }
        // An uncommon small size, so that the size of the preview's pixmap shows that this very
        // picture was loaded unscaled.
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // The picture belongs to a layout by its base name: Animation.png goes with Animation.ksx.
        // Basic gets none, for the case further down.
        ASSERT_TRUE(picture.save(folder + QStringLiteral("/Animation.png"), "PNG"));
        KyLayoutDlg dialog(window);
        dialog.show();
        QStringList entries;
        for (int i = 0; i < dialog.getChooser()->count(); ++i)
            entries << dialog.getChooser()->itemText(i);
        EXPECT_EQ(entries, (QStringList{QStringLiteral("Animation"), QStringLiteral("Basic")}));
        // The first entry is previewed as soon as the dialog is shown, before anything has been
        // chosen.
        EXPECT_EQ(dialog.getPreview()->getPreviewPixmap().size(), QSize(8, 6));
        EXPECT_EQ(dialog.size(), QSize(500, 420));
        // Basic has no picture: choosing it empties the preview and applies nothing yet.
        dialog.getChooser()->setCurrentIndex(1);
        // Setting the index from code does not send activated(), which Qt reserves for a choice by
        // the user, so the signal is sent by hand after the index has moved.
        emit dialog.getChooser()->activated(1);
        EXPECT_TRUE(dialog.getPreview()->getPreviewPixmap().isNull());
        dialog.hide();
        QDir(folder).removeRecursively();
    });
}

// Saves a layout under each awkward name and compares the whole test home before and after.
// Exactly the two expected files may be new, and the script written for the name must still parse
// and restore the right layout.
TEST(KyPresetActions, SavedLayoutNamesStayInTheLayoutFolders)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        window->getPaneMgr()->createLayout(QStringLiteral("Work"), QString());
        auto* pane = qobject_cast<KyShaderPane*>(window->getPaneMgr()->findPane("KyShaderPane"));
        ASSERT_NE(pane, nullptr);
        const QString home = KyAppTest::home();
        for (const KyHostileName& c : kyHostileNames()) {
            SCOPED_TRACE(c.fileName.toStdString());
            // Taken anew for each name, since the files of the earlier names stay in place and
            // must not count as new.
            const QSet<QString> before = kyFilesBelow(home);
            // The sorting is the mark by which the saved layout is recognised later: ascending
            // when saved, switched off, and ascending again if the script found its file.
            pane->sort(KyShaderPane::SortAscending);
            KyMessageService::queueTextAnswer(c.name);
            mgr->findAction(QStringLiteral("KySaveLayoutAction"))->trigger();

            const QString layout = QStringLiteral("resources/layouts/custom/") + c.fileName + QStringLiteral(".ksx");
            const QString script = QStringLiteral("scripts/layouts/") + c.fileName + QStringLiteral(".ks");
            // The difference of the two sets holds just what was added. For "../x" that is
            // "resources/layouts/custom/..{2F}x.ksx" and "scripts/layouts/..{2F}x.ks".
            EXPECT_EQ(kyFilesBelow(home) - before, (QSet<QString>{layout, script}));
            // The snapshots cover the test home alone, so the folders above it are looked at
            // separately.
            kyExpectNothingAbove(kyApp->getResourcesPath() + QStringLiteral("/layouts/custom"));
            kyExpectNothingAbove(kyApp->getScriptsPath() + QStringLiteral("/layouts"));

            // The entry shows the name as given and restores the escaped file.
            ASSERT_GE(mgr->getNumCustomActions(), 1);
            // Entries of earlier names are still there and new ones go to the end: for the third
            // name the count is 3 and the entry is number 2.
            const int entry = mgr->getNumCustomActions() - 1;
            EXPECT_EQ(mgr->getCustomActionText(entry), c.name);
            EXPECT_EQ(mgr->getCustomActionFile(entry), home + QLatin1Char('/') + script);
            pane->sort(KyShaderPane::SortNone);
            KyScript restore;
            ASSERT_TRUE(restore.loadFromFile(home + QLatin1Char('/') + script));
            // Names with quotation marks, backslashes or line feeds end up in the script's text,
            // so a missing escape would show here as a syntax error before anything runs.
            EXPECT_TRUE(restore.checkSyntax());
            restore.execute();
            EXPECT_EQ(pane->sortType(), KyShaderPane::SortAscending);
        }
        // Removes the first entry until none is left, because the ones behind it move up by one
        // each time.
        while (mgr->getNumCustomActions() > 0)
            mgr->removeCustomAction(0);
    });
}

// The same check for styles, which have one file instead of two: the script itself holds the whole
// preset. Running it is left out here, and the comparison is about where the file goes and what
// the entry says.
TEST(KyPresetActions, SavedStyleNamesStayInTheStyleFolder)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        const QString home = KyAppTest::home();
        for (const KyHostileName& c : kyHostileNames()) {
            SCOPED_TRACE(c.fileName.toStdString());
            const QSet<QString> before = kyFilesBelow(home);
            KyMessageService::queueTextAnswer(c.name);
            mgr->findAction(QStringLiteral("KySaveStyleAction"))->trigger();

            const QString script = QStringLiteral("scripts/styles/") + c.fileName + QStringLiteral(".ks");
            // A single new file, in the styles folder. Anything else in the set, even inside the
            // test home, is a failure.
            EXPECT_EQ(kyFilesBelow(home) - before, QSet<QString>{script});
            kyExpectNothingAbove(kyApp->getScriptsPath() + QStringLiteral("/styles"));
            ASSERT_GE(mgr->getNumCustomActions(), 1);
            const int entry = mgr->getNumCustomActions() - 1;
            EXPECT_EQ(mgr->getCustomActionText(entry), c.name);
            EXPECT_EQ(mgr->getCustomActionFile(entry), home + QLatin1Char('/') + script);
        }
        while (mgr->getNumCustomActions() > 0)
            mgr->removeCustomAction(0);
    });
}

// Makes each save fail by putting a folder where its file belongs, then checks the message, the
// log and that no entry appears. An entry without its file would do nothing when chosen. The last
// part makes sure that a very long name is not such a failure.
TEST(KyPresetActions, SavingAPresetThatCannotBeWrittenSaysSoAndMakesNoEntry)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        // A folder stands where the file the action writes would go. The style's script is the
        // file the name chose, so the question whether to replace it comes first.
        const QString name = QStringLiteral("blocked");
        const struct
        {
            const char* action;
            const char* caption;
            QString file;
            // Whether the blocked path is the one checked for an existing file. It is for the
            // style's script; for a layout the blocked file is the ".ksx", and no question comes
            // up.
            bool asks;
        } cases[] = {{"KySaveLayoutAction", "Save Layout", kyApp->getResourcesPath() + "/layouts/custom/" + name + ".ksx", false},
                     {"KySaveStyleAction", "Save Style", kyApp->getScriptsPath() + "/styles/" + name + ".ks", true}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.action);
            // Creates the path with one more folder inside it. The target is then a folder that is
            // not empty, so it can neither be opened for writing nor removed as an empty one.
            ASSERT_TRUE(QDir().mkpath(c.file + QStringLiteral("/inside")));
            KyMessageService::clearRequests();
            KyMessageService::queueTextAnswer(name);
            // Queued only where the question comes. An answer nobody asks for would stay in the
            // queue and be taken by a later question.
            if (c.asks)
                KyMessageService::queueAnswer(0);
            mgr->findAction(QLatin1String(c.action))->trigger();
            EXPECT_EQ(mgr->getNumCustomActions(), 0);
            // The warning box with the error's text, after the name was asked for.
            ASSERT_EQ(KyMessageService::requests().size(), c.asks ? 3 : 2);
            const KyMessageService::Request box = KyMessageService::requests().last();
            EXPECT_EQ(box.icon, KyMessageService::Warning);
            EXPECT_EQ(box.caption, QLatin1String(c.caption));
            EXPECT_EQ(box.text, getErrorMessage(KY_UNABLE_TO_OPEN_FILE) + QLatin1Char('\n') + c.file);
            // Log lines are buffered, so they have to be flushed before the file is read or the
            // line looked for may still be missing.
            kyApp->flushLogBuffer();
            const QString log = KyAppTest::readLog();
            EXPECT_TRUE(log.contains(QStringLiteral("Unable to write %1: ").arg(c.file))) << log.right(400).toStdString();
            // The failed save must leave what it found in place, even after the user agreed to
            // replace it.
            EXPECT_TRUE(QFileInfo(c.file).isDir());
        }

        // A name longer than a file name may be is shortened in the file's name and saves.
        const QString longName(300, QLatin1Char('n'));
        KyMessageService::clearRequests();
        KyMessageService::queueTextAnswer(longName);
        mgr->findAction(QStringLiteral("KySaveLayoutAction"))->trigger();
        ASSERT_EQ(mgr->getNumCustomActions(), 1);
        EXPECT_EQ(mgr->getCustomActionText(0), longName);
        EXPECT_TRUE(QFileInfo::exists(kyApp->getResourcesPath() + QStringLiteral("/layouts/custom/") +
                                      KyFileIO::fixName(longName) + QStringLiteral(".ksx")));
        EXPECT_TRUE(QFileInfo::exists(mgr->getCustomActionFile(0)));
        while (mgr->getNumCustomActions() > 0)
            mgr->removeCustomAction(0);
    });
}

// One layout is offered and ticked, but the scripts folder refuses new files. The command must
// name the script that it could not write and make no entry for it.
TEST(KyPresetActions, AddingLayoutsThatCannotBeWrittenSaysSoAndMakesNoEntry)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        ASSERT_TRUE(KyTestHome::writeFile(kyApp->getResourcesPath() + QStringLiteral("/layouts/Work.ksx"),
                                          "<KavStudioLayout Version=\"1.0.0.0\"/>"));
        const QString scripts = kyApp->getScriptsPath() + QStringLiteral("/layouts");
        ASSERT_TRUE(QDir().mkpath(scripts));
        // Done after the folder has been created, and asserted: if the folder could still be
        // written to, the rest would check a success.
        ASSERT_TRUE(KyTestHome::denyWrites(scripts));
        // Passed null, because the box at the end already shows that the dialog ran: no script
        // would be written without a ticked layout.
        kyTickAllOnTheNextDialog(nullptr);
        KyMessageService::setInteractive(true);
        KyMessageService::clearRequests();
        mgr->findAction(QStringLiteral("KyAddLayoutAction"))->trigger();
        // The handler has turned this off already, so that the warning was recorded instead of
        // shown. Repeating it covers the case where no dialog came.
        KyMessageService::setInteractive(false);
        EXPECT_EQ(mgr->getNumCustomActions(), 0);
        ASSERT_FALSE(KyMessageService::requests().isEmpty());
        const KyMessageService::Request box = KyMessageService::requests().last();
        EXPECT_EQ(box.icon, KyMessageService::Warning);
        EXPECT_EQ(box.caption, QStringLiteral("Add Layouts"));
        EXPECT_EQ(box.text, getErrorMessage(KY_UNABLE_TO_OPEN_FILE) + QStringLiteral("\n") + scripts + QStringLiteral("/Work.ks"));
    });
}

// Covers adding layouts found on disk: no files, which files are offered, one entry for each
// ticked one, adding again, cancelling, and running an entry. The lambda offer drives the real
// dialog, and the later steps build on the entries it made.
TEST(KyPresetActions, AddExistingOffersTheLayoutFilesAndMakesOneEntryEach)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        window->getPaneMgr()->createLayout(QStringLiteral("Work"), QString());
        const QString folder = kyApp->getResourcesPath() + QStringLiteral("/layouts");
        // Starts without any layouts folder, so the first trigger meets the case where there is
        // nothing to offer.
        QDir(folder).removeRecursively();
        KyAction* add = mgr->findAction(QStringLiteral("KyAddLayoutAction"));

        // None yet: said in a box.
        KyMessageService::clearRequests();
        add->trigger();
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        EXPECT_EQ(KyMessageService::requests().first().icon, KyMessageService::Information);
        EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Add Layouts"));
        EXPECT_EQ(KyMessageService::requests().first().text, QStringLiteral("No layout files were found"));
        EXPECT_EQ(KyMessageService::requests().first().buttons, QStringList{QStringLiteral("Ok")});

        auto* pane = qobject_cast<KyShaderPane*>(window->getPaneMgr()->findPane("KyShaderPane"));
        ASSERT_NE(pane, nullptr);
        pane->sort(KyShaderPane::SortDescending);
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/custom")));
        // zeta is a real layout saved with descending order, to be recognised when its entry runs
        // at the end. The other files are bare stubs, good enough to be listed.
        ASSERT_EQ(window->getPaneMgr()->saveLayout(folder + QStringLiteral("/zeta.ksx")), 0u);
        pane->sort(KyShaderPane::SortNone);
        // Alpha, basic and zeta are offered. Basic, user, Advanced and Classic are left out by
        // exact spelling, so "basic" is still a layout of its own. notes.txt and user.ksx.bak have
        // the wrong ending, and Saved.ksx lies in a subfolder. This needs a file system that tells
        // upper from lower case.
        for (const char* name : {"Basic.ksx", "basic.ksx", "user.ksx", "Advanced.ksx", "Classic.ksx", "Alpha.ksx",
                                 "notes.txt", "custom/Saved.ksx", "user.ksx.bak"})
            ASSERT_TRUE(KyTestHome::writeFile(folder + QLatin1Char('/') + QLatin1String(name), "<KavStudioLayout/>"));
        // A folder with the right ending, which must not be mistaken for a layout file.
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/folder.ksx")));

        // The offered names, unticked, in name order without regard to case; basic and zeta ticked.
        const auto offer = [&](const QStringList& tick) {
            QStringList offered;
            KyAppTest::whenModal([&](QWidget* modal) {
                EXPECT_EQ(modal->objectName(), QStringLiteral("AddLayoutDlg"));
                EXPECT_EQ(modal->windowTitle(), QStringLiteral("Add Layouts"));
                const QList<QLabel*> labels = modal->findChildren<QLabel*>();
                EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* l) {
                    return l->text() == QStringLiteral("Select the layouts to add:");
                }));
                for (QCheckBox* box : modal->findChildren<QCheckBox*>()) {
                    offered << box->text();
                    EXPECT_FALSE(box->isChecked());
                    // Sets every box one way or the other, after checking that it came up
                    // unticked.
                    box->setChecked(tick.contains(box->text()));
                }
                qobject_cast<QDialog*>(modal)->accept();
            });
            KyMessageService::setInteractive(true);
            add->trigger();
            KyMessageService::setInteractive(false);
            return offered;
        };
        // The order "Alpha", "basic", "zeta" shows the comparison without case: by plain character
        // codes any capital letter would come before the small ones.
        EXPECT_EQ(offer({QStringLiteral("basic"), QStringLiteral("zeta")}),
                  (QStringList{QStringLiteral("Alpha"), QStringLiteral("basic"), QStringLiteral("zeta")}));
        ASSERT_EQ(mgr->getNumCustomActions(), 2);
        const QString scripts = kyApp->getScriptsPath() + QStringLiteral("/layouts");
        const char* names[] = {"basic", "zeta"};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(mgr->getCustomActionText(i), QLatin1String(names[i]));
            EXPECT_EQ(mgr->getCustomActionDesc(i), QStringLiteral("Custom Interface Layout"));
            EXPECT_EQ(mgr->getCustomActionFile(i), scripts + QLatin1Char('/') + QLatin1String(names[i]) + ".ks");
            EXPECT_TRUE(mgr->getCustomActionShortcut(i).isEmpty());
            EXPECT_TRUE(mgr->getCustomActionIcon(i).isEmpty());
            // The path leads to "/layouts/" directly, not to "/layouts/custom/" as for a saved
            // layout: the script points at the file where it was found and makes no copy.
            EXPECT_TRUE(kyReadFile(mgr->getCustomActionFile(i))
                            .contains(QStringLiteral("path += \"/layouts/%1.ksx\";").arg(QLatin1String(names[i]))));
        }
        QCoreApplication::processEvents();
        const KyActionMenu* layouts =
            mgr->getMenu()->findSubMenu(QStringLiteral("&View"))->findSubMenu(QStringLiteral("&Interface Layout"));
        ASSERT_NE(layouts, nullptr);
        EXPECT_EQ(KyActionTest::menuText(layouts),
                  QStringLiteral("A:KySelectLayoutAction,S,C:Custom0,C:Custom1,S,A:KySaveLayoutAction,A:KyDeleteLayoutAction"));

        // Adding one again rewrites its script and makes no second entry.
        ASSERT_TRUE(QFile::remove(scripts + QStringLiteral("/zeta.ks")));
        offer({QStringLiteral("zeta")});
        EXPECT_EQ(mgr->getNumCustomActions(), 2);
        EXPECT_TRUE(QFile::exists(scripts + QStringLiteral("/zeta.ks")));

        // Cancelled: nothing.
        KyMessageService::queueAnswer(QDialog::Rejected);
        add->trigger();
        EXPECT_EQ(mgr->getNumCustomActions(), 2);

        // The entry restores its layout.
        std::as_const(*mgr).getCustomAction(1)->trigger();
        EXPECT_EQ(pane->sortType(), KyShaderPane::SortDescending);
        mgr->removeAllCustomActions();
        QDir(folder).removeRecursively();
    });
}

// Saves layouts under names that are hard to quote and lets Node, a separate JavaScript engine,
// say which path each script passes on. This checks the escaping in the script's text apart from
// the program's own script engine.
TEST(KyPresetActions, GeneratedRestoreScriptsPassTheIntendedPathUnderNode)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        // Node runs the script as it was written, against stubs that record what it asks for.
        const QString runner = QStringLiteral(
            "const src = require('fs').readFileSync(process.argv[1], 'utf8');"
            "const seen = [];"
            "const App = { getResourcesPath: () => '/res' };"
            "const MainWindow = { getPaneMgr: () => ({ restoreLayout: (p) => seen.push(p) }) };"
            "new Function('App', 'MainWindow', src)(App, MainWindow);"
            "process.stdout.write(JSON.stringify(seen));");
        // Each name would break a string literal in its own way if copied as it is: quotation
        // marks end it, a line feed splits it, and a backslash at the end swallows the closing
        // quote.
        const QString names[] = {QStringLiteral("a\"b\\c/.."), QStringLiteral("../../x"),
                                 QStringLiteral("tab\tand\nline"), QString::fromUtf8("\xc3\xbcml\xc3\xa4ut \xe2\x80\xa8"),
                                 QStringLiteral("end\\"), QStringLiteral("'single'")};
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            KyMessageService::queueTextAnswer(name);
            mgr->findAction(QStringLiteral("KySaveLayoutAction"))->trigger();
            // Exactly one each time, because the loop clears the entries at its end; index 0 below
            // is therefore the entry just made.
            ASSERT_EQ(mgr->getNumCustomActions(), 1);
            const QString relative = QStringLiteral("/layouts/custom/") + KyFileIO::fixName(name) + QStringLiteral(".ksx");
            EXPECT_TRUE(QFileInfo::exists(kyApp->getResourcesPath() + relative));
            const KyProgramRun run = KyTestProgram::runProgram(QStringLiteral("/usr/bin/node"),
                                                               {QStringLiteral("-e"), runner, mgr->getCustomActionFile(0)},
                                                               {}, 30000);
            // An exception in the script, including a syntax error, ends Node with a code other
            // than 0, and its error text is printed with the failure.
            EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
            const QJsonArray seen = QJsonDocument::fromJson(run.standardOutput.toUtf8()).array();
            // Asserted before the element is read: one call to restoreLayout, no more and no
            // fewer.
            ASSERT_EQ(seen.size(), 1) << run.standardOutput.toStdString();
            // "/res" comes from the stub, so a script that had the real resources folder written
            // into it would fail here.
            EXPECT_EQ(seen.at(0).toString(), QStringLiteral("/res") + relative);
            mgr->removeAllCustomActions();
        }
    });
}

// Three entries are deleted at once, but only one has its script in the layouts folder. All the
// entries must go, while the files elsewhere must stay, since an entry can point to a script the
// user keeps for other uses.
TEST(KyPresetActions, DeletingAnEntryDeletesOnlyAScriptInItsPresetFolder)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        const QString inside = kyApp->getScriptsPath() + QStringLiteral("/layouts/Mine.ks");
        const QString outside = KyAppTest::home() + QStringLiteral("/precious.ks");
        // Begins with the path of the layouts folder but leads out of it again, to precious.ks in
        // the scripts folder. Comparing only the beginnings of the paths would take it for a
        // preset.
        const QString sideways = kyApp->getScriptsPath() + QStringLiteral("/layouts/../precious.ks");
        // The third file is written at the place the sideways path leads to, in its plain form.
        for (const QString& file : {inside, outside, kyApp->getScriptsPath() + QStringLiteral("/precious.ks")})
            ASSERT_TRUE(KyTestHome::writeFile(file, "App.log(\"kept\");\n"));
        // All three carry the description that saved layouts have, so that the layout command
        // offers them together.
        mgr->addCustomAction(QStringLiteral("Mine"), QStringLiteral("Custom Interface Layout"), inside);
        mgr->addCustomAction(QStringLiteral("Outside"), QStringLiteral("Custom Interface Layout"), outside);
        mgr->addCustomAction(QStringLiteral("Sideways"), QStringLiteral("Custom Interface Layout"), sideways);
        bool ticked = false;
        kyTickAllOnTheNextDialog(&ticked);
        // The list is a real dialog for once, so that its boxes can be ticked.
        KyMessageService::setInteractive(true);
        mgr->findAction(QStringLiteral("KyDeleteLayoutAction"))->trigger();
        KyMessageService::setInteractive(false);
        EXPECT_TRUE(ticked);
        // The entries are removed whether or not their script was, so a kept file leaves no dead
        // entry behind.
        EXPECT_EQ(mgr->getNumCustomActions(), 0);
        EXPECT_FALSE(QFile::exists(inside));
        EXPECT_TRUE(QFile::exists(outside));
        // Checked through the path with ".." in it, which also needs the layouts folder itself to
        // be still there.
        EXPECT_TRUE(QFile::exists(sideways));
        kyApp->flushLogBuffer();
        const QString log = KyAppTest::readLog();
        // A kept script is written to the log with the path as the entry held it: for the sideways
        // one the ".." is still in the text.
        EXPECT_TRUE(log.contains(QStringLiteral("Kept the script \"%1\" of a deleted entry").arg(outside)));
        EXPECT_TRUE(log.contains(QStringLiteral("Kept the script \"%1\" of a deleted entry").arg(sideways)));
    });
}
