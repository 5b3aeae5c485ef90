/*
 * Looks a statement up by number in the library, compiles it, binds its values and steps it
 * through SQLite, turning result rows into typed records. ExecuteSQL takes the database lock,
 * chooses the query or no-data path by the statement's first word, and both paths go on to Run,
 * which calls S_Callback for each row of a query. The target list, row counter and expected type
 * letters of the running query are file-level state that S_Callback reads. Compiled statements are
 * kept per number for one connection.
 */
#include "content/database/kyexecutesql.h"

#include "content/database/kydbbaseclass.h"
#include "content/database/kydbreport.h"
#include "content/database/kyfield.h"
#include "content/database/kyrecord.h"
#include "content/database/kyrecordset.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <sqlite3.h>

#include <new>

namespace {

// The rows of the query being read. One query at a time fills them, under the database lock.
QList<KyRecord>* kyTargetRows = nullptr;
int kyRowCounter = 0;
QString kyExpectedTypes;

const char kyExecPrefix[] = "DB_ERROR: Ky_ExecuteSQL::ExecuteSQL( )->";
const char kyReturnDataPrefix[] = "DB_ERROR: Ky_ExecuteSQL::ExecuteSQL_ReturnData( )->";
const char kyReturnNoDataPrefix[] = "DB_ERROR: Ky_ExecuteSQL::ExecuteSQL_ReturnNoData( )->";
const char kyCallbackPrefix[] = "DB_ERROR: S_Callback( )->";

// Tells whether prepare consumed the whole text. For "A; B" SQLite compiles A and leaves the tail
// " B", which is not blank; a comment after the first statement counts as more text as well.
bool kyBlankTail(const char* tail)
{
    for (; tail && *tail; ++tail) {
        if (!QChar::isSpace(uchar(*tail)))
            return false;
    }
    return true;
}

// Whether the schema of the open database answers that it holds no table of that name; false
// when it cannot answer (no connection, a file that is no database).
bool kyIsTableMissing(sqlite3* connection, const char* table)
{
    if (!connection)
        return false;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1;", -1,
                           &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return false;
    }
    bool missing = false;
    // count(*) yields one row even when nothing matches, so a 0 in it means missing. A failed bind
    // or step leaves the answer false, as for a table that is there.
    if (sqlite3_bind_text(statement, 1, table, -1, SQLITE_STATIC) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        missing = sqlite3_column_int(statement, 0) == 0;
    sqlite3_finalize(statement);
    return missing;
}

QString kyFail(QString& text, const char* prefix, const QString& reason)
{
    text = QLatin1String(prefix) + reason;
    kyDbReport(text);
    return text;
}

} // namespace

struct Ky_ExecuteSQL::Private
{
    Ky_DB_BaseClass* db = nullptr;
    // Prepared statements kept per identifier for the open connection, with the text each was
    // made from: a statement handed in with other wording is prepared on its own.
    struct Kept
    {
        QString text;
        sqlite3_stmt* statement = nullptr;
    };
    QHash<int, Kept> kept;
    sqlite3* keptFor = nullptr;
    // Set by Run alone: a failure found before Run, such as a number with no statement, leaves
    // both results of the earlier run.
    int lastCode = SQLITE_OK;
    int lastChanges = 0;
};

Ky_ExecuteSQL::Ky_ExecuteSQL()
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
}

Ky_ExecuteSQL::~Ky_ExecuteSQL()
{
    FinalizeStatements();
}

void Ky_ExecuteSQL::SetTheDatabaseClassObjectPointer(Ky_DB_BaseClass* db)
{
    if (!db) {
        const QString text = QStringLiteral("DB_ERROR: Ky_ExecuteSQL::SetTheDatabaseClassObjectPointer( )->"
                                            "Database Base Class Object pointer is equal to NULL");
        kyDbReport(text);
        throw text;
    }
    d->db = db;
}

int Ky_ExecuteSQL::GetLastResultCode() const
{
    return d->lastCode;
}

int Ky_ExecuteSQL::GetLastChangeCount() const
{
    return d->lastChanges;
}

