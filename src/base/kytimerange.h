#pragma once

#include "base/kycoreexport.h"
#include "base/kytime.h"

#include <QtCore/QMetaType>
#include <QtCore/QObject>

#include <algorithm>

// Two times on the time line, both included. The pair (-1, 2147483647) stands for the whole time
// line; it is also where the keyed properties start when they gather a range, so including a time
// into exactly that pair gives the range of that one time.
// Scripts receive ranges as values whose start and end they read.
class KYCORE_EXPORT KyTimeRange
{
    Q_GADGET
    Q_PROPERTY(int start READ getStart)
    Q_PROPERTY(int end READ getEnd)

public:
    static constexpr KyTime wholeStart = -1;
    static constexpr KyTime wholeEnd = 2147483647;

    KyTime start = 0;
    KyTime end = 0;

    constexpr KyTimeRange() = default;
    constexpr KyTimeRange(KyTime startTime, KyTime endTime)
        : start(startTime)
        , end(endTime)
    {
    }
    static constexpr KyTimeRange wholeTimeLine() { return KyTimeRange(wholeStart, wholeEnd); }

    KyTime getStart() const { return start; }
    KyTime getEnd() const { return end; }
    void setEnds(KyTime startTime, KyTime endTime)
    {
        start = startTime;
        end = endTime;
    }
    bool isWholeTimeLine() const { return start == wholeStart && end == wholeEnd; }

    bool overlaps(const KyTimeRange& other) const { return start <= other.end && other.start <= end; }

    void include(KyTime time)
    {
        if (isWholeTimeLine()) {
            start = end = time;
            return;
        }
        start = std::min(start, time);
        end = std::max(end, time);
    }
    void include(const KyTimeRange& other)
    {
        if (isWholeTimeLine()) {
            *this = other;
            return;
        }
        start = std::min(start, other.start);
        end = std::max(end, other.end);
    }

    bool operator==(const KyTimeRange& other) const { return start == other.start && end == other.end; }
    bool operator!=(const KyTimeRange& other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(KyTimeRange)
