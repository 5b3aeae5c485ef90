/*
 * Offers the unsorted order as a checkable choice: init takes over the pane's sort type and
 * follows its signal, and execution asks the pane to stop sorting.
 */
#include "actions/kyhpnosortaction.h"

KyHPNoSortAction::KyHPNoSortAction()
    : KyHPAction(tr("Do Not Sort"), tr("Set the items in the Scene Hierarchy tab to be unsorted"))
{
    setCheckable(true);
    updateAccelTips();
}

KyHPNoSortAction::~KyHPNoSortAction() = default;

void KyHPNoSortAction::init()
{
    KyHPAction::init();
    if (KyHierarchyPane* pane = findPane("init")) {
        // The signal reports later changes only, so the present sort type is read once here.
        updateSortType(pane->sortType());
        connect(pane, &KyHierarchyPane::sortingChanged, this, &KyHPNoSortAction::updateSortType);
    }
}

void KyHPNoSortAction::executeAction()
{
    // A choice among three: choosing it again keeps it chosen.
    setChecked(true);
    if (KyHierarchyPane* pane = findPane("executeAction"))
        pane->sort(KyHierarchyPane::SortNone);
}

void KyHPNoSortAction::updateSortType(KyHierarchyPane::SortType type)
{
    // A change to another sort type clears the check mark.
    setChecked(type == KyHierarchyPane::SortNone);
}
