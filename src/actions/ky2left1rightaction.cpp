/*
 * Binds the LEFT2_RIGHT layout to an action; the tips are refreshed once the base is built.
 */
#include "actions/ky2left1rightaction.h"

#include "opengl/kyviewportmgr.h"

Ky2Left1RightAction::Ky2Left1RightAction()
    : KyViewPortAction(KyViewportMgr::LEFT2_RIGHT, tr("2 Left, 1 Right"), tr("Switch to 2 Left, 1 Right View Mode"))
{
    updateAccelTips();
}

Ky2Left1RightAction::~Ky2Left1RightAction() = default;
