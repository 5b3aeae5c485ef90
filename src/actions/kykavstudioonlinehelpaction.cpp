/*
 * Opens the online documentation through KyHelpLinks without trying a local copy, and offers
 * Ctrl+F1 as the default key.
 */
#include "actions/kykavstudioonlinehelpaction.h"

#include "actions/kyhelplinks.h"

KyKavStudioOnlineHelpAction::KyKavStudioOnlineHelpAction()
    : KyInternalAction(tr("KAV Studio &Online Help..."), tr("KAV Studio Online Help"))
{
    updateAccelTips();
}

KyKavStudioOnlineHelpAction::~KyKavStudioOnlineHelpAction() = default;

QString KyKavStudioOnlineHelpAction::getActionGroup() const
{
    return tr("Help");
}

QKeySequence KyKavStudioOnlineHelpAction::getDefaultAccel() const
{
    // In Qt's portable key text, Ctrl stands for the Command key on macOS.
    return QKeySequence(QStringLiteral("Ctrl+F1"), QKeySequence::PortableText);
}

void KyKavStudioOnlineHelpAction::executeAction()
{
    KyHelpLinks::openOnlineHelp();
}
