/*
 * Turns the current interface style into script lines, asks for a preset name, writes the script
 * and registers a menu entry for it. The script is the only file saved here, because it carries
 * the restore lines itself.
 */
#include "actions/kysavestyleaction.h"

#include "actions/kyinterfacepresets.h"
#include "general/kyscript.h"

KySaveStyleAction::KySaveStyleAction()
    : KyInternalAction(tr("Save Style As..."), tr("Save the current interface style settings as a preset"))
{
    updateAccelTips();
}

KySaveStyleAction::~KySaveStyleAction() = default;

QString KySaveStyleAction::getActionGroup() const
{
    return tr("Interface");
}

QKeySequence KySaveStyleAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("F4"), QKeySequence::PortableText);
}

void KySaveStyleAction::executeAction()
{
    // The style as it is now, before any dialog could change it.
    KyScript script;
    kyAddStyleRestoreLines(script);
    QString name;
    const QString scriptFile = kyAskPresetScriptFile(QStringLiteral("Save Style"),
                                                     QStringLiteral("Enter a name for the Style:"),
                                                     QStringLiteral("/styles"), name);
    // Leaving here just drops the captured script, which so far exists only in memory.
    if (scriptFile.isEmpty())
        return;
    // The entry refers to the script file, so it is added only once that file is saved.
    if (!kySavePresetScript(script, scriptFile, QStringLiteral("Save Style")))
        return;
    kyAddPresetEntry(name, QStringLiteral("Custom Interface Style"), scriptFile, QStringLiteral("Interface &Style"),
                     QStringLiteral("KySaveStyleAction"));
}
