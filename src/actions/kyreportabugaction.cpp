/*
 * Opens the problem report page through KyHelpLinks, which receives a path on the web site and not
 * a full address.
 */
#include "actions/kyreportabugaction.h"

#include "actions/kyhelplinks.h"

KyReportABugAction::KyReportABugAction()
    : KyInternalAction(tr("&Report a Bug..."), tr("Report A Bug"))
{
    updateAccelTips();
}

KyReportABugAction::~KyReportABugAction() = default;

QString KyReportABugAction::getActionGroup() const
{
    return tr("Help");
}

void KyReportABugAction::executeAction()
{
    KyHelpLinks::openWebPage(QStringLiteral("/redirects/bugs.php"));
}
