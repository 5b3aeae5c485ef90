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
#include "content/database/kytblcategoriescontent.h"
#include "content/database/kytblcontent.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <QtCore/QTemporaryDir>

#include <functional>
#include <initializer_list>

#include <gtest/gtest.h>

#include "kyapptestcore.h"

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

// An open database with its schema and "Unassigned" under the root, in a folder of its own.
struct KyCatDb
{
    KyCatDb()
        : folder(dir.path() + QLatin1Char('/'))
        , db(folder)
        , file(folder + QStringLiteral("Content"))
    {
        QString text;
        EXPECT_TRUE(db.B_OpenDatabaseConnection(text)) << text.toStdString();
        EXPECT_TRUE(db.DestroyAndRecreateTheDatabase(text)) << text.toStdString();
        add(1, 1, QStringLiteral("Root"));
        add(0, 1, QStringLiteral("Unassigned"));
    }
    ~KyCatDb()
    {
        QString text;
        db.B_CloseDatabaseConnection(text);
    }
    Ky_TBL_Categories& table() { return *db.GetCategoriesTable(); }
    // A category row as the import or a test writes it.
    void add(int index, int parent, const QString& name, int active = 1, int deleted = 0)
    {
        KyRecordset rows;
        QString text;
        EXPECT_TRUE(kyDbRun(db, SSL::TBL_Categories_INSERT, rows, {index, active, deleted, 0, name, parent, name}, &text))
            << text.toStdString();
    }
    void link(int category, int content, int isNew = 1)
    {
        KyRecordset rows;
        EXPECT_TRUE(kyDbRun(db, SSL::TBL_CategoriesContent_INSERT, rows, {category, content, isNew}));
    }
    QString sql(const QString& query) const { return kySqlite3(file, query); }
    // index:name:parent:active:deleted of every row, by index.
    QString rows() const
    {
        return sql(QStringLiteral("SELECT [index] || ':' || name || ':' || parentIndex || ':' || active || ':' || deleted "
                                  "FROM Categories ORDER BY [index];"))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    int addUser(const QString& name, int parent, QString* error = nullptr)
    {
        int index = -2;
        QString n = name, e;
        table().AddUserCategory(index, true, false, 0, n, parent, e);
        if (error)
            *error = e;
        return index;
    }
    QTemporaryDir dir;
    QString folder;
    Ky_DB_Content db;
    QString file;
};

inline void kyRunCat(const std::function<void(KyCatDb&)>& body)
{
    KyAppTestCore core({}, false, false);
    bool ran = false;
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyCatDb db;
        body(db);
        EXPECT_EQ(Ky_DB_BaseClass::B_GetDatabaseLockCount(), 0);
    }));
    EXPECT_TRUE(ran);
}

