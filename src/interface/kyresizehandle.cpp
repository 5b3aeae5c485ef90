/*
 * Turns mouse drags on one edge of a dock window into new window geometry. resizeEvent() splits
 * the handle into a middle and two corner zones, zoneAt() maps a point to one of them, and the
 * cursor shows which edges would move. A press records the window's geometry and minimum size;
 * each later move computes the whole rectangle from that record and the distance from the press
 * point, until the left button is released.
 */
#include "interface/kyresizehandle.h"

#include "interface/kydockwindow.h"
#include "style/kystyle.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>

namespace {
// What the corner zones leave of the handle at each end.
constexpr int kyResizeCornerLength = 15;
} // namespace

struct KyResizeHandle::Private
{
    bool pressed = false;
    QRect middle;
    QRect pressGeometry;
    KyLocation edge = KyTop;
    QPoint pressGlobal;
    KyDockWindow* window = nullptr;
    QSize pressMinimum;
    int zone = 1;
};

KyResizeHandle::KyResizeHandle(KyDockWindow* window, KyLocation edge)
    : QWidget(window), d(std::make_unique<Private>())
{
    // Indexed by the edge, so the order has to follow the values from KyTop to KyRight.
    static const char* const names[] = {"TopResizeHandle", "BottomResizeHandle", "LeftResizeHandle",
                                        "RightResizeHandle"};
    d->window = window;
    // Another value would read past the names, so it counts as the top edge.
    d->edge = edge >= KyTop && edge <= KyRight ? edge : KyTop;
    setObjectName(QString::fromLatin1(names[d->edge]));
    setMouseTracking(true);
    applyMetrics();
    setZoneCursor(1);
}

KyResizeHandle::~KyResizeHandle() = default;

KyLocation KyResizeHandle::edge() const
{
    return d->edge;
}

QRect KyResizeHandle::middleRect() const
{
    return d->middle;
}

void KyResizeHandle::applyMetrics()
{
    // At least 1 pixel, so that a style answering 0 cannot make the handle vanish.
    const int extent = std::max(1, KyStyle::metric(KyStyle::DockWindowResizeGripExtent, this));
    setMinimumSize(extent, extent);
    if (d->edge == KyTop || d->edge == KyBottom)
        setFixedHeight(extent);
    else
        setFixedWidth(extent);
}

int KyResizeHandle::zoneAt(const QPoint& pos) const
{
    if (d->middle.contains(pos))
        return 1;
    // In a handle 200 wide the middle covers x 15 to 184, so x 10 gives 0 and x 190 gives 2.
    const bool acrossX = d->edge == KyTop || d->edge == KyBottom;
    return (acrossX ? pos.x() < d->middle.left() : pos.y() < d->middle.top()) ? 0 : 2;
}

void KyResizeHandle::setZoneCursor(int zone)
{
    const bool horizontalEdge = d->edge == KyTop || d->edge == KyBottom;
    if (zone == 1) {
        setCursor(horizontalEdge ? Qt::SizeVerCursor : Qt::SizeHorCursor);
        return;
    }
    // The corner of the zone: top-left and bottom-right take the forward diagonal.
    const bool top = d->edge == KyTop || (!horizontalEdge && zone == 0);
    // Example: zone 2 of the left edge is bottom-left, so top is false and left true, and the
    // backward diagonal is taken.
    const bool left = d->edge == KyLeft || (horizontalEdge && zone == 0);
    setCursor(top == left ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
}

void KyResizeHandle::resizeEvent(QResizeEvent* event)
{
    if (d->edge == KyTop || d->edge == KyBottom)
        d->middle = QRect(kyResizeCornerLength, 0, width() - 2 * kyResizeCornerLength, height());
    else
        d->middle = QRect(0, kyResizeCornerLength, width(), height() - 2 * kyResizeCornerLength);
    QWidget::resizeEvent(event);
}

void KyResizeHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    d->pressed = true;
    // Global, because the handle moves with the window while dragging and local positions would
    // shift under the mouse.
    d->pressGlobal = event->globalPosition().toPoint();
    d->pressGeometry = d->window->geometry();
    d->pressMinimum = d->window->minimumSizeHint();
    d->zone = zoneAt(event->position().toPoint());
}

void KyResizeHandle::mouseMoveEvent(QMouseEvent* event)
{
    // The zone only follows the mouse while nothing is pressed, so a drag that started in a corner
    // keeps moving both edges.
    if (!d->pressed) {
        const int zone = zoneAt(event->position().toPoint());
        if (zone != d->zone) {
            d->zone = zone;
            setZoneCursor(zone);
        }
        return;
    }
    const QPoint delta = event->globalPosition().toPoint() - d->pressGlobal;
    const QRect r = d->pressGeometry;
    const int minW = d->pressMinimum.width();
    const int minH = d->pressMinimum.height();
    int left = r.left();
    int top = r.top();
    int right = r.right();
    int bottom = r.bottom();
    // Each edge stops where the size would fall below the minimum.
    const auto moveTop = [&]() { top = std::min(r.top() + delta.y(), r.bottom() - minH + 1); };
    // QRect's bottom and right are inclusive, hence the 1: with top 100 and a minimum height of
    // 150 the bottom stops at 249, as 249 - 100 + 1 = 150.
    const auto moveBottom = [&]() { bottom = std::max(r.bottom() + delta.y(), r.top() + minH - 1); };
    const auto moveLeft = [&]() { left = std::min(r.left() + delta.x(), r.right() - minW + 1); };
    const auto moveRight = [&]() { right = std::max(r.right() + delta.x(), r.left() + minW - 1); };
    switch (d->edge) {
    case KyTop:
        moveTop();
        break;
    case KyBottom:
        moveBottom();
        break;
    case KyLeft:
        moveLeft();
        break;
    case KyRight:
        moveRight();
        break;
    }
    // A corner also moves the adjacent edge: the start corner of the bottom edge moves the left
    // side too.
    if (d->zone != 1) {
        const bool start = d->zone == 0;
        if (d->edge == KyTop || d->edge == KyBottom)
            start ? moveLeft() : moveRight();
        else
            start ? moveTop() : moveBottom();
    }
    d->window->setGeometry(QRect(QPoint(left, top), QPoint(right, bottom)));
}

void KyResizeHandle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        d->pressed = false;
}

void KyResizeHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::DockWindowResizeGrip), &option, &painter, this);
}

void KyResizeHandle::changeEvent(QEvent* event)
{
    // Another style can have another grip extent.
    if (event->type() == QEvent::StyleChange)
        applyMetrics();
    QWidget::changeEvent(event);
}
