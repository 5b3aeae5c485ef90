#pragma once

#include "base/kytime.h"

#include <QtCore/QtGlobal>

#include <cmath>

// One key of an animated whole-number value. A plain record of three 32-bit words, copied byte
// for byte; key arrays, undo snapshots and clipboards hold keys by value. Files store the value
// before the time, so the order here is free.
struct KyIntKey
{
    enum Flag : quint32 { SelectedFlag = 0x1 };

    KyTime time;
    qint32 value;
    // Bit 0 selected; no other bit is used.
    quint32 flags;

    // Keys are the same key when time and value agree; the selection does not count.
    bool operator==(const KyIntKey& other) const { return time == other.time && value == other.value; }
    bool operator!=(const KyIntKey& other) const { return !(*this == other); }

    bool isSelected() const { return flags & SelectedFlag; }
    void setSelected(bool onOff) { flags = onOff ? (flags | SelectedFlag) : (flags & ~quint32(SelectedFlag)); }

    static KyIntKey make(KyTime time, qint32 value) { return KyIntKey{time, value, 0}; }
};

// A real number as a whole number: truncated toward zero, saturated at the ends of the 32-bit
// range (infinities included), and 0 for a value that is not a number.
inline qint32 kyTruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return qint32(-2147483647 - 1);
    return qint32(value);
}
