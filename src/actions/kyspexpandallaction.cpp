/*
 * Looks up the surfaces pane on each run and expands its items; without a pane the command does
 * nothing.
 */
#include "actions/kyspexpandallaction.h"

#include "interface/kyshaderpane.h"

KySPExpandAllAction::KySPExpandAllAction()
    : KySPAction(tr("Expand All"), tr("Set all items in the Surfaces tab list to be expanded"))
{
    updateAccelTips();
}

KySPExpandAllAction::~KySPExpandAllAction() = default;

void KySPExpandAllAction::executeAction()
{
    if (KyShaderPane* pane = findPane("executeAction"))
        pane->expandAll();
}
