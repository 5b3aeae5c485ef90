/*
 * Orders keys by time alone; sort() turns the three-way comparison into the strict "less than"
 * that std::stable_sort requires.
 */
#include "kypointkeylist.h"

#include <algorithm>

int KyPointKeyList::compareItems(const KyPointKey* a, const KyPointKey* b)
{
    if (a->getTime() == b->getTime())
        return 0;
    return a->getTime() > b->getTime() ? 1 : -1;
}

void KyPointKeyList::sort()
{
    std::stable_sort(begin(), end(), [](const KyPointKey* a, const KyPointKey* b) { return compareItems(a, b) < 0; });
}
