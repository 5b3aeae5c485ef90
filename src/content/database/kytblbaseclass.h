#pragma once

#include "base/kycoreexport.h"
#include "content/database/kyssl.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <initializer_list>

class Ky_DB_BaseClass;
class KyRecord;
class KyRecordset;

// What every table of the content database has: its name, the database it lives in, and the
// operations on the table as a whole.
class KYCORE_EXPORT Ky_TBL_BaseClass
{
public:
    virtual ~Ky_TBL_BaseClass();
    Ky_TBL_BaseClass(const Ky_TBL_BaseClass&) = delete;
    Ky_TBL_BaseClass& operator=(const Ky_TBL_BaseClass&) = delete;

    QString B_GetTableName() const;
    Ky_DB_BaseClass* B_GetKy_DB_BaseClassObjectPointer() const;

    // Categories take the ten category qualifiers as parameters; the other tables take none.
    bool B_TruncateThisTable(KyRecord& parameters, QString& text);
    // A failure closes the connection: the database must be opened again before further use.
    bool B_DestroyAndRecreateThisTable(QString& text);
    // rowCount receives the number of rows, or -1 when the read failed.
    bool B_SELECT_StarAllRowsFromThisTable(QList<KyRecord>* rows, KyRecord& parameters, int& rowCount, QString& text);
    bool B_SELECT_StarAllRowsFromThisTable(KyRecordset& rows, KyRecord& parameters, QString& text);

protected:
    Ky_TBL_BaseClass();
    virtual void SetTableName(QString name) = 0;
    // An empty name throws the C string "Empty table name exception".
    void B_SetTableName(QString name);
    void B_SetKy_DB_BaseClassObjectPointer(Ky_DB_BaseClass* db);
    // No database, or one without an open connection.
    bool B_NoConnection() const;
    // Stores the database; a null pointer is reported with the prefix and thrown as a QString.
    void B_SetDatabaseOrThrow(Ky_DB_BaseClass* db, const QString& prefix);
    // The statement of this table among the three given; false for a name of no table.
    bool B_StatementOfThisTable(SSL::eSQLStatementId categories, SSL::eSQLStatementId categoriesContent,
                                SSL::eSQLStatementId content, SSL::eSQLStatementId& id) const;
    // Runs the count statement under the lock: a count of 1 gives "Success" and true, 0 the
    // unreported "No records found", another count notSingle after the prefix, reported.
    bool B_CountIsOne(SSL::eSQLStatementId count, KyRecord parameters, const QString& prefix, const char* notSingle,
                      QString& text);

    // Holds the database lock for a scope; the lock is recursive.
    class Lock
    {
    public:
        explicit Lock(Ky_DB_BaseClass* db);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        Ky_DB_BaseClass* m_db;
    };

    static KyRecord IntRecord(std::initializer_list<int> values);
    static void AddInt(KyRecord& record, int value);
    static void AddString(KyRecord& record, const QString& value);
    // Whether the rows are exactly one row of one integer column.
    static bool IsSingleInt(KyRecordset& rows);

    Ky_DB_BaseClass* m_db = nullptr;

private:
    QString m_tableName;
};
