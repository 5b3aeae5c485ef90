/*
 * Collapses the whole hierarchy pane by invoking its "closeAll" slot by name; without a pane it
 * only warns.
 */
#include "actions/kyhpcloseallaction.h"

KyHPCloseAllAction::KyHPCloseAllAction()
    : KyHPAction(tr("Collapse All"), tr("Set all items in the Scene Hierarchy tab to be collapsed, hiding all their children "))
{
    updateAccelTips();
}

KyHPCloseAllAction::~KyHPCloseAllAction() = default;

void KyHPCloseAllAction::executeAction()
{
    callPane("closeAll");
}