// Releases every kept statement and forgets the connection, so the next Run compiles afresh.
// SQLite cannot finish closing a connection while statements on it remain.
void Ky_ExecuteSQL::FinalizeStatements()
{
    for (const Private::Kept& k : std::as_const(d->kept))
        sqlite3_finalize(k.statement);
    d->kept.clear();
    d->keptFor = nullptr;
}

// Turns the current row into a record. It is static and gets its target and type letters from the
// file-level state, which ExecuteSQL_ReturnData sets just before Run. On a mismatch it empties the
// rows gathered so far and returns -1, so a query gives either all its rows or none.
int Ky_ExecuteSQL::S_Callback(sqlite3_stmt* statement, const QStringList& names)
{
    try {
        const int columns = sqlite3_column_count(statement);
        if (columns != kyExpectedTypes.size()) {
            kyRowCounter = 0;
            kyTargetRows->clear();
            kyDbReport(QLatin1String(kyCallbackPrefix)
                       + QStringLiteral("The expected number of fields does NOT match the actual number of fields"));
            return -1;
        }
        KyRecord record;
        record.Reserve(columns);
        for (int c = 0; c < columns; ++c) {
            const char type = kyExpectedTypes.at(c).toLatin1();
            // The type is asked before the value is read, since reading can convert the value and
            // SQLite then leaves its type undefined.
            const bool null = sqlite3_column_type(statement, c) == SQLITE_NULL;
            if (type != 'c' && type != 'i' && type != 's') {
                kyRowCounter = 0;
                kyTargetRows->clear();
                kyDbReport(QLatin1String(kyCallbackPrefix) + QStringLiteral("Unrecognized field type; data acquisition aborted"));
                return -1;
            }
            KyField field(type);
            field.SetFieldName(names.at(c));
            if (type == 'i') {
                // A NULL integer becomes -1, so a stored -1 and a NULL look the same to the
                // reader.
                field.SetValueIntField(null ? -1 : sqlite3_column_int(statement, c));
            } else if (type == 's') {
                if (!null) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                    // The text is fetched before its length: sqlite3_column_bytes then gives the
                    // size of that UTF-8 form. Passing the length keeps text with embedded zero
                    // characters whole.
                    field.SetValueStringField(QString::fromUtf8(text, sqlite3_column_bytes(statement, c)));
                }
            } else if (!null) {
                const auto* text = sqlite3_column_text(statement, c);
                field.SetValueCharField(text ? char(text[0]) : char(0));
            }
            record.AddField(field);
        }
        kyTargetRows->append(record);
        ++kyRowCounter;
        return 0;
    } catch (...) {
        kyDbReport(QLatin1String(kyCallbackPrefix) + QStringLiteral("Unknown, unhandled exception caught"));
        return -1;
    }
}

