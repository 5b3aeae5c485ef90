#pragma once

#include "base/kycoreexport.h"
#include "base/kytimerange.h"
#include "base/kytsimplearray.h"
#include "properties/kyfloatkey.h"

// The keys of one animated float value in strictly increasing time order, with the search by time
// and the evaluation of the curve between them. Pure data and arithmetic: the property around it
// adds linking, locking, undo and signals.
//
// Times are compared and subtracted in 64 bits, so keys near either end of the 32-bit time line
// are found and evaluated like any others.
class KYCORE_EXPORT KyFloatKeyArray : public KyTSimpleArray<KyFloatKey>
{
public:
    KyFloatKeyArray()
        : KyTSimpleArray<KyFloatKey>(16)
    {
    }

    // True with the key's position when a key lies at t; otherwise false with the position a key
    // at t would take (the first key later than t).
    bool findKey(KyTime t, int& index) const;
    // The number of keys inside range (both ends included) and in start the first of them; a range
    // that ends before it starts holds none and gives start 0.
    int getIndexRange(const KyTimeRange& range, int& start) const;

    // The curve at t; the array must hold at least one key. Before the first key the curve holds
    // its value, after the last key the last value. The segment that answered is remembered and
    // tried first the next time, so that a time line playing forward rarely searches; the answer
    // is the same either way.
    float getValueAt(KyTime t) const;
    // The value at fraction s of the segment from key i to key i + 1.
    float interpolate(float s, int i) const { return interpolate(getValues(), count(), s, i); }

    // The same on any run of count keys in time order, so that flat copies evaluate exactly as the
    // property does.
    static float getValueAt(const KyFloatKey* keys, int count, KyTime t);
    static float interpolate(const KyFloatKey* keys, int count, float s, int i);
    // The tangents (value per segment) of a TCB segment at its first key i and at its last key j:
    // taken from the neighbouring segment, so that segments of different types join.
    static float startingTangent(int i, const KyFloatKey* keys, int count);
    static float endingTangent(int j, const KyFloatKey* keys, int count);

    // Puts keys read from outside into time order; of keys with the same time only the first
    // stays. True when anything moved or went.
    bool sortByTime();
    // Whether both hold the same keys in time, value, flag word and curve parameters.
    bool isSameCurve(const KyFloatKeyArray& other) const;

private:
    // The curve at t inside the segment from key i to key i + 1, t not before key i.
    static float segmentValue(const KyFloatKey* keys, int count, KyTime t, int i);

    // Remembers segment i, which just answered.
    void remember(const KyFloatKey* keys, int count, int i) const;

    // The segment that answered last: its first key, the times of its two keys and the time of
    // the key after them. Only a hint, checked against the keys before it is used, so that it
    // survives any change of the keys. Read and written relaxed: evaluations on several threads
    // may race for it, mix the parts of two hints, and still answer alike, since a mixed hint
    // fails the check.
    mutable int m_segment = -1;
    mutable KyTime m_segmentStart = 0;
    mutable KyTime m_segmentEnd = 0;
    mutable KyTime m_nextEnd = 0;
};
