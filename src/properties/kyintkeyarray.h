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
    // Keys taken from a sorted array of keys, or from any simple array of them.
    using KyTSimpleArray<KyIntKey>::operator=;

    // Bytes the array occupies: the keys allocated and the array record as the undo sizes and
    // the memory reports count it, 16 bytes whatever the machine's pointers take.
    qint64 getSize() const
    {
        return KyTSimpleArray<KyIntKey>::getSize() - qint64(sizeof(KyTSimpleArray<KyIntKey>)) + 16;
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
    // next, the ticks from the key to t in elapsed and from the key to next in span. The run must
    // hold at least one key.
    static const KyIntKey& getSegmentAt(const KyIntKey* keys, int count, KyTime t, const KyIntKey*& next,
                                        qint64& elapsed, qint64& span);
    // The value elapsed ticks of span from a towards b, truncated toward zero. Worked out in whole
    // numbers: a fraction in floating point lands just below the exact value often enough (seven
    // tenths of 10 gave 6) to cost a whole step.
    static qint32 interpolate(qint32 a, qint32 b, qint64 elapsed, qint64 span);

    // Puts keys read from outside into time order; of keys with the same time only the first
    // stays. True when anything moved or went.
    bool sortByTime();
    // Whether both hold the same keys in time, value and flags.
    bool isSameAs(const KyIntKeyArray& other) const;
};
