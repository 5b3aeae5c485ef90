/*
 * Binds the menu action to the "KyWarpFieldFilter" class and calls KyAccelTips::update when built
 * and after the base has taken a new shortcut.
 */
#include "kywarpfieldfilteraction.h"

#include "actions/kyacceltips.h"

KyWarpFieldFilterAction::KyWarpFieldFilterAction()
    : KySaveFilterAction("KyWarpFieldFilter")
{
    KyAccelTips::update(this);
}

KyWarpFieldFilterAction::~KyWarpFieldFilterAction() = default;

void KyWarpFieldFilterAction::setAccel(const QKeySequence& key)
{
    KySaveFilterAction::setAccel(key);
    KyAccelTips::update(this);
}
