/*
 * Passes the menu action on to the pane's spawnWarpField(), and refreshes the accelerator tip at
 * construction and again once the base class has taken a new key.
 */
#include "kynewwarpfielderaction.h"

#include "kywarpfieldpane.h"

#include "actions/kyacceltips.h"

KyNewWarpFielderAction::KyNewWarpFielderAction()
    : KyCreateItemAction(tr("New Warpfielder..."), tr("Create New Warpfielder"))
{
    KyAccelTips::update(this);
}

KyNewWarpFielderAction::~KyNewWarpFielderAction() = default;

void KyNewWarpFielderAction::setAccel(const QKeySequence& key)
{
    KyCreateItemAction::setAccel(key);
    KyAccelTips::update(this);
}

void KyNewWarpFielderAction::executeAction()
{
    KyWarpFieldPane::spawnWarpField();
}
