/*
 * Starts drags from the activity list and takes drops of layouts, entries and actions.
 * dragObject() picks the drag class from the type of the selected row, and acceptedFormat() pairs
 * a drag's format with the row under the pointer. dragMove() and dropRow() both ask
 * acceptedFormat(), so the feedback during the move and the final drop follow the same rule. A
 * dropped layout or entry is an existing row that is moved, while a dropped action becomes a new
 * row.
 */
#include "actions/kyactivitylistview.h"

#include "actions/kylvactionitemdrag.h"
#include "actions/kylvactivityactionitem.h"
#include "actions/kylvactivityactionitemdrag.h"
#include "actions/kylvactivitycustomactionitem.h"
#include "actions/kylvactivityitem.h"
#include "actions/kylvactivityitemdrag.h"

#include <QtCore/QMimeData>
#include <QtGui/QDropEvent>

namespace {

bool kyIsActivityEntry(const QTreeWidgetItem* row)
{
    // The comparison asks for the whole mask, so a type sharing only part of its bits is no entry.
    return row && (row->type() & KyLVCustomItem::ActivityEntryBits) == KyLVCustomItem::ActivityEntryBits;
}

bool kyTakesEntries(const QTreeWidgetItem* row)
{
    return row && (row->type() == KyLVCustomItem::ActivityActionListType || kyIsActivityEntry(row));
}

} // namespace

KyActivityListView::KyActivityListView(QWidget* parent)
    : KyCustomizeListView(parent, {tr("Item"), tr("Enabled")})
{
}

KyActivityListView::~KyActivityListView() = default;

QDrag* KyActivityListView::dragObject()
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    QTreeWidgetItem* row = selected.isEmpty() ? nullptr : selected.first();
    QDrag* drag = nullptr;
    if (row && row->type() == KyLVCustomItem::ActivityType)
        drag = new KyLVActivityItemDrag(dynamic_cast<KyLVActivityItem*>(row), this);
    else if (kyIsActivityEntry(row))
        drag = new KyLVActivityActionItemDrag(dynamic_cast<KyLVCustomItem*>(row), this);
    if (drag)
        setDragging(true);
    return drag;
}

// The first format present decides alone: a drag with the layout format over an entry row gives an
// empty string, even if it also carries an action.
QString KyActivityListView::acceptedFormat(const QDropEvent* event, const QTreeWidgetItem* row)
{
    const QMimeData* data = event->mimeData();
    if (!data || !row)
        return QString();
    if (data->hasFormat(KyLVActivityItemDrag::mimeType()))
        return row->type() == KyLVCustomItem::ActivityType ? KyLVActivityItemDrag::mimeType() : QString();
    if (data->hasFormat(KyLVActivityActionItemDrag::mimeType()))
        return kyTakesEntries(row) ? KyLVActivityActionItemDrag::mimeType() : QString();
    if (data->hasFormat(KyLVActionItemDrag::mimeType()))
        return kyTakesEntries(row) ? KyLVActionItemDrag::mimeType() : QString();
    return QString();
}

void KyActivityListView::dragMove(QDragMoveEvent* event)
{
    // The base handler runs first so that ignore() or accept() below has the last word on the
    // event.
    QTreeWidget::dragMoveEvent(event);
    QTreeWidgetItem* row = itemAt(event->position().toPoint());
    if (acceptedFormat(event, row).isEmpty()) {
        event->ignore();
        return;
    }
    // NoUpdate moves the current row to the drop target but leaves the selection, and so the
    // dragged row, as it was.
    setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    viewport()->update(visualItemRect(row));
    event->accept();
}

void KyActivityListView::dropRow(QDropEvent* event)
{
    setDropPosition(0);
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // A drop lands only where the drag was taken while it moved.
    const QString format = acceptedFormat(event, target);
    if (format.isEmpty())
        return;
    if (format == KyLVActivityItemDrag::mimeType()) {
        KyLVActivityItem* row = KyLVActivityItemDrag::decodeMenuItemPtr(rowSource(event), this);
        if (!row) {
            qWarning("Null pointer in KyActivityListView::dropEvent()");
            return;
        }
        if (row != target) {
            KyLVCustomItem::moveRowAfter(row, target);
            event->acceptProposedAction();
        }
        return;
    }
    // An entry row's own list is its "Actions" row, and the new place is just after it.
    QTreeWidgetItem* list = target->type() == KyLVCustomItem::ActivityActionListType ? target : target->parent();
    // On the "Actions" row itself there is nothing to follow, so the entry stays where moveRow()
    // or its constructor put it.
    QTreeWidgetItem* follow = list == target ? nullptr : target;
    if (!list || list->type() != KyLVCustomItem::ActivityActionListType)
        return;
    QTreeWidgetItem* entry = nullptr;
    if (format == KyLVActivityActionItemDrag::mimeType()) {
        entry = KyLVActivityActionItemDrag::decodeMenuItemPtr(rowSource(event), this);
        if (!entry) {
            qWarning("Null pointer in KyActivityListView::dropEvent()");
            return;
        }
        if (entry == target)
            return;
        // The entry may come from another layout, so it joins the target's list first; the shared
        // step below then sets its place.
        KyLVCustomItem::moveRow(entry, this, list, 0);
    } else {
        const QString encoded = KyLVActionItemDrag::decodeMenuItemPtr(actionSource(event));
        if (encoded.isEmpty())
            return;
        // The first character tells the kind and the rest is the action: "0Abc" makes a
        // KyLVActivityActionItem from "Abc", "1Abc" a KyLVActivityCustomActionItem.
        if (encoded.at(0) == QLatin1Char('0')) {
            entry = new KyLVActivityActionItem(encoded.mid(1), list);
        } else if (encoded.at(0) == QLatin1Char('1')) {
            entry = new KyLVActivityCustomActionItem(encoded.mid(1), list);
        } else {
            qWarning("Invalid action encoding in KyActivityListView::dropEvent()");
            return;
        }
    }
    if (follow)
        KyLVCustomItem::moveRowAfter(entry, follow);
    // Reached only once an entry was moved or made; the early returns above skip it.
    event->acceptProposedAction();
}
