/*
 * Passes a request to flip the display of hidden nodes to the hierarchy pane and mirrors the
 * pane's answer.
 */
#include "actions/kyhpshowhiddenaction.h"

#include "interface/kyhierarchypane.h"

KyHPShowHiddenAction::KyHPShowHiddenAction()
    : KyHPAction(tr("Show Hidden Nodes"), tr("Toggle display of Hidden nodes on/off in the Scene Hierarchy tab"))
{
    setCheckable(true);
    updateAccelTips();
}

KyHPShowHiddenAction::~KyHPShowHiddenAction() = default;

void KyHPShowHiddenAction::init()
{
    KyHPAction::init();
    mirrorPane(&KyHierarchyPane::showingHidden, &KyHierarchyPane::showingHiddenChanged);
}

void KyHPShowHiddenAction::executeAction()
{
    // Named by string: a rename in the pane must be repeated here.
    callPane("toggleShowHidden");
}
