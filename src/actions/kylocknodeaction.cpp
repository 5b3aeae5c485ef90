/*
 * Calls KyLockAction::run with the scope of all properties and true, which picks the locking
 * callback, and offers Shift+L as the default key.
 */
#include "actions/kylocknodeaction.h"

KyLockNodeAction::KyLockNodeAction()
    : KyLockAction(tr("Lock Node"), tr("Lock the Selected Node(s)"))
{
    updateAccelTips();
}

KyLockNodeAction::~KyLockNodeAction() = default;

QString KyLockNodeAction::getActionGroup() const
{
    return tr("Parameters");
}

QKeySequence KyLockNodeAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Shift+L"), QKeySequence::PortableText);
}

void KyLockNodeAction::executeAction()
{
    run(QStringLiteral("Lock Node"), AllProperties, true);
}
