/*
 * Docks windows along one edge in columns that it creates, places and deletes itself. A drop point
 * goes through landingAt(), which picks an existing column, the inner band that calls for a new
 * one, or neither; the preview and the drops both use it, so that mark and result agree. The
 * columns hold the windows and their depths, while the area gives them their geometry in
 * doLayout() and reports the sum of depths as its size hint. Docked windows also store their
 * column's index, which has to follow the list when columns come or go.
 */
#include "interface/kydockarea.h"

#include "interface/kydockareacolumn.h"
#include "interface/kydockwindow.h"
#include "interface/kypanegroup.h"
#include "style/kystyle.h"

#include <utility>

namespace {
// A drop this close to the edge that faces the centre opens a new innermost column.
constexpr int kyDockInnerBand = 10;
// How far inside the inner edge the mark of a new column lies.
constexpr int kyDockPreviewInset = 2;
} // namespace

struct KyDockArea::Private
{
    KyLocation location = KyTop;
    // The first is the outermost.
    QList<KyDockAreaColumn*> columns;

    // Asks the columns in turn, outermost first; -1 tells the callers that the window is not
    // docked in this area.
    int indexOf(const KyDockWindow* window) const
    {
        for (int c = 0; c < columns.size(); ++c) {
            if (columns.at(c)->hasWindow(window))
                return c;
        }
        return -1;
    }
};

KyDockArea::KyDockArea(QWidget* parent, KyLocation location)
    : QWidget(parent), d(std::make_unique<Private>())
{
    d->location = location;
    // Indexed by the location, so the names have to stay in the order of the enum's values.
    static const char* const names[] = {"TopDockArea", "BottomDockArea", "LeftDockArea", "RightDockArea"};
    setObjectName(QString::fromLatin1(names[location]));
    // Along its edge it spans the viewports; across it, it is as deep as its columns.
    if (isHorizontal())
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
}

KyDockArea::~KyDockArea()
{
    // The docked windows go with their columns; the area no longer knows them while they do.
    const QList<KyDockAreaColumn*> columns = std::exchange(d->columns, {});
    qDeleteAll(columns);
}

QSize KyDockArea::sizeHint() const
{
    // Columns of 200 and 150 in a left area give 350 by 5. The 5 is nominal, since the Minimum
    // policy lets the area grow along its edge. A folded column adds only its divider.
    int sum = 0;
    for (const KyDockAreaColumn* column : std::as_const(d->columns))
        sum += column->depth();
    return isHorizontal() ? QSize(5, sum) : QSize(sum, 5);
}

QSize KyDockArea::minimumSizeHint() const
{
    return sizeHint();
}

int KyDockArea::getLocation() const
{
    return d->location;
}

bool KyDockArea::isHorizontal() const
{
    return d->location == KyTop || d->location == KyBottom;
}

KyLocation KyDockArea::location() const
{
    return d->location;
}

int KyDockArea::getNumColumns() const
{
    return int(d->columns.size());
}

KyDockAreaColumn* KyDockArea::getColumn(int which) const
{
    if (which < 0 || which >= d->columns.size()) {
        qWarning("Index out of range in KyDockArea::getColumn()");
        return nullptr;
    }
    return d->columns.at(which);
}

QList<KyDockWindow*> KyDockArea::getColumnWindows(int which) const
{
    // Unlike getColumn(), an index out of range gives an empty list without a warning.
    QList<KyDockWindow*> windows;
    if (which < 0 || which >= d->columns.size())
        return windows;
    const KyDockAreaColumn* column = d->columns.at(which);
    for (int i = 0; i < column->getNumWindows(); ++i)
        windows << column->getWindow(i);
    return windows;
}

void KyDockArea::updateAreaGeometry()
{
    // The parent's layout learns here that the size hint changed. The columns are placed at once
    // as well, since a change that leaves the area's own size alone brings no resize event.
    updateGeometry();
    doLayout();
}

void KyDockArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    doLayout();
}

void KyDockArea::doLayout()
{
    // Column 0 always touches the window's outer edge.
    const bool outerFirst = d->location == KyTop || d->location == KyLeft;
    // Positions count from the left or top, so right and bottom areas walk the list backwards.
    // With depths 200 and 150 in a right area, column 1 goes to x 0 and column 0 to x 150, against
    // the outer edge.
    const int n = int(d->columns.size());
    int p = 0;
    for (int k = 0; k < n; ++k) {
        KyDockAreaColumn* column = d->columns.at(outerFirst ? k : n - 1 - k);
        const int depth = column->depth();
        if (isHorizontal())
            column->setGeometry(0, p, width(), depth);
        else
            column->setGeometry(p, 0, depth, height());
        p += depth;
    }
}

