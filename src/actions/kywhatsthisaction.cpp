/*
 * Starts Qt's what's-this mode and returns at once. The action keeps no state of its own, because
 * Qt ends the mode itself after the click or on Escape.
 */
#include "actions/kywhatsthisaction.h"

#include <QtWidgets/QWhatsThis>

KyWhatsThisAction::KyWhatsThisAction()
    : KyInternalAction(tr("What's This? (Help)"), tr("Activate the interactive 'What's This?' help tool"))
{
    updateAccelTips();
}

KyWhatsThisAction::~KyWhatsThisAction() = default;

QString KyWhatsThisAction::getActionGroup() const
{
    return tr("Help");
}

QKeySequence KyWhatsThisAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Shift+F1"), QKeySequence::PortableText);
}

void KyWhatsThisAction::executeAction()
{
    QWhatsThis::enterWhatsThisMode();
}
