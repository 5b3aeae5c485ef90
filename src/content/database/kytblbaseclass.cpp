/*
 * Empties, rebuilds and reads whole tables for Categories, CategoriesContent and Content, and
 * offers helpers that build parameter records and check counts. The table name set beforehand
 * decides through B_StatementOfThisTable which library statement runs, so one method body serves
 * the three tables. The whole-table operations first test the connection, then hold the database
 * lock for a scope and pass the statement to the executor of the shared database object. The
 * outcome is a bool with a text, either "Success" or the reported failure.
 */
#include "content/database/kytblbaseclass.h"

#include "content/database/kydbbaseclass.h"
#include "content/database/kydbreport.h"
#include "content/database/kyexecutesql.h"
#include "content/database/kyfield.h"
#include "content/database/kyrecord.h"
#include "content/database/kyrecordset.h"

namespace {

const QString kyTblTruncatePrefix = QStringLiteral("DB_ERROR: Ky_TBL_BaseClass::B_TruncateThisTable( )->");
const QString kyTblRecreatePrefix = QStringLiteral("DB_ERROR: Ky_TBL_BaseClass::DestroyAndRecreateThisTable( )->");
const QString kyTblSelectPrefix = QStringLiteral("DB_ERROR: Ky_TBL_BaseClass::B_SELECT_StarAllRowsFromThisTable( )->");

// Answers false so that a caller can report and leave in one return. Its message replaces whatever
// the executor wrote to text.
bool kyTableFail(QString& text, const QString& prefix, const QString& reason)
{
    text = prefix + reason;
    kyDbReport(text);
    return false;
}

} // namespace

Ky_TBL_BaseClass::Ky_TBL_BaseClass() = default;

Ky_TBL_BaseClass::~Ky_TBL_BaseClass() = default;

QString Ky_TBL_BaseClass::B_GetTableName() const
{
    return m_tableName;
}

void Ky_TBL_BaseClass::B_SetTableName(QString name)
{
    // An empty name would match no statement later on. What is thrown is a const char*, not a
    // std::exception.
    if (name.isEmpty())
        throw "Empty table name exception";
    m_tableName = name;
}

Ky_DB_BaseClass* Ky_TBL_BaseClass::B_GetKy_DB_BaseClassObjectPointer() const
{
    return m_db;
}

void Ky_TBL_BaseClass::B_SetKy_DB_BaseClassObjectPointer(Ky_DB_BaseClass* db)
{
    m_db = db;
}

// Has to answer false before a Lock is made, since the Lock calls through the pointer without
// testing it.
bool Ky_TBL_BaseClass::B_NoConnection() const
{
    return !m_db || m_db->B_IsDBConnectionPointerNULL();
}

// A null pointer is reported and then thrown as a QString; the pointer set earlier stays in place.
void Ky_TBL_BaseClass::B_SetDatabaseOrThrow(Ky_DB_BaseClass* db, const QString& prefix)
{
    if (!db) {
        QString text;
        kyTableFail(text, prefix, QStringLiteral("Database Base Class Object pointer is equal to NULL"));
        throw text;
    }
    B_SetKy_DB_BaseClassObjectPointer(db);
}

// The comparison is case-sensitive. For an unknown name id is left as it was, so callers may read
// it only after a true answer.
bool Ky_TBL_BaseClass::B_StatementOfThisTable(SSL::eSQLStatementId categories, SSL::eSQLStatementId categoriesContent,
                                              SSL::eSQLStatementId content, SSL::eSQLStatementId& id) const
{
    if (m_tableName == QLatin1String("Categories"))
        id = categories;
    else if (m_tableName == QLatin1String("CategoriesContent"))
        id = categoriesContent;
    else if (m_tableName == QLatin1String("Content"))
        id = content;
    else
        return false;
    return true;
}

// Makes no connection test of its own, so the database must be set beforehand. A count of 1 is
// success, 0 gives false with a plain text and no report, and any other count is reported with the
// notSingle message.
bool Ky_TBL_BaseClass::B_CountIsOne(SSL::eSQLStatementId count, KyRecord parameters, const QString& prefix,
                                    const char* notSingle, QString& text)
{
    Lock lock(m_db);
    KyRecordset rows;
    // IsSingleInt runs only after the query succeeded, and makes sure that cell 0, 0 exists and is
    // a number before it is read below.
    if (!m_db->executor->ExecuteSQL(count, rows, parameters, text) || !IsSingleInt(rows))
        return kyTableFail(text, prefix, QStringLiteral("The rowcount read produced unexpected results"));
    const int found = rows.i(0, 0);
    if (found == 1) {
        text = QStringLiteral("Success");
        return true;
    }
    if (found == 0) {
        text = QStringLiteral("No records found");
        return false;
    }
    return kyTableFail(text, prefix, QLatin1String(notSingle));
}

