/*
 * Binds the LEFT_RIGHT3 layout to an action; the tips are refreshed once the base is built.
 */
#include "actions/ky3right1leftaction.h"

#include "opengl/kyviewportmgr.h"

Ky3Right1LeftAction::Ky3Right1LeftAction()
    : KyViewPortAction(KyViewportMgr::LEFT_RIGHT3, tr("3 Right, 1 Left"), tr("Switch to 3 Right, 1 Left View Mode"))
{
    updateAccelTips();
}

Ky3Right1LeftAction::~Ky3Right1LeftAction() = default;
