/*
 * Empties the main menu and lets the rows below its row fill it again, in their order.
 */
#include "actions/kylvmainmenuitem.h"

#include "actions/kyactionmenu.h"
#include "actions/kyactionmgr.h"

#include <QtCore/QCoreApplication>

KyLVMainMenuItem::KyLVMainMenuItem(QTreeWidget* view)
    : KyLVCustomItem(view, MainMenuType)
{
    setText(0, QCoreApplication::translate("KyLVMainMenuItem", "Main Menu"));
}

KyLVMainMenuItem::~KyLVMainMenuItem() = default;

void KyLVMainMenuItem::apply()
{
    KyActionMgr* mgr = getActionMgr();
    if (KyActionMenu* menu = mgr ? mgr->getMenu() : nullptr) {
        menu->clear();
        applyChildrenInto(menu, "Unknown error occurred while building main menu in KyLVMainMenuItem::apply()");
    }
    // Stands outside the branch, so the rows after this one are applied even when there is no main
    // menu.
    applyNext();
}
