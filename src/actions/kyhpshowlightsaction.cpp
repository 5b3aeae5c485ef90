/*
 * Leaves the light display switch to the hierarchy pane: the command requests a flip and mirrors
 * the result.
 */
#include "actions/kyhpshowlightsaction.h"

#include "interface/kyhierarchypane.h"

KyHPShowLightsAction::KyHPShowLightsAction()
    : KyHPAction(tr("Show Lights"), tr("Toggle display of lights on/off in the Scene Hierarchy tab"))
{
    setCheckable(true);
    updateAccelTips();
}

KyHPShowLightsAction::~KyHPShowLightsAction() = default;

void KyHPShowLightsAction::init()
{
    KyHPAction::init();
    // Getter and signal are a pair; mixing switches would show a wrong mark.
    mirrorPane(&KyHierarchyPane::showingLights, &KyHierarchyPane::showingLightsChanged);
}

void KyHPShowLightsAction::executeAction()
{
    callPane("toggleShowLights");
}
