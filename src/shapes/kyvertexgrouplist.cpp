/*
 * Both clear() and the destructor free owned groups before dropping their pointers, so pointers
 * held elsewhere must go first.
 */
#include "shapes/kyvertexgrouplist.h"

#include "shapes/kyvertexgroup.h"

KyVertexGroupList::KyVertexGroupList(bool owning)
    : m_owning(owning)
{
}

KyVertexGroupList::~KyVertexGroupList()
{
    clear();
}

void KyVertexGroupList::clear()
{
    if (m_owning) {
        for (int i = 0; i < groups.count(); ++i)
            delete groups.getValues()[i];
    }
    groups.clear();
}
