/*
 * Hands the SpotLight kind to the common creation dialog, which carries out everything after the
 * trigger.
 */
#include "actions/kynewspotlightaction.h"

#include "interface/kycreatenewitemdlg.h"

KyNewSpotlightAction::KyNewSpotlightAction()
    : KyInternalCreateItemAction(tr("New &Spotlight..."), tr("Create a new Spot Light"))
{
    updateAccelTips();
}

KyNewSpotlightAction::~KyNewSpotlightAction() = default;

void KyNewSpotlightAction::executeAction()
{
    KyCreateNewItemDlg::run(KyCreateNewItemDlg::SpotLight);
}
