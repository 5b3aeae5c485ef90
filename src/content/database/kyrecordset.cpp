/*
 * Holds the rows of a query and reads single cells by row, column and type. GetRecordsetProperties
 * derives the counts, type letters and names from the rows and caches them in the private struct;
 * Cell calls it while the cached row count is 0 and checks each request against that cache. The
 * readers c, i and s go through Cell and return 0, -1 or an empty string for a refused cell.
 * Whoever refills the list from Rows must call Clear first, so that the cache is made again.
 */
#include "content/database/kyrecordset.h"

#include "content/database/kydbreport.h"
#include "content/database/kyfield.h"
#include "content/database/kyrecord.h"

#include <new>

struct KyRecordset::Private
{
    unsigned int fieldCount = 0;
    unsigned int rowCount = 0;
    QString fieldTypes;
    QStringList fieldNames;
    QList<KyRecord> rows;
};

KyRecordset::KyRecordset()
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
}

KyRecordset::KyRecordset(const KyRecordset& other)
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    *d = *other.d;
}

KyRecordset& KyRecordset::operator=(const KyRecordset& other)
{
    if (this != &other)
        *d = *other.d;
    return *this;
}

KyRecordset::~KyRecordset() = default;

void KyRecordset::Clear()
{
    d->rows.clear();
    d->fieldTypes.clear();
    d->fieldNames.clear();
    d->fieldCount = 0;
    // The row count of 0 is what tells Cell to compute the properties again.
    d->rowCount = 0;
}

bool KyRecordset::IsEmpty() const
{
    return d->rows.isEmpty();
}

// Gives out the live list. Changes made through it do not touch the cached properties.
QList<KyRecord>* KyRecordset::Rows()
{
    return &d->rows;
}

const QList<KyRecord>& KyRecordset::GetRows() const
{
    return d->rows;
}

// Counts anew on each call and takes types and names from the first row alone: 3 rows of an
// integer and a string give rowCount 3, fieldCount 2 and the types "is". An empty set succeeds
// with zero counts and empty lists.
bool KyRecordset::GetRecordsetProperties(unsigned int& rowCount, unsigned int& fieldCount, QString& fieldTypes,
                                         QStringList& fieldNames, QString& text)
{
    text.clear();
    try {
        d->rowCount = unsigned(d->rows.size());
        d->fieldCount = 0;
        d->fieldTypes.clear();
        d->fieldNames.clear();
        if (!d->rows.isEmpty()) {
            const KyRecord& first = d->rows.first();
            d->fieldCount = unsigned(first.GetFieldCount());
            for (unsigned int f = 0; f < d->fieldCount; ++f) {
                const KyField* field = first.FieldAt(f);
                d->fieldTypes += QLatin1Char(field->GetFieldType());
                d->fieldNames << field->GetFieldName();
            }
        }
        rowCount = d->rowCount;
        fieldCount = d->fieldCount;
        fieldTypes = d->fieldTypes;
        fieldNames = d->fieldNames;
        text = QStringLiteral("Success");
        return true;
    } catch (...) {
        text = QStringLiteral("KyRecordset::GetRecordsetProperties( )->Unhandled exception caught");
        kyDbReport(text);
        d->rowCount = d->fieldCount = 0;
        d->fieldTypes.clear();
        d->fieldNames.clear();
        rowCount = fieldCount = 0;
        fieldTypes.clear();
        fieldNames.clear();
        return false;
    }
}

// Returns the whole row's record, not the field, once the cell is known to exist with the wanted
// type; the readers can then use FieldAt without a null check.
const KyRecord* KyRecordset::Cell(unsigned int row, unsigned int column, char type, const char* reader, bool* ok)
{
    // The text is made only for a failure: cells are read in loops.
    auto fail = [&](const char* reason) -> const KyRecord* {
        kyDbReport(QStringLiteral("KyRecordset::%1( )->%2").arg(QLatin1String(reader), QLatin1String(reason)));
        if (ok)
            *ok = false;
        return nullptr;
    };
    try {
        // An empty set keeps the count at 0, so each read computes it again and then fails on the
        // row index, as 0 >= 0.
        if (d->rowCount == 0) {
            unsigned int rows = 0, fields = 0;
            QString types, text;
            QStringList names;
            if (!GetRecordsetProperties(rows, fields, types, names, text))
                return fail("Unable to obtain recordset properties");
        }
        if (row >= d->rowCount)
            return fail("Invalid row index specified");
        if (column >= d->fieldCount)
            return fail("Invalid field index specified");
        if (d->fieldTypes.at(column) != QLatin1Char(type))
            return fail("Invalid field datatype specified");
        const KyRecord& record = d->rows.at(row);
        // A row shorter than the first, or with another type in the column, is no cell either.
        const KyField* field = record.FieldAt(column);
        if (!field || field->GetFieldType() != type)
            return fail("Invalid field datatype specified");
        if (ok)
            *ok = true;
        return &record;
    } catch (...) {
        return fail("Unhandled exception caught");
    }
}

char KyRecordset::c(unsigned int row, unsigned int column, bool* ok)
{
    const KyRecord* record = Cell(row, column, 'c', "c", ok);
    return record ? record->FieldAt(column)->GetValueCharField() : char(0);
}

int KyRecordset::i(unsigned int row, unsigned int column, bool* ok)
{
    const KyRecord* record = Cell(row, column, 'i', "i", ok);
    // As -1 can also be a value in the row, ok is the way to tell a refused cell.
    return record ? record->FieldAt(column)->GetValueIntField() : -1;
}

QString KyRecordset::s(unsigned int row, unsigned int column, bool* ok)
{
    const KyRecord* record = Cell(row, column, 's', "s", ok);
    return record ? record->FieldAt(column)->GetValueStringField() : QString();
}
