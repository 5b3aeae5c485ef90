/*
 * Looks up the surfaces pane on each run and collapses its items; without a pane the command does
 * nothing.
 */
#include "actions/kyspcloseallaction.h"

#include "interface/kyshaderpane.h"

KySPCloseAllAction::KySPCloseAllAction()
    : KySPAction(tr("Collapse All"), tr("Set all items in the Surfaces tab list to be collapsed"))
{
    updateAccelTips();
}

KySPCloseAllAction::~KySPCloseAllAction() = default;

void KySPCloseAllAction::executeAction()
{
    if (KyShaderPane* pane = findPane("executeAction"))
        pane->closeAll();
}
