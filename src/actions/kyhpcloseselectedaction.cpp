/*
 * Collapses the hierarchy pane from its selected rows down by invoking its "closeSelected" slot by
 * name; without a pane it only warns.
 */
#include "actions/kyhpcloseselectedaction.h"

KyHPCloseSelectedAction::KyHPCloseSelectedAction()
    : KyHPAction(tr("Collapse from Selection"), tr("Set selected items in the Scene Hierarchy tab to be collapsed, hiding all their children "))
{
    updateAccelTips();
}

KyHPCloseSelectedAction::~KyHPCloseSelectedAction() = default;

void KyHPCloseSelectedAction::executeAction()
{
    callPane("closeSelected");
}
