/*
 * Gathers the child widgets of a group box and lays them out in strips on a grid of its own.
 * childEvent() only notes a new child; adoptChildren() later makes it a cell, places it and, where
 * there is a button group, enters buttons into it. place() derives row and column from a cell's
 * index alone, so relayout() can rebuild the grid from the list of cells when the columns or the
 * orientation change. Radio buttons are kept exclusive by radioToggled(), apart from the Qt
 * group's own setting.
 */
#include "script/kygroupboxframe.h"

#include "script/kyscriptnew.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QRadioButton>

#include <algorithm>
#include <utility>

struct KyGroupBoxFrame::Private
{
    // A child widget in the grid, or an empty cell of that many pixels.
    struct Cell
    {
        // Turns null when the child is destroyed. The cell keeps its place until relayout() next
        // builds a grid and drops it.
        QPointer<QWidget> widget;
        bool isSpace = false;
        int space = 0;
    };

    int columns = 0;
    Qt::Orientation orientation = Qt::Horizontal;
    // The frame's inner margin and spacing before a script sets them.
    int margin = 11;
    int spacing = 5;
    // relayout() leaves this null when there are no columns; cells are still collected then and
    // wait for the first grid.
    QPointer<QGridLayout> grid;
    QList<Cell> cells;
    QList<QPointer<QObject>> pending;
    QButtonGroup* group = nullptr;
    bool radioExclusive = true;
    // True while a timer is waiting, so that a burst of new children starts just one.
    bool adoptQueued = false;
};

KyGroupBoxFrame::KyGroupBoxFrame(QWidget* parent, int columns, Qt::Orientation orientation, bool buttonGroup)
    : QGroupBox(parent), d(std::make_unique<Private>())
{
    d->columns = qMax(0, columns);
    d->orientation = orientation;
    if (buttonGroup) {
        d->group = kyScriptNew<QButtonGroup>(this);
        // A button group numbers its buttons but leaves them free unless told otherwise.
        d->group->setExclusive(false);
        connect(d->group, &QButtonGroup::buttonToggled, this, &KyGroupBoxFrame::radioToggled);
    }
    relayout();
}

KyGroupBoxFrame::~KyGroupBoxFrame() = default;

int KyGroupBoxFrame::getColumns() const
{
    return d->columns;
}

void KyGroupBoxFrame::setColumns(int columns)
{
    columns = qMax(0, columns);
    if (columns == d->columns)
        return;
    d->columns = columns;
    adoptChildren();
    relayout();
}

Qt::Orientation KyGroupBoxFrame::getOrientation() const
{
    return d->orientation;
}

void KyGroupBoxFrame::setOrientation(Qt::Orientation orientation)
{
    if (orientation == d->orientation)
        return;
    d->orientation = orientation;
    // Children still waiting get their cells before the rebuild, so relayout() lays them out in
    // the new direction with the others.
    adoptChildren();
    relayout();
}

int KyGroupBoxFrame::getInsideMargin() const
{
    return d->margin;
}

void KyGroupBoxFrame::setInsideMargin(int margin)
{
    // Kept even without a grid, since relayout() applies it to the next one it makes.
    d->margin = margin;
    if (d->grid)
        d->grid->setContentsMargins(margin, margin, margin, margin);
}

int KyGroupBoxFrame::getInsideSpacing() const
{
    return d->spacing;
}

void KyGroupBoxFrame::setInsideSpacing(int spacing)
{
    d->spacing = spacing;
    if (d->grid)
        d->grid->setSpacing(spacing);
}

void KyGroupBoxFrame::addSpace(int space)
{
    // Widgets made before this call must get their cells first, or the gap would land ahead of
    // them.
    adoptChildren();
    Private::Cell cell;
    cell.isSpace = true;
    cell.space = qMax(0, space);
    d->cells.append(cell);
    place(int(d->cells.size()) - 1);
}

QButtonGroup* KyGroupBoxFrame::getButtonGroup() const
{
    return d->group;
}

bool KyGroupBoxFrame::isRadioButtonExclusive() const
{
    return d->radioExclusive;
}

void KyGroupBoxFrame::setRadioButtonExclusive(bool exclusive)
{
    d->radioExclusive = exclusive;
}