KyDockAreaColumn* KyDockArea::newColumn()
{
    auto* column = new KyDockAreaColumn(this, d->location);
    // Appending makes the column the innermost one and leaves the indexes stored in docked windows
    // valid.
    d->columns.append(column);
    // A child created after its parent is on screen stays hidden until it is shown.
    column->show();
    return column;
}

void KyDockArea::dockWindow(KyDockWindow* window, bool newColumnWanted)
{
    if (!window) {
        qWarning("NULL window pointer passed to KyDockArea::dockWindow()");
        return;
    }
    const bool fresh = d->columns.isEmpty() || newColumnWanted;
    KyDockAreaColumn* column = fresh ? newColumn() : d->columns.last();
    // A new column takes over the depth that removeWindow() noted in the window; with none noted
    // it keeps the column's default.
    if (fresh && window->getColumnDimension() > 0)
        column->setPreferredDepth(window->getColumnDimension());
    column->addWindow(window, -1);
    window->setColumnNum(int(d->columns.size()) - 1);
    // Only a new column changes the sum of depths here, so only then does the size hint need
    // renewing.
    if (fresh)
        updateAreaGeometry();
    else
        doLayout();
}

void KyDockArea::dockWindow(KyDockWindow* window, int columnNum)
{
    if (!window) {
        qWarning("NULL window pointer passed to KyDockArea::dockWindow()");
        return;
    }
    // Negative and too large numbers both lead to a new innermost column, so the window may get
    // another number than asked for: 5 in an area of two columns becomes 2.
    const bool existing = columnNum >= 0 && columnNum < d->columns.size();
    KyDockAreaColumn* column = existing ? d->columns.at(columnNum) : newColumn();
    if (!existing && window->getColumnDimension() > 0)
        column->setPreferredDepth(window->getColumnDimension());
    column->addWindow(window, -1);
    window->setColumnNum(existing ? columnNum : int(d->columns.size()) - 1);
    if (existing)
        doLayout();
    else
        updateAreaGeometry();
}

// Measures the point from the outer edge (depth) and from the inner one (inner), then subtracts
// column depths until one exceeds what is left. In a left area 400 wide with two columns of 200, x
// 250 leaves 50 after column 0, so column 1 takes the drop; x 395 is 5 from the inner edge and
// falls in the band.
KyDockArea::Landing KyDockArea::landingAt(const QPoint& globalPos) const
{
    const QPoint at = mapFromGlobal(globalPos);
    const int w = width();
    const int h = height();
    int depth = 0;
    int inner = 0;
    Landing landing;
    switch (d->location) {
    case KyTop:
        depth = at.y(), landing.length = at.x(), inner = h - at.y();
        break;
    case KyBottom:
        depth = h - at.y(), landing.length = at.x(), inner = at.y();
        break;
    case KyLeft:
        depth = at.x(), landing.length = at.y(), inner = w - at.x();
        break;
    case KyRight:
        depth = w - at.x(), landing.length = at.y(), inner = at.x();
        break;
    }
    // Tested before the columns, because the band lies over the innermost one. A point beyond the
    // inner edge makes inner negative and counts as well.
    if (inner < kyDockInnerBand) {
        landing.innerBand = true;
        return landing;
    }
    const int divider = KyStyle::metric(KyStyle::DividerThickness, this);
    int remaining = depth;
    for (int c = 0; c < d->columns.size(); ++c) {
        const KyDockAreaColumn* column = d->columns.at(c);
        // A folded column is only its divider and takes no drop.
        if (column->isMinimized()) {
            remaining -= divider;
            continue;
        }
        if (column->depth() > remaining) {
            landing.target = c;
            return landing;
        }
        remaining -= column->depth();
    }
    // Reached when the point lies deeper than the columns or they are all folded; target stays -1
    // and the callers take the last column.
    return landing;
}

void KyDockArea::getDockPreview(KyDockWindow*, const QPoint& globalPos, QPoint& p1, QPoint& p2) const
{
    // The line along the inner edge stands for a new column, and stays the answer when the area is
    // empty or the point lies in the band.
    const QRect r(mapToGlobal(QPoint(0, 0)), size());
    switch (d->location) {
    case KyTop:
        p1 = QPoint(r.left(), r.bottom() - kyDockPreviewInset), p2 = QPoint(r.right(), r.bottom() - kyDockPreviewInset);
        break;
    case KyBottom:
        p1 = QPoint(r.right(), r.top() + kyDockPreviewInset), p2 = QPoint(r.left(), r.top() + kyDockPreviewInset);
        break;
    case KyLeft:
        p1 = QPoint(r.right() - kyDockPreviewInset, r.top()), p2 = QPoint(r.right() - kyDockPreviewInset, r.bottom());
        break;
    case KyRight:
        p1 = QPoint(r.left() + kyDockPreviewInset, r.top()), p2 = QPoint(r.left() + kyDockPreviewInset, r.bottom());
        break;
    }
    if (d->columns.isEmpty())
        return;
    const Landing landing = landingAt(globalPos);
    if (landing.innerBand)
        return;
    // With no column deep enough the drop goes into the innermost one, and the mark says so.
    const KyDockAreaColumn* column = landing.target >= 0 ? d->columns.at(landing.target) : d->columns.last();
    column->getDockPreview(landing.length, p1, p2);
}

