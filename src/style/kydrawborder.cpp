/*
 * Draws a rectangle's outline with one stored pen. The setters and getters work directly on that
 * pen, and drawInRect lends it to the painter for a single stroke, so a changed property shows at
 * the next drawing.
 */
#include "style/kydrawborder.h"

#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtGui/QPen>

struct KyDrawBorder::Private
{
    QPen pen{QBrush(QColor()), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin};
};

KyDrawBorder::KyDrawBorder() : d(std::make_unique<Private>()) {}

KyDrawBorder::~KyDrawBorder() = default;

int KyDrawBorder::getType() const
{
    return Border;
}

void KyDrawBorder::setWidth(int width)
{
    d->pen.setWidth(width);
}

int KyDrawBorder::getWidth() const
{
    return d->pen.width();
}

void KyDrawBorder::setColor(const QColor& color)
{
    d->pen.setColor(color);
}

QColor KyDrawBorder::getColor() const
{
    return d->pen.color();
}

void KyDrawBorder::setPenStyle(Qt::PenStyle style)
{
    d->pen.setStyle(style);
}

Qt::PenStyle KyDrawBorder::getPenStyle() const
{
    return d->pen.style();
}

void KyDrawBorder::setCapStyle(Qt::PenCapStyle style)
{
    d->pen.setCapStyle(style);
}

Qt::PenCapStyle KyDrawBorder::getCapStyle() const
{
    return d->pen.capStyle();
}

void KyDrawBorder::setJoinStyle(Qt::PenJoinStyle style)
{
    d->pen.setJoinStyle(style);
}

Qt::PenJoinStyle KyDrawBorder::getJoinStyle() const
{
    return d->pen.joinStyle();
}

void KyDrawBorder::drawInRect(QPainter* painter, const QRect& rect, const QPalette&) const
{
    // Qt treats a pen of width 0 as cosmetic and still draws a one-pixel line with it, so zero has
    // to be stopped here.
    if (d->pen.width() < 1)
        return;
    // The painter is shared with whatever draws next, so its own pen is put back after the stroke.
    const QPen saved = painter->pen();
    painter->setPen(d->pen);
    // The outline lies on the rectangle's own pixels, as the older toolkit drew it: today's
    // rectangles are stroked one pixel wider and higher than their size.
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->setPen(saved);
}
