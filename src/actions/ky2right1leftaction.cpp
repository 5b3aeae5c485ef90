/*
 * Binds the LEFT_RIGHT2 layout to an action; the tips are refreshed once the base is built.
 */
#include "actions/ky2right1leftaction.h"

#include "opengl/kyviewportmgr.h"

Ky2Right1LeftAction::Ky2Right1LeftAction()
    : KyViewPortAction(KyViewportMgr::LEFT_RIGHT2, tr("2 Right, 1 Left"), tr("Switch to 2 Right, 1 Left View Mode"))
{
    updateAccelTips();
}

Ky2Right1LeftAction::~Ky2Right1LeftAction() = default;
