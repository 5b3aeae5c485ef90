/*
 * Offers the jump to the play range end as a command in the Animation group; the action holds no
 * state and leaves the move to KyTimeCommands.
 */
#include "actions/kyskiptoplayrangeendaction.h"

#include "interface/kytimecommands.h"

KySkipToPlayrangeEndAction::KySkipToPlayrangeEndAction()
    : KyInternalAction(tr("Skip to Playrange End"), tr("Skip to Playrange End"))
{
    updateAccelTips();
}

KySkipToPlayrangeEndAction::~KySkipToPlayrangeEndAction() = default;

QString KySkipToPlayrangeEndAction::getActionGroup() const
{
    return tr("Animation");
}

void KySkipToPlayrangeEndAction::executeAction()
{
    KyTimeCommands::skipToPlayRangeEnd();
}
