/*
 * Presents a QListWidget to scripts as a list box addressed by row number. Methods fetch the
 * widget anew and, when it is null, return a default or do nothing. Events reach the script by two
 * routes: the constructor relays Qt's signals for current row, selection and hovering, while
 * eventFilter() turns raw mouse, menu and key events into the press, click and activation signals.
 * The script's column and row modes are stored on the widget as dynamic properties, and
 * applyLayoutModes() derives Qt's flow, wrapping and resize settings from the pair.
 */
#include "script/kylistbox.h"

#include "script/kyscriptnew.h"

#include <QtCore/QSet>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QListWidget>

namespace {

// The list keeps the layout modes it was given, for the script to read back.
const char* const kyListBoxColumnMode = "kyColumnMode";
const char* const kyListBoxRowMode = "kyRowMode";

} // namespace

KyListBox::KyListBox(KyWidget* parent) : KyScrollView(kyScriptNew<QListWidget>(widgetOf(parent)))
{
    QListWidget* list = listWidget();
    // These two defaults give one unwrapped column, which is how a new QListWidget lays itself
    // out, so applyLayoutModes() need not run here.
    list->setProperty(kyListBoxColumnMode, int(FixedNumber));
    list->setProperty(kyListBoxRowMode, int(Variable));
    // Entering a row is only told while the pointer is followed.
    list->setMouseTracking(true);
    // Both filters are needed: key presses arrive at the list itself, mouse and context menu
    // events at its viewport.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
        // row is -1 when the list loses its current row, for instance when it is emptied.
        emit highlighted(row);
        emit currentChanged(row);
    });
    connect(list, &QListWidget::currentTextChanged, this, qOverload<const QString&>(&KyListBox::highlighted));
    connect(list, &QListWidget::itemSelectionChanged, this, [this]() {
        emit selectionChanged();
        // Fetched only after the first signal, since a handler may have changed the selection mode
        // or done away with the widget.
        QListWidget* l = listWidget();
        if (l && l->selectionMode() == QAbstractItemView::SingleSelection)
            emit selectionChanged(getSelected());
    });
    connect(list, &QListWidget::itemEntered, this, [this](QListWidgetItem* item) {
        QListWidget* l = listWidget();
        emit onItem(l && item ? l->row(item) : -1);
    });
    // Qt sends this when the pointer enters the viewport's empty part; like itemEntered, it relies
    // on the mouse tracking set above.
    connect(list, &QListWidget::viewportEntered, this, &KyListBox::onViewport);
}

KyListBox::~KyListBox() = default;

QListWidget* KyListBox::listWidget() const
{
    return static_cast<QListWidget*>(getWidget());
}

int KyListBox::rowAt(const QPoint& pos) const
{
    // The point is in viewport coordinates, as itemAt() expects and as the viewport's mouse events
    // give it.
    QListWidget* l = listWidget();
    QListWidgetItem* item = l ? l->itemAt(pos) : nullptr;
    return item ? l->row(item) : -1;
}

// Signals go out before the list handles the event, so a handler for a press still sees the
// current row and selection from before it. Nothing is consumed here; the base's result decides
// whether the event goes on.
bool KyListBox::eventFilter(QObject* watched, QEvent* event)
{
    QListWidget* l = listWidget();
    if (!l)
        return KyScrollView::eventFilter(watched, event);
    if (watched == l->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        // Qt reports the second press of a double click as this event, so the whole sequence gives
        // one pressed, two clicked (one for each release) and one doubleClicked.
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const int row = rowAt(mouse->position().toPoint());
            const QPoint global = mouse->globalPosition().toPoint();
            const int button = int(mouse->button());
            if (event->type() == QEvent::MouseButtonPress) {
                // The form with the position goes before the one with the row alone. Any button
                // raises pressed, whereas clicked below is for the left button only.
                emit pressed(row, global);
                emit pressed(row);
                emit mouseButtonPressed(button, row, global);
                if (mouse->button() == Qt::RightButton)
                    emit rightButtonPressed(row, global);
            } else if (event->type() == QEvent::MouseButtonRelease) {
                if (mouse->button() == Qt::LeftButton) {
                    emit clicked(row, global);
                    emit clicked(row);
                }
                emit mouseButtonClicked(button, row, global);
                if (mouse->button() == Qt::RightButton)
                    emit rightButtonClicked(row, global);
            } else if (row >= 0) {
                // Unlike presses and clicks, a double click off the rows is not told at all,
                // because selected() needs a row to name.
                emit doubleClicked(row);
                emit selected(l->item(row)->text());
                emit selected(row);
            }
            break;
        }
        case QEvent::ContextMenu: {
            auto* menu = static_cast<QContextMenuEvent*>(event);
            emit contextMenuRequested(rowAt(menu->pos()), menu->globalPos());
            break;
        }
        default:
            break;
        }
    } else if (watched == l && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int row = l->currentRow();
        // Return and the keypad's Enter count alike and raise the same selected() pair as a double
        // click. With no current row (-1) nothing is sent.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && row >= 0) {
            emit returnPressed(row);
            emit selected(l->item(row)->text());
            emit selected(row);
        }
    }
    return KyScrollView::eventFilter(watched, event);
}

