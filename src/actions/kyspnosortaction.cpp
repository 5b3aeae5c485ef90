/*
 * Fixes the shared sort action to SortNone, so choosing it requests an unsorted list.
 */
#include "actions/kyspnosortaction.h"

KySPNoSortAction::KySPNoSortAction()
    : KySPSortAction(KyShaderPane::SortNone, tr("Do Not Sort"), tr("Set the Surfaces tab list to be unsorted"))
{
    updateAccelTips();
}

KySPNoSortAction::~KySPNoSortAction() = default;
