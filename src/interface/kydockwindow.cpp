/*
 * Moves a tool window between floating and docked, and keeps in each state what it needs to get
 * back to the other. The dock() overloads that take an area end in placeInArea(), which stores the
 * floating place and size, switches the visible parts and hands the window to the area; undock()
 * reverses this. A drag runs from the title bar's signals through startOutlineDraw(),
 * moveOutline() and moveWindow(), and the window itself moves only at the drop. Lengths are shares
 * of a column, and lengthChanged() reports changes made by setLength() and adjustLength().
 */
#include "interface/kydockwindow.h"

#include "base/kyapp.h"
#include "base/kyscriptownership.h"
#include "interface/kydividerbar.h"
#include "interface/kydockarea.h"
#include "interface/kydockdragwindow.h"
#include "interface/kydockwindowtitlebar.h"
#include "interface/kyhelpmgr.h"
#include "interface/kymainwindow.h"
#include "interface/kyresizehandle.h"
#include "style/kystyle.h"

#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>

namespace {
// What a minimised window keeps of its length beyond its title bar and margins.
constexpr int kyDockWindowMinimizedExtra = 20;
} // namespace

struct KyDockWindow::Private
{
    KyMainWindow* mainWindow = nullptr;
    KyDockWindowTitleBar* titleBar = nullptr;
    QWidget* widget = nullptr;
    KyDividerBar* hDivider = nullptr;
    KyDividerBar* vDivider = nullptr;
    bool minimized = false;
    bool docked = false;
    // A share of the column's length, not necessarily pixels; normalize() sets it to the size on
    // screen. While the window is minimised, getLength() reports a fixed value instead.
    int length = 0;
    QPoint dragOffset;
    // Kept after undocking, so that dock() without arguments can go back there; null until the
    // window is first given an area.
    KyDockArea* area = nullptr;
    // The area under the pointer at the last moveOutline(), there to tell whether the marker line
    // has to change.
    QPointer<KyDockArea> outlineArea;
    QPoint lastPosition;
    // The ends of the marker line in outlineArea's coordinates; both (0, 0) when there is no line.
    QPoint outline1;
    QPoint outline2;
    // Invalid until the window is first docked; undock() then leaves the size alone.
    QSize lastSize{-1, -1};
    Qt::Orientation orientation = Qt::Vertical;
    // The neighbour whose length adjustLength() trades against this one's; without one the divider
    // has no effect.
    KyDockWindow* prev = nullptr;
    // Indexed by KyLocation, so the four edges must have values from 0 to 3.
    KyResizeHandle* handles[4] = {};
    QGridLayout* grid = nullptr;
    int columnNum = -1;
    int columnDimension = -1;
    // The line that marks where a dragged window would land, a child of the area it lies on.
    QPointer<QWidget> preview;
};

KyDockWindow::KyDockWindow(KyMainWindow* mainWindow, const QString& name)
    : QFrame(mainWindow, Qt::Tool | Qt::FramelessWindowHint), d(std::make_unique<Private>())
{
    setObjectName(name);
    d->mainWindow = mainWindow;
    // Scripts reach it through its area and its main window, which keep it.
    KyScriptOwnership::keep(this);
    applyFrame();
    d->titleBar = new KyDockWindowTitleBar(this);
    d->hDivider = new KyDividerBar(this, Qt::Horizontal, "PaneDivider", KyDividerBar::Semi);
    d->vDivider = new KyDividerBar(this, Qt::Vertical, "PaneDivider", KyDividerBar::Semi);
    // Both dividers exist from the start, hidden because the window begins floating;
    // showDockedParts() picks the one that lies across the column's direction.
    for (KyDividerBar* divider : {d->hDivider, d->vDivider}) {
        divider->enableToggleBar(true);
        divider->hide();
        connect(divider, &KyDividerBar::moved, this, &KyDockWindow::adjustLength);
        connect(divider, &KyDividerBar::toggleBarActivated, this, &KyDockWindow::toggleMinimized);
    }
    for (KyLocation edge : {KyTop, KyBottom, KyLeft, KyRight})
        d->handles[edge] = new KyResizeHandle(this, edge);
    connect(d->titleBar, &KyDockWindowTitleBar::closeClicked, this, &QWidget::close);
    connect(d->titleBar, &KyDockWindowTitleBar::startDrag, this, &KyDockWindow::startOutlineDraw);
    connect(d->titleBar, &KyDockWindowTitleBar::dragged, this, &KyDockWindow::moveOutline);
    connect(d->titleBar, &KyDockWindowTitleBar::dropped, this, &KyDockWindow::moveWindow);

    d->grid = new QGridLayout(this);
    d->grid->setContentsMargins(0, 0, 0, 0);
    d->grid->setSpacing(0);
    // The handles frame a grid of five rows and four columns. Inside them, column 1 is for the
    // vertical divider and column 2 holds title bar, horizontal divider and content from top to
    // bottom. Only the content's cell stretches, so spare room goes to it.
    d->grid->addWidget(d->handles[KyTop], 0, 0, 1, 4);
    d->grid->addWidget(d->handles[KyBottom], 4, 0, 1, 4);
    d->grid->addWidget(d->handles[KyLeft], 1, 0, 3, 1);
    d->grid->addWidget(d->handles[KyRight], 1, 3, 3, 1);
    d->grid->addWidget(d->titleBar, 1, 2);
    d->grid->addWidget(d->hDivider, 2, 2);
    d->grid->addWidget(d->vDivider, 1, 1, 3, 1);
    d->grid->setColumnStretch(2, 100);
    d->grid->setRowStretch(3, 100);

    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        help->setOnlineHelp(d->titleBar);
        help->setOnlineHelp(d->hDivider);
        help->setOnlineHelp(d->vDivider);
    }
    setMinimumSize(calcMinSize());
    d->length = minimumSizeHint().height();
}

