/*
 * Runs the shared lock action on the morph properties, with false to unlock. The name given to
 * run() is not translated.
 */
#include "actions/kyunlockmorphsaction.h"

KyUnlockMorphsAction::KyUnlockMorphsAction()
    : KyLockAction(tr("Unlock Morphs"), tr("Unlock the Morphs"))
{
    updateAccelTips();
}

KyUnlockMorphsAction::~KyUnlockMorphsAction() = default;

QString KyUnlockMorphsAction::getActionGroup() const
{
    return tr("Parameters");
}

void KyUnlockMorphsAction::executeAction()
{
    run(QStringLiteral("Unlock Morphs"), MorphProperties, false);
}
