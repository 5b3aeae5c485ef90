/*
 * Moves the surfaces list to the left and shows it, with a check mark that follows the pane's real
 * state rather than the click.
 */
#include "actions/kysplistonsideaction.h"

#include "interface/kyshaderpane.h"

KySPListOnSideAction::KySPListOnSideAction()
    : KySPAction(tr("Surface List on Side"), tr("Show the Surface list on the side of the Surfaces tab"))
{
    setCheckable(true);
    updateAccelTips();
}

KySPListOnSideAction::~KySPListOnSideAction() = default;

void KySPListOnSideAction::init()
{
    if (KyShaderPane* pane = findPane("init")) {
        update();
        // Visibility and position both decide the mark, so both signals lead to update; the unique
        // connection keeps a repeated init from doubling them.
        connect(pane, &KyShaderPane::showSurfaceListChanged, this, &KySPListOnSideAction::update, Qt::UniqueConnection);
        connect(pane, &KyShaderPane::listPositionChanged, this, &KySPListOnSideAction::update, Qt::UniqueConnection);
    }
    KySPAction::init();
}

void KySPListOnSideAction::update()
{
    KyShaderPane* pane = findPane("update");
    // A list at Left that is hidden, or one showing at Top, leaves the mark off, as does a missing
    // pane.
    setChecked(pane && pane->showingSurfaceList() && pane->getListPosition() == KyShaderPane::Left);
}

void KySPListOnSideAction::executeAction()
{
    if (KyShaderPane* pane = findPane("executeAction")) {
        pane->setListPosition(KyShaderPane::Left);
        pane->showSurfaceList(true);
    }
    // When the list stood there already the pane sends nothing, and the check mark must not stay flipped.
    update();
}
