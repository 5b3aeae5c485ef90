/*
 * Paints a rectangle with one stored brush. The setters change the brush's colour or its pattern
 * and leave the other as it was, so they may be called in either order before drawInRect, which
 * ignores the palette.
 */
#include "style/kydrawfill.h"

#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QPainter>

struct KyDrawFill::Private
{
    QBrush brush{QColor(), Qt::SolidPattern};
};

KyDrawFill::KyDrawFill() : d(std::make_unique<Private>()) {}

KyDrawFill::~KyDrawFill() = default;

int KyDrawFill::getType() const
{
    return Fill;
}

void KyDrawFill::setColor(const QColor& color)
{
    d->brush.setColor(color);
}

QColor KyDrawFill::getColor() const
{
    return d->brush.color();
}

void KyDrawFill::setBrushStyle(Qt::BrushStyle style)
{
    d->brush.setStyle(style);
}

Qt::BrushStyle KyDrawFill::getBrushStyle() const
{
    return d->brush.style();
}

void KyDrawFill::drawInRect(QPainter* painter, const QRect& rect, const QPalette&) const
{
    painter->fillRect(rect, d->brush);
}
