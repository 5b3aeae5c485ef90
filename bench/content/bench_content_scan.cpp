// The content scan at library size, every case over the same generated tree on the same disk, in
// a core without interface whose resources folder holds the "Content" file.
// - BM_ScanFirstRun/N: the runner's forced first-run scan of N files of the scan extensions in
//   N/10 folders (and N/5 files of other types among them) into a new "Content" file that holds
//   only the schema, against
//   - BM_PlainWalk/N: the walk alone, each folder listed as the scanner lists it (hidden files in,
//     links and dot folders out), each file's extension tested and its birth or modification
//     time read, nothing recorded; at most 5x;
//   - BM_WalkAndInsert/N: that walk with the same rows, folder categories and links inserted
//     through statements prepared once on SQLite's C interface, in one transaction for the mapped
//     folder as the scanner commits it; at most 3x.
// - BM_Search/N: the runner's file-name search of a word that about one file in ten holds, over
//   the scanned library, against the search statement's text prepared once and stepped with
//   every column read (BM_SearchDirect/N); at most 2x.
// After each first-run scan the sqlite3 program counts the rows and the rows without a link.
// The last lines of the output are each benchmark's ratio to its peer.
#include "base/kyapp.h"
#include "content/database/kycontentdbrunner.h"
#include "content/database/kycontenttablestruct.h"
#include "content/database/kydbcontent.h"
#include "content/kycontentmgr.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include "kybenchpeers.h"
#include "kybenchsqlite.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

const char* const kyScanExtensions[] = {"kav", "ks",  "ksb", "pz3", "pz2", "cr2", "lt2", "cm2", "pp2", "fc2", "hd2",
                                        "hr2", "pzz", "p2z", "crz", "ltz", "cmz", "ppz", "fcz", "hdz", "hrz"};
const char* const kyOtherExtensions[] = {"png", "obj", "txt", "jpg", "bum"};

// The word that one file name in ten holds.
const QString kySearchWord = QStringLiteral("chair");

QTemporaryDir& kyBenchTrees()
{
    static QTemporaryDir dir;
    return dir;
}

// The library of n files of the scan extensions: n/10 folders of ten, two levels deep, their
// extensions in every letter case, with two files of other types beside every ten; made once per
// size.
QString kyBenchTree(int n)
{
    static std::map<int, QString> trees;
    QString& root = trees[n];
    if (!root.isEmpty())
        return root;
    root = kyBenchTrees().path() + QStringLiteral("/library%1").arg(n);
    for (int i = 0; i < n; ++i) {
        const int folder = i / 10;
        const QString dir = root + QStringLiteral("/group%1/set%2/").arg(folder / 10, 4, 10, QLatin1Char('0')).arg(folder, 5, 10, QLatin1Char('0'));
        if (i % 10 == 0 && !QDir().mkpath(dir))
            std::abort();
        QString extension = QLatin1String(kyScanExtensions[i % 21]);
        if (i % 3 == 1)
            extension = extension.toUpper();
        const QString stem = i % 10 == 3 ? kySearchWord : QStringLiteral("item");
        const auto make = [](const QString& path) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly))
                std::abort();
        };
        make(dir + QStringLiteral("%1%2.%3").arg(stem).arg(i, 6, 10, QLatin1Char('0')).arg(extension));
        if (i % 10 < 2)
            make(dir + QStringLiteral("other%1.%2").arg(i, 6, 10, QLatin1Char('0')).arg(QLatin1String(kyOtherExtensions[i % 5])));
    }
    return root;
}

