#pragma once

#include <QtCore/QByteArray>

#include <charconv>
#include <cmath>

// Appends a number as C's %g writes it: six significant digits, a point as the decimal separator
// whatever the locale, and exponents past its range. std::to_chars with a precision is defined as
// printf's in the "C" locale, without printf's parsing of the format and look-up of the locale
// for every number. A value that is not finite is written as 0, which every reader takes; the
// caller learns of it through the result.
inline bool kyObjAppendNumber(QByteArray& out, double value)
{
    if (!std::isfinite(value)) {
        out.append('0');
        return false;
    }
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6).ptr;
    out.append(buffer, end - buffer);
    return true;
}
