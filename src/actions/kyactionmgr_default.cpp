// The action manager's default interface: the built-in menu tree and toolbars, completed by every
// action's own defaults, so that the kinds' and the plug-ins' actions find their places.
#include "actions/kyactionmgr.h"

#include "actions/kyactionmenu.h"
#include "interface/kypane.h"
#include "interface/kypanemgr.h"
#include "interface/kytoolbar.h"

namespace {

// One line of the built-in layout: a class, a separator ("-"), or a sub-menu ("+label", its
// entries up to the matching "<"); "#label" is a sub-menu that lists the panes by itself.

void kyFillDefaultMenu(KyActionMenu* menu, const char* const* entries, int& at)
{
    // The index is shared by reference through the recursion, so a caller goes on just past the
    // "<" that closed its sub-menu. In kyDefaultFileMenu "+Save As" is entry 5: the inner call
    // reads entry 6, meets "<" at 7 and returns with the index at 8, on KySaveLastRenderAction.
    // The closing nullptr is never stepped over, so it ends every open level at once.
    while (entries[at]) {
        const char* entry = entries[at++];
        if (entry[0] == '<')
            return;
        // Only the first character decides the kind of entry, so an action class must not begin
        // with one of these marks.
        if (entry[0] == '-') {
            menu->insertSeparator();
        } else if (entry[0] == '#') {
            // The mark is skipped before the label is translated. No inner call is made, so a "#"
            // entry takes no "<" of its own.
            menu->insertMenu(KyActionMgr::tr(entry + 1), new KyActionMenu(KyActionMenu::Pane));
        } else if (entry[0] == '+') {
            // The inner call must run even if the sub-menu turns out empty, because it is what
            // moves the index past the sub-menu's entries.
            auto* sub = new KyActionMenu;
            kyFillDefaultMenu(sub, entries, at);
            menu->insertMenu(KyActionMgr::tr(entry + 1), sub);
        } else {
            menu->insertAction(QString::fromLatin1(entry));
        }
    }
}

// The nullptr at the end is required in each of these tables, since the filling loop has no other
// bound.
const char* const kyDefaultFileMenu[] = {
    "KyNewAction", "-", "KyOpenAction", "KyMergeAction", "KySaveAction",
    "+Save As", "KySaveAsSceneAction", "<",
    "KySaveLastRenderAction", "-", "KyImportAction", "KyExportAction", "-", "KyExitAction", nullptr};

const char* const kyDefaultEditMenu[] = {
    "KyUndoAction", "KyRedoAction", "-", "KyDeleteAction", "KyDeleteAllLightsAction",
    "KyDeleteAllCamerasAction", "-", "KyCopyAction", "KyPasteAction", "-", "KyBackdropAction", "-",
    "KyAudioAction", "-", "KyPreferencesAction", "-", "KyCustomizeAction", nullptr};

// Each "+" here needs its "<": without it the entries that follow would land inside the open
// sub-menu.
const char* const kyDefaultViewMenu[] = {
    "+&Interface Layout", "KySelectLayoutAction", "-", "KySaveLayoutAction", "KyDeleteLayoutAction", "<",
    "+Interface &Style", "KySelectStyleAction", "-", "KySaveStyleAction", "KyDeleteStyleAction", "-",
    "KyCustomColorsAction", "<",
    "+&Viewport Layout", "KySingleViewAction", "KySideBySideAction", "KyTopAndBottomAction",
    "KyFourViewsAction", "Ky2Right1LeftAction", "Ky2Top1BottomAction", "Ky2Left1RightAction",
    "Ky2Bottom1TopAction", "Ky3Right1LeftAction", "Ky3Top1BottomAction", "Ky3Left1RightAction",
    "Ky3Bottom1TopAction", "<",
    "#&Tabs", "-", "KyAlwaysOnTopAction", nullptr};

const char* const kyDefaultRenderMenu[] = {"KyRenderAction", "KyRenderSettingsAction", nullptr};

// Holds the terminator alone, so the filling loop ends at once and the menu is made with no
// entries.
const char* const kyDefaultEmptyMenu[] = {nullptr};

const char* const kyDefaultHelpMenu[] = {
    "KyQuickStartAction", "KyKavStudioHelpAction", "-",
    "+&Online Resources", "KyKavStudioOnlineHelpAction", "-", "KyFrequentQuestionsAction",
    "KyKAVWebSiteAction", "KyKAVTutorialsAction", "KyKAVForumsAction", "KyKAVGalleriesAction", "<",
    "-", "KyWhatsThisAction", "-", "KyAboutKavStudioAction", "KyAboutHardwareAction",
    "KyAboutPluginsAction", "-", "KyReportABugAction", nullptr};

struct KyDefaultMenu
{
    const char* label;
    const char* const* entries;
};

// QT_TRANSLATE_NOOP only marks the labels for translation; tr() looks them up when the menus are
// built. The menus are inserted in the order of this table.
const KyDefaultMenu kyDefaultMenus[] = {
    {QT_TRANSLATE_NOOP("KyActionMgr", "&File"), kyDefaultFileMenu},
    {QT_TRANSLATE_NOOP("KyActionMgr", "&Edit"), kyDefaultEditMenu},
    {QT_TRANSLATE_NOOP("KyActionMgr", "&View"), kyDefaultViewMenu},
    {QT_TRANSLATE_NOOP("KyActionMgr", "&Render"), kyDefaultRenderMenu},
    {QT_TRANSLATE_NOOP("KyActionMgr", "&Create"), kyDefaultEmptyMenu},
    {QT_TRANSLATE_NOOP("KyActionMgr", "&Tools"), kyDefaultEmptyMenu},
    {QT_TRANSLATE_NOOP("KyActionMgr", "&Help"), kyDefaultHelpMenu},
};

} // namespace

