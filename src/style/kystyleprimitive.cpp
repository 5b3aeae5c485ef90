/*
 * Owns the draw lists of one primitive through plain pointers and searches them in the order they
 * were added. The list that findDrawList() picks for the flags is the one draw() runs on the
 * painter.
 */
#include "style/kystyleprimitive.h"

#include "base/kytarray.h"
#include "style/kystyledrawlist.h"
#include "style/kystyleprimitivedrawlist.h"

struct KyStylePrimitive::Private
{
    KyTArray<KyStylePrimitiveDrawList*> lists{8};

    // The array does not delete what its pointers refer to, so the lists go first. Pointers handed
    // out earlier dangle after this.
    void clear()
    {
        for (int i = 0; i < lists.count(); ++i)
            delete lists[i];
        lists.clear();
    }
    ~Private() { clear(); }
};

KyStylePrimitive::KyStylePrimitive() : d(std::make_unique<Private>()) {}

KyStylePrimitive::~KyStylePrimitive() = default;

void KyStylePrimitive::addDrawList(KyStylePrimitiveDrawList* list)
{
    if (!list)
        return;
    // Ownership passed with the call, so a list that a failing append could not store is deleted
    // here or it would leak.
    try {
        d->lists.append(list);
    } catch (...) {
        delete list;
        throw;
    }
}

KyStylePrimitiveDrawList* KyStylePrimitive::getDrawList(int index) const
{
    if (index < 0 || index >= d->lists.count()) {
        qWarning("Index out of range in KyStylePrimitive::getDrawList()");
        return nullptr;
    }
    return d->lists[index];
}

int KyStylePrimitive::getNumDrawLists() const
{
    return d->lists.count();
}

void KyStylePrimitive::clear()
{
    d->clear();
}

KyStylePrimitiveDrawList* KyStylePrimitive::findDrawList(unsigned int flags) const
{
    KyStylePrimitiveDrawList* const* lists = d->lists.getValues();
    // With lists needing 0x1 and then 0x0, flags 0x3 take the first and flags 0x2 the second.
    for (int i = 0, n = d->lists.count(); i < n; ++i)
        if (lists[i]->matches(flags))
            return lists[i];
    return nullptr;
}

void KyStylePrimitive::draw(QPainter* painter, const QRect& rect, const QPalette& colors, unsigned int flags) const
{
    if (const KyStylePrimitiveDrawList* list = findDrawList(flags))
        list->getDrawList()->draw(painter, rect, colors);
}
