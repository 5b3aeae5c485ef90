/*
 * Builds an editable tree from the live menus and handles its context menu. fillList() makes the
 * rows, first through the constructor's resetOptions() and again on every reset, which discards
 * edits not yet applied; applyChanges() leaves the writing back to the list. contextMenu() chooses
 * its entries by the type of the clicked row, and createSubmenu() and createSeparator() then place
 * a new row by the list's current row and whether it is expanded.
 */
#include "actions/kymenusframe.h"

#include "actions/kyactionmenu.h"
#include "actions/kyactionmenuitem.h"
#include "actions/kyactionmgr.h"
#include "actions/kylvmainmenuitem.h"
#include "actions/kylvmenuactionitem.h"
#include "actions/kylvmenucustomactionitem.h"
#include "actions/kylvmenuseparatoritem.h"
#include "actions/kylvmenusubmenuitem.h"
#include "actions/kylvpanemenuitem.h"
#include "actions/kymenulistview.h"
#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanemgr.h"

#include <new>

namespace {

// Rename and Remove Item act in the list itself.
enum { RenameId = KyCustomizeListView::RenameEntry, RemoveId = KyCustomizeListView::RemoveEntry,
       // These count on from RemoveEntry, as RemoveEntry + 1 and + 2, so the list class must not
       // use those two values for commands of its own.
       SubmenuId, SeparatorId };

// The rows of a menu's items under row, in the menu's order: each new row goes first among its
// siblings, so they are made from the last item to the first.
void kyAddMenuItems(const KyActionMenu* menu, QTreeWidgetItem* row)
{
    const QList<KyActionMenuItem*> items = menu->itemListIterator();
    // For items A, B, C the rows are made as C, B, A and read A, B, C. An empty menu starts at -1
    // and makes none.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const KyActionMenuItem* item = items.at(i);
        switch (item->type()) {
        case KyActionMenuItem::Separator:
            // The parent row owns each new item, so the pointer need not be kept.
            new KyLVMenuSeparatorItem(row);
            break;
        case KyActionMenuItem::Action:
            new KyLVMenuActionItem(item->getAction(), row);
            break;
        case KyActionMenuItem::CustomAction:
            new KyLVMenuCustomActionItem(item->getAction(), row);
            break;
        case KyActionMenuItem::SubMenu: {
            // An item without a menu behind it still gets its row, just with no children.
            auto* sub = new KyLVMenuSubmenuItem(item->getSubMenuLabel(), row);
            // The pane commands' menu fills itself: its rows would come back as a menu of their own.
            if (item->getSubMenu() && item->getSubMenu()->getMenuType() == KyActionMenu::Pane)
                sub->setPaneMenu(true);
            else if (item->getSubMenu())
                kyAddMenuItems(item->getSubMenu(), sub);
            break;
        }
        }
    }
}

bool kyIsMenuContainer(const QTreeWidgetItem* row)
{
    const int type = row->type();
    return type == KyLVCustomItem::MenuSubmenuType || type == KyLVCustomItem::MainMenuType ||
           type == KyLVCustomItem::PaneMenuType;
}

} // namespace

struct KyMenusFrame::Private
{
    KyMenuListView* list = nullptr;
};

KyMenusFrame::KyMenusFrame(QWidget* parent, const char* name)
    : KyOptionsFrame(tr("Menus"), parent, name)
    , d(new (std::nothrow) Private)
{
    // The nothrow new returns null on failure, and what is thrown is a QString, not
    // std::bad_alloc, so a handler must catch that type.
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->list = new KyMenuListView(this);
    d->list->placeOnPage(this);
    connect(d->list, &KyCustomizeListView::contextMenuRequested, this, &KyMenusFrame::contextMenu);
    // Must follow the creation of the list, which fillList() uses at once.
    resetOptions();
}

// Defaulted here, where Private is complete, because the unique_ptr has to delete it.
KyMenusFrame::~KyMenusFrame() = default;

KyMenuListView* KyMenusFrame::getListView() const
{
    return d->list;
}

void KyMenusFrame::applyChanges()
{
    d->list->applyRows();
}

void KyMenusFrame::resetOptions()
{
    fillList(d->list);
}

