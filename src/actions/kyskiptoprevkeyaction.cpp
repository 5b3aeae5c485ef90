/*
 * Offers the jump to the previous key as a command in the Animation group; KyTimeCommands does the
 * search and the move.
 */
#include "actions/kyskiptoprevkeyaction.h"

#include "interface/kytimecommands.h"

KySkipToPrevKeyAction::KySkipToPrevKeyAction()
    : KyInternalAction(tr("Skip to Previous Keyframe"), tr("Skip to Previous Keyframe"))
{
    updateAccelTips();
}

KySkipToPrevKeyAction::~KySkipToPrevKeyAction() = default;

QString KySkipToPrevKeyAction::getActionGroup() const
{
    return tr("Animation");
}

void KySkipToPrevKeyAction::executeAction()
{
    KyTimeCommands::skipToPrevKey();
}