// Both execute paths come here after checking that the connection is not null. A kept statement is
// reused if number and wording both match, otherwise the text is compiled; then the values are
// bound and the statement is stepped until SQLITE_DONE, an error or a refused row.
bool Ky_ExecuteSQL::Run(const SSL::SQLStatementStruct& statement, QList<KyRecord>* rows, QString& error)
{
    sqlite3* connection = d->db->B_GetDatabaseConnectionPtr();
    if (d->keptFor != connection) {
        FinalizeStatements();
        d->keptFor = connection;
    }
    d->lastCode = SQLITE_OK;
    d->lastChanges = 0;
    auto sqliteError = [&](int code) {
        d->lastCode = code;
        error = QString::fromUtf8(sqlite3_errmsg(connection));
        return false;
    };
    const QByteArray utf8 = statement.statementText.toUtf8();
    sqlite3_stmt* st = nullptr;
    bool keep = false;
    auto found = d->kept.constFind(int(statement.id));
    // For example, if number 7 was kept with one wording and comes with another, the second text
    // is compiled, run once and finalized, while the kept statement stays.
    if (found != d->kept.constEnd() && found->text == statement.statementText) {
        st = found->statement;
    } else {
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(connection, utf8.constData(), int(utf8.size()), &st, &tail);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            return sqliteError(sqlite3_extended_errcode(connection));
        }
        if (!kyBlankTail(tail)) {
            // A schema text of several statements, without values: run as it stands.
            sqlite3_finalize(st);
            // sqlite3_exec stops at the first statement that fails. The ones before it stay in
            // effect unless a transaction around the call is rolled back.
            char* message = nullptr;
            const int erc = sqlite3_exec(connection, utf8.constData(), nullptr, nullptr, &message);
            if (erc != SQLITE_OK) {
                d->lastCode = sqlite3_extended_errcode(connection);
                error = message ? QString::fromUtf8(message) : QStringLiteral("unknown");
                sqlite3_free(message);
                return false;
            }
            return true;
        }
        // A text handed in with other wording than the library's own is not kept.
        keep = found == d->kept.constEnd();
    }
    if (!st)
        return true; // a text of nothing but blanks or comments
    // Runs on every way out below. A kept statement is reset, since one left in mid-query would
    // hold its read open, and its values are cleared, so that a later run with fewer values sees
    // NULL and not the old ones. A statement that is not kept is finalized.
    struct Release
    {
        sqlite3_stmt* st;
        bool keep;
        ~Release()
        {
            if (keep) {
                sqlite3_reset(st);
                sqlite3_clear_bindings(st);
            } else {
                sqlite3_finalize(st);
            }
        }
    } release{st, keep || (found != d->kept.constEnd() && found->statement == st)};
    // Stored after release has been set up, because the insertion may rehash the table and leave
    // found invalid.
    if (keep)
        d->kept.insert(int(statement.id), Private::Kept{statement.statementText, st});

    const KyRecord& values = statement.parameters;
    // SQLite counts parameters from 1, so field 0 goes to ?1. More fields than the statement has
    // parameters make the bind fail with SQLITE_RANGE; parameters without a field stay NULL.
    for (int i = 0; i < values.GetFieldCount(); ++i) {
        const KyField* field = values.FieldAt(unsigned(i));
        int rc = SQLITE_OK;
        switch (field->GetFieldType()) {
        case 'i':
            rc = sqlite3_bind_int(st, i + 1, field->GetValueIntField());
            break;
        case 'c': {
            const char c = field->GetValueCharField();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, as c and the text below are gone
            // before the statement is stepped.
            rc = sqlite3_bind_text(st, i + 1, &c, 1, SQLITE_TRANSIENT);
            break;
        }
        default: {
            // The size is passed in bytes of UTF-8, not characters; an empty string is bound as
            // empty text and not as NULL.
            const QByteArray text = field->GetValueStringField().toUtf8();
            rc = sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            return sqliteError(rc);
    }
    QStringList names;
    if (rows) {
        const int columns = sqlite3_column_count(st);
        for (int c = 0; c < columns; ++c)
            names << QString::fromUtf8(sqlite3_column_name(st, c));
    }
    for (;;) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) {
            if (!rows)
                d->lastChanges = sqlite3_changes(connection);
            return true;
        }
        if (rc == SQLITE_ROW) {
            if (rows && S_Callback(st, names) != 0) {
                d->lastCode = SQLITE_ABORT;
                error = QStringLiteral("query aborted");
                return false;
            }
            continue;
        }
        return sqliteError(sqlite3_extended_errcode(connection));
    }
}

