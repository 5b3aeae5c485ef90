#pragma once

#include <QtCore/QByteArray>

#include <cmath>
#include <cstdio>

// Appends a number as C's %g writes it: six significant digits, a point as the decimal separator
// whatever the locale, and exponents past its range. A value that is not finite is written as 0,
// which every reader takes; the caller learns of it through the result.
inline bool kyObjAppendNumber(QByteArray& out, double value)
{
    if (!std::isfinite(value)) {
        out.append('0');
        return false;
    }
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof(buffer), "%g", value);
    for (int i = 0; i < n; ++i)
        if (buffer[i] == ',')
            buffer[i] = '.';
    out.append(buffer, n);
    return true;
}
