/*
 * Gives the base viewport action the TOP2_BOTTOM layout and its texts, then refreshes the tips.
 */
#include "actions/ky2top1bottomaction.h"

#include "opengl/kyviewportmgr.h"

Ky2Top1BottomAction::Ky2Top1BottomAction()
    : KyViewPortAction(KyViewportMgr::TOP2_BOTTOM, tr("2 Top, 1 Bottom"), tr("Switch to 2 Top, 1 Bottom View Mode"))
{
    updateAccelTips();
}

Ky2Top1BottomAction::~Ky2Top1BottomAction() = default;
