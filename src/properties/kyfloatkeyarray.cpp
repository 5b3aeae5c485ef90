/*
 * Finds the two neighbouring keys around a time and computes the value between them by the type of
 * the first. The member lookup tries the remembered segment, then the one after it, and searches
 * only when both fail; the static lookup searches straight away. Both go through segmentValue(),
 * which turns the time into a fraction, and interpolate(), which blends, holds or runs a cubic
 * through the two keys. A TCB segment takes its tangents from the segments on either side of it.
 */
#include "properties/kyfloatkeyarray.h"

#include "properties/kytkeys.h"

#include <algorithm>
#include <atomic>

namespace {

// A segment's slope per tick; a segment without length (keys out of order) has none.
double kyFloatKeyArraySlope(const KyFloatKey& from, const KyFloatKey& to)
{
    // Widened before subtracting: keys at -2000000000 and 2000000000 are 4000000000 apart, which
    // 32 bits cannot hold.
    const qint64 span = qint64(to.time) - from.time;
    return span > 0 ? (double(to.value) - from.value) / double(span) : 0.0;
}

} // namespace

bool KyFloatKeyArray::findKey(KyTime t, int& index) const
{
    return kyTKeyFind(getValues(), count(), t, index);
}

int KyFloatKeyArray::getIndexRange(const KyTimeRange& range, int& start) const
{
    return kyTKeyIndexRange(getValues(), count(), range, start);
}

float KyFloatKeyArray::getValueAt(KyTime t) const
{
    const KyFloatKey* keys = getValues();
    const int n = count();
    std::atomic_ref<int> segment(m_segment);
    std::atomic_ref<KyTime> segmentStart(m_segmentStart);
    std::atomic_ref<KyTime> segmentEnd(m_segmentEnd);
    std::atomic_ref<KyTime> nextEnd(m_nextEnd);
    int i = segment.load(std::memory_order_relaxed);
    const KyTime start = segmentStart.load(std::memory_order_relaxed);
    const KyTime end = segmentEnd.load(std::memory_order_relaxed);
    // The remembered times are compared before any key is read, so a time elsewhere costs the
    // search nothing more; the keys that the value needs anyway then confirm the segment. A time
    // line playing forward is in the remembered segment or has just passed into the next.
    if (start <= t && t < end) {
        // The index is checked before a key is read, since keys may have been removed since the
        // hint was stored. Both times must match, or the segment has changed.
        if (i >= 0 && i + 1 < n && keys[i].time == start && keys[i + 1].time == end)
            return segmentValue(keys, n, t, i);
    } else if (end <= t && t < nextEnd.load(std::memory_order_relaxed)) {
        // With keys at 0, 10 and 20 and segment 0 remembered, time 12 moves on to segment 1
        // without a search. The third key's time is read from the array again, so an outdated hint
        // cannot decide.
        if (i >= 0 && i + 2 < n && keys[i + 1].time == end && t < keys[i + 2].time) {
            ++i;
            remember(keys, n, i);
            return segmentValue(keys, n, t, i);
        }
    }
    int index = 0;
    const bool found = kyTKeyFind(keys, n, t, index);
    // A time on a key starts that key's segment; any other lies in the segment before index.
    i = found ? index : index - 1;
    // Before the first key, or on or after the last, no segment exists; the nearest key answers
    // and the hint stays as it was.
    if (i < 0 || i + 1 >= n)
        return keys[i < 0 ? 0 : n - 1].value;
    remember(keys, n, i);
    return segmentValue(keys, n, t, i);
}

void KyFloatKeyArray::remember(const KyFloatKey* keys, int count, int i) const
{
    std::atomic_ref<int>(m_segment).store(i, std::memory_order_relaxed);
    std::atomic_ref<KyTime>(m_segmentStart).store(keys[i].time, std::memory_order_relaxed);
    std::atomic_ref<KyTime>(m_segmentEnd).store(keys[i + 1].time, std::memory_order_relaxed);
    // Past the last segment nothing follows: the next segment then is empty.
    std::atomic_ref<KyTime>(m_nextEnd).store(i + 2 < count ? keys[i + 2].time : keys[i + 1].time,
                                             std::memory_order_relaxed);
}

float KyFloatKeyArray::getValueAt(const KyFloatKey* keys, int count, KyTime t)
{
    int index = 0;
    if (kyTKeyFind(keys, count, t, index))
        return keys[index].value;
    if (index <= 0)
        return keys[0].value;
    if (index >= count)
        return keys[count - 1].value;
    return segmentValue(keys, count, t, index - 1);
}

float KyFloatKeyArray::segmentValue(const KyFloatKey* keys, int count, KyTime t, int i)
{
    const KyFloatKey& a = keys[i];
    // On the key itself the stored value comes back without any rounding from the arithmetic
    // below.
    if (t == a.time)
        return a.value;
    const qint64 span = qint64(keys[i + 1].time) - a.time;
    // Keys out of order would otherwise give a division by zero or a negative fraction.
    if (span <= 0)
        return a.value;
    // Keys at 0 and 400 and time 100 give 0.25. The division is done in double and narrowed
    // afterwards.
    const float s = float(double(qint64(t) - a.time) / double(span));
    return interpolate(keys, count, s, i);
}

