/*
 * Holds a draw list by value beside its flag word, so the pointer from getDrawList() lives as long
 * as this object.
 */
#include "style/kystyleprimitivedrawlist.h"

#include "style/kystyledrawlist.h"

struct KyStylePrimitiveDrawList::Private
{
    unsigned int flags = 0;
    KyStyleDrawList list;
};

KyStylePrimitiveDrawList::KyStylePrimitiveDrawList(unsigned int flags) : d(std::make_unique<Private>())
{
    d->flags = flags;
}

KyStylePrimitiveDrawList::~KyStylePrimitiveDrawList() = default;

unsigned int KyStylePrimitiveDrawList::getFlags() const
{
    return d->flags;
}

KyStyleDrawList* KyStylePrimitiveDrawList::getDrawList() const
{
    return &d->list;
}

bool KyStylePrimitiveDrawList::matches(unsigned int flags) const
{
    // Extra flags do not matter: 0x5 matches 0x7 but not 0x4.
    return (d->flags & flags) == d->flags;
}
