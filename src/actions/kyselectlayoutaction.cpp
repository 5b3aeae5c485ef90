/*
 * Opens the layout dialog through the message service; the choice itself is handled outside this
 * action.
 */
#include "actions/kyselectlayoutaction.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "interface/kylayoutdlg.h"
#include "interface/kymainwindow.h"

KySelectLayoutAction::KySelectLayoutAction()
    : KyInternalAction(tr("Select Layout..."), tr("Select the current layout"))
{
    updateAccelTips();
}

KySelectLayoutAction::~KySelectLayoutAction() = default;

QString KySelectLayoutAction::getActionGroup() const
{
    return tr("Interface");
}

void KySelectLayoutAction::executeAction()
{
    // Lives on the stack, so it is destroyed on return; without an application it has no parent.
    KyLayoutDlg dialog(kyApp ? kyApp->getInterface() : nullptr);
    KyMessageService::execDialog(&dialog);
}
