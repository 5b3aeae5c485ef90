/*
 * Ties the shared viewport layout action to the TOP_BOTTOM layout and gives it its texts.
 */
#include "actions/kytopandbottomaction.h"

#include "opengl/kyviewportmgr.h"

KyTopAndBottomAction::KyTopAndBottomAction()
    : KyViewPortAction(KyViewportMgr::TOP_BOTTOM, tr("Top and Bottom"), tr("Switch to Top and Bottom View Mode"))
{
    updateAccelTips();
}

KyTopAndBottomAction::~KyTopAndBottomAction() = default;
