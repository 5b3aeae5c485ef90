#pragma once

#include "base/kycoreexport.h"
#include "base/kytimerange.h"
#include "base/kytsimplearray.h"
#include "properties/kyintkey.h"

// The keys of one animated whole-number value in strictly increasing time order, grown by 16,
// with the search by time and the value between keys. Pure data and arithmetic: the property
// around it adds linking, locking, undo and signals.
class KYCORE_EXPORT KyIntKeyArray : public KyTSimpleArray<KyIntKey>
{
public:
    KyIntKeyArray()
        : KyTSimpleArray<KyIntKey>(16)
    {
    }

    // True with the key's position when a key lies at t; otherwise false with the position a key
    // at t would take (the first key later than t).
    bool findKey(KyTime t, int& index) const;
    // The number of keys inside range (both ends included) and in start the first of them.
    int getIndexRange(const KyTimeRange& range, int& start) const;

    // The value at t; the array must hold at least one key. Between two keys the value runs
    // linearly from one to the other and is truncated toward zero, so it reaches the later key's
    // value only at its time; before the first key and after the last it holds.
    qint32 getValueAt(KyTime t) const { return getValueAt(getValues(), count(), t); }
    static qint32 getValueAt(const KyIntKey* keys, int count, KyTime t);
    // The key that decides t by itself (the key at t, the first key for a time before it, the last
    // for a time after it), with next null; otherwise the key before t, with the key after it in
    // next and in fraction how far t lies from one to the other, in single precision. The run
    // must hold at least one key.
    static const KyIntKey& getSegmentAt(const KyIntKey* keys, int count, KyTime t, const KyIntKey*& next,
                                        float& fraction);

    // Puts keys read from outside into time order; of keys with the same time only the first
    // stays. True when anything moved or went.
    bool sortByTime();
    // Whether both hold the same keys in time, value and flags.
    bool isSameAs(const KyIntKeyArray& other) const;
};
