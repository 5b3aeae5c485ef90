/*
 * Moves the surfaces list to the top and shows it, with a check mark that follows the pane's real
 * state rather than the click.
 */
#include "actions/kysplistontopaction.h"

#include "interface/kyshaderpane.h"

KySPListOnTopAction::KySPListOnTopAction()
    : KySPAction(tr("Surface List on Top"), tr("Show the Surface list on the top of the Surfaces tab"))
{
    setCheckable(true);
    updateAccelTips();
}

KySPListOnTopAction::~KySPListOnTopAction() = default;

void KySPListOnTopAction::init()
{
    if (KyShaderPane* pane = findPane("init")) {
        update();
        // Either signal can change the mark, so both lead to update; the unique connection keeps a
        // repeated init from doubling them.
        connect(pane, &KyShaderPane::showSurfaceListChanged, this, &KySPListOnTopAction::update, Qt::UniqueConnection);
        connect(pane, &KyShaderPane::listPositionChanged, this, &KySPListOnTopAction::update, Qt::UniqueConnection);
    }
    KySPAction::init();
}

void KySPListOnTopAction::update()
{
    KyShaderPane* pane = findPane("update");
    // A list at Top that is hidden, or one showing at Left, leaves the mark off, as does a missing
    // pane.
    setChecked(pane && pane->showingSurfaceList() && pane->getListPosition() == KyShaderPane::Top);
}

void KySPListOnTopAction::executeAction()
{
    if (KyShaderPane* pane = findPane("executeAction")) {
        pane->setListPosition(KyShaderPane::Top);
        pane->showSurfaceList(true);
    }
    // When the list stood there already the pane sends nothing, and the check mark must not stay flipped.
    update();
}
