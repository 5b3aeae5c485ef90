#pragma once

#include "base/kycoreexport.h"
#include "base/kytarray.h"
#include "base/kytimerange.h"
#include "properties/kynodekey.h"

// The keys of one animated node reference in strictly increasing time order, grown by 8, with
// the search by time.
class KYCORE_EXPORT KyNodeKeyArray : public KyTArray<KyNodeKey>
{
public:
    KyNodeKeyArray()
        : KyTArray<KyNodeKey>(8)
    {
    }

    // True with the key's position when a key lies at t; otherwise false with the position a key
    // at t would take (the first key later than t).
    bool findKey(KyTime t, int& index) const;
    // The number of keys inside range (both ends included) and in start the first of them.
    int getIndexRange(const KyTimeRange& range, int& start) const;
    // The node that holds at t: that of the last key at or before t; the default before the
    // first key.
    KyNode* getNodeAt(KyTime t, KyNode* defaultNode) const;
    // Whether both hold the same keys in time, node and flags.
    bool isSameAs(const KyNodeKeyArray& other) const;
};
