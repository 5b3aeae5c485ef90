/*
 * Lets scripts place widgets and layouts in a QGridLayout and tune its rows and columns. Both
 * constructors hand a new grid to the base class, and the slots fetch it again through grid(), so
 * once it is gone setters do nothing and getters answer 0. Setters and adds check indexes against
 * a fixed limit before Qt sees them, getters against the grid's present size. The single-cell adds
 * go through the multi-cell ones, which hold the checks for placing.
 */
#include "script/kygridlayout.h"

#include "script/kyscriptnew.h"
#include "script/kywidget.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QWidget>

namespace {

// The cells from first to last; a negative last reaches to the grid's end.
int kyGridSpan(int first, int last)
{
    // Qt takes a number of cells, with -1 for "up to the edge". From 2 to 4 gives 3; from 4 to 2
    // works out as -1 and is raised to 1, so a reversed range does not turn into a span to the
    // edge.
    return last < 0 ? -1 : qMax(1, last - first + 1);
}

// Rows and columns the grid cannot hold: beyond them the toolkit would allocate without bound.
constexpr int kyGridCellLimit = 4096;

bool kyGridCellFits(int row, int col)
{
    return row >= 0 && col >= 0 && row < kyGridCellLimit && col < kyGridCellLimit;
}

bool kyGridSpanFits(int fromRow, int toRow, int fromCol, int toCol)
{
    // A negative last row or column is a valid way to say "to the end", so it is tested as 0; a
    // negative first one is refused.
    return kyGridCellFits(fromRow, fromCol) && kyGridCellFits(qMax(toRow, 0), qMax(toCol, 0));
}

} // namespace

KyGridLayout::KyGridLayout(KyWidget* parent) : KyLayout(kyScriptNew<QGridLayout>(), parent)
{
}

KyGridLayout::KyGridLayout(KyLayout* parent) : KyLayout(kyScriptNew<QGridLayout>(), parent)
{
}

KyGridLayout::~KyGridLayout() = default;

QGridLayout* KyGridLayout::grid() const
{
    // The cast holds because both constructors pass a QGridLayout to the base.
    return static_cast<QGridLayout*>(getLayout());
}

void KyGridLayout::setRowStretch(int row, int stretch)
{
    QGridLayout* g = grid();
    if (g && kyGridCellFits(row, 0))
        g->setRowStretch(row, stretch);
}

void KyGridLayout::setColStretch(int col, int stretch)
{
    QGridLayout* g = grid();
    if (g && kyGridCellFits(0, col))
        g->setColumnStretch(col, stretch);
}

void KyGridLayout::setRowSpacing(int row, int minSize)
{
    QGridLayout* g = grid();
    if (g && kyGridCellFits(row, 0))
        g->setRowMinimumHeight(row, minSize);
}

void KyGridLayout::setColSpacing(int col, int minSize)
{
    QGridLayout* g = grid();
    if (g && kyGridCellFits(0, col))
        g->setColumnMinimumWidth(col, minSize);
}

int KyGridLayout::rowStretch(int row) const
{
    QGridLayout* g = grid();
    // Unlike a setter, a question does not grow the grid: a row beyond its present size answers 0.
    return g && row >= 0 && row < g->rowCount() ? g->rowStretch(row) : 0;
}

int KyGridLayout::colStretch(int col) const
{
    QGridLayout* g = grid();
    return g && col >= 0 && col < g->columnCount() ? g->columnStretch(col) : 0;
}

int KyGridLayout::rowSpacing(int row) const
{
    QGridLayout* g = grid();
    return g && row >= 0 && row < g->rowCount() ? g->rowMinimumHeight(row) : 0;
}

int KyGridLayout::colSpacing(int col) const
{
    QGridLayout* g = grid();
    return g && col >= 0 && col < g->columnCount() ? g->columnMinimumWidth(col) : 0;
}

void KyGridLayout::addWidget(KyWidget* item, int row, int col)
{
    addMultiCellWidget(item, row, row, col, col);
}

void KyGridLayout::addMultiCellWidget(KyWidget* item, int fromRow, int toRow, int fromCol, int toCol)
{
    QGridLayout* g = grid();
    QWidget* widget = KyWidget::widgetOf(item);
    // Adding a widget to a layout can move it into the layout's own widget, which would turn a
    // window into an embedded child, so windows are left out.
    if (g && widget && !widget->isWindow() && kyGridSpanFits(fromRow, toRow, fromCol, toCol))
        g->addWidget(widget, fromRow, fromCol, kyGridSpan(fromRow, toRow), kyGridSpan(fromCol, toCol));
}

void KyGridLayout::addLayout(KyLayout* item, int row, int col)
{
    addMultiCellLayout(item, row, row, col, col);
}

void KyGridLayout::addMultiCellLayout(KyLayout* item, int fromRow, int toRow, int fromCol, int toCol)
{
    QGridLayout* g = grid();
    QLayout* layout = layoutOf(item);
    if (g && layout && layout != g && kyGridSpanFits(fromRow, toRow, fromCol, toCol))
        g->addLayout(layout, fromRow, fromCol, kyGridSpan(fromRow, toRow), kyGridSpan(fromCol, toCol));
}
