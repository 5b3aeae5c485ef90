/*
 * Asks the hierarchy pane to flip its parent-in-place switch and shows that switch as the
 * command's check mark.
 */
#include "actions/kyhptogglepipaction.h"

#include "interface/kyhierarchypane.h"

KyHPTogglePIPAction::KyHPTogglePIPAction()
    : KyHPAction(tr("Parent Items In Place"), tr("Toggle the 'Parent In Place' feature on/off for the Scene Hierarchy tab"))
{
    setCheckable(true);
    updateAccelTips();
}

KyHPTogglePIPAction::~KyHPTogglePIPAction() = default;

void KyHPTogglePIPAction::init()
{
    KyHPAction::init();
    // The pane owns the setting; this command just mirrors it.
    mirrorPane(&KyHierarchyPane::parentInPlace, &KyHierarchyPane::parentInPlaceChanged);
}

void KyHPTogglePIPAction::executeAction()
{
    callPane("toggleParentInPlace");
}
