// Fuzz target of two files of the content catalogue. Each input is the content map file, which
// names the store categories of a content file, of the one file of a content folder, which is
// then scanned into a fresh catalogue; and it is the content database file "Content" itself,
// opened as the program opens it at start-up. Besides the sanitizers' findings, an input fails when
// the scan fails, leaves the database locked, or leaves the file without exactly one row or without
// a link to an alive category; or when the opened database has no tables to work with: a file that
// is no database, or a damaged one, must give way to a new one, kept aside whole.
//
// The core without interface runs from a home folder of its own below KY_FUZZ_WORK_DIR. With
// KY_FUZZ_SEED_DIR set, the target first writes seed map files there, and a small database.
#include "base/kyapp.h"
#include "content/database/kycontentdbrunner.h"
#include "content/database/kycontentsearch.h"
#include "content/database/kydbcontent.h"
#include "content/database/kyexecutesql.h"
#include "content/database/kyfield.h"
#include "content/database/kyrecord.h"
#include "content/database/kyrecordset.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>

#include "kyfuzzcore.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct KyFuzzMap
{
    Ky_DB_Content* db = nullptr;
    QString content;
    QString mapFile;
};

KyFuzzMap& kyFuzzMap()
{
    static KyFuzzMap map;
    return map;
}

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    const struct
    {
        const char* name;
        QByteArray bytes;
    } seeds[] = {
        {"two.txt", "<KAVStoreDefaultCategory>5</KAVStoreDefaultCategory>\n"
                    "x<KAVStoreDefaultCategory>6</KAVStoreDefaultCategory>y\r\n"},
        {"bad.txt", "<KAVStoreDefaultCategory></KAVStoreDefaultCategory>\n<KAVStoreDefaultCategory>-7x"
                    "</KAVStoreDefaultCategory>\n<KAVStoreDefaultCategory>5</KAVStoreDefaultCategory>\n"
                    "<KAVStoreDefaultCategory>5</KAVStoreDefaultCategory>"},
        {"dead.txt", "<KAVStoreDefaultCategory>7</KAVStoreDefaultCategory>\n</KAVStoreDefaultCategory>"
                     "<KAVStoreDefaultCategory>99999999999</KAVStoreDefaultCategory>\n"},
    };
    for (const auto& seed : seeds) {
        QFile f(folder + QLatin1Char('/') + QLatin1String(seed.name));
        if (f.open(QIODevice::WriteOnly))
            f.write(seed.bytes);
    }
    // A database of the program's own, which small pages keep within an input's length.
    const QString file = kyApp->getResourcesPath() + QStringLiteral("/Content");
    QFile::remove(file);
    sqlite3* raw = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &raw) == SQLITE_OK)
        sqlite3_exec(raw, "PRAGMA page_size=512; CREATE TABLE t(x); DROP TABLE t;", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    KyContentDBRunner::open();
    KyContentDBRunner::close();
    QFile::copy(file, folder + QStringLiteral("/content.db"));
}

