/*
 * Offers the jump to the next key as a command in the Animation group; KyTimeCommands does the
 * search and the move.
 */
#include "actions/kyskiptonextkeyaction.h"

#include "interface/kytimecommands.h"

KySkipToNextKeyAction::KySkipToNextKeyAction()
    : KyInternalAction(tr("Skip to Next Keyframe"), tr("Skip to Next Keyframe"))
{
    updateAccelTips();
}

KySkipToNextKeyAction::~KySkipToNextKeyAction() = default;

QString KySkipToNextKeyAction::getActionGroup() const
{
    return tr("Animation");
}

void KySkipToNextKeyAction::executeAction()
{
    KyTimeCommands::skipToNextKey();
}
