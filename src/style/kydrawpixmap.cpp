/*
 * Places a pixmap unscaled in the rectangle. All candidate coordinates are worked out first; the
 * position then replaces the centred x, the centred y or both.
 */
#include "style/kydrawpixmap.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>

struct KyDrawPixmap::Private
{
    int position = 0;
};

KyDrawPixmap::KyDrawPixmap() : d(std::make_unique<Private>()) {}

KyDrawPixmap::~KyDrawPixmap() = default;

int KyDrawPixmap::getType() const
{
    return Pixmap;
}

void KyDrawPixmap::setPosition(int position)
{
    d->position = position;
}

int KyDrawPixmap::getPosition() const
{
    return d->position;
}

void KyDrawPixmap::drawPixmap(QPainter* painter, const QRect& rect, const QPalette&, const QPixmap& pixmap) const
{
    const int x1 = rect.left();
    const int y1 = rect.top();
    const int x2 = rect.right();
    const int y2 = rect.bottom();
    const int w = pixmap.width();
    const int h = pixmap.height();
    // Integer division truncates toward zero, so a pixmap wider than the rectangle starts half its
    // overhang (rounded toward zero) before the left edge.
    const int centreX = x1 + (x2 - w - x1 + 1) / 2;
    // With top 0, bottom 9 and a pixmap 4 high this is (9 - 4 - 0 + 1) / 2 = 3; with one 15 high
    // it is -5 / 2 = -2.
    const int centreY = y1 + (y2 - h - y1 + 1) / 2;
    const int leftX = x1;
    // QRect's right and bottom are the last pixels inside, hence the + 1: right 9 and width 4 give
    // 6, so the pixmap covers 6 to 9.
    const int rightX = x2 - w + 1;
    const int topY = y1;
    const int bottomY = y2 - h + 1;
    int px = centreX;
    int py = centreY;
    switch (d->position) {
    case 1:
        py = topY;
        break;
    case 2:
        py = bottomY;
        break;
    case 3:
        px = leftX;
        break;
    case 4:
        px = rightX;
        break;
    case 5:
        px = leftX;
        py = topY;
        break;
    case 6:
        px = rightX;
        py = topY;
        break;
    case 7:
        px = leftX;
        py = bottomY;
        break;
    case 8:
        px = rightX;
        py = bottomY;
        break;
    default:
        break;
    }
    painter->drawPixmap(px, py, pixmap);
}
