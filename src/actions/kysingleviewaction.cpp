/*
 * Configures the shared viewport action for the SINGLE_PANE arrangement; the switching is left to
 * the base.
 */
#include "actions/kysingleviewaction.h"

#include "opengl/kyviewportmgr.h"

KySingleViewAction::KySingleViewAction()
    : KyViewPortAction(KyViewportMgr::SINGLE_PANE, tr("Single View"), tr("Switch to Single View Mode"))
{
    updateAccelTips();
}

KySingleViewAction::~KySingleViewAction() = default;
