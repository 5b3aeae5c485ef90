/*
 * Passes the command to the main window's doFileMerge() with null, as no file is known at this
 * point; without an application object or main window, triggering it does nothing.
 */
#include "actions/kymergeaction.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"

KyMergeAction::KyMergeAction()
    : KyInternalAction(tr("&Merge..."), tr("Merge an existing file"))
{
    updateAccelTips();
}

KyMergeAction::~KyMergeAction() = default;

QString KyMergeAction::getActionGroup() const
{
    return tr("File");
}

QKeySequence KyMergeAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+Shift+O"), QKeySequence::PortableText);
}

void KyMergeAction::executeAction()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (window)
        window->doFileMerge(nullptr);
}
