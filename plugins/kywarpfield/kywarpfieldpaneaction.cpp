/*
 * Passes the pane's class name to the base action, nothing more.
 */
#include "kywarpfieldpaneaction.h"

KyWarpFieldPaneAction::KyWarpFieldPaneAction()
    : KyPaneAction("KyWarpFieldPane")
{
}

KyWarpFieldPaneAction::~KyWarpFieldPaneAction() = default;
