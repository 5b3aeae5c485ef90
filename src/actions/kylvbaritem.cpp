/*
 * Rebuilds a toolbar from its row's label and children, and keeps toolbar rows in order when they
 * are dropped. A drop may hit a deeper row, so placeAfter() climbs from the target to its toolbar
 * row, and placeBefore() climbs from the row shown above the target. The move itself is left to
 * the base class's helpers.
 */
#include "actions/kylvbaritem.h"

#include "interface/kypanemgr.h"
#include "interface/kytoolbar.h"

#include <QtWidgets/QTreeWidget>

namespace {

// The toolbar row of a row of the toolbar list, climbing from the row itself.
QTreeWidgetItem* kyLVToolbarRowOf(QTreeWidgetItem* row)
{
    while (row && row->type() != KyLVCustomItem::BarType)
        row = row->parent();
    return row;
}

// The row shown just above row in its view; null for the first row.
QTreeWidgetItem* kyLVRowAbove(QTreeWidgetItem* row)
{
    QTreeWidgetItem* parent = row->parent();
    QTreeWidget* view = row->treeWidget();
    const int at = parent ? parent->indexOfChild(row) : (view ? view->indexOfTopLevelItem(row) : -1);
    // A first child has its parent above it; for the first top-level row the parent is null.
    if (at <= 0)
        return parent;
    QTreeWidgetItem* above = parent ? parent->child(at - 1) : view->topLevelItem(at - 1);
    // Children of a collapsed row are not shown, so the descent stops there.
    while (above->isExpanded() && above->childCount() > 0)
        above = above->child(above->childCount() - 1);
    return above;
}

} // namespace

struct KyLVBarItem::Private
{
    QString name;
};

KyLVBarItem::KyLVBarItem(QTreeWidget* view, const QString& name)
    : KyLVMenuItem(view, BarType), d(std::make_unique<Private>())
{
    d->name = name;
    setFlags(flags() | Qt::ItemIsEditable);
    setText(0, name);
}

KyLVBarItem::~KyLVBarItem() = default;

QString KyLVBarItem::getName() const
{
    return d->name;
}

void KyLVBarItem::apply()
{
    KyPaneMgr* panes = getPaneMgr();
    if (KyToolBar* bar = panes ? panes->createToolBar(text(0)) : nullptr) {
        // The toolbar may already exist, so its old contents go before the rows refill it.
        bar->clear();
        applyChildrenOnto(bar, "Unknown error occurred while building toolbar in KyToolBarItem::apply()");
        bar->hide();
    }
    applyNext();
}

void KyLVBarItem::placeBefore(KyLVCustomItem* target)
{
    if (!target || (target->type() & (CustomItemBit | 0x0002)) != (CustomItemBit | 0x0002))
        return;
    QTreeWidget* view = target->treeWidget();
    // A target that is this row or lies below it would travel along with the move.
    if (!view || isWithin(target, this))
        return;
    if (view->topLevelItemCount() > 0 && view->topLevelItem(0) == target) {
        moveRow(this, view, nullptr, 0);
        return;
    }
    // With toolbar A expanded over a1 and a2, and B below it, a drop before B finds a2, climbs to
    // A and lands between A and B; a drop before a2 finds a1 and lands there too.
    QTreeWidgetItem* bar = kyLVToolbarRowOf(kyLVRowAbove(target));
    if (bar && bar != this)
        moveRowAfter(this, bar);
}

void KyLVBarItem::placeAfter(KyLVCustomItem* target)
{
    QTreeWidgetItem* bar = kyLVToolbarRowOf(target);
    if (bar && bar != this)
        moveRowAfter(this, bar);
}
