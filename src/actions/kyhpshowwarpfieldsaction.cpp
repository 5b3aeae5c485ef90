/*
 * Requests a flip of the warp field display from the hierarchy pane and keeps no copy of the
 * switch beyond the check mark.
 */
#include "actions/kyhpshowwarpfieldsaction.h"

#include "interface/kyhierarchypane.h"

KyHPShowWarpFieldsAction::KyHPShowWarpFieldsAction()
    : KyHPAction(tr("Show WarpFields"), tr("Toggle display of WarpFields on/off in the Scene Hierarchy tab"))
{
    setCheckable(true);
    updateAccelTips();
}

KyHPShowWarpFieldsAction::~KyHPShowWarpFieldsAction() = default;

void KyHPShowWarpFieldsAction::init()
{
    KyHPAction::init();
    // Set up after the base's init, as in the sibling commands.
    mirrorPane(&KyHierarchyPane::showingWarpFields, &KyHierarchyPane::showingWarpFieldsChanged);
}

void KyHPShowWarpFieldsAction::executeAction()
{
    callPane("toggleShowWarpFields");
}