float KyFloatKeyArray::interpolate(const KyFloatKey* keys, int count, float s, int i)
{
    const KyFloatKey& key = keys[i];
    // For the last key the missing neighbour is replaced by the key's own value, so nothing past
    // the array is read.
    const bool hasNext = i + 1 < count;
    const float p0 = key.value;
    const float p1 = hasNext ? keys[i + 1].value : p0;
    if (key.flags & KyFloatKey::LinearFlag)
        return (1.0f - s) * p0 + s * p1;
    if (key.flags & KyFloatKey::ConstantFlag)
        return p0;

    float m0;
    float m1;
    if (key.flags & KyFloatKey::TcbFlag) {
        m0 = startingTangent(i, keys, count);
        m1 = endingTangent(i + 1, keys, count);
    } else {
        // Hermite slopes are per tick; the segment is measured in its own length.
        const float span = hasNext ? float(qint64(keys[i + 1].time) - key.time) : 1.0f;
        // A slope of 0.01 per tick over a segment of 300 ticks becomes a tangent of 3 for the
        // whole segment.
        m0 = key.param0 * span;
        m1 = key.param1 * span;
    }
    // The four cubic Hermite weights. At s = 0 only h00 is 1 and at s = 1 only h01, the others
    // being 0, so the curve meets both keys; at s = 0.5 they are 0.5, 0.125, 0.5 and -0.125.
    const float s2 = s * s;
    const float s3 = s2 * s;
    const double h00 = 2.0 * s3 - 3.0 * s2 + 1.0;
    const double h10 = double(s3) - 2.0 * s2 + s;
    const double h01 = 3.0 * s2 - 2.0 * s3;
    const double h11 = double(s3) - s2;
    return float(h00 * p0 + h10 * m0 + h01 * p1 + h11 * m1);
}

float KyFloatKeyArray::startingTangent(int i, const KyFloatKey* keys, int count)
{
    // No segment arrives at the first key, so the curve leaves it flat.
    if (i < 1 || i >= count)
        return 0.0f;
    const KyFloatKey& previous = keys[i - 1];
    const KyFloatKey& key = keys[i];
    // The segment that arrives at key i decides.
    if (previous.flags & KyFloatKey::TcbFlag) {
        const double tension = key.param0;
        const double continuity = key.param1;
        const double bias = key.param2;
        const double next = i + 1 < count ? keys[i + 1].value : key.value;
        // With tension, continuity and bias at 0 this is half the distance between the neighbours:
        // values 0, 4 and 10 give 2 + 3 = 5. Tension 1 makes it 0. Without a next key the second
        // term vanishes.
        return float(0.5 * (1.0 - tension) * (1.0 + bias) * (1.0 + continuity)
                         * (double(key.value) - previous.value)
                     + 0.5 * (1.0 - tension) * (1.0 - bias) * (1.0 - continuity)
                           * (next - key.value));
    }
    if (previous.flags & KyFloatKey::HermiteFlag)
        return previous.param1;
    if (previous.flags & KyFloatKey::LinearFlag)
        return float(kyFloatKeyArraySlope(previous, key));
    return 0.0f;
}

float KyFloatKeyArray::endingTangent(int j, const KyFloatKey* keys, int count)
{
    // No segment leaves the last key, so the curve arrives there flat. This also covers a call for
    // the key after the last.
    if (j < 0 || j + 1 >= count)
        return 0.0f;
    const KyFloatKey& key = keys[j];
    const KyFloatKey& next = keys[j + 1];
    // The segment that leaves key j decides.
    if (key.flags & KyFloatKey::TcbFlag) {
        const double tension = key.param0;
        const double continuity = key.param1;
        const double bias = key.param2;
        const double previous = j >= 1 ? keys[j - 1].value : key.value;
        // The continuity signs are the reverse of those in startingTangent(). At continuity 0 both
        // formulas agree and the curve passes the key smoothly; at 1, with values 0, 4 and 10, the
        // curve arrives with 6 and leaves with 4, which makes a corner.
        return float(0.5 * (1.0 - tension) * (1.0 + bias) * (1.0 - continuity)
                         * (double(key.value) - previous)
                     + 0.5 * (1.0 - tension) * (1.0 - bias) * (1.0 + continuity)
                           * (double(next.value) - key.value));
    }
    if (key.flags & KyFloatKey::HermiteFlag)
        return key.param0;
    if (key.flags & KyFloatKey::LinearFlag)
        return float(kyFloatKeyArraySlope(key, next));
    return 0.0f;
}

bool KyFloatKeyArray::sortByTime()
{
    KyFloatKey* keys = getValuesUnlocked();
    const int n = count();
    const auto earlier = [](const KyFloatKey& a, const KyFloatKey& b) { return a.time < b.time; };
    bool changed = false;
    if (!std::is_sorted(keys, keys + n, earlier)) {
        // Stable, so that among keys of equal time the one read first stays in front, where
        // std::unique keeps it: times 5, 3, 3 become 3, 3, 5 and then 3, 5.
        std::stable_sort(keys, keys + n, earlier);
        changed = true;
    }
    const auto sameTime = [](const KyFloatKey& a, const KyFloatKey& b) { return a.time == b.time; };
    const int kept = int(std::unique(keys, keys + n, sameTime) - keys);
    if (kept < n) {
        removeFromEnd(n - kept);
        changed = true;
    }
    return changed;
}

bool KyFloatKeyArray::isSameCurve(const KyFloatKeyArray& other) const
{
    if (count() != other.count())
        return false;
    const KyFloatKey* a = getValues();
    const KyFloatKey* b = other.getValues();
    for (int i = 0; i < count(); ++i) {
        // The whole flag word counts, so a key that differs only in being selected makes the
        // curves differ, unlike with KyFloatKey's own comparison.
        if (a[i].time != b[i].time || a[i].value != b[i].value || a[i].flags != b[i].flags
            || a[i].param0 != b[i].param0 || a[i].param1 != b[i].param1
            || a[i].param2 != b[i].param2)
            return false;
    }
    return true;
}
