/*
 * Binds the LEFT3_RIGHT layout to an action; the tips are refreshed once the base is built.
 */
#include "actions/ky3left1rightaction.h"

#include "opengl/kyviewportmgr.h"

Ky3Left1RightAction::Ky3Left1RightAction()
    : KyViewPortAction(KyViewportMgr::LEFT3_RIGHT, tr("3 Left, 1 Right"), tr("Switch to 3 Left, 1 Right View Mode"))
{
    updateAccelTips();
}

Ky3Left1RightAction::~Ky3Left1RightAction() = default;
