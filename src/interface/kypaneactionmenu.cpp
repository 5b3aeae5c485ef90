/*
 * Extends the action menu's popup with a closing entry that hides the pane through its own slot.
 */
#include "interface/kypaneactionmenu.h"

#include "interface/kypane.h"

#include <QtWidgets/QMenu>

KyPaneActionMenu::KyPaneActionMenu(KyPane* pane)
    : m_pane(pane)
{
}

KyPaneActionMenu::KyPaneActionMenu(KyPane* pane, const KyActionMenu& other)
    : KyActionMenu(other), m_pane(pane)
{
}

KyPaneActionMenu::~KyPaneActionMenu() = default;

KyPane* KyPaneActionMenu::getPane() const
{
    return m_pane;
}

void KyPaneActionMenu::buildMenu(QMenu* popup)
{
    KyActionMenu::buildMenu(popup);
    // An empty popup gets no separator, so "Close" never has a line above it with nothing over
    // that.
    if (!popup->actions().isEmpty())
        popup->addSeparator();
    QAction* close = popup->addAction(tr("Close"));
    if (m_pane)
        connect(close, &QAction::triggered, m_pane, &KyPane::hidePane);
}
