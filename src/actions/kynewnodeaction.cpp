/*
 * Selects NullNode for the shared creation dialog and adds no logic of its own.
 */
#include "actions/kynewnodeaction.h"

#include "interface/kycreatenewitemdlg.h"

KyNewNodeAction::KyNewNodeAction()
    : KyInternalCreateItemAction(tr("New &Null..."), tr("Create a new Null Node"))
{
    updateAccelTips();
}

KyNewNodeAction::~KyNewNodeAction() = default;

void KyNewNodeAction::executeAction()
{
    KyCreateNewItemDlg::run(KyCreateNewItemDlg::NullNode);
}
