/*
 * Adds whole toolbars to the drag and drop of the menu list. A drop passes through dropRow(): it
 * finds the row under the cursor, gets the dropped row from droppedRow(), and only then accepts
 * the event and places the row. makeEntry() supplies the toolbar kinds of entry rows.
 */
#include "actions/kytoolbarlistview.h"

#include "actions/kylvmenuitem.h"
#include "actions/kylvmenuitemdrag.h"
#include "actions/kylvtoolbaractionitem.h"
#include "actions/kylvtoolbarcustomactionitem.h"

#include <QtCore/QMimeData>
#include <QtGui/QDropEvent>

KyToolbarListView::KyToolbarListView(QWidget* parent)
    : KyMenuListView(parent)
{
}

KyToolbarListView::~KyToolbarListView() = default;

bool KyToolbarListView::isDraggable(const QTreeWidgetItem* row) const
{
    // A null row fails the second test before its type is read.
    return KyMenuListView::isDraggable(row) || (row && row->type() == KyLVCustomItem::BarType);
}

KyLVMenuItem* KyToolbarListView::makeEntry(bool custom, const QString& name, QTreeWidgetItem* target)
{
    if (custom)
        return new KyLVToolbarCustomActionItem(name, target);
    return new KyLVToolbarActionItem(name, target);
}

void KyToolbarListView::dropRow(QDropEvent* event)
{
    setDropPosition(0);
    const QPoint at = event->position().toPoint();
    QTreeWidgetItem* target = itemAt(at);
    if (!carriesEntry(event) || !target || !KyLVCustomItem::isCustomItem(target))
        return;
    KyLVMenuItem* row = droppedRow(event, target, "Invalid action encoding in KyToolbarListView::dropEvent()",
                                   "Null pointer in KyToolbarListView::dropEvent()");
    // A row must not land inside its own branch, or the branch would hang from itself.
    if (!row || KyLVCustomItem::isWithin(target, row))
        return;
    event->acceptProposedAction();
    viewport()->update(visualItemRect(target));
    // Onto a toolbar an entry only opens it: a new one already stands first there.
    if (target->type() == KyLVCustomItem::BarType && row->type() != KyLVCustomItem::BarType) {
        target->setExpanded(true);
        return;
    }
    // Reached by a toolbar dropped on a toolbar, or by a row dropped on an entry.
    placeByCursor(row, target, at);
}
