/*
 * Offers the primitive dialog as a create action, and keeps the action's tooltip in step with its
 * accelerator.
 */
#include "kyprimitiveaction.h"

#include "kyprimitivedlg.h"

#include "actions/kyacceltips.h"
#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "interface/kymainwindow.h"

KyPrimitiveAction::KyPrimitiveAction()
    : KyCreateItemAction(tr("New Primitive..."), QStringLiteral("Create a new Primitive"))
{
    updateToolTip();
}

KyPrimitiveAction::~KyPrimitiveAction() = default;

void KyPrimitiveAction::setAccel(const QKeySequence& key)
{
    KyCreateItemAction::setAccel(key);
    // Refreshed after the base has taken the key, because the tip shows the accelerator.
    updateToolTip();
}

void KyPrimitiveAction::updateToolTip()
{
    KyAccelTips::update(this);
}

// Without an application object the dialog simply opens with no parent.
void KyPrimitiveAction::executeAction()
{
    // The dialog creates the primitive itself when accepted; its result is not needed here.
    KyPrimitiveDlg dialog(kyApp ? kyApp->getInterface() : nullptr);
    KyMessageService::execDialog(&dialog);
}
