/*
 * Builds the audio dialog anew for each trigger and runs it through KyMessageService.
 */
#include "actions/kyaudioaction.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "interface/kyaudiodlg.h"
#include "interface/kymainwindow.h"

KyAudioAction::KyAudioAction()
    : KyInternalAction(tr("&Audio..."), tr("Show the Audio Dialog"))
{
    updateAccelTips();
}

KyAudioAction::~KyAudioAction() = default;

QString KyAudioAction::getActionGroup() const
{
    return tr("Edit");
}

void KyAudioAction::executeAction()
{
    // The dialog lives on the stack and ends with this call; without an application it has no
    // parent.
    KyAudioDlg dialog(kyApp ? kyApp->getInterface() : nullptr);
    KyMessageService::execDialog(&dialog);
}
