/*
 * Runs the shared lock action on all properties, with false to unlock, and offers Shift+U as the
 * default key. The name given to run() is not translated.
 */
#include "actions/kyunlocknodeaction.h"

KyUnlockNodeAction::KyUnlockNodeAction()
    : KyLockAction(tr("Unlock Node"), tr("Unlock the Selected Node(s)"))
{
    updateAccelTips();
}

KyUnlockNodeAction::~KyUnlockNodeAction() = default;

QString KyUnlockNodeAction::getActionGroup() const
{
    return tr("Parameters");
}

QKeySequence KyUnlockNodeAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Shift+U"), QKeySequence::PortableText);
}

void KyUnlockNodeAction::executeAction()
{
    run(QStringLiteral("Unlock Node"), AllProperties, false);
}
