/*
 * Builds, saves, lists and deletes presets, which are restore scripts run from menu entries. The
 * helpers are made to be called in turn: ask for a name and file, add the restore lines to a
 * KyScript, save it, then make the menu entry. Deleting finds the entries again by their
 * description, so that text must stay the same between adding and deleting. Nothing is remembered
 * here between calls; the entries live in the action manager, reached through kyApp and the main
 * window.
 */
#include "actions/kyinterfacepresets.h"

#include "actions/kyactionmenu.h"
#include "actions/kyactionmenuitem.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "fileio/kyfileio.h"
#include "general/kyscript.h"
#include "interface/kybasicdialog.h"
#include "interface/kymainwindow.h"
#include "style/kystyle.h"

#include <QtCore/QFile>
#include <QtGui/QColor>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

namespace {

KyMainWindow* kyMainWindow()
{
    return kyApp ? kyApp->getInterface() : nullptr;
}

// Null when the application, its window or the manager is absent, and the callers then leave
// without doing anything.
KyActionMgr* kyActionManager()
{
    KyMainWindow* window = kyMainWindow();
    return window ? window->getActionMgr() : nullptr;
}

} // namespace

void kyAddLayoutRestoreLines(KyScript& script, const QString& relativePath)
{
    // The resources folder is asked for when the script runs, not when it is written, so the
    // preset still works if that folder has moved.
    script.addLine(QStringLiteral("var path = App.getResourcesPath();"), 0);
    // scriptLiteral supplies the quoting, which is why the template has no quotes around %1.
    script.addLine(QStringLiteral("path += %1;").arg(KyApp::scriptLiteral(relativePath)), 0);
    script.addLine(QStringLiteral("MainWindow.getPaneMgr().restoreLayout( path );"), 0);
}

void kyAddStyleRestoreLines(KyScript& script)
{
    script.addLine(QStringLiteral("var style;"), 0);
    script.addLine(
        QStringLiteral("App.setStyleDefinition( %1 );").arg(KyApp::scriptLiteral(kyApp ? kyApp->getStyleDefinition() : QString())),
        0);
    // Fetched after the definition is set, so that the colours below go to the style now in force
    // and not to the one it replaced.
    script.addLine(QStringLiteral("style = App.getStyle();"), 0);
    KyStyle* style = kyApp ? kyApp->getStyle() : nullptr;
    // Without a style the count is 0 and no colour lines are written.
    const int count = style ? style->getNumInterfaceColors() : 0;
    for (int i = 0; i < count; ++i) {
        const QColor color = style->getInterfaceColor(i);
        // Index 2 with red 255, green 128 and blue 0 gives "style.setInterfaceColor( 2, new Color(
        // 255, 128, 0 ) );". Alpha is not saved.
        script.addLine(QStringLiteral("style.setInterfaceColor( %1, new Color( %2, %3, %4 ) );")
                           .arg(i)
                           .arg(color.red())
                           .arg(color.green())
                           .arg(color.blue()),
                       0);
    }
}

QString kyAskPresetScriptFile(const QString& caption, const QString& label, const QString& subFolder, QString& name)
{
    KyMainWindow* window = kyMainWindow();
    // name is overwritten even when the function later returns an empty path, so callers must go
    // by the path.
    name = KyMessageService::getText(window, caption, label, QString());
    if (name.isEmpty() || !kyApp)
        return QString();
    // The two parts are joined as they stand; subFolder has to bring any slash needed between
    // them.
    const QString folder = kyApp->getScriptsPath() + subFolder;
    if (!KyFileIO::pathExists(folder, true))
        return QString();
    // The name stays the menu text as given; in the file name it is escaped, so that no name
    // leads out of the folder.
    const QString file = folder + QLatin1Char('/') + KyFileIO::fixName(name) + QStringLiteral(".ks");
    if (window && !window->checkExistingFile(file))
        return QString();
    return file;
}

QWidget* kyPresetWindow()
{
    return kyMainWindow();
}

bool kySavePresetScript(KyScript& script, const QString& scriptFile, const QString& caption)
{
    const unsigned int code = script.saveToFile(scriptFile, KyScript::UseExtension, QStringLiteral("KAV Script"));
    if (code == KY_NO_ERROR)
        return true;
    kyReportPresetWriteFailure(caption, code, scriptFile);
    return false;
}

void kyReportPresetWriteFailure(const QString& caption, unsigned int code, const QString& file)
{
    // The log needs the application object, but the box is shown without it. Giving both values to
    // one arg call keeps a "%1" inside a file name from being taken for a placeholder.
    if (kyApp)
        kyApp->log(QStringLiteral("Unable to write %1: %2").arg(file, getErrorMessage(code)));
    KyMessageService::ask(kyMainWindow(), KyMessageService::Warning, caption,
                          QStringLiteral("%1\n%2").arg(getErrorMessage(code), file), {QStringLiteral("Ok")});
}

