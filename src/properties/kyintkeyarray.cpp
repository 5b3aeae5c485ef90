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
                                            float& fraction)
{
    next = nullptr;
    fraction = 0.0f;
    int index = 0;
    if (kyTKeyFind(keys, count, t, index))
        return keys[index];
    if (index <= 0)
        return keys[0];
    if (index >= count)
        return keys[count - 1];
    const KyIntKey& a = keys[index - 1];
    next = keys + index;
    fraction = float(double(qint64(t) - a.time) / double(qint64(next->time) - a.time));
    return a;
}

qint32 KyIntKeyArray::getValueAt(const KyIntKey* keys, int count, KyTime t)
{
    const KyIntKey* b = nullptr;
    float f = 0.0f;
    const KyIntKey& a = getSegmentAt(keys, count, t, b, f);
    if (!b)
        return a.value;
    // In double, so that values near the ends of the range keep every digit.
    return kyTruncateToInt(double(a.value) * double(1.0f - f) + double(f) * double(b->value));
}

bool KyIntKeyArray::sortByTime()
{
    return kyTKeySortByTime(*this);
}

bool KyIntKeyArray::isSameAs(const KyIntKeyArray& other) const
{
    if (count() != other.count())
        return false;
    const KyIntKey* a = getValues();
    const KyIntKey* b = other.getValues();
    return std::equal(a, a + count(), b, [](const KyIntKey& x, const KyIntKey& y) {
        return x.time == y.time && x.value == y.value && x.flags == y.flags;
    });
}
