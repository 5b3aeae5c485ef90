/*
 * Fixes the shared sort action to SortDescending; the base handles the check mark and the pane.
 */
#include "actions/kyspsortdescendaction.h"

KySPSortDescendAction::KySPSortDescendAction()
    : KySPSortAction(KyShaderPane::SortDescending, tr("Sort Descending"), tr("Set the Surfaces tab list to be sorted descending"))
{
    updateAccelTips();
}

KySPSortDescendAction::~KySPSortDescendAction() = default;
