/*
 * Forwards the command to KyTimeCommands::toggleLoop and keeps no copy of the loop state, so there
 * is none to synchronise here.
 */
#include "actions/kylooptoggleaction.h"

#include "interface/kytimecommands.h"

KyLoopToggleAction::KyLoopToggleAction()
    : KyInternalAction(tr("Toggle Looping"), tr("Toggle Looping"))
{
    updateAccelTips();
}

KyLoopToggleAction::~KyLoopToggleAction() = default;

QString KyLoopToggleAction::getActionGroup() const
{
    return tr("Animation");
}

void KyLoopToggleAction::executeAction()
{
    KyTimeCommands::toggleLoop();
}