// Works in a fixed order: clear the old menus and toolbars, build the built-in ones, let
// addDefaultActions() complete them, then append the closing toolbar entries. Without a pane
// manager only the toolbars and the panes' option menus are left out.
void KyActionMgr::buildDefaultInterface()
{
    KyPaneMgr* panes = getPaneMgr();
    KyActionMenu* mainMenu = getMenu();
    mainMenu->clear();
    if (panes) {
        for (KyPane* pane : panes->paneListIterator()) {
            KyActionMenu* options = pane->getOptionsMenu();
            if (!options)
                continue;
            // Cleared before the pane fills it, so that a second call does not list the entries
            // twice.
            options->clear();
            pane->buildOptionsMenu(options);
        }
        panes->removeAllToolBars();
    }

    for (const KyDefaultMenu& entry : kyDefaultMenus) {
        auto* menu = new KyActionMenu;
        // Each table is read from its own start, so the index begins at 0 again for every menu.
        int at = 0;
        kyFillDefaultMenu(menu, entry.entries, at);
        mainMenu->insertMenu(tr(entry.label), menu);
    }

    // Stays null without a pane manager; it is used below only under the same condition.
    KyToolBar* tools = nullptr;
    if (panes) {
        KyToolBar* main = panes->createToolBar(QStringLiteral("Main"));
        main->insertAction(QStringLiteral("KyNewAction"));
        main->insertSeparator();
        main->insertAction(QStringLiteral("KyOpenAction"));
        main->insertAction(QStringLiteral("KySaveAction"));
        main->insertSeparator();
        main->insertAction(QStringLiteral("KyImportAction"));
        main->insertSeparator();
        main->insertAction(QStringLiteral("KyUndoAction"));
        main->insertAction(QStringLiteral("KyRedoAction"));
        tools = panes->createToolBar(QStringLiteral("Tools"));
    }

    // Runs once the menus and the Main and Tools toolbars exist, so that they can be found by
    // then.
    addDefaultActions(QStringList());

    if (panes) {
        // Appended after the default actions, so the separator and the render button follow
        // whatever was put in this toolbar before.
        tools->insertSeparator();
        tools->insertAction(QStringLiteral("KyRenderAction"));
        panes->createToolBar(QStringLiteral("Help"))->insertAction(QStringLiteral("KyWhatsThisAction"));
    }
}