bool kyBenchWanted(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QStringView extension = QStringView(fileName).mid(dot + 1);
    for (const char* wanted : kyScanExtensions) {
        if (extension.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The scanner's walk of one folder: files first, then the folders below, dot folders and links
// left out; visit gets each matching file with its folder and its birth or modification time.
void kyBenchWalk(const QString& path, const std::function<void(const QString&, const QString&, const QDateTime&)>& visit)
{
    const QDir dir(path);
    const QStringList files =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString& fileName : files) {
        if (!kyBenchWanted(fileName))
            continue;
        const QFileInfo info(path + fileName);
        QDateTime time = info.birthTime();
        if (!time.isValid())
            time = info.lastModified();
        visit(path, fileName, time);
    }
    const QStringList folders =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : folders) {
        if (!name.startsWith(QLatin1Char('.')))
            kyBenchWalk(path + name + QLatin1Char('/'), visit);
    }
}

QString kyBenchContentFile()
{
    return kyApp->getResourcesPath() + QStringLiteral("/Content");
}

// The runner's database made anew: a "Content" file with the schema only, before the first scan.
void kyBenchNewDatabase()
{
    KyContentDBRunner::close();
    QFile::remove(kyBenchContentFile());
    KyContentDBRunner::open();
    if (!KyContentDBRunner::isFirstRun())
        std::abort();
}

// The tree mapped as the one content directory, nothing else scanned.
void kyBenchMap(const QString& root)
{
    KyContentMgr* content = kyApp->getContentMgr();
    content->removeAllImportDirectories();
    content->removeAllPoserDirectories();
    if (content->getNumContentDirectories() == 1 && content->getContentDirectoryPath(0) == root)
        return;
    content->removeAllContentDirectories();
    content->addContentDirectory(root);
}

QString kySqlite3(const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {kyBenchContentFile(), sql});
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The scanned library of n files, made by a first-run scan unless the file holds it already.
int& kyBenchScannedSize()
{
    static int size = 0;
    return size;
}

bool kyBenchScan(int n)
{
    kyBenchMap(kyBenchTree(n));
    int count = 0;
    const bool ran = KyContentDBRunner::scanForContent(count, true);
    kyBenchScannedSize() = n;
    return ran && count == n;
}

void BM_ScanFirstRun(benchmark::State& state)
{
    const int n = int(state.range(0));
    kyBenchMap(kyBenchTree(n));
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        kyBenchNewDatabase();
        state.ResumeTiming();
        ok = kyBenchScan(n) && ok;
    }
    if (!ok) {
        state.SkipWithError("the scan did not categorise every file");
        return;
    }
    state.SetItemsProcessed(state.iterations() * n);
    const QString rows = kySqlite3(QStringLiteral("SELECT COUNT(*) FROM Content;"));
    const QString unlinked =
        kySqlite3(QStringLiteral("SELECT COUNT(*) FROM Content WHERE id NOT IN (SELECT contentIndex FROM CategoriesContent);"));
    kyBenchNote("BM_ScanFirstRun/%d: sqlite3 counts %s Content rows, %s without a link", n, qPrintable(rows),
                qPrintable(unlinked));
    if (rows != QString::number(n) || unlinked != QStringLiteral("0"))
        state.SkipWithError("the file does not hold one linked row per file");
}

void BM_PlainWalk(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString root = kyBenchTree(n) + QLatin1Char('/');
    int found = 0;
    for (auto _ : state) {
        found = 0;
        kyBenchWalk(root, [&found](const QString&, const QString& fileName, const QDateTime& time) {
            benchmark::DoNotOptimize(fileName.size());
            benchmark::DoNotOptimize(time.toMSecsSinceEpoch());
            ++found;
        });
    }
    if (found != n)
        state.SkipWithError("the walk did not find every file");
    state.SetItemsProcessed(state.iterations() * n);
}

