/*
 * Works out where a dragged row goes when it is dropped on another. Both placements refuse a null
 * target and a target inside the dragged row, then find an anchor row or an index and leave the
 * move itself to moveRowAfter() or moveRow(). The row shown below the target decides whether a
 * drop goes into a menu or after it.
 */
#include "actions/kylvmenuitem.h"

#include <QtWidgets/QTreeWidget>

KyLVMenuItem::KyLVMenuItem(QTreeWidget* view, int type)
    : KyLVCustomItem(view, type)
{
    setFlags(flags() | Qt::ItemIsDragEnabled);
}

KyLVMenuItem::KyLVMenuItem(QTreeWidgetItem* parent, int type)
    : KyLVCustomItem(parent, type)
{
    setFlags(flags() | Qt::ItemIsDragEnabled);
}

KyLVMenuItem::~KyLVMenuItem() = default;

void KyLVMenuItem::placeBefore(KyLVCustomItem* target)
{
    if (!target || isWithin(target, this))
        return;
    QTreeWidgetItem* parent = target->parent();
    if (!parent)
        return;
    // The place is given as "after the row above", because an index taken now can shift once the
    // dragged row is removed. With A, B, C and A dropped before C, the index 2 would put A last,
    // while "after B" is right.
    const int at = parent->indexOfChild(target);
    QTreeWidgetItem* above = at > 0 ? parent->child(at - 1) : nullptr;
    // The row already stands just before the target, and it cannot serve as its own anchor.
    if (above == this)
        return;
    if (above)
        moveRowAfter(this, above);
    else
        moveRow(this, target->treeWidget(), parent, 0);
}

void KyLVMenuItem::placeAfter(KyLVCustomItem* target)
{
    if (!target || isWithin(target, this))
        return;
    if (target->type() == MainMenuType || target->type() == MenuSubmenuType) {
        const QTreeWidgetItem* below = rowBelow(target);
        // An open menu with children has its own first child below it; an empty one needs just
        // some row after it. A closed menu with children meets neither test, so the drop goes
        // after it.
        if (below && (below->parent() == target || target->childCount() == 0)) {
            moveRow(this, target->treeWidget(), target, 0);
            target->setExpanded(true);
            return;
        }
    }
    if (target->parent())
        moveRowAfter(this, target);
}

QLine KyLVMenuItem::dropIndicator(const QRect& focus, int position)
{
    switch (position) {
    case 1:
        return QLine(focus.topLeft(), focus.topRight());
    case 2:
        return QLine(focus.bottomLeft(), focus.bottomRight());
    default:
        return QLine();
    }
}

QTreeWidgetItem* KyLVMenuItem::rowBelow(const QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    if (item->isExpanded() && item->childCount() > 0)
        return item->child(0);
    // Climbs until a level has a next sibling: from the last entry of a menu's last sub-menu, this
    // reaches the top-level row after that menu.
    for (const QTreeWidgetItem* at = item; at; at = at->parent()) {
        if (QTreeWidgetItem* parent = at->parent()) {
            const int index = parent->indexOfChild(const_cast<QTreeWidgetItem*>(at));
            if (index + 1 < parent->childCount())
                return parent->child(index + 1);
        } else if (QTreeWidget* view = at->treeWidget()) {
            const int index = view->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(at));
            if (index >= 0 && index + 1 < view->topLevelItemCount())
                return view->topLevelItem(index + 1);
        }
    }
    return nullptr;
}
