/*
 * Opens the questions page of the configured web site through KyHelpLinks.
 */
#include "actions/kyfrequentquestionsaction.h"

#include "actions/kyhelplinks.h"

KyFrequentQuestionsAction::KyFrequentQuestionsAction()
    : KyInternalAction(tr("Frequent &Questions..."), tr("Go to FAQ"))
{
    updateAccelTips();
}

KyFrequentQuestionsAction::~KyFrequentQuestionsAction() = default;

QString KyFrequentQuestionsAction::getActionGroup() const
{
    return tr("Help");
}

void KyFrequentQuestionsAction::executeAction()
{
    // The path is appended to the site as it stands, so it must begin with a slash.
    KyHelpLinks::openWebPage(QStringLiteral("/redirects/studio_faq.php"));
}
