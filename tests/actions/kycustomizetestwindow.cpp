/*
 * Puts four list views side by side and fills them from the running interface. The action list is
 * filled here, with one group item for each action group and one for the custom actions, while the
 * other three go through the fillList() functions of the dialog's frames. fillActions() uses the
 * action manager straight away, so an application with an interface has to be running before it is
 * called.
 */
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
#include "actions/kymenusframe.h"
#include "actions/kyactivitiesframe.h"
#include "actions/kytoolbarsframe.h"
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
    // The application may be absent, or may run without an interface; the result is null in both
    // cases.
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
    // The window is the parent of the lists and deletes them, so the public pointers are valid as
    // long as the window is.
    actions = new KyActionListView(this);
    activities = new KyActivityListView(this);
    menus = new KyMenuListView(this);
    toolbars = new KyToolbarListView(this);
    // The casts give the braced list a single element type, which the loop needs because the four
    // pointers differ in type.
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
    // Giving the tree as parent adds the new group to it, so the next call with this name finds
    // it.
    return new KyLVActionGroupItem(actions, name);
}

void KyCustomizeTestWindow::fillActions()
{
    // Deletes the old items, so item pointers kept from an earlier fill are invalid from here on.
    actions->clear();
    KyActionMgr* mgr = kyTestActionMgr();
    // Counting down makes the last action's group the first to be created.
    for (int i = mgr->getNumActions() - 1; i >= 0; --i)
        new KyLVActionItem(mgr->getAction(i), group(mgr->getAction(i)->getActionGroup()));
    // Asked for outside the loop, so the group exists even when there are no custom actions.
    QTreeWidgetItem* custom = group(QStringLiteral("Custom"));
    for (int i = mgr->getNumCustomActions() - 1; i >= 0; --i)
        new KyLVCustomActionItem(mgr->getCustomActionName(i), custom);
}

void KyCustomizeTestWindow::fillMenus()
{
    KyMenusFrame::fillList(menus);
}

void KyCustomizeTestWindow::fillToolbars()
{
    KyToolBarsFrame::fillList(toolbars);
}

void KyCustomizeTestWindow::fillActivities()
{
    KyActivitiesFrame::fillList(activities);
}
