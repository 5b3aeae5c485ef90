/*
 * Calls the main window's doFileOpen() with null in place of a file, leaving the choice to the
 * window; with no application object or window it does nothing.
 */
#include "actions/kyopenaction.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"

KyOpenAction::KyOpenAction()
    : KyInternalAction(tr("&Open..."), tr("Open an existing file"))
{
    updateAccelTips();
}

KyOpenAction::~KyOpenAction() = default;

QString KyOpenAction::getActionGroup() const
{
    return tr("File");
}

QKeySequence KyOpenAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+O"), QKeySequence::PortableText);
}

void KyOpenAction::executeAction()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (window)
        window->doFileOpen(nullptr);
}