int KyListBox::getCount() const
{
    QListWidget* l = listWidget();
    return l ? l->count() : 0;
}

int KyListBox::getCurrentItem() const
{
    QListWidget* l = listWidget();
    return l ? l->currentRow() : -1;
}

void KyListBox::setCurrentItem(int row)
{
    QListWidget* l = listWidget();
    // The test also turns away -1, which Qt would take as a request to have no current row.
    if (l && row >= 0 && row < l->count())
        l->setCurrentRow(row);
}

QString KyListBox::getCurrentText() const
{
    QListWidget* l = listWidget();
    QListWidgetItem* item = l ? l->currentItem() : nullptr;
    return item ? item->text() : QString();
}

void KyListBox::setCurrentText(const QString& text)
{
    QListWidget* l = listWidget();
    if (!l)
        return;
    for (int row = 0; row < l->count(); ++row) {
        // An empty list or a text that matches nothing leaves the current row alone. With rows
        // "Pear", "apple" and "April", the text "AP" picks row 1.
        if (l->item(row)->text().startsWith(text, Qt::CaseInsensitive)) {
            l->setCurrentRow(row);
            return;
        }
    }
}

int KyListBox::getNumColumns() const
{
    QListWidget* l = listWidget();
    if (!l)
        return 0;
    // Columns are counted by the distinct left edges of the rows: five rows at x 0, 0, 0, 80, 80
    // make 2. Scrolling shifts all the edges alike and so does not alter the count.
    QSet<int> columns;
    for (int row = 0; row < l->count(); ++row)
        columns.insert(l->visualItemRect(l->item(row)).x());
    // An empty list still counts as one column, though getNumRows() gives 0 for it.
    return qMax(1, int(columns.size()));
}

int KyListBox::getNumItemsVisible() const
{
    QListWidget* l = listWidget();
    if (!l)
        return 0;
    int visible = 0;
    for (int row = 0; row < l->count(); ++row) {
        // A row that is only partly inside the viewport counts as visible.
        if (!l->item(row)->isHidden() && l->viewport()->rect().intersects(l->visualItemRect(l->item(row))))
            ++visible;
    }
    return visible;
}

int KyListBox::getNumRows() const
{
    QListWidget* l = listWidget();
    if (!l)
        return 0;
    // Distinct top edges, so rows side by side count once: columns of three and two rows with tops
    // 0, 20, 40 and 0, 20 give 3.
    QSet<int> rows;
    for (int row = 0; row < l->count(); ++row)
        rows.insert(l->visualItemRect(l->item(row)).y());
    return int(rows.size());
}

int KyListBox::getTopItem() const
{
    QListWidget* l = listWidget();
    // A filled list with no row at the viewport's corner reports row 0; -1 is kept for an empty
    // list or a null widget.
    return l && l->count() > 0 ? qMax(0, rowAt(QPoint(0, 0))) : -1;
}

void KyListBox::setTopItem(int row)
{
    QListWidget* l = listWidget();
    // Rows near the end may stop short of the top, as the list scrolls no further than its
    // contents.
    if (l && row >= 0 && row < l->count())
        l->scrollToItem(l->item(row), QAbstractItemView::PositionAtTop);
}

int KyListBox::getSelected() const
{
    QListWidget* l = listWidget();
    if (!l || l->selectionMode() != QAbstractItemView::SingleSelection)
        return -1;
    const QList<QListWidgetItem*> items = l->selectedItems();
    return items.isEmpty() ? -1 : l->row(items.first());
}

void KyListBox::setSelected(int row)
{
    // Only ever selects; a row of -1 finds no item and leaves the selection as it was.
    setSelected(row, true);
}

int KyListBox::getSelectionMode() const
{
    QListWidget* l = listWidget();
    return l ? scriptSelectionMode(l->selectionMode()) : int(Single);
}

void KyListBox::setSelectionMode(int mode)
{
    QListWidget* l = listWidget();
    // Holds a value only once toolkitSelectionMode() has returned true, so the order of the test
    // below matters.
    QAbstractItemView::SelectionMode toolkit;
    if (l && toolkitSelectionMode(mode, toolkit))
        l->setSelectionMode(toolkit);
}

bool KyListBox::getVariableHeight() const
{
    QListWidget* l = listWidget();
    return l && !l->uniformItemSizes();
}

// The list measures its rows alike or each on its own, for height and width at once.
void KyListBox::setVariableHeight(bool variable)
{
    if (QListWidget* l = listWidget())
        l->setUniformItemSizes(!variable);
}

bool KyListBox::getVariableWidth() const
{
    return getVariableHeight();
}

void KyListBox::setVariableWidth(bool variable)
{
    // There is one setting for both directions, so writing the width changes what the height reads
    // too.
    setVariableHeight(variable);
}

int KyListBox::getColumnMode() const
{
    QListWidget* l = listWidget();
    return l ? l->property(kyListBoxColumnMode).toInt() : int(Variable);
}

