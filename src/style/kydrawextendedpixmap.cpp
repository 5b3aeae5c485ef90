#include "style/kydrawextendedpixmap.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QPixmapCache>

#include <algorithm>

// The tile a repeated part drew last: a control painted again at its size finds it without a key
// being made and looked up.
struct KyLastTile
{
    qint64 source = 0;
    QRect part;
    int width = 0;
    int height = 0;
    QPixmap tile;
};

namespace {

// What the painter can show, in its logical coordinates, somewhat generously: its clip, and its
// device mapped back through its transformation. Null when nothing can be shown.
QRect kyVisibleArea(const QPainter* painter)
{
    const QPaintDevice* device = painter->device();
    if (!device)
        return QRect();
    bool invertible = false;
    const QTransform back = painter->combinedTransform().inverted(&invertible);
    if (!invertible)
        return QRect();
    // Device pixels of a widget are its size times the pixel ratio, an image's its size: the
    // product covers both.
    const qreal ratio = std::max<qreal>(1.0, device->devicePixelRatio());
    QRect visible = back.mapRect(QRectF(0, 0, device->width() * ratio, device->height() * ratio)).toAlignedRect();
    if (painter->hasClipping())
        visible &= painter->clipBoundingRect().toAlignedRect();
    return visible.adjusted(-1, -1, 1, 1);
}

// A repeated part of the grid: its tile, repeated over the area from the area's corner.
void kyDrawRepeated(QPainter* painter, const QRect& visible, KyLastTile& last, const char* piece, int x, int y, int w,
                    int h, const QPixmap& source, int sx, int sy, int sw, int sh)
{
    // A middle wider than the pixmap leaves a grid that does not fit it: only what lies inside the
    // pixmap is repeated.
    const QRect part = QRect(sx, sy, sw, sh) & source.rect();
    if (w <= 0 || h <= 0 || part.isEmpty())
        return;
    const QRect shown = QRect(x, y, w, h) & visible;
    if (shown.isEmpty())
        return;
    const int width = KyDrawExtendedPixmap::tileWidth(part.width(), w);
    const int height = KyDrawExtendedPixmap::tileWidth(part.height(), h);
    if (last.tile.isNull() || last.source != source.cacheKey() || last.part != part || last.width != width
        || last.height != height) {
        last.tile = KyDrawExtendedPixmap::getTile(QLatin1String(piece), w, h, source, part.x(), part.y(), part.width(),
                                                  part.height());
        last = KyLastTile{source.cacheKey(), part, width, height, last.tile};
    }
    const QPixmap& tile = last.tile;
    // The tile copied whole across the area, the last row and column cut to fit: plain copies cost
    // less than the toolkit's tiled fill, which also hands a fill of many rows to its thread pool.
    // Only the tiles the painter can show are copied, on the grid that starts at the area's corner,
    // so an area far larger than the device (margins of a definition) costs no more than the device.
    const int tw = tile.width();
    const int th = tile.height();
    const int firstX = (shown.left() - x) / tw * tw;
    const int firstY = (shown.top() - y) / th * th;
    const int endX = shown.right() - x + 1;
    const int endY = shown.bottom() - y + 1;
    for (int ty = firstY; ty < endY; ty += th)
        for (int tx = firstX; tx < endX; tx += tw)
            painter->drawPixmap(x + tx, y + ty, tile, 0, 0, std::min(tw, w - tx), std::min(th, h - ty));
}

} // namespace

struct KyDrawExtendedPixmap::Private
{
    int middleWidth = 1;
    int middleHeight = 1;
    // Left, right, top, bottom and centre; painting happens on one thread.
    mutable KyLastTile last[5];
};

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

int KyDrawExtendedPixmap::tileWidth(int source, int area)
{
    return std::max(powerOfTwo(source), std::min(powerOfTwo(area), 32));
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
    const int tw = tileWidth(sw, w);
    const int th = tileWidth(sh, h);
    const QString key = tileKey(source, piece, tw, th);
    QPixmap tile;
    if (QPixmapCache::find(key, &tile))
        return tile;
    tile = QPixmap(tw, th);
    // Without alpha when the source has none, so that drawing it is a copy rather than a blend;
    // else transparent where nothing is copied (an empty source rectangle).
    tile.fill(source.hasAlphaChannel() ? QColor(Qt::transparent) : QColor(Qt::black));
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
    const QRect visible = kyVisibleArea(painter);
    if (cw > 0 && ch > 0) {
        painter->drawPixmap(x1, y1, pixmap, 0, 0, cw, ch);
        painter->drawPixmap(x1, y1 + rh - ch, pixmap, 0, ph - ch, cw, ch);
        painter->drawPixmap(x1 + rw - cw, y1, pixmap, pw - cw, 0, cw, ch);
        painter->drawPixmap(x1 + rw - cw, y1 + rh - ch, pixmap, pw - cw, ph - ch, cw, ch);
    }
    kyDrawRepeated(painter, visible, d->last[0], "Left", x1, y1 + ch, cw, rh - 2 * ch, pixmap, 0, ch, cw, mh);
    kyDrawRepeated(painter, visible, d->last[1], "Right", x1 + rw - cw, y1 + ch, cw, rh - 2 * ch, pixmap, pw - cw, ch, cw, mh);
    kyDrawRepeated(painter, visible, d->last[2], "Top", x1 + cw, y1, rw - 2 * cw, ch, pixmap, cw, 0, mw, ch);
    kyDrawRepeated(painter, visible, d->last[3], "Bottom", x1 + cw, y1 + rh - ch, rw - 2 * cw, ch, pixmap, cw, ph - ch, mw, ch);
    kyDrawRepeated(painter, visible, d->last[4], "Center", x1 + cw, y1 + ch, rw - 2 * cw, rh - 2 * ch, pixmap, cw, ch, mw, mh);
}
