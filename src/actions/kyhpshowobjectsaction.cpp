/*
 * Requests a flip of the object display from the hierarchy pane, which keeps the state that the
 * check mark shows.
 */
#include "actions/kyhpshowobjectsaction.h"

#include "interface/kyhierarchypane.h"

KyHPShowObjectsAction::KyHPShowObjectsAction()
    : KyHPAction(tr("Show Objects"), tr("Toggle display of objects on/off in the Scene Hierarchy tab"))
{
    setCheckable(true);
    updateAccelTips();
}

KyHPShowObjectsAction::~KyHPShowObjectsAction() = default;

void KyHPShowObjectsAction::init()
{
    KyHPAction::init();
    mirrorPane(&KyHierarchyPane::showingObjects, &KyHierarchyPane::showingObjectsChanged);
}

void KyHPShowObjectsAction::executeAction()
{
    // The string must match the pane's method name exactly.
    callPane("toggleShowObjects");
}
