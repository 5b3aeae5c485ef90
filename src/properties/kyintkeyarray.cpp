/*
 * Searches and interpolates a run of whole-number keys. A lookup finds the segment around a time,
 * then blends its two keys in integer arithmetic. The search relies on strictly increasing times,
 * which sortByTime() establishes for keys that come from outside.
 */
#include "properties/kyintkeyarray.h"

#include "properties/kytkeys.h"

#include <algorithm>

bool KyIntKeyArray::findKey(KyTime t, int& index) const
{
    return kyTKeyFind(getValues(), count(), t, index);
}

int KyIntKeyArray::getIndexRange(const KyTimeRange& range, int& start) const
{
    return kyTKeyIndexRange(getValues(), count(), range, start);
}

const KyIntKey& KyIntKeyArray::getSegmentAt(const KyIntKey* keys, int count, KyTime t, const KyIntKey*& next,
                                            qint64& elapsed, qint64& span)
{
    next = nullptr;
    elapsed = 0;
    span = 1;
    int index = 0;
    if (kyTKeyFind(keys, count, t, index))
        return keys[index];
    if (index <= 0)
        return keys[0];
    if (index >= count)
        return keys[count - 1];
    const KyIntKey& a = keys[index - 1];
    next = keys + index;
    // Widened before subtracting, because two 32-bit times can lie further apart than 32 bits can
    // express.
    elapsed = qint64(t) - a.time;
    span = qint64(next->time) - a.time;
    return a;
}

// From -5 to 10 over 10 ticks, 3 ticks in: (-5·7 + 10·3) / 10 = -5 / 10, which truncates to 0.
qint32 KyIntKeyArray::interpolate(qint32 a, qint32 b, qint64 elapsed, qint64 span)
{
    if (span <= 0)
        return a;
    // The quotient lies between a and b; division of whole numbers truncates toward zero. The sum
    // a·(span − elapsed) + b·elapsed fits 64 bits for spans below 2^31 ticks; a wider one needs 65.
    if (span < (qint64(1) << 31))
        return qint32((qint64(a) * (span - elapsed) + qint64(b) * elapsed) / span);
    const __int128 sum = __int128(a) * (span - elapsed) + __int128(b) * elapsed;
    return qint32(sum / span);
}

qint32 KyIntKeyArray::getValueAt(const KyIntKey* keys, int count, KyTime t)
{
    const KyIntKey* b = nullptr;
    qint64 elapsed = 0;
    qint64 span = 1;
    const KyIntKey& a = getSegmentAt(keys, count, t, b, elapsed, span);
    if (!b)
        return a.value;
    return interpolate(a.value, b->value, elapsed, span);
}

bool KyIntKeyArray::sortByTime()
{
    return kyTKeySortByTime(*this);
}

bool KyIntKeyArray::isSameAs(const KyIntKeyArray& other) const
{
    // std::equal reads as many keys from b as a has, so the counts must agree first.
    if (count() != other.count())
        return false;
    const KyIntKey* a = getValues();
    const KyIntKey* b = other.getValues();
    // Compared field by field because the keys' own operator== leaves the flags out.
    return std::equal(a, a + count(), b, [](const KyIntKey& x, const KyIntKey& y) {
        return x.time == y.time && x.value == y.value && x.flags == y.flags;
    });
}
