/*
 * Turns the stored position into a row of the rectangle and leaves the pen work to drawLine.
 */
#include "style/kydrawhline.h"

#include <QtCore/QRect>

int KyDrawHLine::getType() const
{
    return HLine;
}

void KyDrawHLine::drawInRect(QPainter* painter, const QRect& rect, const QPalette&) const
{
    const int position = getPosition();
    const int y = position == Top ? rect.top() : position == Bottom ? rect.bottom() : (rect.top() + rect.bottom()) / 2;
    // One past the right edge, because drawLine stops a pixel short.
    drawLine(painter, QPoint(rect.left(), y), QPoint(rect.right() + 1, y));
}
