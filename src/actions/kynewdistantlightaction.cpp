/*
 * Opens the same creation dialog as the other new-item commands, with DistantLight as the kind to
 * make.
 */
#include "actions/kynewdistantlightaction.h"

#include "interface/kycreatenewitemdlg.h"

KyNewDistantLightAction::KyNewDistantLightAction()
    : KyInternalCreateItemAction(tr("New &Distant Light..."), tr("Create a new Distant Light"))
{
    updateAccelTips();
}

KyNewDistantLightAction::~KyNewDistantLightAction() = default;

void KyNewDistantLightAction::executeAction()
{
    KyCreateNewItemDlg::run(KyCreateNewItemDlg::DistantLight);
}
