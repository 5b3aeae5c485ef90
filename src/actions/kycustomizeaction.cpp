#include "actions/kycustomizeaction.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "actions/kycustomizedlg.h"
#include "interface/kymainwindow.h"

#include <QtCore/QPointer>

KyCustomizeAction::KyCustomizeAction()
    : KyInternalAction(tr("&Customize..."), tr("Customize the Menus and Toolbars"))
{
    updateAccelTips();
}

KyCustomizeAction::~KyCustomizeAction() = default;

QString KyCustomizeAction::getActionGroup() const
{
    return tr("Edit");
}

QKeySequence KyCustomizeAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("F3"), QKeySequence::PortableText);
}

void KyCustomizeAction::executeAction()
{
    // Made for one run and destroyed when it ends; guarded because a quit while it runs takes the
    // main window, and the dialog with it, down first.
    QPointer<KyCustomizeDlg> dialog = new KyCustomizeDlg(kyApp ? kyApp->getInterface() : nullptr);
    KyMessageService::execDialog(dialog);
    delete dialog.data();
}
