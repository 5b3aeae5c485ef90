/*
 * Holds one value together with the type letter it was made with. Every value setter and getter
 * compares its own letter with the field's through kyFieldTypeFits; a mismatch is reported, leaves
 * the stored values alone and makes a getter return 0, -1 or an empty string. A default-made field
 * has type 0, so it takes a value only by assignment from another field.
 */
#include "content/database/kyfield.h"

#include "content/database/kydbreport.h"

namespace {

// Reports a value of the wrong type for the field and says whether the access may go on.
bool kyFieldTypeFits(char have, char want, const char* operation)
{
    if (have == want)
        return true;
    kyDbReport(QStringLiteral("KyField::%1( )->Invalid data type specified").arg(QLatin1String(operation)));
    return false;
}

} // namespace

KyField::KyField() = default;

KyField::KyField(char type)
    : m_type(type)
{
    if (type != 'c' && type != 'i' && type != 's') {
        const QString text = QStringLiteral("KyField::KyField( )->Invalid data type specified on construction");
        kyDbReport(text);
        throw text;
    }
}

void KyField::SetFieldName(const QString& name)
{
    m_name = name;
}

QString KyField::GetFieldName() const
{
    return m_name;
}

char KyField::GetFieldType() const
{
    return m_type;
}

void KyField::SetValueCharField(char value)
{
    if (kyFieldTypeFits(m_type, 'c', "SetValueCharField"))
        m_char = value;
}

void KyField::SetValueIntField(int value)
{
    if (kyFieldTypeFits(m_type, 'i', "SetValueIntField"))
        m_int = value;
}

void KyField::SetValueStringField(const QString& value)
{
    if (kyFieldTypeFits(m_type, 's', "SetValueStringField"))
        m_string = value;
}

char KyField::GetValueCharField() const
{
    return kyFieldTypeFits(m_type, 'c', "GetValueCharField") ? m_char : char(0);
}

// -1 is also a legal integer, so the result alone does not show a type mismatch.
int KyField::GetValueIntField() const
{
    return kyFieldTypeFits(m_type, 'i', "GetValueIntField") ? m_int : -1;
}

QString KyField::GetValueStringField() const
{
    return kyFieldTypeFits(m_type, 's', "GetValueStringField") ? m_string : QString();
}
