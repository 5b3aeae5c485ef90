/*
 * Stores pixmaps tagged with state bits, looks them up by position or by state, and builds an icon
 * from six lookups by state.
 */
#include "style/kystyleicon.h"

#include "style/kystyle.h"
#include "style/kytstyleflaglist.h"

#include <QtGui/QIcon>
#include <QtGui/QPixmap>

struct KyStyleIcon::Private
{
    KyTStyleFlagList<QPixmap> pixmaps;
};

KyStyleIcon::KyStyleIcon() : d(std::make_unique<Private>()) {}

KyStyleIcon::~KyStyleIcon() = default;

void KyStyleIcon::addPixmap(unsigned int state, const QPixmap& pixmap)
{
    d->pixmaps.add(state, pixmap);
}

QPixmap KyStyleIcon::getPixmap(int index, unsigned int* state) const
{
    QPixmap pixmap;
    d->pixmaps.get(index, &pixmap, state, "Index out of range in KyStyleIcon::getPixmap()");
    return pixmap;
}

int KyStyleIcon::getNumPixmaps() const
{
    return d->pixmaps.count();
}

QPixmap KyStyleIcon::findPixmap(unsigned int state) const
{
    const QPixmap* found = d->pixmaps.find(state);
    // A null pixmap stands for a state that no entry answers.
    return found ? *found : QPixmap();
}

QIcon KyStyleIcon::iconSet() const
{
    // The bits combine: the picture for disabled and on is looked up with 0x1 | 0x4 = 0x5.
    enum : unsigned int { Disabled = 0x1, Active = 0x2, On = 0x4 };
    return KyStyle::iconSet(findPixmap(0), findPixmap(On), findPixmap(Disabled), findPixmap(Disabled | On),
                            findPixmap(Active), findPixmap(Active | On));
}