void KyListBox::setColumnMode(int mode)
{
    QListWidget* l = listWidget();
    // FitToWidth and FitToHeight are both 1, so the valid modes are 0 to 2.
    if (!l || mode < FixedNumber || mode > Variable)
        return;
    // Must be stored first, because applyLayoutModes() reads the modes back from the properties.
    l->setProperty(kyListBoxColumnMode, mode);
    applyLayoutModes();
}

int KyListBox::getRowMode() const
{
    QListWidget* l = listWidget();
    return l ? l->property(kyListBoxRowMode).toInt() : int(Variable);
}

void KyListBox::setRowMode(int mode)
{
    QListWidget* l = listWidget();
    if (!l || mode < FixedNumber || mode > Variable)
        return;
    l->setProperty(kyListBoxRowMode, mode);
    applyLayoutModes();
}

// Both callers have already tested the widget, so it is used here without a check. Column mode 1
// fills rows from left to right and wraps them; row mode 1 alone fills columns downwards and wraps
// those. With both set the column mode decides the flow. FixedNumber and Variable lead to the same
// single column, which is why the modes cannot be read back from Qt's settings.
void KyListBox::applyLayoutModes()
{
    QListWidget* l = listWidget();
    const bool acrossWidth = getColumnMode() == FitToWidth;
    const bool downHeight = getRowMode() == FitToHeight;
    l->setFlow(acrossWidth ? QListView::LeftToRight : QListView::TopToBottom);
    l->setWrapping(acrossWidth || downHeight);
    // Wrapped rows must be laid out again when the size changes; a single column need not be.
    l->setResizeMode(acrossWidth || downHeight ? QListView::Adjust : QListView::Fixed);
}

void KyListBox::clear()
{
    if (QListWidget* l = listWidget())
        l->clear();
}

void KyListBox::insertItem(const QString& text)
{
    if (QListWidget* l = listWidget())
        l->addItem(text);
}

void KyListBox::removeItem(int index)
{
    QListWidget* l = listWidget();
    // takeItem() hands ownership to the caller, so the item has to be deleted here.
    if (l && index >= 0 && index < l->count())
        delete l->takeItem(index);
}

QString KyListBox::text(int index) const
{
    QListWidget* l = listWidget();
    // item() gives null for an index out of range, which then reads as an empty string.
    QListWidgetItem* item = l ? l->item(index) : nullptr;
    return item ? item->text() : QString();
}

void KyListBox::setSelected(int index, bool selected)
{
    QListWidget* l = listWidget();
    QListWidgetItem* item = l ? l->item(index) : nullptr;
    if (!item || l->selectionMode() == QAbstractItemView::NoSelection)
        return;
    // In single selection the current row moves along with the selected one. In the multiple
    // modes, and when deselecting, it stays where it is.
    if (selected && l->selectionMode() == QAbstractItemView::SingleSelection)
        l->setCurrentItem(item);
    item->setSelected(selected);
}

bool KyListBox::isSelected(int index) const
{
    QListWidget* l = listWidget();
    QListWidgetItem* item = l ? l->item(index) : nullptr;
    return item && item->isSelected();
}

void KyListBox::ensureCurrentVisible()
{
    QListWidget* l = listWidget();
    // Scrolls only as far as needed to bring the row into view.
    if (l && l->currentItem())
        l->scrollToItem(l->currentItem());
}

void KyListBox::clearSelection()
{
    if (QListWidget* l = listWidget())
        l->clearSelection();
}

bool KyListBox::isMultiple() const
{
    QListWidget* l = listWidget();
    return l && (l->selectionMode() == QAbstractItemView::MultiSelection
                 || l->selectionMode() == QAbstractItemView::ExtendedSelection);
}

// Where only one row can be selected, only the current row's selection changes.
void KyListBox::selectAll(bool select)
{
    QListWidget* l = listWidget();
    if (!l)
        return;
    if (!isMultiple()) {
        // Without a current row this passes -1, which setSelected() ignores.
        setSelected(l->currentRow(), select);
        return;
    }
    // Each row that changes sends its own selectionChanged: selecting all of three unselected rows
    // sends three.
    for (int row = 0; row < l->count(); ++row)
        l->item(row)->setSelected(select);
}

// Only where several rows can be selected.
void KyListBox::invertSelection()
{
    QListWidget* l = listWidget();
    // Also covers a null widget, for which isMultiple() is false, so l can be used below.
    if (!isMultiple())
        return;
    // Each row is flipped once: with rows 0 and 2 of four selected, 1 and 3 are selected
    // afterwards.
    for (int row = 0; row < l->count(); ++row)
        l->item(row)->setSelected(!l->item(row)->isSelected());
}

void KyListBox::sort()
{
    sort(true);
}

void KyListBox::sort(bool ascending)
{
    // Sorts once, without turning on Qt's continuous sorting, so rows inserted later go to the
    // end. Row numbers a script has kept may then mean other rows.
    if (QListWidget* l = listWidget())
        l->sortItems(ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}