KyDockWindow::~KyDockWindow()
{
    // The marker line is a child of an area, not of this window, so Qt would not delete it along
    // with the window.
    delete d->preview;
    // A column must not keep a window that is gone.
    if (d->docked && d->area) {
        hide();
        d->area->removeWindow(this);
    }
}

void KyDockWindow::applyFrame()
{
    const int border = KyStyle::metric(KyStyle::DockWindowBorder, this);
    if (border >= 1) {
        setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
        setLineWidth(border);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
}

// Null is refused with a warning and the present widget stays. A replaced widget only leaves the
// grid; it is neither deleted nor hidden here. The length starts again from the new minimum
// height.
void KyDockWindow::setWidget(QWidget* widget)
{
    if (!widget) {
        qWarning("NULL widget pointer passed to KyDockWindow::setWidget()");
        return;
    }
    if (widget == d->widget)
        return;
    if (d->widget)
        d->grid->removeWidget(d->widget);
    d->widget = widget;
    d->grid->addWidget(widget, 3, 2);
    setMinimumSize(calcMinSize());
    d->length = minimumSize().height();
    update();
}

QWidget* KyDockWindow::getWidget() const
{
    return d->widget;
}

Qt::Orientation KyDockWindow::orientation() const
{
    return d->orientation;
}

KyMainWindow* KyDockWindow::getMainWindow() const
{
    return d->mainWindow;
}

// While docked, the divider adds to the size along the column; while floating, the title bar and a
// grip plus border on each side do. With content of 100 by 80, divider 6, grip 4, border 1 and
// title 15, a window in a vertical column needs 100 by 86 and a floating one 110 by 105.
QSize KyDockWindow::calcMinSize() const
{
    // Without content there is nothing the window must keep room for.
    const QSize content = d->widget ? d->widget->minimumSize() : QSize(0, 0);
    if (d->docked) {
        const int divider = KyStyle::metric(KyStyle::DividerThickness, this);
        return d->orientation == Qt::Vertical ? QSize(content.width(), content.height() + divider)
                                              : QSize(content.width() + divider, content.height());
    }
    const int e = KyStyle::metric(KyStyle::DockWindowResizeGripExtent, this) + KyStyle::metric(KyStyle::DockWindowBorder, this);
    const int title = d->titleBar ? d->titleBar->minimumHeight() : 0;
    return QSize(content.width() + 2 * e, title + content.height() + 2 * e);
}

QSize KyDockWindow::minimumSizeHint() const
{
    return calcMinSize();
}

bool KyDockWindow::isDocked() const
{
    return d->docked;
}

bool KyDockWindow::isMinimized() const
{
    return d->minimized;
}

bool KyDockWindow::isLengthFixed() const
{
    return d->minimized;
}

void KyDockWindow::dock(KyDockArea* area, int columnNum)
{
    placeInArea(area, Placement::Column, false, columnNum, QPoint());
}

void KyDockWindow::dock(KyDockArea* area, bool newColumn)
{
    placeInArea(area, Placement::NewColumn, newColumn, -1, QPoint());
}

void KyDockWindow::dock(KyDockArea* area)
{
    dock(area, false);
}

void KyDockWindow::dock(KyDockArea* area, const QPoint& mousePos)
{
    placeInArea(area, Placement::Point, false, -1, mousePos);
}

// The orientation needs no update, because the area is the one it was last set from. Place and
// size are stored first, while they are still those of the floating window.
void KyDockWindow::dock()
{
    if (d->docked || !d->area)
        return;
    d->lastPosition = pos();
    d->lastSize = size();
    d->docked = true;
    showDockedParts();
    d->area->dockWindow(this, false);
    emit docked();
}

// Common end of the dock() overloads that name an area; newColumn and columnNum count only for the
// placement that uses them. A drop on the area the window is already docked in is just a move
// within it, with no undocked() or docked() signal.
void KyDockWindow::placeInArea(KyDockArea* area, Placement placement, bool newColumn, int columnNum,
                               const QPoint& mousePos)
{
    if (!area) {
        qWarning("NULL area pointer passed to KyDockWindow::dock()");
        return;
    }
    if (placement == Placement::Point && d->docked && d->area == area) {
        area->moveDockWindow(this, mousePos);
        return;
    }
    const bool wasFloating = !d->docked;
    // Coming from another docking, the window is taken out first, so listeners get undocked()
    // before docked().
    if (d->docked) {
        hide();
        undock();
    }
    // For a dropped window that was docked, place and size remain those undock() has just put
    // back.
    if (placement != Placement::Point || wasFloating) {
        d->lastPosition = pos();
        d->lastSize = size();
    }
    // Orientation and docked state must be set before showDockedParts(), which chooses the divider
    // by the one and gets the minimum size from both.
    d->orientation = area->isHorizontal() ? Qt::Horizontal : Qt::Vertical;
    d->area = area;
    d->docked = true;
    showDockedParts();
    switch (placement) {
    case Placement::NewColumn:
        area->dockWindow(this, newColumn);
        break;
    case Placement::Column:
        area->dockWindow(this, columnNum);
        break;
    case Placement::Point:
        area->dockWindow(this, mousePos);
        break;
    }
    emit docked();
}

void KyDockWindow::showDockedParts()
{
    for (KyResizeHandle* handle : d->handles)
        handle->hide();
    d->titleBar->hide();
    d->hDivider->setVisible(d->orientation == Qt::Vertical);
    d->vDivider->setVisible(d->orientation == Qt::Horizontal);
    setMinimumSize(calcMinSize());
}

void KyDockWindow::undock()
{
    if (!d->docked)
        return;
    for (KyResizeHandle* handle : d->handles)
        handle->show();
    // The window leaves the area while it still counts as docked; the state changes only
    // afterwards.
    if (d->area)
        d->area->removeWindow(this);
    d->docked = false;
    d->titleBar->show();
    d->hDivider->hide();
    d->vDivider->hide();
    // The floating minimum comes before the stored size is applied, since Qt holds resize() to the
    // minimum in force at that moment.
    setMinimumSize(calcMinSize());
    move(d->lastPosition);
    if (d->lastSize.isValid())
        resize(d->lastSize);
    emit undocked();
}

void KyDockWindow::undock(const QPoint& pos)
{
    d->lastPosition = pos;
    undock();
}

void KyDockWindow::toggleDock()
{
    if (d->docked)
        undock();
    else
        dock();
}

void KyDockWindow::toggleStateForAH(KyLocation location)
{
    // Changing the flags of a window hides it in Qt, so one that was visible has to be shown
    // again.
    if (isWindow() && !(windowFlags() & Qt::FramelessWindowHint)) {
        const bool visible = isVisible();
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        if (visible)
            show();
    }
    d->titleBar->hide();
    for (KyLocation edge : {KyTop, KyBottom, KyLeft, KyRight})
        d->handles[edge]->setVisible(edge != location);
}

KyDockArea* KyDockWindow::getArea() const
{
    return d->area;
}

void KyDockWindow::setColumnNum(int columnNum)
{
    d->columnNum = columnNum;
}

int KyDockWindow::getColumnNum() const
{
    return d->columnNum;
}

void KyDockWindow::setColumnDimension(int dimension)
{
    d->columnDimension = dimension;
}

int KyDockWindow::getColumnDimension() const
{
    return d->columnDimension;
}

QVariant KyDockWindow::getLastSize() const
{
    return QVariant(d->lastSize);
}

void KyDockWindow::minimize()
{
    if (d->minimized)
        return;
    // The flag changes before the signal, so a slot that asks isMinimized() or getLength() gets
    // the new state.
    d->minimized = true;
    emit minimized(this);
}

void KyDockWindow::restore()
{
    if (!d->minimized)
        return;
    d->minimized = false;
    emit restored(this);
}

void KyDockWindow::toggleMinimized()
{
    if (d->minimized)
        restore();
    else
        minimize();
}

int KyDockWindow::getLength() const
{
    // The title bar's height counts although the bar is hidden while docked. With title 15 and
    // margin 4 the result is 15 + 8 + 20 = 43.
    if (d->minimized)
        return d->titleBar->minimumHeight() + 2 * KyStyle::metric(KyStyle::GeneralMargin, this) + kyDockWindowMinimizedExtra;
    return d->length;
}

int KyDockWindow::getMinimumLength() const
{
    const QSize minimum = minimumSizeHint();
    return d->orientation == Qt::Vertical ? minimum.height() : minimum.width();
}

void KyDockWindow::setLength(int length)
{
    // A minimised window ignores new lengths, which leaves the stored one for restore(). Otherwise
    // a length below the minimum is raised to it: with a minimum of 86, 40 becomes 86.
    if (length == d->length || d->minimized)
        return;
    d->length = std::max(length, getMinimumLength());
    emit lengthChanged();
}

void KyDockWindow::normalize()
{
    d->length = d->orientation == Qt::Vertical ? height() : width();
}

void KyDockWindow::setPrev(KyDockWindow* window)
{
    d->prev = window;
}

KyDockWindow* KyDockWindow::getPrev() const
{
    return d->prev;
}

// A positive amount takes length from this window and gives it to the one before it. Their sum
// stays the same, so the other windows keep their shares, and one lengthChanged() covers both.
void KyDockWindow::adjustLength(int amount)
{
    KyDockWindow* prev = d->prev;
    if (d->minimized || !prev)
        return;
    const bool vertical = d->orientation == Qt::Vertical;
    // The pointer moves in pixels but lengths are shares, so the amount is scaled by the pair's
    // size on screen. With lengths 200 and 100 over 600 pixels, a move of 60 gives 300 * 60 / 600
    // = 30, so they become 170 and 130.
    const int extent = vertical ? height() + prev->height() : width() + prev->width();
    if (extent == 0)
        return;
    const int a = d->length;
    const int b = prev->d->length;
    const int minA = getMinimumLength();
    const int minB = prev->getMinimumLength();
    int delta = (a + b) * amount / extent;
    // The previous window stops at its minimum: from 100 with a minimum of 40, a delta of -100 is
    // cut to -60. The next test does the same for this window.
    if (b + delta < minB)
        delta = minB - b;
    if (a - delta < minA)
        delta = a - minA;
    d->length = a - delta;
    prev->d->length = b + delta;
    emit lengthChanged();
}

// Climbs from the widget under the pointer to the nearest dock area. When the climb ends at the
// main window or the drag picture, or finds nothing, the main window is asked which area belongs
// to that point; outside its frame the result is null.
KyDockArea* KyDockWindow::areaAt(const QPoint& globalPos) const
{
    KyDockDragWindow* drag = d->mainWindow ? d->mainWindow->getDragWindow() : nullptr;
    for (QWidget* w = QApplication::widgetAt(globalPos); w; w = w->parentWidget()) {
        if (w == d->mainWindow || w == drag)
            break;
        if (auto* area = qobject_cast<KyDockArea*>(w))
            return area;
    }
    if (d->mainWindow && d->mainWindow->frameGeometry().contains(globalPos))
        return d->mainWindow->dockArea(d->mainWindow->mapFromGlobal(globalPos));
    return nullptr;
}

void KyDockWindow::startOutlineDraw(const QPoint& offset, const QPoint&)
{
    d->dragOffset = offset;
    if (KyDockDragWindow* drag = d->mainWindow ? d->mainWindow->getDragWindow() : nullptr) {
        // The window stays where it is during the drag; a picture of it, laid exactly over it,
        // moves instead.
        drag->setBackgroundPixmap(grab());
        drag->setGeometry(QRect(mapToGlobal(QPoint(0, 0)), size()));
        drag->show();
        drag->raise();
    }
    // With no area remembered, the first move over an area counts as a change and draws the line.
    d->outlineArea = nullptr;
}

void KyDockWindow::moveOutline(const QPoint& mousePos)
{
    KyDockArea* area = areaAt(mousePos);
    QPoint p1;
    QPoint p2;
    if (area) {
        area->getDockPreview(this, mousePos, p1, p2);
        // Both points at (0, 0) mean that there is no line. They must not be mapped, as that would
        // turn them into an ordinary position.
        if (!p1.isNull() || !p2.isNull()) {
            p1 = area->mapFromGlobal(p1);
            p2 = area->mapFromGlobal(p2);
        }
    }
    const bool changed = area != d->outlineArea || p1 != d->outline1 || p2 != d->outline2;
    if (changed) {
        if (area && (!p1.isNull() || !p2.isNull()))
            showPreview(area, p1, p2);
        else
            hidePreview();
    }
    d->outlineArea = area;
    d->outline1 = p1;
    d->outline2 = p2;
    if (KyDockDragWindow* drag = d->mainWindow ? d->mainWindow->getDragWindow() : nullptr)
        drag->move(mousePos - d->dragOffset);
}

void KyDockWindow::showPreview(KyDockArea* area, const QPoint& p1, const QPoint& p2)
{
    // One line widget serves every drag and changes its parent with the area. Qt hides a widget
    // given a new parent, hence the show() at the end.
    if (!d->preview) {
        d->preview = new QWidget(area);
        d->preview->setObjectName(QStringLiteral("DockPreview"));
        d->preview->setAttribute(Qt::WA_TransparentForMouseEvents);
        d->preview->setAutoFillBackground(true);
        QPalette palette = d->preview->palette();
        palette.setColor(QPalette::Window, Qt::white);
        d->preview->setPalette(palette);
    } else if (d->preview->parentWidget() != area) {
        d->preview->setParent(area);
    }
    // The line as a strip of the highlight's width centred on it.
    const int w = std::max(1, KyStyle::metric(KyStyle::DockAreaHighlightSize, this));
    const QRect line = QRect(p1, p2).normalized();
    const QRect strip = line.width() >= line.height()
                            ? QRect(line.left(), line.center().y() - w / 2, line.width(), w)
                            : QRect(line.center().x() - w / 2, line.top(), w, line.height());
    d->preview->setGeometry(strip);
    d->preview->raise();
    d->preview->show();
}

void KyDockWindow::hidePreview()
{
    if (d->preview)
        d->preview->hide();
}

void KyDockWindow::moveWindow(const QPoint& mousePos)
{
    if (KyDockDragWindow* drag = d->mainWindow ? d->mainWindow->getDragWindow() : nullptr)
        drag->hide();
    hidePreview();
    d->outlineArea = nullptr;
    KyDockArea* area = areaAt(mousePos);
    // Dropped off every area, the window floats with the grabbed point under the pointer: mouse
    // (500, 300) less offset (40, 8) puts it at (460, 292).
    if (!area) {
        if (d->docked)
            undock(mousePos - d->dragOffset);
        else
            move(mousePos - d->dragOffset);
        return;
    }
    dock(area, mousePos);
}

void KyDockWindow::endOutlineDraw()
{
    if (KyDockDragWindow* drag = d->mainWindow ? d->mainWindow->getDragWindow() : nullptr)
        drag->hide();
    hidePreview();
}

bool KyDockWindow::event(QEvent* event)
{
    const bool done = QFrame::event(event);
    // A layout request can mean that the content's minimum has changed, so the window's own is
    // worked out again.
    if (event->type() == QEvent::LayoutRequest)
        setMinimumSize(calcMinSize());
    return done;
}

void KyDockWindow::closeEvent(QCloseEvent* event)
{
    // A closed window gives up its place in the column first, so undocked() is emitted before the
    // close goes on.
    if (d->docked)
        undock();
    QFrame::closeEvent(event);
}

void KyDockWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        applyFrame();
    QFrame::changeEvent(event);
}
