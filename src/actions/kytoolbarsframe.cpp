/*
 * Keeps a list of rows as an editable copy of the live toolbars. resetOptions() fills the rows
 * from the pane manager, the context menu changes them, and applyChanges() removes the live
 * toolbars and lets the rows build them again. Both directions ask for the pane manager anew and
 * leave the toolbars alone when there is none.
 */
#include "actions/kytoolbarsframe.h"

#include "actions/kylvbaritem.h"
#include "actions/kylvtoolbaractionitem.h"
#include "actions/kylvtoolbarcustomactionitem.h"
#include "actions/kylvtoolbarseparatoritem.h"
#include "actions/kytoolbarlistview.h"
#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"
#include "interface/kytoolbar.h"

#include <new>

namespace {

// Rename and Remove Item act in the list itself.
enum { RenameId = KyCustomizeListView::RenameEntry, RemoveId = KyCustomizeListView::RemoveEntry,
       // Numbered on from RemoveEntry, one and two above it; a list command with either value
       // would clash with them in the menu.
       ToolbarId, SeparatorId };

} // namespace

struct KyToolBarsFrame::Private
{
    KyToolbarListView* list = nullptr;
};

KyToolBarsFrame::KyToolBarsFrame(QWidget* parent, const char* name)
    : KyOptionsFrame(tr("Tool Bars"), parent, name)
    , d(new (std::nothrow) Private)
{
    // The nothrow allocation reports failure as null, which leaves here as a QString exception, so
    // a handler for std::bad_alloc does not see it.
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->list = new KyToolbarListView(this);
    d->list->setAutoScroll(true);
    d->list->placeOnPage(this);
    connect(d->list, &KyCustomizeListView::contextMenuRequested, this, &KyToolBarsFrame::contextMenu);
    // Comes last because it fills the list, which must exist by then.
    resetOptions();
}

KyToolBarsFrame::~KyToolBarsFrame() = default;

KyToolbarListView* KyToolBarsFrame::getListView() const
{
    return d->list;
}

void KyToolBarsFrame::applyChanges()
{
    KyPaneMgr* panes = KyLVCustomItem::getPaneMgr();
    if (!panes)
        return;
    // Only the rows' toolbars come back: a toolbar whose row was removed stays removed.
    panes->removeAllToolBars();
    d->list->applyRows();
}

void KyToolBarsFrame::resetOptions()
{
    fillList(d->list);
}

void KyToolBarsFrame::fillList(QTreeWidget* list)
{
    // Cleared before the manager is looked up, so without one the list ends up empty instead of
    // showing old rows.
    list->clear();
    KyPaneMgr* panes = KyLVCustomItem::getPaneMgr();
    if (!panes)
        return;
    // Each new row goes first among its siblings: made from the last, the rows keep the order.
    for (int i = panes->getNumToolBars() - 1; i >= 0; --i) {
        KyToolBar* bar = panes->getToolBar(i);
        if (!bar)
            continue;
        auto* row = new KyLVBarItem(list, bar->objectName());
        const QList<KyToolBarItem*>& items = bar->itemListIterator();
        // With the items A, B, C the rows are made as C, B, A and end up as A, B, C. The signed
        // index lets an empty toolbar start at -1 and skip the loop.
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

void KyToolBarsFrame::contextMenu(QTreeWidgetItem* item, const QPoint& pnt, int /*col*/)
{
    if (!item)
        return;
    const QString separator;
    QList<std::pair<QString, int>> entries;
    switch (item->type()) {
    case KyLVCustomItem::BarType:
        entries = {{tr("Rename Toolbar"), RenameId}, {separator, -1}, {tr("Remove Item"), RemoveId}, {separator, -1},
                   {tr("Add Toolbar"), ToolbarId}, {tr("Add Separator"), SeparatorId}};
        break;
    // Entries get the same commands as a toolbar row except renaming.
    case KyLVCustomItem::ToolbarSeparatorType:
    case KyLVCustomItem::ToolbarActionType:
    case KyLVCustomItem::ToolbarCustomActionType:
        entries = {{tr("Remove Item"), RemoveId}, {separator, -1}, {tr("Add Toolbar"), ToolbarId},
                   {tr("Add Separator"), SeparatorId}};
        break;
    default:
        return;
    }
    const auto [chosen, row] = d->list->runRowMenu(item, entries, pnt);
    // Without a row there is nothing to act on. With one, only the two creating commands are left
    // to do here, as the list has handled the others.
    if (!row)
        return;
    switch (chosen) {
    case ToolbarId:
        createToolbar();
        break;
    case SeparatorId:
        createSeparator();
        break;
    default:
        break;
    }
}

void KyToolBarsFrame::createToolbar()
{
    QTreeWidgetItem* current = d->list->currentItem();
    if (!current)
        return;
    auto* row = new KyLVBarItem(d->list, tr("New Toolbar"));
    // The new toolbar goes behind the one being worked in: with toolbars A and B and an entry of B
    // current, the new row starts before A and ends up after B.
    QTreeWidgetItem* anchor = current->type() == KyLVCustomItem::BarType ? current : current->parent();
    // An entry without a toolbar row over it leaves the new row at the top, not renaming.
    if (!anchor)
        return;
    KyLVCustomItem::moveRowAfter(row, anchor);
    d->list->setCurrentItem(row);
    d->list->editItem(row, 0);
}

void KyToolBarsFrame::createSeparator()
{
    QTreeWidgetItem* current = d->list->currentItem();
    if (!current)
        return;
    if (current->type() == KyLVCustomItem::BarType) {
        // On a toolbar row the separator becomes its first entry, and the toolbar is opened so
        // that it can be seen.
        new KyLVToolbarSeparatorItem(current);
        current->setExpanded(true);
        return;
    }
    // The separator starts as the first entry and is then moved: with A, B, C and B current the
    // result is A, B, separator, C. The parent is tested first, so no row is created without a
    // place for it.
    if (QTreeWidgetItem* parent = current->parent())
        KyLVCustomItem::moveRowAfter(new KyLVToolbarSeparatorItem(parent), current);
}
