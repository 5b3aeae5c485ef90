// The content database at volume, each case against SQLite's C interface driven directly on a
// file of the same schema in the same run.
// - BM_AddContent/N: N content rows in 500 paths, each linked to one of 50 categories, added with
//   the Content insert and the link insert run by number through the executor in one
//   transaction, against one prepared INSERT per table bound and stepped directly
//   (BM_AddContentDirect/N); at most 3x.
// - BM_ContentSearch/N: the file-name search with "a" over N rows, about one in ten a hit, run by
//   number into a recordset, against the same statement text prepared once and stepped with
//   every column read into a QString or an int (BM_ContentSearchDirect/N); at most 2x.
// The last lines of the output are each benchmark's ratio to its peer.
#include "content/database/kydbcontent.h"
#include "content/database/kyexecutesql.h"
#include "content/database/kyfield.h"
#include "content/database/kyrecord.h"
#include "content/database/kyrecordset.h"
#include "content/database/kyssl.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include "kybenchpeers.h"
#include "kybenchsqlite.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

QTemporaryDir& kyBenchHome()
{
    static QTemporaryDir dir;
    return dir;
}

// One row of the library: 500 paths, one name in ten holding an "a".
struct KyBenchRow
{
    QString filename;
    QString path;
};

KyBenchRow kyBenchRow(int i)
{
    return {QStringLiteral("item%1%2.poz").arg(i, 6, 10, QLatin1Char('0')).arg(i % 10 == 0 ? QStringLiteral("a") : QString()),
            QStringLiteral("/library/runtime/path%1").arg(i % 500, 3, 10, QLatin1Char('0'))};
}

const QString kyBenchStamp = QStringLiteral("20260101120000");

void kyBenchAddInt(KyRecord& r, int v)
{
    KyField f('i');
    f.SetValueIntField(v);
    r.AddField(f);
}

void kyBenchAddString(KyRecord& r, const QString& v)
{
    KyField f('s');
    f.SetValueStringField(v);
    r.AddField(f);
}

// A database of the system's own, open and with its schema made, in a folder of its own.
std::unique_ptr<Ky_DB_Content> kyBenchDatabase(const QString& name)
{
    const QString folder = kyBenchHome().path() + QLatin1Char('/') + name + QLatin1Char('/');
    QFile::remove(folder + QStringLiteral("Content"));
    if (!QDir().mkpath(folder))
        std::abort();
    auto db = std::make_unique<Ky_DB_Content>(folder);
    QString text;
    if (!db->B_OpenDatabaseConnection(text) || !db->DestroyAndRecreateTheDatabase(text))
        std::abort();
    return db;
}

// Adds n rows and their links through the executor in one transaction.
void kyBenchAddThroughExecutor(Ky_DB_Content& db, int n)
{
    QString text;
    if (!db.executor->Execute_BEGIN_TRANSACTION(text))
        std::abort();
    KyRecordset none;
    for (int i = 0; i < n; ++i) {
        const KyBenchRow row = kyBenchRow(i);
        KyRecord content;
        kyBenchAddString(content, row.filename);
        kyBenchAddString(content, row.path);
        kyBenchAddString(content, kyBenchStamp);
        kyBenchAddString(content, QString());
        kyBenchAddString(content, QString());
        kyBenchAddString(content, QString());
        if (!db.executor->ExecuteSQL(SSL::TBL_Content_INSERT, none, content, text))
            std::abort();
        KyRecord link;
        kyBenchAddInt(link, 10000 + i % 50);
        kyBenchAddInt(link, i + 1);
        kyBenchAddInt(link, 1);
        if (!db.executor->ExecuteSQL(SSL::TBL_CategoriesContent_INSERT, none, link, text))
            std::abort();
    }
    if (!db.executor->Execute_COMMIT_TRANSACTION(text))
        std::abort();
}

