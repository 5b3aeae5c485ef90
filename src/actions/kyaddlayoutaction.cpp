/*
 * Offers the layout files found in the resources folder and turns each ticked one into a script
 * plus a menu entry. executeAction() gathers the names, asks for a choice, makes sure the scripts
 * folder is there, then saves one restoring script per layout before adding its entry. The layout
 * files themselves are only listed here, not changed.
 */
#include "actions/kyaddlayoutaction.h"

#include "actions/kyinterfacepresets.h"
#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "fileio/kyfileio.h"
#include "general/kyscript.h"

#include <QtCore/QDir>

KyAddLayoutAction::KyAddLayoutAction()
    : KyInternalAction(tr("Add Existing Layout(s)"), tr("Add one or more layouts from disk"))
{
    updateAccelTips();
}

KyAddLayoutAction::~KyAddLayoutAction() = default;

QString KyAddLayoutAction::getActionGroup() const
{
    return tr("Interface");
}

void KyAddLayoutAction::executeAction()
{
    if (!kyApp)
        return;
    // The shipped layouts have their own chooser; "custom" below is Save Layout's and not looked into.
    static const QStringList shipped = {QStringLiteral("user.ksx"), QStringLiteral("Advanced.ksx"),
                                        QStringLiteral("Basic.ksx"), QStringLiteral("Classic.ksx")};
    const QDir folder(kyApp->getResourcesPath() + QStringLiteral("/layouts"));
    QStringList names;
    // Matching heeds case but sorting does not: "Studio.KSX" is passed over, while "alpha.ksx" is
    // listed before "Beta.ksx".
    for (const QString& file : folder.entryList({QStringLiteral("*.ksx")}, QDir::Files | QDir::CaseSensitive,
                                                QDir::Name | QDir::IgnoreCase)) {
        const QString name = KyFileIO::getBaseFileName(file);
        // A file whose name is all extension would give an entry restoring another file.
        if (!shipped.contains(file) && name + QStringLiteral(".ksx") == file)
            names << name;
    }
    QWidget* window = kyPresetWindow();
    if (names.isEmpty()) {
        KyMessageService::ask(window, KyMessageService::Information, QStringLiteral("Add Layouts"),
                              QStringLiteral("No layout files were found"), {QStringLiteral("Ok")});
        return;
    }
    const QList<int> ticked = kyAskPresetChoices("AddLayoutDlg", QStringLiteral("Add Layouts"),
                                                 QStringLiteral("Select the layouts to add:"), names);
    // Leaving here, before the scripts folder is checked, means an empty choice has no effect on
    // disk.
    if (ticked.isEmpty())
        return;
    // The step Save Layout makes on the way: without it no layout could be added on a fresh home.
    const QString scripts = kyApp->getScriptsPath() + QStringLiteral("/layouts");
    if (!KyFileIO::pathExists(scripts, true)) {
        kyReportPresetWriteFailure(QStringLiteral("Add Layouts"), KY_UNABLE_TO_OPEN_FILE, scripts);
        return;
    }
    // The choices are indexes into names, so that list must keep its order after the question is
    // asked.
    for (int k : ticked) {
        const QString& name = names.at(k);
        KyScript script;
        kyAddLayoutRestoreLines(script, QStringLiteral("/layouts/%1.ksx").arg(name));
        // Only the script's file name goes through fixName(); the restore path and the menu entry
        // keep the layout's real name, which must match the file on disk.
        const QString scriptFile = scripts + QLatin1Char('/') + KyFileIO::fixName(name) + QStringLiteral(".ks");
        // A failed save ends the whole run: the entry is not added, so none points to an unsaved
        // script, but layouts handled earlier in the loop keep theirs.
        if (!kySavePresetScript(script, scriptFile, QStringLiteral("Add Layouts")))
            return;
        kyAddPresetEntry(name, QStringLiteral("Custom Interface Layout"), scriptFile, QStringLiteral("&Interface Layout"),
                         QStringLiteral("KySaveLayoutAction"));
    }
}
