/*
 * Adds, finds, changes and deletes the rows that describe catalogue files, each an id with six
 * text columns. Adding checks the input, inserts the row and reads its id back; changes by id go
 * through one routine that confirms the row and runs the given statement under the same lock. The
 * parameter builder, the SQL statements and the check of returned rows must agree on the column
 * order. The database pointer must be set before any query.
 */
#include "content/database/kytblcontent.h"

#include "content/database/kydbbaseclass.h"
#include "content/database/kydbreport.h"
#include "content/database/kyexecutesql.h"
#include "content/database/kyfield.h"
#include "content/database/kyrecord.h"
#include "content/database/kyrecordset.h"

namespace {

QString kyContentPrefix(const char* operation)
{
    return QStringLiteral("DB_ERROR: Ky_TBL_Content::%1( )->").arg(QLatin1String(operation));
}

// Discards what the executor left in text; paths that keep that wording call kyDbReport
// themselves.
bool kyContentFail(QString& text, const char* operation, const char* reason)
{
    text = kyContentPrefix(operation) + QLatin1String(reason);
    kyDbReport(text);
    return false;
}

const char* const kyContentNullConnection = "Database operation attempted with a NULL database pointer";

// Builds the six string parameters in the order that both the insert and the update bind, so a
// change of order here must be made in both statements. Values are passed on unchecked, empty ones
// included.
KyRecord kyContentColumns(const QString& filename, const QString& path, const QString& creationTimestamp,
                          const QString& description, const QString& keywords, const QString& metadata)
{
    KyRecord record;
    for (const QString* value : {&filename, &path, &creationTimestamp, &description, &keywords, &metadata}) {
        KyField field('s');
        field.SetValueStringField(*value);
        record.AddField(field);
    }
    return record;
}

// Whether the rows are exactly one row of these column types and names.
bool kyIsOneRowOf(KyRecordset& rows, const char* types, const QStringList& names)
{
    if (rows.IsEmpty())
        return false;
    unsigned int rowCount = 0, fieldCount = 0;
    // foundTypes has one letter per column, so "i" is a single integer and "issssss" an id
    // followed by six strings. Names must match in order and in case.
    QString foundTypes, text;
    QStringList foundNames;
    return rows.GetRecordsetProperties(rowCount, fieldCount, foundTypes, foundNames, text) && rowCount == 1
        && foundTypes == QLatin1String(types) && foundNames == names;
}

// Accepts ASCII 0 to 9 only, so digits of other scripts fail. The caller must keep from + count
// within the text, because at() needs a valid position.
bool kyIsDigits(const QString& text, int from, int count)
{
    for (int i = from; i < from + count; ++i)
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

Ky_TBL_Content::Ky_TBL_Content()
{
    SetTableName(QStringLiteral("Content"));
}

Ky_TBL_Content::~Ky_TBL_Content() = default;

void Ky_TBL_Content::SetTableName(QString name)
{
    B_SetTableName(name);
}

void Ky_TBL_Content::SetTheDatabaseClassObjectPointer(Ky_DB_BaseClass* db)
{
    B_SetDatabaseOrThrow(db, kyContentPrefix("SetTheDatabaseClassObjectPointer"));
}

// Checks the form only: eight digits, a colon at index 8 and six digits from index 9, together 8 +
// 1 + 6 = 15 characters. "12345678:123456" passes, while "12345678-123456" fails at the colon.
// Null means the stamp is well formed.
const char* Ky_TBL_Content::TimestampFault(const QString& stamp)
{
    // The length must be tested first, since the reads below go up to index 14.
    if (stamp.size() != 15)
        return "The /creationTimestamp/ field must be exactly 15 characters";
    if (!kyIsDigits(stamp, 0, 8))
        return "The /creationTimestamp/ field must be numeric1";
    if (stamp.at(8) != QLatin1Char(':'))
        return "The /creationTimestamp/ field must have a colon at character position 8";
    if (!kyIsDigits(stamp, 9, 6))
        return "The /creationTimestamp/ field must be numeric2";
    return nullptr;
}

bool Ky_TBL_Content::AddContent(int& id, QString& filename, QString& path, QString& creationTimestamp,
                                QString& description, QString& keywords, QString& metadata, QString& text)
{
    const char* op = "AddContent";
    text.clear();
    // Set before the first check, so a failed call leaves -1 and not an old id.
    id = -1;
    if (B_NoConnection())
        return kyContentFail(text, op, kyContentNullConnection);
    // The insert and the read of the highest id run under one lock, so no other insert comes between.
    Lock lock(m_db);
    try {
        if (filename.isEmpty())
            return kyContentFail(text, op, "The /filename/ field cannot be empty");
        if (path.isEmpty())
            return kyContentFail(text, op, "The /path/ field cannot be empty");
        if (const char* fault = TimestampFault(creationTimestamp))
            return kyContentFail(text, op, fault);
        KyRecord columns = kyContentColumns(filename, path, creationTimestamp, description, keywords, metadata);
        KyRecordset rows;
        if (!m_db->executor->ExecuteSQL(SSL::TBL_Content_INSERT, rows, columns, text)) {
            // SQLite's own wording stays, so that a caller can see a uniqueness clash.
            kyDbReport(text);
            return false;
        }
        KyRecord none;
        // The highest id is taken as the new row's, which holds only while each insert gets an id
        // above all others. The column name is compared literally, so respelling the expression in
        // the SQL or giving it an alias would fail this check.
        if (!m_db->executor->ExecuteSQL(SSL::TBL_Content_SELECT_MaxId, rows, none, text)
            || !kyIsOneRowOf(rows, "i", {QStringLiteral("MAX([id])")}))
            return kyContentFail(text, op, "The SQL /MAX/ statement produced invalid results");
        id = rows.i(0, 0);
        text = QStringLiteral("Success");
        return true;
    } catch (...) {
        id = -1;
        return kyContentFail(text, op, "Unknown, unhandled exception caught");
    }
}

bool Ky_TBL_Content::DoesThisRecordExist(int& id, QString& filename, QString& path, QString& text)
{
    const char* op = "DoesThisRecordExist2";
    // Mirrors the columns of the star select. If the table gains, renames or reorders a column, a
    // lookup that finds a row fails until this list and the type string below are changed too.
    static const QStringList columns = {QStringLiteral("id"),          QStringLiteral("filename"),
                                        QStringLiteral("path"),        QStringLiteral("creationTimestamp"),
                                        QStringLiteral("description"), QStringLiteral("keywords"),
                                        QStringLiteral("metadata")};
    text.clear();
    id = -1;
    if (B_NoConnection())
        return kyContentFail(text, op, kyContentNullConnection);
    try {
        KyRecordset rows;
        {
            // Covers just the query; the rows are local and are examined after the lock is
            // released.
            Lock lock(m_db);
            KyRecord parameters;
            AddString(parameters, filename);
            AddString(parameters, path);
            if (!m_db->executor->ExecuteSQL(SSL::TBL_Content_SELECT_StarWhere_filenameAnd_path, rows, parameters,
                                            text)) {
                text = kyContentPrefix(op) + text;
                kyDbReport(text);
                return false;
            }
        }
        if (rows.IsEmpty()) {
            // Exactly this text, unreported: the scanner tells a new file by it.
            text = QStringLiteral("No records found");
            return false;
        }
        // Two rows with the same filename and path fail here as well, since exactly one is
        // accepted.
        if (!kyIsOneRowOf(rows, "issssss", columns))
            return kyContentFail(text, op, "The recordset properties contained unexpected results");
        id = rows.i(0, 0);
        text = QStringLiteral("Success");
        return true;
    } catch (...) {
        id = -1;
        return kyContentFail(text, op, "Unknown, unhandled exception caught");
    }
}

bool Ky_TBL_Content::DoesThisRecordExist(int id, QString& text)
{
    // The digit tells the two overloads apart in reported texts.
    const char* op = "DoesThisRecordExist1";
    text.clear();
    if (B_NoConnection())
        return kyContentFail(text, op, kyContentNullConnection);
    try {
        return B_CountIsOne(SSL::TBL_Content_SELECT_CountWhere_id, IntRecord({id}), kyContentPrefix(op),
                            "A single record with this /id/ field does not exist", text);
    } catch (...) {
        return kyContentFail(text, op, "Unknown, unhandled exception caught");
    }
}

bool Ky_TBL_Content::ChangeExistingRow(const char* operation, int id, SSL::eSQLStatementId statement,
                                       KyRecord parameters, QString& text)
{
    text.clear();
    if (B_NoConnection())
        return kyContentFail(text, operation, kyContentNullConnection);
    try {
        Lock lock(m_db);
        // Without this check an unknown id would match no row and the statement would still
        // succeed. On failure text keeps the wording of the check.
        if (!DoesThisRecordExist(id, text))
            return false;
        KyRecordset rows;
        if (!m_db->executor->ExecuteSQL(statement, rows, parameters, text))
            return false;
        text = QStringLiteral("Success");
        return true;
    } catch (...) {
        return kyContentFail(text, operation, "Unknown, unhandled exception caught");
    }
}

bool Ky_TBL_Content::DeleteContent(int id, QString& text)
{
    return ChangeExistingRow("DeleteContent", id, SSL::TBL_Content_DELETE_Where_id, IntRecord({id}), text);
}

// Overwrites all six columns, so a caller must pass the current value of each one it wants to
// keep.
bool Ky_TBL_Content::AlterContent(int id, QString& filename, QString& path, QString& creationTimestamp,
                                  QString& description, QString& keywords, QString& metadata, QString& text)
{
    KyRecord parameters = kyContentColumns(filename, path, creationTimestamp, description, keywords, metadata);
    // The id goes in last, as the seventh parameter, because WHERE follows the six assigned
    // columns.
    AddInt(parameters, id);
    return ChangeExistingRow("AlterContent", id, SSL::TBL_Content_UPDATE_AllColumnsWhere_id, parameters, text);
}
