/*
 * Switches to the quad view by handing the four pane mode to its base class.
 */
#include "actions/kyfourviewsaction.h"

#include "opengl/kyviewportmgr.h"

KyFourViewsAction::KyFourViewsAction()
    : KyViewPortAction(KyViewportMgr::FOUR_PANE, tr("Four Views"), tr("Switch to Quad View Mode"))
{
    updateAccelTips();
}

KyFourViewsAction::~KyFourViewsAction() = default;
