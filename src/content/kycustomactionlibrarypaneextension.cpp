/*
 * Offers a context menu item for native library files and turns the chosen file into a custom
 * action with its own menu entry. contentContext stores the file's path and createCustomAction
 * reads it later, so that one member links the two steps. A script file is registered by its path,
 * a scene file by the script text that sceneScript generates. An action that already holds the
 * same script is reused, and in both cases the menu is then searched and given an entry if it has
 * none.
 */
#include "content/kycustomactionlibrarypaneextension.h"

#include "actions/kyactionmenu.h"
#include "actions/kyactionmenuitem.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "content/kycontentfile.h"
#include "fileio/kyfileio.h"
#include "interface/kymainwindow.h"
#include "interface/kymenu.h"
#include "style/kystyle.h"

namespace {

// Constructed with the other static objects, so its constructor must not count on the application
// object existing yet.
KyCustomActionLibraryPaneExtension kyCustomActionExtension;

QString kyExtensionTr(const char* text)
{
    return QCoreApplication::translate("KyCustomActionLibraryPaneExtension", text);
}

} // namespace

KyCustomActionLibraryPaneExtension::KyCustomActionLibraryPaneExtension() = default;

KyCustomActionLibraryPaneExtension::~KyCustomActionLibraryPaneExtension() = default;

KyCustomActionLibraryPaneExtension* KyCustomActionLibraryPaneExtension::instance()
{
    return &kyCustomActionExtension;
}

QString KyCustomActionLibraryPaneExtension::getFilePath() const
{
    return m_filePath;
}

// The OpenNew case falls through to MergeFile on purpose, so a single loadScene call serves both
// methods. Declining the save question breaks out before the scene is cleared, and the busy cursor
// is still cleared after the switch. The template puts no quotes around %1, so scriptLiteral has
// to deliver a complete literal.
QString KyCustomActionLibraryPaneExtension::sceneScript(const QString& path)
{
    // In a block, so that its constants are declared afresh each time the action runs.
    return QStringLiteral("{\nconst g_sFILE = %1;\nconst g_nMETHOD = shiftPressed() ? Scene.OpenNew : Scene.MergeFile;\n"
                          "setBusyCursor();\nswitch( g_nMETHOD ){\n\tcase Scene.OpenNew:\n"
                          "\t\tif( Scene.needsSave() && !MainWindow.askSaveChanges() )\n\t\t\tbreak;\n\t\tScene.clear();\n"
                          "\tcase Scene.MergeFile:\n\t\tScene.loadScene( g_sFILE, g_nMETHOD );\n\tdefault:\n\t\tbreak;\n}\n"
                          "clearBusyCursor();\n}")
        .arg(KyApp::scriptLiteral(path));
}

void KyCustomActionLibraryPaneExtension::contentContext(KyMenu* menu, KyContentFile* file)
{
    if (!menu || !file || !file->isNative())
        return;
    menu->addSeparator();
    menu->addItem(QStringLiteral("Create Custom Action"), this, SLOT(createCustomAction()));
    // The slot gets no argument, so the path waits here until the item is chosen; the next menu
    // for a native file overwrites it.
    m_filePath = file->getFullPath();
}

void KyCustomActionLibraryPaneExtension::createCustomAction()
{
    if (m_filePath.isEmpty() || !kyApp)
        return;
    KyMainWindow* window = kyApp->getInterface();
    KyActionMgr* actions = window ? window->getActionMgr() : nullptr;
    if (!actions)
        return;
    const QString ext = KyFileIO::getFileExtension(m_filePath).toLower();
    QString script;
    bool isFile = false;
    QString icon;
    if (ext == QLatin1String("ks") || ext == QLatin1String("ksb")) {
        script = m_filePath;
        isFile = true;
        icon = QStringLiteral("/scripticon.png");
    } else if (ext == QLatin1String("kav")) {
        script = sceneScript(m_filePath);
        icon = QStringLiteral("/objecticon.png");
    } else {
        // Other extensions leave before the busy cursor is set, so nothing has to be undone.
        return;
    }
    KyApp::setBusyCursor();
    int index = -1;
    for (int i = 0; i < actions->getNumCustomActions(); ++i) {
        QString existing;
        bool existingIsFile = false;
        actions->getCustomActionScript(i, existing, existingIsFile);
        // Scenes are matched by their whole generated text, so after a change to the sceneScript
        // template, actions stored with the old text no longer count as duplicates.
        if (existing == script) {
            KyMessageService::ask(window, KyMessageService::Information, kyExtensionTr("New Custom Action"),
                                  kyExtensionTr("A Custom Action for the selected file already exists."), {kyExtensionTr("&OK")});
            // Keeping the index lets the menu step below restore a missing entry for the existing
            // action.
            index = i;
            break;
        }
    }
    if (index < 0) {
        index = actions->getCustomAction(QStringLiteral("New Custom Action"));
        actions->setCustomActionDesc(index, QStringLiteral("Content Tab - New Custom Action"));
        actions->setCustomActionScript(index, script, isFile);
        actions->setCustomActionIcon(index, KyStyle::getIconsPath() + icon);
        actions->setCustomActionText(index, KyFileIO::getBaseFileName(m_filePath));
    }
    KyActionMenu* main = actions->getMenu();
    const QString scriptsLabel = kyExtensionTr("&Scripts");
    KyActionMenu* scripts = main ? main->findSubMenu(scriptsLabel) : nullptr;
    if (main && !scripts) {
        scripts = new KyActionMenu;
        // Before the menu ahead of "&Help"; at the end without one, or with "&Help" first.
        int at = -1;
        // With "&Help" at index 5 this gives 4; at index 0 it gives -1, the same value as when no
        // item matches.
        for (int i = 0; i < main->getNumItems(); ++i) {
            const KyActionMenuItem* item = main->getItem(i);
            if (item->type() == KyActionMenuItem::SubMenu && item->getSubMenuLabel() == kyExtensionTr("&Help")) {
                at = i - 1;
                break;
            }
        }
        main->insertMenu(scriptsLabel, scripts, at);
    }
    if (scripts) {
        const QString name = actions->getCustomActionName(index);
        bool listed = false;
        for (int i = 0; i < scripts->getNumItems() && !listed; ++i) {
            const KyActionMenuItem* item = scripts->getItem(i);
            // Entries are matched by the action's name, not by its visible text, which two files
            // with the same base name would share.
            listed = item->type() == KyActionMenuItem::CustomAction && item->getAction() == name;
        }
        if (listed) {
            KyMessageService::ask(window, KyMessageService::Information, kyExtensionTr("Information"),
                                  kyExtensionTr("A menu entry for \"%1\" already exists.").arg(actions->getCustomActionText(index)),
                                  {kyExtensionTr("&OK")});
        } else {
            scripts->insertCustomAction(name, -1);
        }
    }
    KyApp::clearBusyCursor();
}
