#include "kycustomizetestwindow.h"

#include "actions/kyaction.h"
#include "actions/kyactionlistview.h"
#include "actions/kyactionmenu.h"
#include "actions/kyactionmenuitem.h"
#include "actions/kyactionmgr.h"
#include "actions/kyactivitylistview.h"
#include "actions/kylvactiongroupitem.h"
#include "actions/kylvactionitem.h"
#include "actions/kylvactivityitem.h"
#include "actions/kylvbaritem.h"
#include "actions/kylvcustomactionitem.h"
#include "actions/kylvmainmenuitem.h"
#include "actions/kylvmenuactionitem.h"
#include "actions/kylvmenucustomactionitem.h"
#include "actions/kylvmenuseparatoritem.h"
#include "actions/kylvmenusubmenuitem.h"
#include "actions/kylvpanemenuitem.h"
#include "actions/kylvtoolbaractionitem.h"
#include "actions/kylvtoolbarcustomactionitem.h"
#include "actions/kylvtoolbarseparatoritem.h"
#include "actions/kymenulistview.h"
#include "actions/kytoolbarlistview.h"
#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanemgr.h"
#include "interface/kytoolbar.h"

#include <QtWidgets/QHBoxLayout>

namespace {

KyActionMgr* kyTestActionMgr()
{
    return kyApp && kyApp->getInterface() ? kyApp->getInterface()->getActionMgr() : nullptr;
}

KyPaneMgr* kyTestPaneMgr()
{
    return kyApp && kyApp->getInterface() ? kyApp->getInterface()->getPaneMgr() : nullptr;
}

} // namespace

KyCustomizeTestWindow::KyCustomizeTestWindow()
{
    auto* layout = new QHBoxLayout(this);
    actions = new KyActionListView(this);
    activities = new KyActivityListView(this);
    menus = new KyMenuListView(this);
    toolbars = new KyToolbarListView(this);
    for (QWidget* list : {static_cast<QWidget*>(actions), static_cast<QWidget*>(activities),
                          static_cast<QWidget*>(menus), static_cast<QWidget*>(toolbars)})
        layout->addWidget(list);
    resize(1100, 600);
}

void KyCustomizeTestWindow::fill()
{
    fillActions();
    fillMenus();
    fillToolbars();
    fillActivities();
}

QTreeWidgetItem* KyCustomizeTestWindow::group(const QString& name)
{
    for (int i = 0; i < actions->topLevelItemCount(); ++i) {
        if (actions->topLevelItem(i)->text(0) == name)
            return actions->topLevelItem(i);
    }
    return new KyLVActionGroupItem(actions, name);
}

void KyCustomizeTestWindow::fillActions()
{
    actions->clear();
    KyActionMgr* mgr = kyTestActionMgr();
    for (int i = mgr->getNumActions() - 1; i >= 0; --i)
        new KyLVActionItem(mgr->getAction(i), group(mgr->getAction(i)->getActionGroup()));
    QTreeWidgetItem* custom = group(QStringLiteral("Custom"));
    for (int i = mgr->getNumCustomActions() - 1; i >= 0; --i)
        new KyLVCustomActionItem(mgr->getCustomActionName(i), custom);
}

void KyCustomizeTestWindow::addMenuItems(const KyActionMenu* menu, QTreeWidgetItem* row)
{
    const QList<KyActionMenuItem*> items = menu->itemListIterator();
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const KyActionMenuItem* item = items.at(i);
        switch (item->type()) {
        case KyActionMenuItem::Separator:
            new KyLVMenuSeparatorItem(row);
            break;
        case KyActionMenuItem::Action:
            new KyLVMenuActionItem(item->getAction(), row);
            break;
        case KyActionMenuItem::CustomAction:
            new KyLVMenuCustomActionItem(item->getAction(), row);
            break;
        case KyActionMenuItem::SubMenu: {
            auto* sub = new KyLVMenuSubmenuItem(item->getSubMenuLabel(), row);
            if (item->getSubMenu())
                addMenuItems(item->getSubMenu(), sub);
            break;
        }
        }
    }
}

void KyCustomizeTestWindow::fillMenus()
{
    menus->clear();
    KyPaneMgr* panes = kyTestPaneMgr();
    for (int i = panes->getNumPanes() - 1; i >= 0; --i) {
        KyPane* pane = panes->getPane(i);
        if (KyActionMenu* menu = pane->getOptionsMenu())
            addMenuItems(menu, new KyLVPaneMenuItem(menus, pane));
    }
    addMenuItems(kyTestActionMgr()->getMenu(), new KyLVMainMenuItem(menus));
}

void KyCustomizeTestWindow::fillToolbars()
{
    toolbars->clear();
    KyPaneMgr* panes = kyTestPaneMgr();
    for (int i = panes->getNumToolBars() - 1; i >= 0; --i) {
        KyToolBar* bar = panes->getToolBar(i);
        auto* row = new KyLVBarItem(toolbars, bar->objectName());
        const QList<KyToolBarItem*>& items = bar->itemListIterator();
        for (qsizetype j = items.size() - 1; j >= 0; --j) {
            switch (items.at(j)->type()) {
            case KyToolBarItem::Separator:
                new KyLVToolbarSeparatorItem(row);
                break;
            case KyToolBarItem::Action:
                new KyLVToolbarActionItem(items.at(j)->getAction(), row);
                break;
            case KyToolBarItem::CustomAction:
                new KyLVToolbarCustomActionItem(items.at(j)->getAction(), row);
                break;
            }
        }
    }
}

void KyCustomizeTestWindow::fillActivities()
{
    activities->clear();
    KyPaneMgr* panes = kyTestPaneMgr();
    for (int i = panes->getNumLayouts() - 1; i >= 0; --i)
        new KyLVActivityItem(panes->getLayout(i), activities);
}
