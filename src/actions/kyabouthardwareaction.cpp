/*
 * Puts a command in the Help group that builds a fresh video card dialog for each run and hands it
 * to the message service.
 */
#include "actions/kyabouthardwareaction.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "interface/kyabouthardwaredlg.h"
#include "interface/kymainwindow.h"

KyAboutHardwareAction::KyAboutHardwareAction()
    : KyInternalAction(tr("About Your &Video Card..."), tr("Show the About Your Video Card Dialog"))
{
    updateAccelTips();
}

KyAboutHardwareAction::~KyAboutHardwareAction() = default;

QString KyAboutHardwareAction::getActionGroup() const
{
    return tr("Help");
}

void KyAboutHardwareAction::executeAction()
{
    // Lives on the stack, so it is gone when this slot returns; without an application it has no
    // parent.
    KyAboutHardwareDlg dialog(kyApp ? kyApp->getInterface() : nullptr);
    KyMessageService::execDialog(&dialog);
}