void KyDockArea::dockWindow(KyDockWindow* window, const QPoint& globalPos)
{
    if (!window) {
        qWarning("NULL window pointer passed to KyDockArea::dockWindow()");
        return;
    }
    if (d->columns.isEmpty()) {
        KyDockAreaColumn* column = newColumn();
        if (window->getColumnDimension() > 0)
            column->setPreferredDepth(window->getColumnDimension());
        column->addWindow(window, 0);
        window->setColumnNum(0);
        updateAreaGeometry();
        return;
    }
    const Landing landing = landingAt(globalPos);
    int index = 0;
    if (landing.innerBand) {
        // The length along the edge has no effect in this case, as an empty column has only one
        // place to insert at.
        newColumn();
        index = int(d->columns.size()) - 1;
    } else {
        index = landing.target >= 0 ? landing.target : int(d->columns.size()) - 1;
    }
    d->columns.at(index)->addWindow(window, landing.length);
    window->setColumnNum(index);
    updateAreaGeometry();
}

// Settles the landing against the columns as they are on screen, then undocks and docks again. The
// target is held as a pointer because removeWindow() may delete the old column and shift the
// indexes. The pointer stays valid: only a column left empty is deleted, and a target holding just
// this window is caught by stay.
void KyDockArea::moveDockWindow(KyDockWindow* window, const QPoint& globalPos)
{
    if (!window) {
        qWarning("NULL window pointer passed to KyDockArea::moveDockWindow()");
        return;
    }
    const int current = d->indexOf(window);
    KyDockAreaColumn* holder = current >= 0 ? d->columns.at(current) : nullptr;
    KyDockAreaColumn* target = nullptr;
    bool fresh = false;
    int length = 0;
    bool stay = false;
    if (d->columns.isEmpty()) {
        fresh = true;
    } else {
        const Landing landing = landingAt(globalPos);
        length = landing.length;
        if (landing.innerBand) {
            // The only window of the innermost column already lies at the inner edge.
            stay = holder == d->columns.last() && holder->getNumWindows() == 1;
            fresh = !stay;
        } else {
            target = landing.target >= 0 ? d->columns.at(landing.target) : d->columns.last();
            stay = target == holder && holder->getNumWindows() == 1;
        }
    }
    if (!stay) {
        // Hidden first, so that undocking does not show the window for a moment as a floating
        // frame; addWindow() shows it again unless the target is folded.
        window->hide();
        removeWindow(window);
        if (fresh)
            target = newColumn();
        target->addWindow(window, length);
        // Looked up only now, since the removal may have moved the target down by one.
        window->setColumnNum(int(d->columns.indexOf(target)));
    }
    updateAreaGeometry();
}

void KyDockArea::removeWindow(KyDockWindow* window)
{
    if (!window) {
        qWarning("NULL window pointer passed to KyDockArea::removeWindow()");
        return;
    }
    const int index = d->indexOf(window);
    if (index < 0)
        return;
    KyDockAreaColumn* column = d->columns.at(index);
    column->removeWindow(window);
    // Noted while the column still exists, for a later dock into a new column.
    window->setColumnDimension(isHorizontal() ? column->height() : column->width());
    if (column->getNumWindows() > 0) {
        doLayout();
        return;
    }
    d->columns.removeAt(index);
    // The window already has the main window as its parent again, so it does not go with the
    // column.
    delete column;
    if (auto* group = qobject_cast<KyPaneGroup*>(window); group && group->isAutoHideOn())
        window->setColumnNum(-1);
    // Later columns have moved down one place and their windows' numbers follow: with column 1 of
    // three gone, windows numbered 2 become 1.
    for (int c = index; c < d->columns.size(); ++c) {
        KyDockAreaColumn* later = d->columns.at(c);
        for (int i = 0; i < later->getNumWindows(); ++i) {
            KyDockWindow* w = later->getWindow(i);
            w->setColumnNum(w->getColumnNum() - 1);
        }
    }
    updateAreaGeometry();
}

void KyDockArea::normalize()
{
    for (KyDockAreaColumn* column : std::as_const(d->columns))
        column->normalize();
}
