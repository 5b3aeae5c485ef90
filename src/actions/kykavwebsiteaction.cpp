/*
 * Leads to the web site through KyHelpLinks::openWebPage, the call that the forum, gallery and
 * tutorial commands use too.
 */
#include "actions/kykavwebsiteaction.h"

#include "actions/kyhelplinks.h"

KyKAVWebSiteAction::KyKAVWebSiteAction()
    : KyInternalAction(tr("KAV &Web Site..."), tr("Go to KAV Web Site"))
{
    updateAccelTips();
}

KyKAVWebSiteAction::~KyKAVWebSiteAction() = default;

QString KyKAVWebSiteAction::getActionGroup() const
{
    return tr("Help");
}

void KyKAVWebSiteAction::executeAction()
{
    KyHelpLinks::openWebPage(QString());
}
