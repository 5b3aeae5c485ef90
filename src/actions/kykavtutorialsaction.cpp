/*
 * Sends the user to the tutorials through KyHelpLinks::openWebPage, which is given a redirect
 * path, and lists the command in the Help group.
 */
#include "actions/kykavtutorialsaction.h"

#include "actions/kyhelplinks.h"

KyKAVTutorialsAction::KyKAVTutorialsAction()
    : KyInternalAction(tr("KAV &Tutorials..."), tr("Go to KAV Tutorials"))
{
    updateAccelTips();
}

KyKAVTutorialsAction::~KyKAVTutorialsAction() = default;

QString KyKAVTutorialsAction::getActionGroup() const
{
    return tr("Help");
}

void KyKAVTutorialsAction::executeAction()
{
    KyHelpLinks::openWebPage(QStringLiteral("/redirects/studio_tutorial.php"));
}
