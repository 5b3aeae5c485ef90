/*
 * Gives the customize lists their shared row menus, drag start, drag event routing and drop line.
 * A left press followed by enough movement asks the derived list for a drag through dragObject().
 * Drag events that reach the viewport are taken in viewportEvent() and passed to the derived
 * dragMove() and dropRow(), never to the toolkit's own row moving. The dragging flag and the drop
 * position are the state these steps share, and paintEvent() draws the line from the latter.
 */
#include "actions/kycustomizelistview.h"

#include "actions/kylvcustomitem.h"
#include "actions/kylvmenuitem.h"
#include "base/kydragregistry.h"
#include "style/kystyle.h"

#include <QtGui/QDrag>
#include <QtGui/QDropEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>

struct KyCustomizeListView::Private
{
    bool dragging = false;
    int dropPosition = 0;
    QPoint pressPos;
    // True from a left press until a drag is tried or another button is pressed.
    bool pressed = false;
};

KyCustomizeListView::KyCustomizeListView(QWidget* parent, const QStringList& headers)
    : QTreeWidget(parent), d(std::make_unique<Private>())
{
    setColumnCount(int(headers.size()));
    setHeaderLabels(headers);
    setSortingEnabled(false);
    setAllColumnsShowFocus(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setDropIndicatorShown(false);
    // Comes after NoDragDrop has switched the toolkit's handling off: the viewport must still
    // receive the drag events that viewportEvent() answers.
    viewport()->setAcceptDrops(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // For a scroll area Qt gives this point in viewport coordinates, so it suits itemAt() and
        // columnAt() unchanged.
        emit contextMenuRequested(itemAt(at), viewport()->mapToGlobal(at), columnAt(at.x()));
    });
}

KyCustomizeListView::~KyCustomizeListView() = default;

int KyCustomizeListView::execRowMenu(const QList<std::pair<QString, int>>& entries, const QPoint& globalPos)
{
    if (entries.isEmpty())
        return -1;
    // Without a parent: the menu lives on this call's stack, and nothing it holds outlives it.
    QMenu menu;
    for (const auto& [text, id] : entries) {
        if (text.isEmpty())
            menu.addSeparator();
        else
            menu.addAction(text)->setData(id);
    }
    QAction* chosen = menu.exec(globalPos);
    return chosen ? chosen->data().toInt() : -1;
}

std::pair<int, QTreeWidgetItem*> KyCustomizeListView::runRowMenu(QTreeWidgetItem* row,
                                                                 const QList<std::pair<QString, int>>& entries,
                                                                 const QPoint& globalPos)
{
    if (!KyLVCustomItem::isCustomItem(row))
        return {-1, nullptr};
    // The id is taken before the menu runs, since the pointer may dangle afterwards. The cast is
    // valid only because of the check above.
    const quint64 rowId = static_cast<KyLVCustomItem*>(row)->getRowId();
    const int chosen = execRowMenu(entries, globalPos);
    // The menu's own loop may have seen the row go.
    row = KyLVCustomItem::findRow(this, rowId);
    // The chosen id is returned even when the row has gone, so a caller must test the row before
    // acting on the id.
    if (!row || chosen < 0)
        return {chosen, nullptr};
    switch (chosen) {
    case RenameEntry:
        editItem(row, 0);
        return {chosen, nullptr};
    case RemoveEntry:
        // Deleting the item also takes it and its children out of the tree.
        delete row;
        return {chosen, nullptr};
    default:
        return {chosen, row};
    }
}

QVBoxLayout* KyCustomizeListView::placeOnPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    const int margin = KyStyle::metric(KyStyle::GeneralMargin, page);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(this);
    return layout;
}

void KyCustomizeListView::applyRows()
{
    QTreeWidgetItem* first = topLevelItem(0);
    if (KyLVCustomItem::isCustomItem(first))
        static_cast<KyLVCustomItem*>(first)->apply();
}

bool KyCustomizeListView::isDragging() const
{
    return d->dragging;
}