void BM_AddContent(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto db = kyBenchDatabase(QStringLiteral("add"));
        state.ResumeTiming();
        kyBenchAddThroughExecutor(*db, n);
        state.PauseTiming();
        QString text;
        db->B_CloseDatabaseConnection(text);
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_AddContentDirect(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // The same schema, made by the system, then the file driven directly.
        const QString file = kyBenchDatabase(QStringLiteral("adddirect"))->B_GetDatabaseName();
        sqlite3* db = nullptr;
        kyBenchCheck(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
        state.ResumeTiming();
        kyBenchCheck(sqlite3_exec(db, "BEGIN EXCLUSIVE TRANSACTION;", nullptr, nullptr, nullptr), db);
        sqlite3_stmt* content = kyBenchPrepare(db, "INSERT INTO Content ([filename], [path], [creationTimestamp], "
                                                   "[description], [keywords], [metadata]) VALUES (?, ?, ?, ?, ?, ?);");
        sqlite3_stmt* link =
            kyBenchPrepare(db, "INSERT INTO CategoriesContent ([categoryIndex], [contentIndex], [new]) VALUES (?, ?, ?);");
        const QByteArray stamp = kyBenchStamp.toUtf8();
        for (int i = 0; i < n; ++i) {
            const KyBenchRow row = kyBenchRow(i);
            const QByteArray name = row.filename.toUtf8();
            const QByteArray path = row.path.toUtf8();
            sqlite3_bind_text(content, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(content, 2, path.constData(), int(path.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(content, 3, stamp.constData(), int(stamp.size()), SQLITE_TRANSIENT);
            for (int c = 4; c <= 6; ++c)
                sqlite3_bind_text(content, c, "", 0, SQLITE_TRANSIENT);
            kyBenchCheck(sqlite3_step(content), db);
            sqlite3_reset(content);
            sqlite3_bind_int(link, 1, 10000 + i % 50);
            sqlite3_bind_int(link, 2, i + 1);
            sqlite3_bind_int(link, 3, 1);
            kyBenchCheck(sqlite3_step(link), db);
            sqlite3_reset(link);
        }
        sqlite3_finalize(content);
        sqlite3_finalize(link);
        kyBenchCheck(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The searched library of n rows, made once per size and kept open.
Ky_DB_Content& kyBenchLibrary(int n)
{
    static std::map<int, std::unique_ptr<Ky_DB_Content>> libraries;
    auto& db = libraries[n];
    if (!db) {
        db = kyBenchDatabase(QStringLiteral("search%1").arg(n));
        kyBenchAddThroughExecutor(*db, n);
    }
    return *db;
}

void BM_ContentSearch(benchmark::State& state)
{
    Ky_DB_Content& db = kyBenchLibrary(int(state.range(0)));
    KyRecordset rows;
    QString text;
    for (auto _ : state) {
        KyRecord criterion;
        kyBenchAddString(criterion, QStringLiteral("a"));
        if (!db.executor->ExecuteSQL(SSL::TBL_Content_SELECT_StarFullTextSearchOn_filename_OrderBy_filename_ASC, rows,
                                     criterion, text))
            std::abort();
        benchmark::DoNotOptimize(rows.GetRows().size());
    }
    state.counters["hits"] = double(rows.GetRows().size());
}

void BM_ContentSearchDirect(benchmark::State& state)
{
    Ky_DB_Content& library = kyBenchLibrary(int(state.range(0)));
    kyBenchSearchDirect(state, library.B_GetDatabaseName(), QByteArrayLiteral("%a%"));
}

const int kySmallLibrary = kyBenchSize(5000, 500);
const int kyLargeSearch = kyBenchSize(100000, 2000);
const int kyLargeAdd = kyBenchSize(20000, 1000);

} // namespace

BENCHMARK(BM_AddContent)->Arg(kySmallLibrary)->Arg(kyLargeAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddContentDirect)->Arg(kySmallLibrary)->Arg(kyLargeAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContentSearch)->Arg(kySmallLibrary)->Arg(kyLargeSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContentSearchDirect)->Arg(kySmallLibrary)->Arg(kyLargeSearch)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return kyBenchRunWithPeers(argc, argv, {{"BM_AddContent", "BM_AddContentDirect"}, {"BM_ContentSearch", "BM_ContentSearchDirect"}});
}