// Returns the number of rows, 0 for a query that finds nothing, or -1 for a failure that has been
// reported. The statement may come filled, as from ExecuteSQL, or empty, in which case it is
// looked up here by id.
int Ky_ExecuteSQL::ExecuteSQL_ReturnData(SSL::eSQLStatementId id, QList<KyRecord>* rows, KyRecord& parameters,
                                         SSL::SQLStatementStruct& statement, QString& text)
{
    text.clear();
    try {
        rows->clear();
        if (statement.isEmpty()) {
            QString located;
            statement = d->db->statements->LocateAndPrepareTheSQLStatement(id, parameters, located);
            if (statement.isEmpty()) {
                kyFail(text, kyReturnDataPrefix,
                       QStringLiteral("Error encountered while searching the SQL statement library and/or preparing the query"));
                return -1;
            }
        }
        if (statement.returnFieldTypes.isEmpty()) {
            kyFail(text, kyReturnDataPrefix,
                   QStringLiteral("Error: no return field types specified /eSSID = %1/").arg(int(id)));
            return -1;
        }
        // Only the upper-case word passes here, as in ExecuteSQL; ExecuteSQL_ReturnNoData refuses
        // SELECT in either case, so a query written in lower case runs on neither path.
        if (!statement.statementText.startsWith(QLatin1String("SELECT"))) {
            kyFail(text, kyReturnDataPrefix,
                   QStringLiteral("Error: A SQL statement other than /SELECT/ was specified for a return data "
                                  "expectation /eSSID = %1/")
                       .arg(int(id)));
            return -1;
        }
        if (d->db->B_IsDBConnectionPointerNULL()) {
            kyFail(text, kyReturnDataPrefix, QStringLiteral("Database connection is invalid, pointer is NULL"));
            return -1;
        }
        kyRowCounter = 0;
        kyTargetRows = rows;
        kyExpectedTypes = statement.returnFieldTypes;
        QString error;
        const bool ok = Run(statement, rows, error);
        statement.statementText.clear();
        kyTargetRows = nullptr;
        if (ok) {
            text = QStringLiteral("Success");
            return kyRowCounter;
        }
        rows->clear();
        kyFail(text, kyReturnDataPrefix, QStringLiteral("SQLite error: ") + error + QLatin1Char(';'));
        return -1;
    } catch (...) {
        kyTargetRows = nullptr;
        rows->clear();
        kyFail(text, kyReturnDataPrefix, QStringLiteral("Unknown, unhandled exception caught"));
        return -1;
    }
}

bool Ky_ExecuteSQL::ExecuteSQL_ReturnData(SSL::eSQLStatementId id, KyRecordset& rows, KyRecord& parameters,
                                          SSL::SQLStatementStruct& statement, QString& text)
{
    // Besides the rows this clears the cached counts and types. If an earlier result had 5 rows
    // and the new one 2, a cached count of 5 would let KyRecordset::Cell accept row 3 and read
    // past the list.
    rows.Clear();
    return ExecuteSQL_ReturnData(id, rows.Rows(), parameters, statement, text) != -1;
}

bool Ky_ExecuteSQL::ExecuteSQL_ReturnNoData(SSL::eSQLStatementId id, KyRecord& parameters,
                                            SSL::SQLStatementStruct& statement, QString& text)
{
    text.clear();
    try {
        if (d->db->B_IsDBConnectionPointerNULL()) {
            kyFail(text, kyReturnNoDataPrefix, QStringLiteral("Database connection is invalid, pointer is NULL"));
            return false;
        }
        if (statement.isEmpty()) {
            QString located;
            statement = d->db->statements->LocateAndPrepareTheSQLStatement(id, parameters, located);
            if (statement.isEmpty()) {
                kyFail(text, kyReturnNoDataPrefix, QStringLiteral("No match found in the SQL statement library"));
                return false;
            }
        }
        if (!statement.returnFieldTypes.isEmpty()) {
            kyFail(text, kyReturnNoDataPrefix, QStringLiteral("Error: return field types specified /eSSID = %1/").arg(int(id)));
            return false;
        }
        if (statement.statementText.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
            kyFail(text, kyReturnNoDataPrefix,
                   QStringLiteral("Error: SELECT SQL statement specified for a return no data method call /eSSID = %1/")
                       .arg(int(id)));
            return false;
        }
        QString error;
        const bool ok = Run(statement, nullptr, error);
        statement.statementText.clear();
        if (ok) {
            text = QStringLiteral("Success");
            return true;
        }
        kyFail(text, kyReturnNoDataPrefix, QStringLiteral("SQLite error: ") + error + QStringLiteral("; /ExecuteSQL_ReturnNoData/"));
        return false;
    } catch (...) {
        kyFail(text, kyReturnNoDataPrefix, QStringLiteral("Unknown, unhandled exception caught"));
        return false;
    }
}

