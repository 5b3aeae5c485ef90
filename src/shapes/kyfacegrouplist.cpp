/*
 * Frees the groups held by raw pointer, from the last one down, when the list shrinks or is
 * destroyed.
 */
#include "shapes/kyfacegrouplist.h"

#include "shapes/kyfacegroup.h"

KyFaceGroupList::KyFaceGroupList() = default;

KyFaceGroupList::~KyFaceGroupList()
{
    truncate(0);
}

void KyFaceGroupList::truncate(int n)
{
    for (int i = groups.count() - 1; i >= n && i >= 0; --i)
        delete groups.getValues()[i];
    if (n < groups.count())
        groups.removeFromEnd(groups.count() - std::max(n, 0));
}
