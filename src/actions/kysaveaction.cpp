/*
 * Hands the save command to the main window, which does the file work, by default with Ctrl+S.
 */
#include "actions/kysaveaction.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"

KySaveAction::KySaveAction()
    : KyInternalAction(tr("&Save..."), tr("Save the current Scene"))
{
    updateAccelTips();
}

KySaveAction::~KySaveAction() = default;

QString KySaveAction::getActionGroup() const
{
    return tr("File");
}

QKeySequence KySaveAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+S"), QKeySequence::PortableText);
}

void KySaveAction::executeAction()
{
    // The window is missing when kyApp is null, and the command then does nothing.
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (window)
        window->doFileSave(nullptr);
}
