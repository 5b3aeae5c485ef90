/*
 * Passes the trigger on to KyTimeCommands::addKeys(), which does the keying; the class adds only
 * texts and the "Animation" group.
 */
#include "actions/kyaddkeysaction.h"

#include "interface/kytimecommands.h"

KyAddKeysAction::KyAddKeysAction()
    : KyInternalAction(tr("Create Keyframe"), tr("Create Keyframe"))
{
    updateAccelTips();
}

KyAddKeysAction::~KyAddKeysAction() = default;

QString KyAddKeysAction::getActionGroup() const
{
    return tr("Animation");
}

void KyAddKeysAction::executeAction()
{
    KyTimeCommands::addKeys();
}
