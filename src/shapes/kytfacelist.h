#pragma once

#include "base/kyquad.h"
#include "base/kyrefcounteditem.h"
#include "base/kytarray.h"
#include "base/kytriangle.h"

// A face list of a polygon mesh: records side by side, shared between the mesh copies that share
// their faces. Face numbers are positions in the list.
template <class T>
class KyTFaceList : public KyTArray<T>, public KyRefCountedItem
{
public:
    static constexpr int kBlockSize = 64;

    KyTFaceList()
        : KyTArray<T>(kBlockSize)
    {
    }
    KyTFaceList(const KyTFaceList& other)
        : KyTArray<T>(other)
        , KyRefCountedItem()
    {
    }
    KyTFaceList& operator=(const KyTFaceList&) = delete;

    // Room for one more record without a copy per block: a mesh built one face at a time grows
    // by its size at least, so building stays linear and copies each record about once.
    void reserveOneMore()
    {
        const int capacity = this->getCapacity();
        if (this->count() >= capacity) [[unlikely]]
            this->preSize(capacity + std::max(kBlockSize, capacity));
    }
};

using KyTriList = KyTFaceList<KyTriangle>;
using KyQuadList = KyTFaceList<KyQuad>;
