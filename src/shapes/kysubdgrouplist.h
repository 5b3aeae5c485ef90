#pragma once

#include "base/kyrefcounteditem.h"
#include "base/kytarray.h"
#include "base/kytsharedpointer.h"
#include "shapes/kysubdgroup.h"

// Group k stands for material (or face group) k; copies of a mesh share the list.
class KySubDGroupList : public KyTArray<KyTSharedPointer<KySubDGroup>>, public KyRefCountedItem
{
public:
    KySubDGroupList()
        : KyTArray<KyTSharedPointer<KySubDGroup>>(8)
    {
    }
};
