/*
 * Asks the hierarchy pane for descending order, while the pane's sortingChanged signal keeps the
 * check mark true to the order in force.
 */
#include "actions/kyhpsortdescendaction.h"

KyHPSortDescendAction::KyHPSortDescendAction()
    : KyHPAction(tr("Sort Descending"), tr("Set the items in the Scene Hierarchy tab to be sorted alphabetically in descending order"))
{
    setCheckable(true);
    updateAccelTips();
}

KyHPSortDescendAction::~KyHPSortDescendAction() = default;

void KyHPSortDescendAction::init()
{
    KyHPAction::init();
    if (KyHierarchyPane* pane = findPane("init")) {
        // Without this first reading the mark could be wrong until the next change of order.
        updateSortType(pane->sortType());
        connect(pane, &KyHierarchyPane::sortingChanged, this, &KyHPSortDescendAction::updateSortType);
    }
}

void KyHPSortDescendAction::executeAction()
{
    // A choice among three: choosing it again keeps it chosen.
    setChecked(true);
    if (KyHierarchyPane* pane = findPane("executeAction"))
        pane->sort(KyHierarchyPane::SortDescending);
}

void KyHPSortDescendAction::updateSortType(KyHierarchyPane::SortType type)
{
    // A change to SortAscending arrives here too and clears the mark.
    setChecked(type == KyHierarchyPane::SortDescending);
}
