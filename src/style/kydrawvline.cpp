/*
 * Turns the stored position into a column of the rectangle and leaves the pen work to drawLine.
 */
#include "style/kydrawvline.h"

#include <QtCore/QRect>

int KyDrawVLine::getType() const
{
    return VLine;
}

void KyDrawVLine::drawInRect(QPainter* painter, const QRect& rect, const QPalette&) const
{
    const int position = getPosition();
    const int x = position == Left ? rect.left() : position == Right ? rect.right() : (rect.left() + rect.right()) / 2;
    // One past the bottom edge, because drawLine stops a pixel short.
    drawLine(painter, QPoint(x, rect.top()), QPoint(x, rect.bottom() + 1));
}
