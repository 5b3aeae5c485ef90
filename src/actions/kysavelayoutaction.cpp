/*
 * Saves the pane layout under a name the user enters, as a layout file plus a script that restores
 * it, and then registers a menu entry for that script. The order in executeAction matters: name,
 * folder, layout file, script, entry. Each step returns early on failure, so an entry is added
 * only after both saves have succeeded.
 */
#include "actions/kysavelayoutaction.h"

#include "actions/kyinterfacepresets.h"
#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "fileio/kyfileio.h"
#include "general/kyscript.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"

KySaveLayoutAction::KySaveLayoutAction()
    : KyInternalAction(tr("Save Layout As..."), tr("Save the current layout"))
{
    updateAccelTips();
}

KySaveLayoutAction::~KySaveLayoutAction() = default;

QString KySaveLayoutAction::getActionGroup() const
{
    return tr("Interface");
}

QKeySequence KySaveLayoutAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("F4"), QKeySequence::PortableText);
}

void KySaveLayoutAction::executeAction()
{
    // Passed to the prompt below, then reused for the layout's file name and the entry's title.
    QString name;
    const QString scriptFile = kyAskPresetScriptFile(QStringLiteral("Save Layout"),
                                                     QStringLiteral("Enter a name for the Layout:"),
                                                     QStringLiteral("/layouts"), name);
    if (scriptFile.isEmpty())
        return;
    const QString resources = kyApp->getResourcesPath();
    const QString folder = QStringLiteral("/layouts/custom");
    if (!KyFileIO::pathExists(resources + folder, true))
        return;
    // Escaped like the script's name, so that the layout file stays in its folder too.
    const QString relativePath = QStringLiteral("%1/%2.ksx").arg(folder, KyFileIO::fixName(name));
    KyScript script;
    // The script gets the path below the resources folder, such as /layouts/custom/Wide.ksx when
    // fixName yields Wide, while the file itself is written with the resources path in front.
    kyAddLayoutRestoreLines(script, relativePath);
    // A missing window or pane manager takes the same failure path as a write error.
    KyMainWindow* window = kyApp->getInterface();
    KyPaneMgr* panes = window ? window->getPaneMgr() : nullptr;
    // An entry whose layout could not be written would restore nothing: the failure is said instead.
    const unsigned int code = panes ? panes->saveLayout(resources + relativePath) : KY_USER_INTERFACE_NOT_AVAILABLE;
    if (code != KY_NO_ERROR) {
        kyReportPresetWriteFailure(QStringLiteral("Save Layout"), code, resources + relativePath);
        return;
    }
    if (!kySavePresetScript(script, scriptFile, QStringLiteral("Save Layout")))
        return;
    kyAddPresetEntry(name, QStringLiteral("Custom Interface Layout"), scriptFile, QStringLiteral("&Interface Layout"),
                     QStringLiteral("KySaveLayoutAction"));
}
