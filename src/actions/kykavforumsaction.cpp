/*
 * Sends the user to the forums through KyHelpLinks::openWebPage, which is given a redirect path,
 * and lists the command in the Help group.
 */
#include "actions/kykavforumsaction.h"

#include "actions/kyhelplinks.h"

KyKAVForumsAction::KyKAVForumsAction()
    : KyInternalAction(tr("KAV &Forums..."), tr("Go to KAV Forums"))
{
    updateAccelTips();
}

KyKAVForumsAction::~KyKAVForumsAction() = default;

QString KyKAVForumsAction::getActionGroup() const
{
    return tr("Help");
}

void KyKAVForumsAction::executeAction()
{
    KyHelpLinks::openWebPage(QStringLiteral("/redirects/forum.php"));
}