// Ties the lock to a scope, so that early returns and exceptions in the table methods end it too.
// db must not be null.
Ky_TBL_BaseClass::Lock::Lock(Ky_DB_BaseClass* db)
    : m_db(db)
{
    QString text;
    m_db->B_LockDatabase(text);
}

Ky_TBL_BaseClass::Lock::~Lock()
{
    QString text;
    m_db->B_UnlockDatabase(text);
}

// The field's letter must agree with the statement's parameter letter at the same position, since
// the library compares the two.
void Ky_TBL_BaseClass::AddInt(KyRecord& record, int value)
{
    KyField field('i');
    field.SetValueIntField(value);
    record.AddField(field);
}

void Ky_TBL_BaseClass::AddString(KyRecord& record, const QString& value)
{
    KyField field('s');
    field.SetValueStringField(value);
    record.AddField(field);
}

// Values keep their order, which must be that of the question marks: for
// TBL_Categories_UPDATE_parentIndexWhere_index, {5, 3} puts category 3 under category 5.
KyRecord Ky_TBL_BaseClass::IntRecord(std::initializer_list<int> values)
{
    KyRecord record;
    for (int v : values)
        AddInt(record, v);
    return record;
}

// Tests for the shape of a COUNT(*) result, one row with one 'i' column. The empty case is
// answered first because the properties come from the first row.
bool Ky_TBL_BaseClass::IsSingleInt(KyRecordset& rows)
{
    if (rows.IsEmpty())
        return false;
    unsigned int rowCount = 0, fieldCount = 0;
    QString types, text;
    QStringList names;
    return rows.GetRecordsetProperties(rowCount, fieldCount, types, names, text) && rowCount == 1 && fieldCount == 1
        && types == QLatin1String("i");
}

// For Categories this deletes just the rows that fit the ten qualifier values in parameters; the
// other two tables are emptied whole and parameters is ignored.
bool Ky_TBL_BaseClass::B_TruncateThisTable(KyRecord& parameters, QString& text)
{
    text.clear();
    if (B_NoConnection())
        return kyTableFail(text, kyTblTruncatePrefix,
                           QStringLiteral("Truncate table operation attempted with a NULL database pointer; /") + m_tableName
                               + QLatin1Char('/'));
    Lock lock(m_db);
    try {
        SSL::eSQLStatementId id;
        if (!B_StatementOfThisTable(SSL::TBL_Categories_DELETE_Qualified, SSL::TBL_CategoriesContent_DELETE_All,
                                    SSL::TBL_Content_DELETE_All, id))
            return kyTableFail(text, kyTblTruncatePrefix, QStringLiteral("Logic error; invalid table name"));
        // Only the categories are qualified.
        KyRecord none;
        // The unqualified statements take no values, so passing the caller's ten would fail the
        // library's count check.
        KyRecord* values = id == SSL::TBL_Categories_DELETE_Qualified ? &parameters : &none;
        KyRecordset rows;
        if (!m_db->executor->ExecuteSQL(id, rows, *values, text))
            return kyTableFail(text, kyTblTruncatePrefix, QStringLiteral("Failed on table /") + m_tableName + QLatin1Char('/'));
        text = QStringLiteral("Success");
        return true;
    } catch (...) {
        return kyTableFail(text, kyTblTruncatePrefix, QStringLiteral("Unknown, unhandled exception caught"));
    }
}

