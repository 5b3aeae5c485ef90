/*
 * Hands the command to KyTimeCommands, which does the deleting; the action supplies its texts and
 * group and keeps no state.
 */
#include "actions/kydeletekeysaction.h"

#include "interface/kytimecommands.h"

KyDeleteKeysAction::KyDeleteKeysAction()
    : KyInternalAction(tr("Delete Keyframe"), tr("Delete Keyframe"))
{
    updateAccelTips();
}

KyDeleteKeysAction::~KyDeleteKeysAction() = default;

QString KyDeleteKeysAction::getActionGroup() const
{
    return tr("Animation");
}

void KyDeleteKeysAction::executeAction()
{
    KyTimeCommands::deleteKeys();
}
