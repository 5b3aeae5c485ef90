/*
 * Opens the style dialog through the message service and keeps no result itself.
 */
#include "actions/kyselectstyleaction.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "interface/kymainwindow.h"
#include "interface/kystyledlg.h"

KySelectStyleAction::KySelectStyleAction()
    : KyInternalAction(tr("Select Style..."), tr("Select Interface Style"))
{
    updateAccelTips();
}

KySelectStyleAction::~KySelectStyleAction() = default;

void KySelectStyleAction::executeAction()
{
    // Built anew for each run and destroyed on return, with the main window as parent if
    // available.
    KyStyleDlg dialog(kyApp ? kyApp->getInterface() : nullptr);
    KyMessageService::execDialog(&dialog);
}
