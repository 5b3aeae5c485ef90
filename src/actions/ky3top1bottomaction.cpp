/*
 * Gives the base viewport action the TOP3_BOTTOM layout and its texts, then refreshes the tips.
 */
#include "actions/ky3top1bottomaction.h"

#include "opengl/kyviewportmgr.h"

Ky3Top1BottomAction::Ky3Top1BottomAction()
    : KyViewPortAction(KyViewportMgr::TOP3_BOTTOM, tr("3 Top, 1 Bottom"), tr("Switch to 3 Top, 1 Bottom View Mode"))
{
    updateAccelTips();
}

Ky3Top1BottomAction::~Ky3Top1BottomAction() = default;
