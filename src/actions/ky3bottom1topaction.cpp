/*
 * Gives the base viewport action the TOP_BOTTOM3 layout and its texts, then refreshes the tips.
 */
#include "actions/ky3bottom1topaction.h"

#include "opengl/kyviewportmgr.h"

Ky3Bottom1TopAction::Ky3Bottom1TopAction()
    : KyViewPortAction(KyViewportMgr::TOP_BOTTOM3, tr("3 Bottom, 1 Top"), tr("Switch to 3 Bottom, 1 Top View Mode"))
{
    updateAccelTips();
}

Ky3Bottom1TopAction::~Ky3Bottom1TopAction() = default;
