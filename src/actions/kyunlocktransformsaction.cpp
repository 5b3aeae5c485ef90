/*
 * Runs the shared lock action on the transform properties, with false to unlock. The name given to
 * run() is not translated, unlike the menu text.
 */
#include "actions/kyunlocktransformsaction.h"

KyUnlockTransformsAction::KyUnlockTransformsAction()
    : KyLockAction(tr("Unlock Transforms"), tr("Unlock the Transforms"))
{
    updateAccelTips();
}

KyUnlockTransformsAction::~KyUnlockTransformsAction() = default;

QString KyUnlockTransformsAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyUnlockTransformsAction::executeAction()
{
    run(QStringLiteral("Unlock Transforms"), TransformProperties, false);
}
