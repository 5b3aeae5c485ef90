/*
 * Leaves the whole job to the main window's doNewFile(), including any question to the user;
 * without an application object or main window the command does nothing.
 */
#include "actions/kynewaction.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"

KyNewAction::KyNewAction()
    : KyInternalAction(tr("&New"), tr("Create a New File"))
{
    updateAccelTips();
}

KyNewAction::~KyNewAction() = default;

QString KyNewAction::getActionGroup() const
{
    return tr("File");
}

QKeySequence KyNewAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+N"), QKeySequence::PortableText);
}

void KyNewAction::executeAction()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (window)
        window->doNewFile();
}
