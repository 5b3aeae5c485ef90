/*
 * Turns drags over a menu tree into moved or newly made rows. dragObject() starts a drag for a
 * menu entry, dragMove() accepts or refuses the row under the cursor, and dropRow() gets the row
 * from droppedRow() and puts it in place. The MIME format tells two payloads apart: a row that
 * already exists, and an action sent as text, from which makeEntry() builds a new row.
 */
#include "actions/kymenulistview.h"

#include "actions/kylvactionitemdrag.h"
#include "actions/kylvmenuactionitem.h"
#include "actions/kylvmenucustomactionitem.h"
#include "actions/kylvmenuitem.h"
#include "actions/kylvmenuitemdrag.h"

#include <QtCore/QMimeData>
#include <QtGui/QDropEvent>

namespace {

bool kyIsMenuEntry(const QTreeWidgetItem* row)
{
    // Comparing with the whole mask demands that all of MenuEntryBits are set; a type that shares
    // only some of them is not an entry.
    return row && (row->type() & KyLVCustomItem::MenuEntryBits) == KyLVCustomItem::MenuEntryBits;
}

} // namespace

KyMenuListView::KyMenuListView(QWidget* parent)
    : KyCustomizeListView(parent, {tr("Item")})
{
}

KyMenuListView::~KyMenuListView() = default;

QDrag* KyMenuListView::dragObject()
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    QTreeWidgetItem* row = selected.isEmpty() ? nullptr : selected.first();
    auto* entry = isDraggable(row) ? dynamic_cast<KyLVMenuItem*>(row) : nullptr;
    if (!entry)
        return nullptr;
    // Set only after the row has passed both tests, so a refused drag leaves the dragging state
    // alone.
    setDragging(true);
    return new KyLVMenuItemDrag(entry, this);
}

bool KyMenuListView::isDraggable(const QTreeWidgetItem* row) const
{
    return kyIsMenuEntry(row);
}

KyLVMenuItem* KyMenuListView::makeEntry(bool custom, const QString& name, QTreeWidgetItem* target)
{
    if (custom)
        return new KyLVMenuCustomActionItem(name, target);
    return new KyLVMenuActionItem(name, target);
}

bool KyMenuListView::carriesEntry(const QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    return data && (data->hasFormat(KyLVMenuItemDrag::mimeType()) || data->hasFormat(KyLVActionItemDrag::mimeType()));
}

void KyMenuListView::dragMove(QDragMoveEvent* event)
{
    // The base class goes first because the ignore() or accept() below must have the last word on
    // the event.
    QTreeWidget::dragMoveEvent(event);
    const QPoint at = event->position().toPoint();
    QTreeWidgetItem* row = itemAt(at);
    if (!carriesEntry(event) || !row) {
        event->ignore();
        return;
    }
    clearSelection();
    // NoUpdate makes the row current without selecting it, so the selection stays empty as cleared
    // above.
    setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    setDropPosition(dropPositionAt(visualItemRect(row), at.y()));
    viewport()->update(visualItemRect(row));
    event->accept();
}

KyLVMenuItem* KyMenuListView::droppedRow(QDropEvent* event, QTreeWidgetItem* target, const char* invalid,
                                         const char* null)
{
    KyLVMenuItem* row = nullptr;
    if (event->mimeData()->hasFormat(KyLVMenuItemDrag::mimeType())) {
        row = KyLVMenuItemDrag::decodeMenuItemPtr(rowSource(event), this);
    } else {
        const QString encoded = KyLVActionItemDrag::decodeMenuItemPtr(actionSource(event));
        if (!encoded.isEmpty()) {
            // The first character is the custom flag and the rest is the action's name: "1Foo"
            // makes a custom entry for "Foo", "0Foo" a plain one. Empty text skips this and ends
            // in the null warning below.
            const QChar digit = encoded.at(0);
            if (digit != QLatin1Char('0') && digit != QLatin1Char('1')) {
                qWarning("%s", invalid);
                return nullptr;
            }
            row = makeEntry(digit == QLatin1Char('1'), encoded.mid(1), target);
        }
    }
    if (!row)
        qWarning("%s", null);
    return row;
}

void KyMenuListView::placeByCursor(KyLVMenuItem* row, QTreeWidgetItem* target, const QPoint& at)
{
    auto* to = dynamic_cast<KyLVCustomItem*>(target);
    if (!to)
        return;
    if (dropPositionAt(visualItemRect(target), at.y()) == 1)
        row->placeBefore(to);
    else
        row->placeAfter(to);
}

void KyMenuListView::dropRow(QDropEvent* event)
{
    // Reset before the early returns, so that a refused drop clears the position too.
    setDropPosition(0);
    const QPoint at = event->position().toPoint();
    QTreeWidgetItem* target = itemAt(at);
    if (!carriesEntry(event) || !target || target->type() == KyLVCustomItem::MainMenuType ||
        !KyLVCustomItem::isCustomItem(target))
        return;
    const bool encoded = !event->mimeData()->hasFormat(KyLVMenuItemDrag::mimeType());
    KyLVMenuItem* row = droppedRow(event, target, "Invalid action encoding in KyMenuListView::dropEvent()",
                                   "Null pointer in KyMenuListView::dropEvent()");
    // A row onto itself or into its own entries changes nothing.
    if (!row || KyLVCustomItem::isWithin(target, row))
        return;
    event->acceptProposedAction();
    // A new row is already the target's first child, so on a sub-menu or pane menu it only has to
    // be shown. On other targets it still has to be moved out, by the code below.
    if (encoded && (target->type() == KyLVCustomItem::MenuSubmenuType || target->type() == KyLVCustomItem::PaneMenuType)) {
        target->setExpanded(true);
        return;
    }
    // A target directly under the main menu takes the row inside itself, never beside it, because
    // that top level is kept for sub-menus.
    if (target->parent() && target->parent()->type() == KyLVCustomItem::MainMenuType) {
        KyLVCustomItem::moveRow(row, this, target, 0);
        target->setExpanded(true);
        viewport()->update();
        return;
    }
    placeByCursor(row, target, at);
}
