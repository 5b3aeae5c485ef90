/*
 * Holds the pen and the position shared by the horizontal and vertical lines. A subclass reads the
 * position to pick its row or column, then calls drawLine with an end point one pixel past the
 * rectangle.
 */
#include "style/kydrawline.h"

#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtGui/QPen>

struct KyDrawLine::Private
{
    QPen pen{QBrush(QColor()), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin};
    int position = Center;
};

KyDrawLine::KyDrawLine() : d(std::make_unique<Private>()) {}

KyDrawLine::~KyDrawLine() = default;

void KyDrawLine::setWidth(int width)
{
    d->pen.setWidth(width);
}

int KyDrawLine::getWidth() const
{
    return d->pen.width();
}

void KyDrawLine::setColor(const QColor& color)
{
    d->pen.setColor(color);
}

QColor KyDrawLine::getColor() const
{
    return d->pen.color();
}

void KyDrawLine::setPenStyle(Qt::PenStyle style)
{
    d->pen.setStyle(style);
}

Qt::PenStyle KyDrawLine::getPenStyle() const
{
    return d->pen.style();
}

void KyDrawLine::setCapStyle(Qt::PenCapStyle style)
{
    d->pen.setCapStyle(style);
}

Qt::PenCapStyle KyDrawLine::getCapStyle() const
{
    return d->pen.capStyle();
}

void KyDrawLine::setPosition(int position)
{
    d->position = position;
}

int KyDrawLine::getPosition() const
{
    return d->position;
}

void KyDrawLine::drawLine(QPainter* painter, const QPoint& from, const QPoint& to) const
{
    // A QPen of width 0 would still draw a one-pixel line, so it is stopped here.
    if (d->pen.width() < 1)
        return;
    const QPen saved = painter->pen();
    painter->setPen(d->pen);
    // The line runs to the point after its last pixel, which the older toolkit left out and
    // today's draws: it ends one pixel before, on the rectangle's edge.
    const QPoint step = to.x() == from.x() ? QPoint(0, to.y() > from.y() ? 1 : -1) : QPoint(to.x() > from.x() ? 1 : -1, 0);
    // For a rectangle with left 10 and width 10 the ends come in as 10 and 20; the step is 1, so
    // the last pixel is 19, the right edge.
    painter->drawLine(from, to - step);
    painter->setPen(saved);
}
