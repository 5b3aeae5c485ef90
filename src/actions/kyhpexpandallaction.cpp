/*
 * Expands the whole hierarchy pane by invoking its "expandAll" slot by name; without a pane it
 * only warns.
 */
#include "actions/kyhpexpandallaction.h"

KyHPExpandAllAction::KyHPExpandAllAction()
    : KyHPAction(tr("Expand All"), tr("Set all items in the Scene Hierarchy tab to be open, making all their children visible"))
{
    updateAccelTips();
}

KyHPExpandAllAction::~KyHPExpandAllAction() = default;

void KyHPExpandAllAction::executeAction()
{
    callPane("expandAll");
}