QList<int> kyAskPresetChoices(const char* dialogName, const QString& caption, const QString& label,
                              const QStringList& texts)
{
    // The dialog lives on the stack and is the parent of the label and boxes, so they are freed on
    // return and must be read before that.
    KyBasicDialog dialog(kyMainWindow(), dialogName);
    dialog.setWindowTitle(caption);
    auto* grid = new QGridLayout;
    grid->setSpacing(5);
    dialog.addLayout(grid, 0);
    grid->addWidget(new QLabel(label, &dialog), 0, 0, 1, 3);
    QList<QCheckBox*> boxes;
    for (int k = 0; k < texts.size(); ++k) {
        auto* box = new QCheckBox(texts.at(k), &dialog);
        // Row 0 holds the label, so the box for text k sits in row k + 1.
        grid->addWidget(box, k + 1, 0, 1, 3);
        boxes << box;
    }
    QList<int> ticked;
    // Cancelling gives the same empty list as accepting with no box ticked; callers cannot tell
    // the two apart.
    if (KyMessageService::execDialog(&dialog) != QDialog::Accepted)
        return ticked;
    for (int k = 0; k < boxes.size(); ++k) {
        if (boxes.at(k)->isChecked())
            ticked << k;
    }
    return ticked;
}

void kyAddPresetEntry(const QString& name, const QString& description, const QString& scriptFile,
                      const QString& subMenu, const QString& anchorClass)
{
    KyActionMgr* actions = kyActionManager();
    if (!actions)
        return;
    // Entries are told apart by script path, not by name: saving a preset again over its old file
    // keeps the existing entry with its old text.
    for (int i = 0; i < actions->getNumCustomActions(); ++i) {
        if (actions->getCustomActionFile(i) == scriptFile)
            return;
    }
    const QString entry = actions->addCustomAction(name, description, scriptFile, true);
    KyActionMenu* view = actions->getMenu() ? actions->getMenu()->findSubMenu(QStringLiteral("&View")) : nullptr;
    KyActionMenu* menu = view ? view->findSubMenu(subMenu) : nullptr;
    if (!menu)
        return;
    // New entries go after the run of earlier ones, or, for the first one, above a new separator
    // over the save command.
    bool passedCustom = false;
    // With A, custom C, B, the entry goes in at 2, right after C. With A and the anchor, a
    // separator goes in at 1 and then the entry at 1, giving A, entry, separator, anchor.
    const QList<KyActionMenuItem*> items = menu->itemListIterator();
    for (int at = 0; at < items.size(); ++at) {
        const KyActionMenuItem* item = items.at(at);
        if (item->type() == KyActionMenuItem::CustomAction) {
            passedCustom = true;
            continue;
        }
        if (passedCustom) {
            menu->insertCustomAction(entry, at);
            return;
        }
        if (item->type() == KyActionMenuItem::Action && item->getAction() == anchorClass) {
            menu->insertSeparator(at);
            menu->insertCustomAction(entry, at);
            return;
        }
    }
    // Reached when the custom entries run to the end of the menu, or when it has neither custom
    // entries nor the anchor.
    menu->insertCustomAction(entry, -1);
}

void kyDeletePresetEntries(const KyPresetDeleteTexts& texts)
{
    KyActionMgr* actions = kyActionManager();
    if (!actions)
        return;
    // found and labels grow together, so a position in the dialog's list is also a position in
    // found. If found is 2, 5, 7 and boxes 0 and 2 are ticked, actions 7 and then 2 are removed.
    QList<int> found;
    QStringList labels;
    for (int i = 0; i < actions->getNumCustomActions(); ++i) {
        if (actions->getCustomActionDesc(i) == QLatin1String(texts.description)) {
            found << i;
            labels << actions->getCustomActionText(i);
        }
    }
    if (found.isEmpty()) {
        KyMessageService::ask(kyMainWindow(), KyMessageService::Information, QString::fromLatin1(texts.messageCaption),
                              QString::fromLatin1(texts.noneMessage), {QStringLiteral("Ok")});
        return;
    }
    const QList<int> ticked = kyAskPresetChoices(texts.dialogName, QString::fromLatin1(texts.dialogCaption),
                                                 QString::fromLatin1(texts.dialogLabel), labels);
    if (ticked.isEmpty())
        return;
    // From the last, so the indices still to come stay valid while entries go.
    for (auto k = ticked.crbegin(); k != ticked.crend(); ++k) {
        // The entry's script path comes from the interface file: only a script in the presets'
        // own folder is deleted with it.
        const QString file = actions->getCustomActionFile(found.at(*k));
        // kyApp needs no test here: the action manager was reached through it.
        const QString folder = kyApp->getScriptsPath() + QLatin1String(texts.scriptFolder);
        if (KyFileIO::isInsideFolder(file, folder, true))
            QFile::remove(file);
        else if (!file.isEmpty())
            kyApp->log(QStringLiteral("Kept the script \"%1\" of a deleted entry: it is not in %2").arg(file, folder));
        actions->removeCustomAction(found.at(*k));
    }
    KyActionMenu* view = actions->getMenu() ? actions->getMenu()->findSubMenu(QStringLiteral("&View")) : nullptr;
    // The first entry brought a separator with it, so the separators are tidied once entries are
    // gone.
    if (KyActionMenu* menu = view ? view->findSubMenu(QString::fromLatin1(texts.subMenu)) : nullptr)
        menu->simplifySeparators();
}