// The lock covers the lookup as well as the run, and the catch keeps an exception from skipping
// the unlock at the end.
bool Ky_ExecuteSQL::ExecuteSQL(SSL::eSQLStatementId id, KyRecordset& rows, KyRecord& parameters, QString& text)
{
    text.clear();
    QString lockText;
    d->db->B_LockDatabase(lockText);
    bool ok = false;
    try {
        SSL::SQLStatementStruct statement = d->db->statements->LocateAndPrepareTheSQLStatement(id, parameters, text);
        if (statement.isEmpty()) {
            if (text.isEmpty())
                kyFail(text, kyExecPrefix,
                       QStringLiteral("Error encountered while searching the SQL statement library and/or preparing the query"));
            else
                kyDbReport(text);
        } else if (statement.statementText.startsWith(QLatin1String("SELECT"))) {
            ok = ExecuteSQL_ReturnData(id, rows, parameters, statement, text);
        } else {
            rows.Clear();
            ok = ExecuteSQL_ReturnNoData(id, parameters, statement, text);
        }
    } catch (...) {
        kyFail(text, kyExecPrefix, QStringLiteral("Unknown, unhandled exception caught"));
        ok = false;
    }
    d->db->B_UnlockDatabase(lockText);
    return ok;
}

bool Ky_ExecuteSQL::RunSimple(SSL::eSQLStatementId id, QString& text)
{
    // The step's text is the executor's own, with its prefix.
    KyRecordset rows;
    KyRecord none;
    return ExecuteSQL(id, rows, none, text);
}

// Takes a hold on the lock here and a second one inside ExecuteSQL, so the same thread must be
// able to lock twice. Counting holds: a successful begin takes 2 and gives back 1, the commit
// takes 1 and gives back 2, which ends at 0.
bool Ky_ExecuteSQL::Execute_BEGIN_TRANSACTION(QString& text)
{
    QString lockText;
    d->db->B_LockDatabase(lockText);
    if (RunSimple(SSL::DB_BEGIN_EXCLUSIVE_TRANSACTION, text))
        return true; // the lock stays held until the commit or rollback
    d->db->B_UnlockDatabase(lockText);
    return false;
}

// Gives back the hold that begin kept, even when COMMIT fails, so it belongs to exactly one
// successful begin.
bool Ky_ExecuteSQL::Execute_COMMIT_TRANSACTION(QString& text)
{
    const bool ok = RunSimple(SSL::DB_COMMIT, text);
    QString lockText;
    d->db->B_UnlockDatabase(lockText);
    return ok;
}

// Gives back one hold whatever the outcome, so the caller has to own that hold.
bool Ky_ExecuteSQL::Execute_ROLLBACK_TRANSACTION(QString& text)
{
    const bool ok = RunSimple(SSL::DB_ROLLBACK, text);
    QString lockText;
    d->db->B_UnlockDatabase(lockText);
    return ok;
}

bool Ky_ExecuteSQL::Execute_VACUUM(QString& text)
{
    QString lockText;
    d->db->B_LockDatabase(lockText);
    const bool ok = RunSimple(SSL::DB_VACUUM, text);
    d->db->B_UnlockDatabase(lockText);
    return ok;
}

bool Ky_ExecuteSQL::Execute_ISDATABASECONSTRUCTED(QString& text)
{
    QString lockText;
    d->db->B_LockDatabase(lockText);
    // A new database has no tables, which is no failure: it is answered without a report, in
    // the words SQLite would use, and the caller makes the schema. Anything else SQLite says
    // about the file, and every other outcome, goes the statement's reported way.
    bool ok = false;
    // With a null connection the lookup answers false, so RunSimple runs and reports the null
    // pointer.
    if (kyIsTableMissing(d->db->B_GetDatabaseConnectionPtr(), "Categories")) {
        text = QStringLiteral("DB_ERROR: Ky_ExecuteSQL::Execute_ISDATABASECONSTRUCTED( )->SQLite error: no such table: "
                              "Categories;");
    } else {
        ok = RunSimple(SSL::DB_ANALYZE_Categories, text);
    }
    d->db->B_UnlockDatabase(lockText);
    return ok;
}
