/*
 * Delegates to KyTimeCommands::stepFrame(), where true stands for a step forward; no time or frame
 * state is kept here.
 */
#include "actions/kynextframeaction.h"

#include "interface/kytimecommands.h"

KyNextFrameAction::KyNextFrameAction()
    : KyInternalAction(tr("Step to Next Frame"), tr("Step to Next Frame"))
{
    updateAccelTips();
}

KyNextFrameAction::~KyNextFrameAction() = default;

QString KyNextFrameAction::getActionGroup() const
{
    return tr("Animation");
}

void KyNextFrameAction::executeAction()
{
    KyTimeCommands::stepFrame(true);
}
