/*
 * Asks the hierarchy pane for ascending order and keeps the check mark in step with the pane's
 * sort type, whoever changes it.
 */
#include "actions/kyhpsortascendaction.h"

KyHPSortAscendAction::KyHPSortAscendAction()
    : KyHPAction(tr("Sort Ascending"), tr("Set the items in the Scene Hierarchy tab to be sorted alphabetically in ascending order"))
{
    setCheckable(true);
    updateAccelTips();
}

KyHPSortAscendAction::~KyHPSortAscendAction() = default;

void KyHPSortAscendAction::init()
{
    KyHPAction::init();
    if (KyHierarchyPane* pane = findPane("init")) {
        // The signal reports later changes, so the present order is read once by hand.
        updateSortType(pane->sortType());
        connect(pane, &KyHierarchyPane::sortingChanged, this, &KyHPSortAscendAction::updateSortType);
    }
}

void KyHPSortAscendAction::executeAction()
{
    // A choice among three: choosing it again keeps it chosen.
    setChecked(true);
    if (KyHierarchyPane* pane = findPane("executeAction"))
        pane->sort(KyHierarchyPane::SortAscending);
}

void KyHPSortAscendAction::updateSortType(KyHierarchyPane::SortType type)
{
    // Any other sort type, such as SortDescending, clears the mark.
    setChecked(type == KyHierarchyPane::SortAscending);
}
