#pragma once

// What the content database tests share: a database in a folder of its own, values for
// statement records, the sqlite3 program's view of the file, and the reach into the classes'
// private paths that the tests need.
#include "content/database/kydbcontent.h"
#include "content/database/kyexecutesql.h"
#include "content/database/kyfield.h"
#include "content/database/kyrecord.h"
#include "content/database/kyrecordset.h"
#include "content/database/kyssl.h"
#include "content/database/kytblcategories.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <initializer_list>

struct KyContentDbTestAccess
{
    static SSL::SQLStatementStruct locate(Ky_DB_BaseClass& db, SSL::eSQLStatementId id, KyRecord& parameters,
                                          QString& text)
    {
        return db.statements->LocateAndPrepareTheSQLStatement(id, parameters, text);
    }
    static int slotOf(Ky_DB_BaseClass& db, SSL::eSQLStatementId id) { return db.statements->SlotOf(id); }
    static int slotCount(Ky_DB_BaseClass& db, SSL::eSQLStatementId id) { return db.statements->SlotCount(id); }
    static bool returnData(Ky_DB_BaseClass& db, SSL::eSQLStatementId id, KyRecordset& rows, KyRecord& parameters,
                           SSL::SQLStatementStruct& statement, QString& text)
    {
        return db.executor->ExecuteSQL_ReturnData(id, rows, parameters, statement, text);
    }
    static bool returnNoData(Ky_DB_BaseClass& db, SSL::eSQLStatementId id, KyRecord& parameters,
                             SSL::SQLStatementStruct& statement, QString& text)
    {
        return db.executor->ExecuteSQL_ReturnNoData(id, parameters, statement, text);
    }
    static void setName(Ky_DB_BaseClass& db, QString name) { db.B_SetDatabaseName(name); }
};

// A record of the given values: ints as 'i' fields, texts as 's' fields.
struct KyDbValue
{
    KyDbValue(int v)
        : type('i')
        , i(v)
    {
    }
    KyDbValue(const char* v)
        : type('s')
        , s(QString::fromUtf8(v))
    {
    }
    KyDbValue(const QString& v)
        : type('s')
        , s(v)
    {
    }
    char type;
    int i = 0;
    QString s;
};

inline KyRecord kyDbRecord(std::initializer_list<KyDbValue> values)
{
    KyRecord record;
    for (const KyDbValue& v : values) {
        KyField field(v.type);
        if (v.type == 'i')
            field.SetValueIntField(v.i);
        else
            field.SetValueStringField(v.s);
        record.AddField(field);
    }
    return record;
}

// Runs a statement by number; the result text goes to text when given.
inline bool kyDbRun(Ky_DB_Content& db, SSL::eSQLStatementId id, KyRecordset& rows,
                    std::initializer_list<KyDbValue> values = {}, QString* text = nullptr)
{
    KyRecord parameters = kyDbRecord(values);
    QString t;
    const bool ok = db.executor->ExecuteSQL(id, rows, parameters, t);
    if (text)
        *text = t;
    return ok;
}

// What the sqlite3 program prints for the SQL on the file (its standard output, trimmed).
QString kySqlite3(const QString& file, const QString& sql);

// Runs the sqlite3 program on the file with the SQL on its standard input and keeps it running
// until release() (for a lock held from outside); started() is true once it holds the lock.
class KySqlite3Holder
{
public:
    KySqlite3Holder(const QString& file, const QString& sql);
    ~KySqlite3Holder();
    bool started() const;
    void release();

private:
    struct Private;
    Private* d;
};
