/*
 * A checkable command that asks the hierarchy pane to flip its camera display and follows the
 * pane's state.
 */
#include "actions/kyhpshowcamerasaction.h"

#include "interface/kyhierarchypane.h"

KyHPShowCamerasAction::KyHPShowCamerasAction()
    : KyHPAction(tr("Show Cameras"), tr("Toggle display of cameras on/off in the Scene Hierarchy tab"))
{
    setCheckable(true);
    updateAccelTips();
}

KyHPShowCamerasAction::~KyHPShowCamerasAction() = default;

void KyHPShowCamerasAction::init()
{
    KyHPAction::init();
    mirrorPane(&KyHierarchyPane::showingCameras, &KyHierarchyPane::showingCamerasChanged);
}

void KyHPShowCamerasAction::executeAction()
{
    // The method is named by a string, so the compiler won't notice a rename.
    callPane("toggleShowCameras");
}
