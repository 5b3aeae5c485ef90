/*
 * Configures the shared viewport action for the LEFT_RIGHT arrangement; the switching is left to
 * the base.
 */
#include "actions/kysidebysideaction.h"

#include "opengl/kyviewportmgr.h"

KySideBySideAction::KySideBySideAction()
    : KyViewPortAction(KyViewportMgr::LEFT_RIGHT, tr("Side by Side"), tr("Switch to Side by Side View Mode"))
{
    updateAccelTips();
}

KySideBySideAction::~KySideBySideAction() = default;
