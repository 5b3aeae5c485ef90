#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

// One named and typed value of the content database: a column of a result row, or one parameter
// of a statement. Only the value of the field's own type means anything.
class KYCORE_EXPORT KyField
{
public:
    // Leaves the type unset: such a field is only a target for assignment.
    KyField();
    // 'c' (one character), 'i' (a 32-bit integer) or 's' (a string); any other type is reported
    // and thrown as a QString.
    explicit KyField(char type);
    KyField(const KyField& other) = default;
    KyField& operator=(const KyField& other) = default;
    KyField(KyField&& other) noexcept = default;
    KyField& operator=(KyField&& other) noexcept = default;

    void SetFieldName(const QString& name);
    QString GetFieldName() const;
    char GetFieldType() const;

    void SetValueCharField(char value);
    void SetValueIntField(int value);
    void SetValueStringField(const QString& value);
    char GetValueCharField() const;
    int GetValueIntField() const;
    QString GetValueStringField() const;

private:
    QString m_name;
    QString m_string;
    int m_int = -1;
    char m_type = 0;
    char m_char = 0;
};
