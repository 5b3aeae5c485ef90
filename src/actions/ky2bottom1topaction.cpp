/*
 * Gives the base viewport action the TOP_BOTTOM2 layout and its texts, then refreshes the tips.
 */
#include "actions/ky2bottom1topaction.h"

#include "opengl/kyviewportmgr.h"

Ky2Bottom1TopAction::Ky2Bottom1TopAction()
    : KyViewPortAction(KyViewportMgr::TOP_BOTTOM2, tr("2 Bottom, 1 Top"), tr("Switch to 2 Bottom, 1 Top View Mode"))
{
    updateAccelTips();
}

Ky2Bottom1TopAction::~Ky2Bottom1TopAction() = default;
