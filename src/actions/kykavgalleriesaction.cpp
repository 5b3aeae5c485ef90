/*
 * Sends the user to the galleries through KyHelpLinks::openWebPage, which is given a redirect
 * path, and lists the command in the Help group.
 */
#include "actions/kykavgalleriesaction.h"

#include "actions/kyhelplinks.h"

KyKAVGalleriesAction::KyKAVGalleriesAction()
    : KyInternalAction(tr("KAV &Galleries..."), tr("Go to KAV Galleries"))
{
    updateAccelTips();
}

KyKAVGalleriesAction::~KyKAVGalleriesAction() = default;

QString KyKAVGalleriesAction::getActionGroup() const
{
    return tr("Help");
}

void KyKAVGalleriesAction::executeAction()
{
    KyHelpLinks::openWebPage(QStringLiteral("/redirects/galleries.php"));
}
