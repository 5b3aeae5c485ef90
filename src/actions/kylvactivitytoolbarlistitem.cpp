/*
 * Makes a row per toolbar of the pane manager, starting with the state the layout has for it, and
 * on applying lets those rows send their states back.
 */
#include "actions/kylvactivitytoolbarlistitem.h"

#include "actions/kylvactivitytoolbaritem.h"
#include "interface/kypanelayout.h"
#include "interface/kypanemgr.h"
#include "interface/kytoolbar.h"

#include <QtCore/QCoreApplication>

KyLVActivityToolbarListItem::KyLVActivityToolbarListItem(const KyPaneLayout* layout, QTreeWidgetItem* parent)
    : KyLVCustomItem(parent, ActivityToolbarListType)
{
    setText(0, QCoreApplication::translate("KyLVActivityToolbarListItem", "Toolbars"));
    KyPaneMgr* panes = getPaneMgr();
    if (!panes)
        return;
    // First to last: each new row goes first, so they stand in reverse of the manager's order.
    for (int i = 0; i < panes->getNumToolBars(); ++i) {
        // Toolbars T1, T2, T3 end as T3, T2, T1; applying does not depend on the order, as each
        // row names its toolbar.
        const QString name = panes->getToolBar(i)->objectName();
        new KyLVActivityToolbarItem(name, layout && layout->isToolBarEnabled(name), this);
    }
}

KyLVActivityToolbarListItem::~KyLVActivityToolbarListItem() = default;

void KyLVActivityToolbarListItem::apply()
{
    applyChildren();
    applyNext();
}
