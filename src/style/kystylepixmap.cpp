/*
 * Keeps the pictures in a flag list that does the index checks and the flag search; both look-ups
 * hand out QPixmap values, so a caller holds no pointer into the list.
 */
#include "style/kystylepixmap.h"

#include "style/kytstyleflaglist.h"

#include <QtGui/QPixmap>

struct KyStylePixmap::Private
{
    KyTStyleFlagList<QPixmap> pixmaps;
};

KyStylePixmap::KyStylePixmap() : d(std::make_unique<Private>()) {}

KyStylePixmap::~KyStylePixmap() = default;

void KyStylePixmap::addPixmap(unsigned int flags, const QPixmap& pixmap)
{
    d->pixmaps.add(flags, pixmap);
}

QPixmap KyStylePixmap::getPixmap(int index, unsigned int* flags) const
{
    QPixmap pixmap;
    d->pixmaps.get(index, &pixmap, flags, "Index out of range in KyStylePixmap::getPixmap()");
    return pixmap;
}

int KyStylePixmap::getNumPixmaps() const
{
    return d->pixmaps.count();
}

void KyStylePixmap::clear()
{
    d->pixmaps.clear();
}

QPixmap KyStylePixmap::findPixmap(unsigned int flags) const
{
    // Points into the list, so the pixmap is copied out before the list can change.
    const QPixmap* found = d->pixmaps.find(flags);
    return found ? *found : QPixmap();
}
