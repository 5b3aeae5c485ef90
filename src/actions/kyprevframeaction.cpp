/*
 * Steps back through KyTimeCommands::stepFrame(), leaving the change of the scene time entirely to
 * that call.
 */
#include "actions/kyprevframeaction.h"

#include "interface/kytimecommands.h"

KyPrevFrameAction::KyPrevFrameAction()
    : KyInternalAction(tr("Step to Previous Frame"), tr("Step to Previous Frame"))
{
    updateAccelTips();
}

KyPrevFrameAction::~KyPrevFrameAction() = default;

QString KyPrevFrameAction::getActionGroup() const
{
    return tr("Animation");
}

void KyPrevFrameAction::executeAction()
{
    // The argument is the direction: false steps backwards.
    KyTimeCommands::stepFrame(false);
}
