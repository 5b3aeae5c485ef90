/*
 * Differs from its sibling light commands just in its texts and the PointLight kind given to the
 * dialog.
 */
#include "actions/kynewpointlightaction.h"

#include "interface/kycreatenewitemdlg.h"

KyNewPointLightAction::KyNewPointLightAction()
    : KyInternalCreateItemAction(tr("New &Point Light..."), tr("Create a new Point Light"))
{
    updateAccelTips();
}

KyNewPointLightAction::~KyNewPointLightAction() = default;

void KyNewPointLightAction::executeAction()
{
    KyCreateNewItemDlg::run(KyCreateNewItemDlg::PointLight);
}
