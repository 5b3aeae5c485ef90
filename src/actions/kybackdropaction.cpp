/*
 * Asks the scene's backdrop to show its own options, with the main interface as parent when there
 * is an application.
 */
#include "actions/kybackdropaction.h"

#include "base/kyapp.h"
#include "elements/kybackdrop.h"
#include "elements/kyscene.h"
#include "interface/kymainwindow.h"

KyBackdropAction::KyBackdropAction()
    : KyInternalAction(tr("&Backdrop..."), tr("Show the Backdrop Dialog"))
{
    updateAccelTips();
}

KyBackdropAction::~KyBackdropAction() = default;

QString KyBackdropAction::getActionGroup() const
{
    return tr("Edit");
}

void KyBackdropAction::executeAction()
{
    // Both the scene and its backdrop can be absent; then nothing opens.
    if (kyScene && kyScene->getBackdrop())
        kyScene->getBackdrop()->showOptions(kyApp ? kyApp->getInterface() : nullptr);
}
