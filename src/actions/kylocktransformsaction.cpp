/*
 * Calls KyLockAction::run with the transform scope and true, the value that picks the locking
 * callback over the unlocking one.
 */
#include "actions/kylocktransformsaction.h"

KyLockTransformsAction::KyLockTransformsAction()
    : KyLockAction(tr("Lock Transforms"), tr("Lock the Transforms"))
{
    updateAccelTips();
}

KyLockTransformsAction::~KyLockTransformsAction() = default;

QString KyLockTransformsAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyLockTransformsAction::executeAction()
{
    run(QStringLiteral("Lock Transforms"), TransformProperties, true);
}
