/*
 * Turns mouse events on the bar into drag and close signals. resizeEvent() works out the
 * rectangles that the mouse handlers test. A press outside the close square arms a drag, the first
 * move starts it, and the release either drops the window or, without a drag, may close it. Only a
 * double click acts on the window directly, by toggling its docking.
 */
#include "interface/kydockwindowtitlebar.h"

#include "interface/kydockwindow.h"
#include "style/kystyle.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>

struct KyDockWindowTitleBar::Private
{
    KyDockWindow* window = nullptr;
    bool pressed = false;
    // Set by a press outside the close square; it counts only while pressed is set.
    bool dragArmed = false;
    bool dragging = false;
    bool overClose = false;
    // Where the bar was pressed.
    QPoint pressPos;
    QRect whole;
    QRect grip;
    QRect close;
};

KyDockWindowTitleBar::KyDockWindowTitleBar(KyDockWindow* window)
    : QWidget(window), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("PaneTitleBar"));
    d->window = window;
    setMouseTracking(true);
    setCursor(Qt::SizeAllCursor);
    applyMetrics();
}

KyDockWindowTitleBar::~KyDockWindowTitleBar() = default;

QRect KyDockWindowTitleBar::gripRect() const
{
    return d->grip;
}

QRect KyDockWindowTitleBar::closeRect() const
{
    return d->close;
}

bool KyDockWindowTitleBar::isOverClose() const
{
    return d->overClose;
}

void KyDockWindowTitleBar::applyMetrics()
{
    setFixedHeight(std::max(1, KyStyle::metric(KyStyle::DockWindowHandleThickness, this)));
}

void KyDockWindowTitleBar::resizeEvent(QResizeEvent* event)
{
    const int w = width();
    const int h = height();
    d->whole = QRect(0, 0, w, h);
    const int grip = KyStyle::metric(KyStyle::DockWindowToggleLength, this);
    // Centred: on a bar 200 wide, a grip of 50 covers 75 to 124.
    d->grip = QRect((w - grip) / 2, 0, grip, h);
    // Where the style draws the close button, one pixel in from the right end, so that a click
    // lands on what the user sees.
    const int side = KyStyle::metric(KyStyle::DockWindowHandleThickness, this);
    // With width 200 and side 15 the square covers 184 to 198 and leaves column 199 free.
    d->close = QRect(w - side - 1, 0, side, h);
    QWidget::resizeEvent(event);
}

void KyDockWindowTitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    d->pressed = true;
    d->dragging = false;
    const QPoint at = event->position().toPoint();
    d->pressPos = at;
    d->dragArmed = d->whole.contains(at) && !d->close.contains(at);
}

void KyDockWindowTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const bool overClose = d->close.contains(at);
    if (overClose != d->overClose) {
        d->overClose = overClose;
        update(d->close);
    }
    setCursor(overClose ? Qt::ArrowCursor : Qt::SizeAllCursor);
    if (!d->pressed || !d->dragArmed)
        return;
    const QPoint global = event->globalPosition().toPoint();
    // The first move only announces the drag; dragged() comes from the second move on. There is no
    // minimum distance.
    if (!d->dragging) {
        // The window keeps the place under the pointer where it was grabbed, not where the
        // pointer had got to by the first move.
        d->dragging = true;
        // Adding pos() turns bar coordinates into window coordinates: a press at (40, 3) on a bar
        // at (4, 4) gives (44, 7).
        emit startDrag(d->pressPos + pos(), global);
    } else {
        emit dragged(global);
    }
}

void KyDockWindowTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (!d->pressed) {
        event->ignore();
        return;
    }
    event->accept();
    d->pressed = false;
    if (d->dragging) {
        d->dragging = false;
        emit dropped(event->globalPosition().toPoint());
        return;
    }
    // A press on the close square that slides off before the release does nothing, since it
    // neither drags nor ends here.
    if (d->close.contains(event->position().toPoint()))
        emit closeClicked();
}

// Does not pass on to mousePressEvent() as Qt's default does, so the release that follows finds
// nothing pressed and is ignored.
void KyDockWindowTitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (d->whole.contains(at) && !d->grip.contains(at) && d->window)
        d->window->toggleDock();
}

void KyDockWindowTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawControl(QStyle::ControlElement(KyStyle::CE_DockWindowTitle), &option, &painter, this);
}

void KyDockWindowTitleBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        applyMetrics();
    QWidget::changeEvent(event);
}
