/*
 * Asks the hierarchy pane to flip its figure display, while the check mark follows the pane's own
 * state.
 */
#include "actions/kyhpshowfiguresaction.h"

#include "interface/kyhierarchypane.h"

KyHPShowFiguresAction::KyHPShowFiguresAction()
    : KyHPAction(tr("Show Figures"), tr("Toggle display of figures on/off in the Scene Hierarchy tab"))
{
    setCheckable(true);
    updateAccelTips();
}

KyHPShowFiguresAction::~KyHPShowFiguresAction() = default;

void KyHPShowFiguresAction::init()
{
    KyHPAction::init();
    // The getter and the change signal must belong to the same switch.
    mirrorPane(&KyHierarchyPane::showingFigures, &KyHierarchyPane::showingFiguresChanged);
}

void KyHPShowFiguresAction::executeAction()
{
    callPane("toggleShowFigures");
}
