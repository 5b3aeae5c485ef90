#include "actions/kysphidelistaction.h"

#include "interface/kyshaderpane.h"

KySPHideListAction::KySPHideListAction()
    : KySPAction(tr("Hide Surface List"), tr("Hides the Surface list for the Surfaces tab"))
{
    setCheckable(true);
    updateAccelTips();
}

KySPHideListAction::~KySPHideListAction() = default;

void KySPHideListAction::init()
{
    if (KyShaderPane* pane = findPane("init")) {
        setChecked(!pane->showingSurfaceList());
        connect(pane, &KyShaderPane::showSurfaceListChanged, this, &KyAction::setOff, Qt::UniqueConnection);
    }
    KySPAction::init();
}

void KySPHideListAction::executeAction()
{
    if (KyShaderPane* pane = findPane("executeAction")) {
        pane->showSurfaceList(false);
        // A list that was hidden already sends no change, and the check mark must not stay flipped.
        setChecked(!pane->showingSurfaceList());
    }
}
