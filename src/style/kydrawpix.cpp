/*
 * Keeps the pixmap of a drawing operation and passes it to the subclass's drawPixmap, which
 * decides how it is placed. The null test in drawInRect means that subclasses get only a real
 * pixmap by this path.
 */
#include "style/kydrawpix.h"

#include <QtGui/QPixmap>

struct KyDrawPix::Private
{
    QPixmap pixmap;
};

KyDrawPix::KyDrawPix() : d(std::make_unique<Private>()) {}

KyDrawPix::~KyDrawPix() = default;

void KyDrawPix::setPixmap(const QPixmap& pixmap)
{
    d->pixmap = pixmap;
}

QPixmap KyDrawPix::getPixmap() const
{
    return d->pixmap;
}

const QPixmap& KyDrawPix::pixmap() const
{
    return d->pixmap;
}

void KyDrawPix::drawInRect(QPainter* painter, const QRect& rect, const QPalette& colors) const
{
    if (!d->pixmap.isNull())
        drawPixmap(painter, rect, colors, d->pixmap);
}
