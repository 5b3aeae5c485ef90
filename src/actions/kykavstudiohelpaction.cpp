/*
 * Asks KyHelpLinks for the index page of the documentation and offers F1 as the default key.
 */
#include "actions/kykavstudiohelpaction.h"

#include "actions/kyhelplinks.h"

KyKavStudioHelpAction::KyKavStudioHelpAction()
    : KyInternalAction(tr("KAV Studio &Help..."), tr("KAV Studio Help"))
{
    updateAccelTips();
}

KyKavStudioHelpAction::~KyKavStudioHelpAction() = default;

QString KyKavStudioHelpAction::getActionGroup() const
{
    return tr("Help");
}

QKeySequence KyKavStudioHelpAction::getDefaultAccel() const
{
    // PortableText makes Qt read the key name the same way in every interface language.
    return QKeySequence(QStringLiteral("F1"), QKeySequence::PortableText);
}

void KyKavStudioHelpAction::executeAction()
{
    KyHelpLinks::openLocalOrOnline(QStringLiteral("/index.html"));
}
