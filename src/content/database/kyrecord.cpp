/*
 * Keeps fields in an ordered list behind a private struct. The reporting readers all go through
 * kyRecordField, which checks the index and, for values, the type, while FieldAt answers a bad
 * index silently with null. The count is stored beside the list, so AddField and Clear change both
 * together.
 */
#include "content/database/kyrecord.h"

#include "content/database/kydbreport.h"
#include "content/database/kyfield.h"

#include <QtCore/QList>

#include <new>

struct KyRecord::Private
{
    int count = 0;
    QList<KyField> fields;
};

KyRecord::KyRecord()
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
}

KyRecord::KyRecord(const KyRecord& other)
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    *d = *other.d;
}

// Copying the struct takes count and list together. The class declares no move, so a moved record
// is a copy and the source keeps its struct.
KyRecord& KyRecord::operator=(const KyRecord& other)
{
    if (this != &other)
        *d = *other.d;
    return *this;
}

KyRecord::~KyRecord() = default;

int KyRecord::GetFieldCount() const
{
    return d->count;
}

void KyRecord::AddField(const KyField& field)
{
    d->fields.append(field);
    ++d->count;
}

void KyRecord::Clear()
{
    d->fields.clear();
    d->count = 0;
}

void KyRecord::Reserve(int count)
{
    d->fields.reserve(count);
}

// A negative index passed by a caller becomes a huge unsigned number and so gives null. The
// pointer holds until the record is changed or destroyed.
const KyField* KyRecord::FieldAt(unsigned int index) const
{
    return index < unsigned(d->fields.size()) ? &d->fields.at(index) : nullptr;
}

namespace {

// The field at the index when there is one and, for a value, when it has the wanted type (0 for
// any); otherwise the failure is reported under the accessor's name.
const KyField* kyRecordField(const KyRecord& record, unsigned int index, char type, const char* operation)
{
    const KyField* field = record.FieldAt(index);
    if (!field) {
        kyDbReport(QStringLiteral("KyRecord::%1( )->Invalid field index specified").arg(QLatin1String(operation)));
        return nullptr;
    }
    // Checked here so that a mismatch is reported once, under the record's accessor, and the
    // field's own getter is not asked. For example, GetFieldValueIntAt(0) on a string field gives
    // one report and -1.
    if (type && field->GetFieldType() != type) {
        kyDbReport(QStringLiteral("KyRecord::%1( )->Invalid field type specified").arg(QLatin1String(operation)));
        return nullptr;
    }
    return field;
}

} // namespace

QString KyRecord::GetFieldNameAt(unsigned int index) const
{
    const KyField* field = kyRecordField(*this, index, 0, "GetFieldNameAt");
    return field ? field->GetFieldName() : QString();
}

char KyRecord::GetFieldTypeAt(unsigned int index) const
{
    const KyField* field = kyRecordField(*this, index, 0, "GetFieldTypeAt");
    return field ? field->GetFieldType() : char(0);
}

char KyRecord::GetFieldValueCharAt(unsigned int index) const
{
    const KyField* field = kyRecordField(*this, index, 'c', "GetFieldValueCharAt");
    return field ? field->GetValueCharField() : char(0);
}

int KyRecord::GetFieldValueIntAt(unsigned int index) const
{
    const KyField* field = kyRecordField(*this, index, 'i', "GetFieldValueIntAt");
    return field ? field->GetValueIntField() : -1;
}

QString KyRecord::GetFieldValueStringAt(unsigned int index) const
{
    const KyField* field = kyRecordField(*this, index, 's', "GetFieldValueStringAt");
    return field ? field->GetValueStringField() : QString();
}
