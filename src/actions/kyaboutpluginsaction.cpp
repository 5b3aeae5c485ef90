/*
 * Puts a command in the Help group that builds a fresh plug-in dialog for each run and hands it to
 * the message service.
 */
#include "actions/kyaboutpluginsaction.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "interface/kyaboutpluginsdlg.h"
#include "interface/kymainwindow.h"

KyAboutPluginsAction::KyAboutPluginsAction()
    : KyInternalAction(tr("About Installed &Plugins..."), tr("Show the About Installed Plugins Dialog"))
{
    updateAccelTips();
}

KyAboutPluginsAction::~KyAboutPluginsAction() = default;

QString KyAboutPluginsAction::getActionGroup() const
{
    return tr("Help");
}

void KyAboutPluginsAction::executeAction()
{
    // Lives on the stack, so it is gone when this slot returns; without an application it has no
    // parent.
    KyAboutPluginsDlg dialog(kyApp ? kyApp->getInterface() : nullptr);
    KyMessageService::execDialog(&dialog);
}