// The database file opened as at start-up: a file that is no database gives way to a new one.
void kyFuzzOpenDatabase(const uint8_t* data, size_t size)
{
    const QString file = kyApp->getResourcesPath() + QStringLiteral("/Content");
    const QString kept = file + QStringLiteral(".damaged");
    QFile::remove(kept);
    if (!kyFuzzWriteInput(file, data, size))
        std::abort();
    KyContentDBRunner::open();
    QString text;
    if (!KyContentDBRunner::database()->executor->Execute_ISDATABASECONSTRUCTED(text)) {
        std::fprintf(stderr, "The opened database has no tables: %s\n", qPrintable(text));
        std::abort();
    }
    KyContentDBRunner::close();
    QFile aside(kept);
    if (aside.exists() && (!aside.open(QIODevice::ReadOnly) || aside.readAll() != QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        std::abort();
}

int kyFuzzCount(Ky_DB_Content& db, SSL::eSQLStatementId id)
{
    KyRecordset rows;
    KyRecord none;
    QString text;
    if (!db.executor->ExecuteSQL(id, rows, none, text))
        std::abort();
    return rows.i(0, 0);
}

void kyFuzzRunStatement(Ky_DB_Content& db, SSL::eSQLStatementId id, std::initializer_list<int> values)
{
    KyRecordset rows;
    KyRecord parameters;
    for (int v : values) {
        KyField field('i');
        field.SetValueIntField(v);
        parameters.AddField(field);
    }
    QString text;
    if (!db.executor->ExecuteSQL(id, rows, parameters, text))
        std::abort();
}

void kyFuzzAddCategory(Ky_DB_Content& db, int index, int parent, int deleted, const char* name)
{
    KyRecordset rows;
    KyRecord parameters;
    for (int v : {index, 1, deleted, 0}) {
        KyField field('i');
        field.SetValueIntField(v);
        parameters.AddField(field);
    }
    KyField nameField('s');
    nameField.SetValueStringField(QLatin1String(name));
    parameters.AddField(nameField);
    KyField parentField('i');
    parentField.SetValueIntField(parent);
    parameters.AddField(parentField);
    parameters.AddField(nameField);
    QString text;
    if (!db.executor->ExecuteSQL(SSL::TBL_Categories_INSERT, rows, parameters, text))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QString home;
    kyFuzzStartCore(argc, argv, "contentmap", &home);
    kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("txt"));
    KyFuzzMap& map = kyFuzzMap();
    const QString folder = home + QStringLiteral("/catalogue/");
    QDir().mkpath(folder + QStringLiteral("Props"));
    map.content = folder + QStringLiteral("Props/");
    QFile item(map.content + QStringLiteral("item.pp2"));
    if (!item.open(QIODevice::WriteOnly))
        std::abort();
    item.close();
    const QString maps = kyApp->getResourcesPath() + QStringLiteral("/ContentMapFiles/");
    QDir().mkpath(maps);
    map.mapFile = maps + QStringLiteral("item.txt");
    map.db = new Ky_DB_Content(folder);
    QString text;
    if (!map.db->B_OpenDatabaseConnection(text) || !map.db->DestroyAndRecreateTheDatabase(text))
        std::abort();
    kyFuzzAddCategory(*map.db, 1, 1, 0, "Root");
    kyFuzzAddCategory(*map.db, 0, 1, 0, "Unassigned");
    kyFuzzAddCategory(*map.db, 5, 1, 0, "Furniture");
    kyFuzzAddCategory(*map.db, 6, 5, 0, "Chairs");
    kyFuzzAddCategory(*map.db, 7, 1, 1, "Gone");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KyFuzzMap& map = kyFuzzMap();
    Ky_DB_Content& db = *map.db;
    if (!kyFuzzWriteInput(map.mapFile, data, size))
        return 0;
    kyFuzzRunStatement(db, SSL::TBL_CategoriesContent_DELETE_All, {});
    kyFuzzRunStatement(db, SSL::TBL_Content_DELETE_All, {});
    Ky_ContentSearch search;
    QList<QString> extensions{QStringLiteral("pp2")};
    bool cancelled = false;
    int categorised = 0, found = 0;
    QString text;
    if (!search.SearchForContentAndPopulateContentTable(db, map.content, extensions, cancelled, categorised, found,
                                                        false, text))
        std::abort();
    if (Ky_DB_BaseClass::B_GetDatabaseLockCount() != 0 || found != 1 || categorised != 1)
        std::abort();
    if (kyFuzzCount(db, SSL::TBL_Content_SELECT_Count) != 1 || kyFuzzCount(db, SSL::TBL_CategoriesContent_SELECT_Count) < 1)
        std::abort();
    // No link may reach the deleted category or one that is not there; Unassigned and the root are
    // alive.
    KyRecordset rows;
    KyRecord none;
    if (!db.executor->ExecuteSQL(SSL::TBL_CategoriesContent_SELECT_Star_OrderBy_categoryIndex_contentIndex_ASC, rows,
                                 none, text))
        std::abort();
    for (qsizetype i = 0; i < rows.GetRows().size(); ++i) {
        const int category = rows.i(unsigned(i), 0);
        if (category < 0 || (category > 6 && category < 10000))
            std::abort();
    }
    kyFuzzOpenDatabase(data, size);
    return 0;
}
