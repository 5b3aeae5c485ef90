/*
 * Expands the hierarchy pane from its selected rows down by invoking its "expandSelected" slot by
 * name; without a pane it only warns.
 */
#include "actions/kyhpexpandselectedaction.h"

KyHPExpandSelectedAction::KyHPExpandSelectedAction()
    : KyHPAction(tr("Expand from Selection"), tr("Set selected items in the Scene Hierarchy tab to be open, making all their children visible"))
{
    updateAccelTips();
}

KyHPExpandSelectedAction::~KyHPExpandSelectedAction() = default;

void KyHPExpandSelectedAction::executeAction()
{
    callPane("expandSelected");
}
