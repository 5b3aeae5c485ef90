/*
 * Calls KyLockAction::run with the morph scope and true, the value that picks the locking callback
 * over the unlocking one.
 */
#include "actions/kylockmorphsaction.h"

KyLockMorphsAction::KyLockMorphsAction()
    : KyLockAction(tr("Lock Morphs"), tr("Lock the Morphs"))
{
    updateAccelTips();
}

KyLockMorphsAction::~KyLockMorphsAction() = default;

QString KyLockMorphsAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyLockMorphsAction::executeAction()
{
    run(QStringLiteral("Lock Morphs"), MorphProperties, true);
}
