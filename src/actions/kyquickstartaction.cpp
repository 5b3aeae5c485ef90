/*
 * Opens the quick start guide by passing its file name to KyHelpLinks, which chooses between the
 * local copy and the online pages.
 */
#include "actions/kyquickstartaction.h"

#include "actions/kyhelplinks.h"

KyQuickStartAction::KyQuickStartAction()
    : KyInternalAction(tr("KAV Studio &Quick Start..."), tr("Launch the KAV Studio Quick Start Guide"))
{
    updateAccelTips();
}

KyQuickStartAction::~KyQuickStartAction() = default;

QString KyQuickStartAction::getActionGroup() const
{
    return tr("Help");
}

void KyQuickStartAction::executeAction()
{
    KyHelpLinks::openLocalOrOnline(QStringLiteral("/QuickStart.pdf"));
}
