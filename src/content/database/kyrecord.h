#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

#include <memory>

class KyField;

// An ordered list of fields: one result row, or the parameters of one statement. Copies share
// the list until one of them changes it.
class KYCORE_EXPORT KyRecord
{
public:
    KyRecord();
    KyRecord(const KyRecord& other);
    KyRecord& operator=(const KyRecord& other);
    ~KyRecord();

    int GetFieldCount() const;
    void AddField(const KyField& field);
    void Clear();

    // A bad index or, for the values, a field of another type is reported and answered with the
    // empty value of the type (an empty name, type 0, 0, -1 or an empty string).
    QString GetFieldNameAt(unsigned int index) const;
    char GetFieldTypeAt(unsigned int index) const;
    char GetFieldValueCharAt(unsigned int index) const;
    int GetFieldValueIntAt(unsigned int index) const;
    QString GetFieldValueStringAt(unsigned int index) const;

    // The field itself, for the database classes that bind or copy whole fields; null for a bad
    // index, without a report.
    const KyField* FieldAt(unsigned int index) const;
    void Reserve(int count);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
