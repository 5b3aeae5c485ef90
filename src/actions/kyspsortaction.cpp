/*
 * Links one sort order to a check mark: running it asks the pane to sort, and the pane's signal
 * updates the mark.
 */
#include "actions/kyspsortaction.h"

KySPSortAction::KySPSortAction(KyShaderPane::SortType sortType, const QString& text, const QString& description)
    : KySPAction(text, description), m_sortType(sortType)
{
    setCheckable(true);
}

KySPSortAction::~KySPSortAction() = default;

void KySPSortAction::init()
{
    if (KyShaderPane* pane = findPane("init")) {
        setChecked(pane->sortType() == m_sortType);
        connect(pane, &KyShaderPane::sortingChanged, this, &KySPSortAction::update, Qt::UniqueConnection);
    }
    KySPAction::init();
}

void KySPSortAction::executeAction()
{
    // Triggering a checkable action flips it, so choosing the active order again would otherwise
    // clear its mark.
    setChecked(true);
    if (KyShaderPane* pane = findPane("executeAction"))
        pane->sort(m_sortType);
}

void KySPSortAction::update(KyShaderPane::SortType sortType)
{
    setChecked(sortType == m_sortType);
}
