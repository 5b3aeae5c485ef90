/*
 * Offers the jump to the play range start as a command in the Animation group; the action holds no
 * state and leaves the move to KyTimeCommands.
 */
#include "actions/kyskiptoplayrangestartaction.h"

#include "interface/kytimecommands.h"

KySkipToPlayrangeStartAction::KySkipToPlayrangeStartAction()
    : KyInternalAction(tr("Skip to Playrange Start"), tr("Skip to Playrange Start"))
{
    updateAccelTips();
}

KySkipToPlayrangeStartAction::~KySkipToPlayrangeStartAction() = default;

QString KySkipToPlayrangeStartAction::getActionGroup() const
{
    return tr("Animation");
}

void KySkipToPlayrangeStartAction::executeAction()
{
    KyTimeCommands::skipToPlayRangeStart();
}
