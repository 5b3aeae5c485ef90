#pragma once

#include "base/kycoreexport.h"
#include "content/database/kyssl.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

struct sqlite3_stmt;
class Ky_DB_BaseClass;
class KyRecord;
class KyRecordset;

// Runs statements of the library by number on its database, with their values bound, and hands
// the rows of a query back as records. Every statement, the transaction steps included, runs
// under the database lock; a begun transaction keeps it until its commit or rollback.
class KYCORE_EXPORT Ky_ExecuteSQL
{
public:
    virtual ~Ky_ExecuteSQL();
    Ky_ExecuteSQL(const Ky_ExecuteSQL&) = delete;
    Ky_ExecuteSQL& operator=(const Ky_ExecuteSQL&) = delete;

    // A query fills rows; any other statement empties them.
    bool ExecuteSQL(SSL::eSQLStatementId id, KyRecordset& rows, KyRecord& parameters, QString& text);

    bool Execute_BEGIN_TRANSACTION(QString& text);
    bool Execute_COMMIT_TRANSACTION(QString& text);
    bool Execute_ROLLBACK_TRANSACTION(QString& text);
    bool Execute_VACUUM(QString& text);
    // True when the schema is there.
    bool Execute_ISDATABASECONSTRUCTED(QString& text);

    // SQLite's extended result code of the last statement run, SQLITE_OK (0) after a success, so
    // that a caller can tell a uniqueness clash from other failures.
    int GetLastResultCode() const;
    // The rows that the last statement without rows changed.
    int GetLastChangeCount() const;

private:
    friend class Ky_DB_BaseClass;
    friend class Ky_DB_Content;
    friend class Ky_TBL_Categories;
    friend struct KyContentDbTestAccess;

    Ky_ExecuteSQL();
    // A null pointer is reported and thrown as a QString.
    void SetTheDatabaseClassObjectPointer(Ky_DB_BaseClass* db);

    int ExecuteSQL_ReturnData(SSL::eSQLStatementId id, QList<KyRecord>* rows, KyRecord& parameters,
                              SSL::SQLStatementStruct& statement, QString& text);
    bool ExecuteSQL_ReturnData(SSL::eSQLStatementId id, KyRecordset& rows, KyRecord& parameters,
                               SSL::SQLStatementStruct& statement, QString& text);
    bool ExecuteSQL_ReturnNoData(SSL::eSQLStatementId id, KyRecord& parameters, SSL::SQLStatementStruct& statement,
                                 QString& text);
    // Runs one statement of the library's own wording; the transaction steps share it.
    bool RunSimple(SSL::eSQLStatementId id, QString& text);

    // Runs the statement with its values bound; rows, when given, receive the rows. The failure's
    // SQLite text goes to error.
    bool Run(const SSL::SQLStatementStruct& statement, QList<KyRecord>* rows, QString& error);
    // Reads the current row into the row list by the expected type letters; 0 goes on, any other
    // value stops the query.
    static int S_Callback(sqlite3_stmt* statement, const QStringList& names);
    // Drops the statements kept for the connection, before it closes.
    void FinalizeStatements();

    struct Private;
    std::unique_ptr<Private> d;
};