// Drops and makes the table in one transaction, losing its rows. A failure from BEGIN onwards ends
// with a call to close the connection, whereas a missing connection or an unknown table name
// returns early without that call.
bool Ky_TBL_BaseClass::B_DestroyAndRecreateThisTable(QString& text)
{
    text.clear();
    if (B_NoConnection())
        return kyTableFail(text, kyTblRecreatePrefix,
                           QStringLiteral("Destroy and Recreate table operation attempted with a NULL database pointer"));
    bool ok = false;
    {
        // The inner block ends the lock before the connection is closed below.
        Lock lock(m_db);
        try {
            SSL::eSQLStatementId id;
            if (!B_StatementOfThisTable(SSL::TBL_Categories_DestroyAndRecreate,
                                        SSL::TBL_CategoriesContent_DestroyAndRecreate,
                                        SSL::TBL_Content_DestroyAndRecreate, id))
                return kyTableFail(text, kyTblRecreatePrefix, QStringLiteral("Logic error: Invalid table name"));
            // Takes the executor's own messages, so that text keeps the one composed here.
            QString step;
            if (!m_db->executor->Execute_BEGIN_TRANSACTION(step)) {
                kyTableFail(text, kyTblRecreatePrefix, QStringLiteral("SQLite error on /BEGIN/ ") + m_tableName + QLatin1Char('/'));
            } else {
                KyRecord none;
                KyRecordset rows;
                if (!m_db->executor->ExecuteSQL(id, rows, none, step)) {
                    kyTableFail(text, kyTblRecreatePrefix,
                                QStringLiteral("SQLite error on /DESTROY AND RECREATE TABLE/ ") + m_tableName + QLatin1Char('/'));
                    // SQLite can undo DROP and CREATE like other changes, so a rollback brings the
                    // old table back. If it fails too, its message replaces the first.
                    if (!m_db->executor->Execute_ROLLBACK_TRANSACTION(step))
                        kyTableFail(text, kyTblRecreatePrefix, QStringLiteral("SQLite error on ROLLBACK"));
                } else if (!m_db->executor->Execute_COMMIT_TRANSACTION(step)) {
                    kyTableFail(text, kyTblRecreatePrefix, QStringLiteral("SQLite error on COMMIT"));
                } else {
                    ok = true;
                }
            }
        } catch (...) {
            kyTableFail(text, kyTblRecreatePrefix, QStringLiteral("Unknown, unhandled exception caught"));
        }
    }
    if (ok) {
        text = QStringLiteral("Success");
        return true;
    }
    // The table may be half made: nothing may run on this connection until it is opened anew.
    QString closeText;
    // The separate text keeps the reason for the failure from being overwritten.
    m_db->B_CloseDatabaseConnection(closeText);
    return false;
}

// rows may be null when just the count is wanted. After a failure the list is empty and rowCount
// is -1, which tells a failed read from an empty table with 0.
bool Ky_TBL_BaseClass::B_SELECT_StarAllRowsFromThisTable(QList<KyRecord>* rows, KyRecord& parameters, int& rowCount,
                                                         QString& text)
{
    rowCount = -1;
    KyRecordset set;
    const bool ok = B_SELECT_StarAllRowsFromThisTable(set, parameters, text);
    if (rows) {
        rows->clear();
        if (ok)
            *rows = set.GetRows();
    }
    if (ok)
        rowCount = int(set.GetRows().size());
    return ok;
}

// Only Categories uses parameters. Each return of false leaves rows empty, so a caller does not
// see part of a failed read.
bool Ky_TBL_BaseClass::B_SELECT_StarAllRowsFromThisTable(KyRecordset& rows, KyRecord& parameters, QString& text)
{
    text.clear();
    rows.Clear();
    if (B_NoConnection())
        return kyTableFail(text, kyTblSelectPrefix,
                           QStringLiteral("Read all rows operation attempted with a NULL database pointer on /") + m_tableName
                               + QLatin1Char('/'));
    Lock lock(m_db);
    try {
        SSL::eSQLStatementId id;
        if (!B_StatementOfThisTable(SSL::TBL_Categories_SELECT_StarQualified_OrderBy_index_ASC,
                                    SSL::TBL_CategoriesContent_SELECT_Star_OrderBy_categoryIndex_contentIndex_ASC,
                                    SSL::TBL_Content_SELECT_Star_OrderBy_filename_ASC, id))
            return kyTableFail(text, kyTblSelectPrefix, QStringLiteral("Logic error; invalid table name"));
        KyRecord none;
        KyRecord* values = id == SSL::TBL_Categories_SELECT_StarQualified_OrderBy_index_ASC ? &parameters : &none;
        if (!m_db->executor->ExecuteSQL(id, rows, *values, text)) {
            rows.Clear();
            return kyTableFail(text, kyTblSelectPrefix, QStringLiteral("Failed on table /") + m_tableName + QLatin1Char('/'));
        }
        text = QStringLiteral("Success");
        return true;
    } catch (...) {
        rows.Clear();
        return kyTableFail(text, kyTblSelectPrefix, QStringLiteral("Unknown, unhandled exception caught"));
    }
}
