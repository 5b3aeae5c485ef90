/*
 * Lists actions with their shortcuts as a source for drags only: rows can be dragged out, but
 * drops are refused. The columns share the viewport's width at every resize.
 */
#include "actions/kyactionlistview.h"

#include "actions/kyaction.h"
#include "actions/kylvactionitem.h"
#include "actions/kylvactionitemdrag.h"
#include "actions/kylvcustomactionitem.h"

#include <QtGui/QDropEvent>
#include <QtWidgets/QHeaderView>

KyActionListView::KyActionListView(QWidget* parent)
    : KyCustomizeListView(parent, {tr("Action"), tr("Shortcut")})
{
    // Otherwise Qt would stretch the last column itself and override the width set for it.
    header()->setStretchLastSection(false);
    setColumnWidth(0, 60);
    setColumnWidth(1, 40);
}

KyActionListView::~KyActionListView() = default;

QDrag* KyActionListView::dragObject()
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    QTreeWidgetItem* row = selected.isEmpty() ? nullptr : selected.first();
    QDrag* drag = nullptr;
    // The row's type tag decides which static_cast is valid, so it must be tested first. Built-in
    // actions travel by class name, custom ones by their own name with the last flag true.
    if (row && row->type() == KyLVCustomItem::ActionType) {
        KyAction* action = static_cast<KyLVActionItem*>(row)->getAction();
        drag = new KyLVActionItemDrag(action ? QString::fromLatin1(action->metaObject()->className()) : QString(), this,
                                      false);
    } else if (row && row->type() == KyLVCustomItem::CustomActionType) {
        drag = new KyLVActionItemDrag(static_cast<KyLVCustomActionItem*>(row)->getName(), this, true);
    }
    // Other rows, or no selection, yield a null drag and leave the dragging state alone.
    if (drag)
        setDragging(true);
    return drag;
}

void KyActionListView::dragMove(QDragMoveEvent* event)
{
    QTreeWidget::dragMoveEvent(event);
    // Comes after the base handler, which may have ignored the event.
    event->accept();
}

void KyActionListView::dropRow(QDropEvent* event)
{
    // Nothing is ever dropped here.
    event->ignore();
}

bool KyActionListView::ignoresMovesWhileDragging() const
{
    return false;
}

void KyActionListView::resizeEvent(QResizeEvent* event)
{
    KyCustomizeListView::resizeEvent(event);
    const int width = viewport()->width();
    setColumnWidth(0, (6 * width) / 10);
    // The remainder, not 4/10, so rounding leaves no gap: a width of 333 splits into 199 and 134.
    setColumnWidth(1, width - (6 * width) / 10);
}
