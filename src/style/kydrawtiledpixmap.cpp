/*
 * Repeats the pixmap over the rectangle through the painter's own tiling; an empty rectangle draws
 * nothing.
 */
#include "style/kydrawtiledpixmap.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>

int KyDrawTiledPixmap::getType() const
{
    return TiledPixmap;
}

void KyDrawTiledPixmap::drawPixmap(QPainter* painter, const QRect& rect, const QPalette&, const QPixmap& pixmap) const
{
    if (rect.isValid())
        painter->drawTiledPixmap(rect, pixmap);
}
