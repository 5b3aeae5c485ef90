#pragma once

#include "base/kyrefcounteditem.h"
#include "base/kysubdedge.h"
#include "base/kytarray.h"

// The edge table of a subdivision mesh, ascending by (lower vertex, higher vertex), shared like
// its patch list.
class KyPatchEdgeList : public KyTArray<KySubDEdge>, public KyRefCountedItem
{
public:
    KyPatchEdgeList()
        : KyTArray<KySubDEdge>(8)
    {
    }
};
