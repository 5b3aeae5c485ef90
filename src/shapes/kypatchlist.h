#pragma once

#include "base/kyrefcounteditem.h"
#include "base/kysubdpatch.h"
#include "base/kytarray.h"

// The patches of a subdivision mesh, shared by the mesh and the copies that pose or subdivide it.
class KyPatchList : public KyTArray<KySubDPatch>, public KyRefCountedItem
{
public:
    KyPatchList()
        : KyTArray<KySubDPatch>(64)
    {
    }
};
