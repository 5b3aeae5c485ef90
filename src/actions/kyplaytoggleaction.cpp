/*
 * Forwards the command to KyTimeCommands::playPause() and keeps no playing state here, so the
 * choice between starting and pausing is made there.
 */
#include "actions/kyplaytoggleaction.h"

#include "interface/kytimecommands.h"

KyPlayToggleAction::KyPlayToggleAction()
    : KyInternalAction(tr("Play / Pause"), tr("Play / Pause"))
{
    updateAccelTips();
}

KyPlayToggleAction::~KyPlayToggleAction() = default;

QString KyPlayToggleAction::getActionGroup() const
{
    return tr("Animation");
}

void KyPlayToggleAction::executeAction()
{
    KyTimeCommands::playPause();
}