void kyBenchBindText(sqlite3_stmt* st, int slot, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    sqlite3_bind_text(st, slot, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

void BM_WalkAndInsert(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString root = kyBenchTree(n) + QLatin1Char('/');
    int found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The same schema, made by the system, then the file driven directly.
        kyBenchNewDatabase();
        KyContentDBRunner::close();
        kyBenchScannedSize() = 0;
        sqlite3* db = nullptr;
        kyBenchCheck(sqlite3_open_v2(kyBenchContentFile().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
        state.ResumeTiming();
        sqlite3_stmt* content = kyBenchPrepare(db, "INSERT INTO Content ([filename], [path], [creationTimestamp], "
                                                   "[description], [keywords], [metadata]) VALUES (?, ?, ?, '', '', '');");
        sqlite3_stmt* category = kyBenchPrepare(db, "INSERT INTO Categories ([index], [active], [deleted], [icon], [name], "
                                                    "[parentIndex], [storeName]) VALUES (?, 1, 0, 0, ?, 0, '');");
        sqlite3_stmt* link =
            kyBenchPrepare(db, "INSERT INTO CategoriesContent ([categoryIndex], [contentIndex], [new]) VALUES (?, ?, 1);");
        kyBenchCheck(sqlite3_exec(db, "BEGIN EXCLUSIVE TRANSACTION;", nullptr, nullptr, nullptr), db);
        QHash<QString, int> categories;
        found = 0;
        kyBenchWalk(root, [&](const QString& path, const QString& fileName, const QDateTime& time) {
            kyBenchBindText(content, 1, fileName);
            kyBenchBindText(content, 2, path);
            kyBenchBindText(content, 3, time.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char(':') + time.toString(QStringLiteral("hhmmss")));
            kyBenchCheck(sqlite3_step(content), db);
            sqlite3_reset(content);
            const int id = int(sqlite3_last_insert_rowid(db));
            const QString folder = path.section(QLatin1Char('/'), -2, -2);
            auto at = categories.find(folder);
            if (at == categories.end()) {
                at = categories.insert(folder, 10000 + int(categories.size()));
                sqlite3_bind_int(category, 1, at.value());
                kyBenchBindText(category, 2, folder);
                kyBenchCheck(sqlite3_step(category), db);
                sqlite3_reset(category);
            }
            sqlite3_bind_int(link, 1, at.value());
            sqlite3_bind_int(link, 2, id);
            kyBenchCheck(sqlite3_step(link), db);
            sqlite3_reset(link);
            ++found;
        });
        kyBenchCheck(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db);
        sqlite3_finalize(content);
        sqlite3_finalize(category);
        sqlite3_finalize(link);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    if (found != n)
        state.SkipWithError("the walk did not insert every file");
    state.SetItemsProcessed(state.iterations() * n);
}

// The runner's database holding the scanned library of n files.
bool kyBenchLibrary(int n)
{
    if (kyBenchScannedSize() == n)
        return true;
    kyBenchNewDatabase();
    return kyBenchScan(n);
}

void BM_Search(benchmark::State& state)
{
    const int n = int(state.range(0));
    if (!kyBenchLibrary(n)) {
        state.SkipWithError("the library could not be scanned");
        return;
    }
    QList<KyContentTableStruct> rows;
    for (auto _ : state) {
        rows.clear();
        KyContentDBRunner::searchContent(kySearchWord, rows);
        benchmark::DoNotOptimize(rows.size());
    }
    state.counters["hits"] = double(rows.size());
    if (rows.size() != n / 10)
        state.SkipWithError("the search did not find one file in ten");
}

void BM_SearchDirect(benchmark::State& state)
{
    const int n = int(state.range(0));
    if (!kyBenchLibrary(n)) {
        state.SkipWithError("the library could not be scanned");
        return;
    }
    const int hits =
        kyBenchSearchDirect(state, kyBenchContentFile(), (QLatin1Char('%') + kySearchWord + QLatin1Char('%')).toUtf8());
    if (hits != n / 10)
        state.SkipWithError("the search did not find one file in ten");
}

const int kySmallLibrary = kyBenchSize(5000, 200);
const int kyLargeLibrary = kyBenchSize(20000, 400);

} // namespace

BENCHMARK(BM_ScanFirstRun)->Arg(kySmallLibrary)->Arg(kyLargeLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWalk)->Arg(kySmallLibrary)->Arg(kyLargeLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkAndInsert)->Arg(kySmallLibrary)->Arg(kyLargeLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search)->Arg(kySmallLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchDirect)->Arg(kySmallLibrary)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QTemporaryDir home;
    QTemporaryDir config;
    if (!home.isValid() || !config.isValid() || !kyBenchTrees().isValid())
        return 1;
    qputenv("KAVSTUDIO", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    KyApp app(appArgc, appArgv, false, true);
    if (!app.init(false, QString()) || !QDir().mkpath(app.getResourcesPath()))
        return 1;
    // The store list that every new database imports: the root, and with it "Unassigned", under
    // which the folder categories are made.
    QFile list(app.getResourcesPath() + QStringLiteral("/Categories.txt"));
    if (!list.open(QIODevice::WriteOnly) || list.write("1\tT\tRoot\t1\n") < 0)
        return 1;
    list.close();
    const int result = kyBenchRunWithPeers(argc, argv,
                                           {{"BM_ScanFirstRun", "BM_PlainWalk"},
                                            {"BM_ScanFirstRun", "BM_WalkAndInsert"},
                                            {"BM_Search", "BM_SearchDirect"}});
    KyContentDBRunner::close();
    return result;
}