int KyCustomizeListView::getDropPosition() const
{
    return d->dropPosition;
}

void KyCustomizeListView::setDragging(bool dragging)
{
    d->dragging = dragging;
}

void KyCustomizeListView::setDropPosition(int position)
{
    // Drag moves arrive in quick succession, so an unchanged position causes no repaint.
    if (position == d->dropPosition)
        return;
    d->dropPosition = position;
    viewport()->update();
}

int KyCustomizeListView::dropPositionAt(const QRect& row, int y)
{
    // For a row from 20 to 39 the middle is 59 / 2 = 29, so y = 28 gives 1 and y = 29 gives 2.
    const int middle = (row.top() + row.bottom()) / 2;
    return y < middle ? 1 : 2;
}

const QMimeData* KyCustomizeListView::rowSource(const QDropEvent* event) const
{
    // A drag from another program has a null source, which can never equal this list.
    return event->source() == this ? event->mimeData() : nullptr;
}

const QMimeData* KyCustomizeListView::actionSource(const QDropEvent* event)
{
    return KyDragRegistry::isOwnSource(event->source()) ? event->mimeData() : nullptr;
}

bool KyCustomizeListView::ignoresMovesWhileDragging() const
{
    return true;
}

bool KyCustomizeListView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
        // Another program's drag is refused at once, so that it is not even shown as taken.
        if (!KyDragRegistry::isOwnSource(static_cast<QDragEnterEvent*>(event)->source())) {
            event->ignore();
            return true;
        }
        setDragging(true);
        event->accept();
        return true;
    case QEvent::DragMove:
        // The derived list decides whether to accept the move and where the drop line goes.
        dragMove(static_cast<QDragMoveEvent*>(event));
        return true;
    case QEvent::DragLeave:
        // Ends the toolkit's scrolling near the edges.
        QTreeWidget::dragLeaveEvent(static_cast<QDragLeaveEvent*>(event));
        setDragging(false);
        setDropPosition(0);
        return true;
    case QEvent::Drop:
        // Refused unless the list acts on it: the dragging program learns that nothing moved.
        event->ignore();
        // The event is already ignored here, so dropRow() has to accept it when it takes the drop.
        dropRow(static_cast<QDropEvent*>(event));
        setDragging(false);
        return true;
    default:
        return QTreeWidget::viewportEvent(event);
    }
}

void KyCustomizeListView::mousePressEvent(QMouseEvent* event)
{
    // A press of any other button clears the flag, so only the left button can start a drag.
    d->pressed = event->button() == Qt::LeftButton;
    d->pressPos = event->position().toPoint();
    QTreeWidget::mousePressEvent(event);
}

void KyCustomizeListView::mouseMoveEvent(QMouseEvent* event)
{
    if (d->dragging && ignoresMovesWhileDragging())
        return;
    // The left button must still be down and the pointer far enough from the press. With a start
    // distance of 10, moving from (5, 5) to (9, 12) gives 4 + 7 = 11 and starts the drag.
    if (d->pressed && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - d->pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before asking, so one press tries at most one drag. When dragObject() gives
        // null, the move goes on to the toolkit as an ordinary one.
        d->pressed = false;
        if (QDrag* drag = dragObject()) {
            // Blocks until the drag ends, while this list's own drag events arrive through
            // viewportEvent().
            drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
            // A drag cancelled over no list leaves no leave or drop event to end it.
            setDragging(false);
            setDropPosition(0);
            return;
        }
    }
    QTreeWidget::mouseMoveEvent(event);
}

void KyCustomizeListView::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    QTreeWidgetItem* current = currentItem();
    // The line belongs to the current row and is drawn only for menu rows; in a list with other
    // rows the position has no visible effect.
    if (d->dropPosition == 0 || !current || !dynamic_cast<KyLVMenuItem*>(current))
        return;
    const QLine line = KyLVMenuItem::dropIndicator(visualItemRect(current), d->dropPosition);
    // Painted on the viewport after the base class, so the line lies over the rows.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawLine(line);
}
