#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

// The separator of a date or time edit, kept in its display format: the text between two fields
// of the date ("d", "M", "y") or of the time ("h", "H", "m", "s", "z"). The text between a date
// and a time field, or around the AM/PM field, is no separator.
class KYCORE_EXPORT KyDateTimeSeparator
{
public:
    enum Part { Date, Time };

    // The first separator of that part in the format; "" when its fields are not separated.
    static QString read(const QString& format, Part part);
    // The format with every separator of that part replaced.
    static QString write(const QString& format, Part part, const QString& separator);

    KyDateTimeSeparator() = delete;
};
