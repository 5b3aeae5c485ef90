#pragma once

#include "base/kytime.h"
#include "base/kytimerange.h"

#include <QtCore/QtGlobal>

#include <algorithm>

// The key arithmetic that the keyed properties share, on any run of keys in strictly increasing
// time order. A key is anything with a time and a selected bit (time,
// isSelected(), setSelected()); an array is anything with count(), getValues() and
// removeByIndex().

// True with the key's position when a key lies at t; otherwise false with the position a key at t
// would take (the first key later than t). Times are subtracted in 64 bits, so keys near either
// end of the time line are found like any others.
template <class Key>
bool kyTKeyFind(const Key* keys, int count, KyTime t, int& index)
{
    if (count < 1) {
        index = 0;
        return false;
    }
    const KyTime last = keys[count - 1].time;
    if (t > last) {
        index = count;
        return false;
    }
    if (t == last) {
        index = count - 1;
        return true;
    }
    const KyTime first = keys[0].time;
    if (t <= first) {
        index = 0;
        return t == first;
    }
    // Keys are mostly spread evenly, so a probe by proportion lands on or next to the key.
    int i = int((qint64(t) - first) * count / (qint64(last) - first));
    if (keys[i].time < t) {
        // The last key is later than t, so the walk stops inside the run.
        while (keys[i].time < t)
            ++i;
        index = i;
        return keys[i].time == t;
    }
    // The first key is earlier than t.
    while (keys[i].time > t)
        --i;
    if (keys[i].time == t) {
        index = i;
        return true;
    }
    index = i + 1;
    return false;
}

// The number of keys inside range (both ends included) and in start the first of them; a range
// that ends before it starts holds none and gives start 0.
template <class Key>
int kyTKeyIndexRange(const Key* keys, int count, const KyTimeRange& range, int& start)
{
    if (range.start > range.end) {
        start = 0;
        return 0;
    }
    kyTKeyFind(keys, count, range.start, start);
    int end = 0;
    const bool atEnd = kyTKeyFind(keys, count, range.end, end);
    return end - start + (atEnd ? 1 : 0);
}

// What a change of key i among n touches: from the key before to the key after, open at the ends.
template <class Key>
KyTimeRange kyTKeyChangedRange(const Key* keys, int n, int i)
{
    if (n <= 1)
        return KyTimeRange::wholeTimeLine();
    if (i <= 0)
        return KyTimeRange(KyTimeRange::wholeStart, keys[n - 1].time);
    if (i >= n - 1)
        return KyTimeRange(keys[i - 1].time, KyTimeRange::wholeEnd);
    return KyTimeRange(keys[i - 1].time, keys[i + 1].time);
}

// What removing keys first to last touches: from the key before them to the key after them.
template <class Key>
KyTimeRange kyTKeyRunRange(const Key* keys, int n, int first, int last)
{
    return KyTimeRange(first > 0 ? keys[first - 1].time : KyTimeRange::wholeStart,
                       last + 1 < n ? keys[last + 1].time : KyTimeRange::wholeEnd);
}

// The span of the selected keys; the whole time line when none is selected.
template <class Key>
KyTimeRange kyTKeySelectedRange(const Key* keys, int n)
{
    KyTimeRange range = KyTimeRange::wholeTimeLine();
    for (int i = 0; i < n; ++i) {
        if (keys[i].isSelected())
            range.include(keys[i].time);
    }
    return range;
}

template <class Key>
int kyTKeyNumSelected(const Key* keys, int n)
{
    int selected = 0;
    for (int i = 0; i < n; ++i)
        selected += keys[i].isSelected() ? 1 : 0;
    return selected;
}

// Sets the selected bit of keys first to first + n - 1, from the last to the first; the number of
// keys whose bit changed.
template <class Key>
int kyTKeySelect(Key* keys, int first, int n, bool onOff)
{
    int changed = 0;
    for (int i = first + n - 1; i >= first; --i) {
        if (keys[i].isSelected() != onOff) {
            keys[i].setSelected(onOff);
            ++changed;
        }
    }
    return changed;
}

// Removes the selected keys, visiting each once from the last to the first, and gathers in range
// what the removals touch: each removed key's time with those of its neighbours, open toward an
// end whose key went. The number of keys removed.
template <class Array>
int kyTKeyDeleteSelected(Array& keys, KyTimeRange& range)
{
    range = KyTimeRange::wholeTimeLine();
    int removed = 0;
    for (int i = keys.count() - 1; i >= 0; --i) {
        const int n = keys.count();
        const auto* values = keys.getValues();
        if (!values[i].isSelected())
            continue;
        range.include(values[i].time);
        if (i + 1 < n)
            range.include(values[i + 1].time);
        if (i == 0)
            range.start = KyTimeRange::wholeStart;
        if (i > 0)
            range.include(values[i - 1].time);
        if (i >= n - 1)
            range.end = KyTimeRange::wholeEnd;
        keys.removeByIndex(i, 1);
        ++removed;
    }
    return removed;
}

// Puts plain keys read from outside into time order; of keys with the same time only the first
// stays. True when anything moved or went.
template <class Array>
bool kyTKeySortByTime(Array& array)
{
    auto* keys = array.getValuesUnlocked();
    const int n = array.count();
    const auto earlier = [](const auto& a, const auto& b) { return a.time < b.time; };
    bool changed = false;
    if (!std::is_sorted(keys, keys + n, earlier)) {
        std::stable_sort(keys, keys + n, earlier);
        changed = true;
    }
    const auto sameTime = [](const auto& a, const auto& b) { return a.time == b.time; };
    const int kept = int(std::unique(keys, keys + n, sameTime) - keys);
    if (kept < n) {
        array.removeFromEnd(n - kept);
        changed = true;
    }
    return changed;
}
