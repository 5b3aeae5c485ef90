#include "style/kydrawextendedpixmap.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QPixmapCache>

#include <algorithm>

struct KyDrawExtendedPixmap::Private
{
    int middleWidth = 1;
    int middleHeight = 1;
};

namespace {

// A repeated part of the grid: its tile, repeated over the area from the area's corner.
void kyDrawRepeated(QPainter* painter, const char* piece, int x, int y, int w, int h, const QPixmap& source, int sx,
                    int sy, int sw, int sh)
{
    // A middle wider than the pixmap leaves a grid that does not fit it: only what lies inside the
    // pixmap is repeated.
    const QRect part = QRect(sx, sy, sw, sh) & source.rect();
    if (w <= 0 || h <= 0 || part.isEmpty())
        return;
    const QPixmap tile = KyDrawExtendedPixmap::getTile(QLatin1String(piece), w, h, source, part.x(), part.y(),
                                                       part.width(), part.height());
    painter->drawTiledPixmap(QRect(x, y, w, h), tile);
}

} // namespace

KyDrawExtendedPixmap::KyDrawExtendedPixmap() : d(std::make_unique<Private>()) {}

KyDrawExtendedPixmap::~KyDrawExtendedPixmap() = default;

int KyDrawExtendedPixmap::getType() const
{
    return ExtendedPixmap;
}

void KyDrawExtendedPixmap::setMiddleWidth(int width)
{
    d->middleWidth = std::max(0, width);
}

void KyDrawExtendedPixmap::setMiddleHeight(int height)
{
    d->middleHeight = std::max(0, height);
}

int KyDrawExtendedPixmap::getMiddleWidth() const
{
    return d->middleWidth;
}

int KyDrawExtendedPixmap::getMiddleHeight() const
{
    return d->middleHeight;
}

int KyDrawExtendedPixmap::powerOfTwo(int n)
{
    int p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

QString KyDrawExtendedPixmap::tileKey(const QPixmap& source, const QString& piece, int tileWidth, int tileHeight)
{
    QString key;
    key.reserve(48);
    key += QLatin1String("TileCache_");
    key += QString::number(source.cacheKey());
    key += piece;
    key += QLatin1Char('_');
    key += QString::number(tileWidth);
    key += QLatin1Char('x');
    key += QString::number(tileHeight);
    return key;
}

QPixmap KyDrawExtendedPixmap::getTile(const QString& piece, int w, int h, const QPixmap& source, int sx, int sy,
                                      int sw, int sh)
{
    const int tw = std::max(powerOfTwo(sw), std::min(powerOfTwo(w), 32));
    const int th = std::max(powerOfTwo(sh), std::min(powerOfTwo(h), 32));
    const QString key = tileKey(source, piece, tw, th);
    QPixmap tile;
    if (QPixmapCache::find(key, &tile))
        return tile;
    tile = QPixmap(tw, th);
    // Transparent where the source is, and where nothing is copied (an empty source rectangle).
    tile.fill(Qt::transparent);
    if (sw > 0 && sh > 0) {
        QPainter painter(&tile);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (int y = 0; y < th; y += sh)
            for (int x = 0; x < tw; x += sw)
                painter.drawPixmap(x, y, source, sx, sy, std::min(sw, tw - x), std::min(sh, th - y));
    }
    QPixmapCache::insert(key, tile);
    return tile;
}

void KyDrawExtendedPixmap::drawPixmap(QPainter* painter, const QRect& rect, const QPalette&, const QPixmap& pixmap) const
{
    const int pw = pixmap.width();
    const int ph = pixmap.height();
    const int mw = d->middleWidth;
    const int mh = d->middleHeight;
    const int cw = (pw - mw) / 2;
    const int ch = (ph - mh) / 2;
    const int x1 = rect.left();
    const int y1 = rect.top();
    const int rw = rect.width();
    const int rh = rect.height();
    if (cw > 0 && ch > 0) {
        painter->drawPixmap(x1, y1, pixmap, 0, 0, cw, ch);
        painter->drawPixmap(x1, y1 + rh - ch, pixmap, 0, ph - ch, cw, ch);
        painter->drawPixmap(x1 + rw - cw, y1, pixmap, pw - cw, 0, cw, ch);
        painter->drawPixmap(x1 + rw - cw, y1 + rh - ch, pixmap, pw - cw, ph - ch, cw, ch);
    }
    kyDrawRepeated(painter, "Left", x1, y1 + ch, cw, rh - 2 * ch, pixmap, 0, ch, cw, mh);
    kyDrawRepeated(painter, "Right", x1 + rw - cw, y1 + ch, cw, rh - 2 * ch, pixmap, pw - cw, ch, cw, mh);
    kyDrawRepeated(painter, "Top", x1 + cw, y1, rw - 2 * cw, ch, pixmap, cw, 0, mw, ch);
    kyDrawRepeated(painter, "Bottom", x1 + cw, y1 + rh - ch, rw - 2 * cw, ch, pixmap, cw, ph - ch, mw, ch);
    kyDrawRepeated(painter, "Center", x1 + cw, y1 + ch, rw - 2 * cw, rh - 2 * ch, pixmap, cw, ch, mw, mh);
}