void KyGroupBoxFrame::adoptChildren()
{
    // The list is taken out before the loop, so a nested call finds it empty and cannot handle the
    // same children twice.
    const QList<QPointer<QObject>> pending = std::exchange(d->pending, {});
    for (const QPointer<QObject>& child : pending) {
        auto* widget = qobject_cast<QWidget*>(child.data());
        // Skips a child that has died, become a window or moved to another parent since it was
        // noted. If it comes back, Qt reports it as added again.
        if (!widget || widget->isWindow() || widget->parentWidget() != this)
            continue;
        // A child moved out and back is reported twice but must keep a single cell.
        const bool known = std::any_of(d->cells.cbegin(), d->cells.cend(),
                                       [widget](const Private::Cell& cell) { return cell.widget == widget; });
        if (known)
            continue;
        Private::Cell cell;
        cell.widget = widget;
        d->cells.append(cell);
        place(int(d->cells.size()) - 1);
        auto* button = qobject_cast<QAbstractButton*>(widget);
        // A button that already belongs to a group stays there.
        if (d->group && button && !button->group())
            d->group->addButton(button);
    }
}

void KyGroupBoxFrame::childEvent(QChildEvent* event)
{
    QGroupBox::childEvent(event);
    if (event->type() != QEvent::ChildAdded || !event->child()->isWidgetType())
        return;
    d->pending.append(event->child());
    if (!d->adoptQueued) {
        d->adoptQueued = true;
        // With the frame as context, the call is dropped if the frame is destroyed first.
        QTimer::singleShot(0, this, [this]() {
            d->adoptQueued = false;
            adoptChildren();
        });
    }
}

bool KyGroupBoxFrame::event(QEvent* event)
{
    if (event->type() == QEvent::ChildPolished || event->type() == QEvent::Polish || event->type() == QEvent::LayoutRequest)
        adoptChildren();
    return QGroupBox::event(event);
}

void KyGroupBoxFrame::relayout()
{
    // A widget holds one layout at a time, so the old grid goes before a new one is made. Its
    // widgets live on as children of the frame; its spacers die with it and place() makes them
    // again from the cells.
    delete d->grid.data();
    if (d->columns <= 0)
        return;
    d->grid = kyScriptNew<QGridLayout>(this);
    d->grid->setContentsMargins(d->margin, d->margin, d->margin, d->margin);
    d->grid->setSpacing(d->spacing);
    // Dropping the cells of destroyed widgets shifts the later indexes down, which closes the gaps
    // they left.
    d->cells.removeIf([](const Private::Cell& cell) { return !cell.isSpace && !cell.widget; });
    for (int i = 0; i < d->cells.size(); ++i)
        place(i);
}

void KyGroupBoxFrame::place(int index)
{
    if (!d->grid)
        return;
    const Private::Cell& cell = d->cells.at(index);
    const bool rows = d->orientation == Qt::Horizontal;
    // With 3 columns, cell 7 has along 1 and across 2: row 2, column 1 when horizontal, row 1,
    // column 2 when vertical.
    const int along = index % d->columns;
    const int across = index / d->columns;
    const int row = rows ? across : along;
    const int column = rows ? along : across;
    if (!cell.isSpace) {
        if (cell.widget)
            d->grid->addWidget(cell.widget, row, column);
        return;
    }
    // The space is a width where the cells run in rows, a height where they run in columns.
    const bool wide = rows;
    // The grid owns the spacer from here on.
    d->grid->addItem(new QSpacerItem(wide ? cell.space : 0, wide ? 0 : cell.space, QSizePolicy::Fixed, QSizePolicy::Fixed),
                     row, column);
}

void KyGroupBoxFrame::radioToggled(QAbstractButton* button, bool checked)
{
    // Connected only when the frame has a group, so the group is not null here. The
    // setChecked(false) below comes back into this method and ends at the first test. An exclusive
    // group is left to Qt.
    if (!checked || !d->radioExclusive || d->group->exclusive() || !qobject_cast<QRadioButton*>(button))
        return;
    for (QAbstractButton* other : d->group->buttons()) {
        // Check boxes and push buttons in the same group keep their state.
        if (other != button && other->isChecked() && qobject_cast<QRadioButton*>(other))
            other->setChecked(false);
    }
}
