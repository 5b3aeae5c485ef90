/*
 * Only picks the BasicCamera kind; the shared creation dialog does the asking and the making.
 */
#include "actions/kynewcameraaction.h"

#include "interface/kycreatenewitemdlg.h"

KyNewCameraAction::KyNewCameraAction()
    : KyInternalCreateItemAction(tr("New &Camera..."), tr("Create a new Camera"))
{
    updateAccelTips();
}

KyNewCameraAction::~KyNewCameraAction() = default;

void KyNewCameraAction::executeAction()
{
    KyCreateNewItemDlg::run(KyCreateNewItemDlg::BasicCamera);
}
