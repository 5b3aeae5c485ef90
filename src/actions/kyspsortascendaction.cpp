/*
 * Fixes the shared sort action to SortAscending; the base handles the check mark and the pane.
 */
#include "actions/kyspsortascendaction.h"

KySPSortAscendAction::KySPSortAscendAction()
    : KySPSortAction(KyShaderPane::SortAscending, tr("Sort Ascending"), tr("Set the Surfaces tab list to be sorted ascending"))
{
    updateAccelTips();
}

KySPSortAscendAction::~KySPSortAscendAction() = default;