void KyMenusFrame::fillList(QTreeWidget* list)
{
    // Cleared before the managers are checked, so without them the list ends up empty instead of
    // showing old rows.
    list->clear();
    KyActionMgr* mgr = KyLVCustomItem::getActionMgr();
    KyPaneMgr* panes = KyLVCustomItem::getPaneMgr();
    if (!mgr || !panes)
        return;
    // Runs backwards as kyAddMenuItems() does: with three panes, rows are made for 2, 1 and 0,
    // then for the main menu. A pane without an options menu gets no row.
    for (int i = panes->getNumPanes() - 1; i >= 0; --i) {
        KyPane* pane = panes->getPane(i);
        if (KyActionMenu* menu = pane ? pane->getOptionsMenu() : nullptr)
            kyAddMenuItems(menu, new KyLVPaneMenuItem(list, pane));
    }
    auto* main = new KyLVMainMenuItem(list);
    if (KyActionMenu* menu = mgr->getMenu())
        kyAddMenuItems(menu, main);
}

void KyMenusFrame::contextMenu(QTreeWidgetItem* item, const QPoint& pnt, int /*col*/)
{
    if (!item)
        return;
    const QString separator;
    QList<std::pair<QString, int>> entries;
    switch (item->type()) {
    case KyLVCustomItem::MenuSubmenuType:
        // Sub-menus are the only rows offered a rename.
        entries = {{tr("Rename Item"), RenameId}, {separator, -1}, {tr("Remove Item"), RemoveId}, {separator, -1},
                   {tr("Add Submenu"), SubmenuId}, {tr("Add Separator"), SeparatorId}};
        break;
    case KyLVCustomItem::MainMenuType:
        // No separator is offered here, in line with createSeparator(), which refuses the main
        // menu.
        entries = {{tr("Add Submenu"), SubmenuId}};
        break;
    case KyLVCustomItem::PaneMenuType:
        entries = {{tr("Add Submenu"), SubmenuId}, {tr("Add Separator"), SeparatorId}};
        break;
    case KyLVCustomItem::MenuSeparatorType:
    case KyLVCustomItem::MenuActionType:
    case KyLVCustomItem::MenuCustomActionType:
        entries = {{tr("Remove Item"), RemoveId}, {separator, -1}, {tr("Add Submenu"), SubmenuId},
                   {tr("Add Separator"), SeparatorId}};
        break;
    default:
        return;
    }
    const auto [chosen, row] = d->list->runRowMenu(item, entries, pnt);
    if (!row)
        return;
    switch (chosen) {
    case SubmenuId:
        createSubmenu();
        break;
    case SeparatorId:
        createSeparator();
        break;
    default:
        break;
    }
}

// The place depends on the current row. An expanded container takes the new sub-menu as a child; a
// plain entry or a collapsed sub-menu gets it as the next sibling; a collapsed main or pane menu
// takes it inside and is opened.
void KyMenusFrame::createSubmenu()
{
    QTreeWidgetItem* current = d->list->currentItem();
    if (!current)
        return;
    const QString text = tr("New Menu");
    QTreeWidgetItem* row = nullptr;
    if (!kyIsMenuContainer(current)) {
        if (!current->parent())
            return;
        // The row is made under the parent first and only then moved behind the current one, since
        // the constructor takes no position.
        row = new KyLVMenuSubmenuItem(text, current->parent());
        KyLVCustomItem::moveRowAfter(row, current);
    } else if (current->isExpanded()) {
        row = new KyLVMenuSubmenuItem(text, current);
    } else if (current->type() == KyLVCustomItem::MenuSubmenuType) {
        if (!current->parent())
            return;
        row = new KyLVMenuSubmenuItem(text, current->parent());
        KyLVCustomItem::moveRowAfter(row, current);
    } else {
        row = new KyLVMenuSubmenuItem(text, current);
        current->setExpanded(true);
    }
    // Made current and opened for editing, so the user can type over "New Menu" right away.
    d->list->setCurrentItem(row);
    d->list->editItem(row, 0);
}

void KyMenusFrame::createSeparator()
{
    QTreeWidgetItem* current = d->list->currentItem();
    if (!current || current->type() == KyLVCustomItem::MainMenuType)
        return;
    const int type = current->type();
    // An expanded sub-menu takes the separator inside; a collapsed one is treated like a plain
    // entry and gets it as the next sibling.
    if ((type == KyLVCustomItem::MenuSubmenuType || type == KyLVCustomItem::PaneMenuType) && current->isExpanded()) {
        new KyLVMenuSeparatorItem(current);
    } else if (type == KyLVCustomItem::PaneMenuType) {
        new KyLVMenuSeparatorItem(current);
        current->setExpanded(true);
    } else {
        QTreeWidgetItem* parent = current->parent();
        // The main menu's top level holds only sub-menus.
        if (!parent || (type == KyLVCustomItem::MenuSubmenuType && parent->type() == KyLVCustomItem::MainMenuType))
            return;
        KyLVCustomItem::moveRowAfter(new KyLVMenuSeparatorItem(parent), current);
    }
}
