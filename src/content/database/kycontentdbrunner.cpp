/*
 * Serves the content library from one shared database connection, which opens on first use and
 * closes with the application. Reads run a prepared statement id through KyRunnerRows, which finds
 * the columns by name, and copy the rows into plain structs. Changes go to the table classes or to
 * an update statement, and are refused while a scan runs. A scan walks the content, Poser and
 * import folders in turn and calls back into scanProgress(), which keeps the interface alive and
 * passes on a cancel request. Opening also replaces a damaged file and fills a new one.
 */
#include "content/database/kycontentdbrunner.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "content/kycontentmgr.h"
#include "content/kyscanprogressinfo.h"
#include "content/database/kycontentsearch.h"
#include "content/database/kydbcontent.h"
#include "content/database/kyexecutesql.h"
#include "content/database/kyfield.h"
#include "content/database/kyrecord.h"
#include "content/database/kyrecordset.h"
#include "content/database/kytblcategories.h"
#include "content/database/kytblcategoriescontent.h"
#include "content/database/kytblcontent.h"
#include "fileio/kyimportmgr.h"
#include "interface/kymainwindow.h"
#include "interface/kyprogressoptions.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <memory>

#include <sqlite3.h>

namespace {

// State shared by the static methods. open() fills it and close() resets it, so that a later
// open() starts afresh.
struct KyRunnerState
{
    // Owned here; pointers handed out by database() end with close().
    std::unique_ptr<Ky_DB_Content> database;
    std::unique_ptr<Ky_ContentSearch> scanner;
    // Set when open() has run to its end, whatever came of the connection, so its checks are not
    // repeated on each call.
    bool opened = false;
    // Copy of the FirstRun setting. It is handed to the scanner for each folder and ends with the
    // first scan that is not cancelled.
    bool firstRun = false;
    // Makes later scans that are not forced return at once, until close().
    bool scanned = false;
    // Raised by cancelScan() and read by scanProgress(), whose result carries it to the scanner.
    bool cancelRequested = false;
    // True from the start of a scan to its end; kyRunnerRefused() turns changes away meanwhile.
    bool scanning = false;
    int lastProgress = 0;
    // Also tells open() whether the closing signal is connected already.
    QMetaObject::Connection closing;
};

// Created on the first call, so it does not depend on the order in which global objects are set
// up.
KyRunnerState& kyRunner()
{
    static KyRunnerState state;
    return state;
}

const char* const kyCategoryProperties = "Problem getting record set properties in KyContentDBRunner::getCategories()";
const char* const kyCategoryFields = "Invalid field set returned by SQL query in KyContentDBRunner::getCategories()";
const char* const kyParentMismatch = "Error in SQL Statement: parent category index does not match given value";
const char* const kyContentProperties = "Problem getting record set properties in KyContentDBRunner::getContent()";
const char* const kyContentFields = "Invalid field set returned by SQL query KyContentDBRunner::getContent()";

void kyRunnerWarning(const char* text)
{
    if (kyApp)
        kyApp->warning(QLatin1String(text));
}

// The fields stand in the order of the values: isItemNew() passes category 7 and item 42 as {7,
// 42} and gets a record with 7 first and 42 second.
KyRecord kyRunnerInts(std::initializer_list<int> values)
{
    KyRecord record;
    for (int v : values) {
        KyField field('i');
        field.SetValueIntField(v);
        record.AddField(field);
    }
    return record;
}

// The rows of one statement with the columns found by name; ok false after a warning or when no
// row came back.
struct KyRunnerRows
{
    KyRunnerRows(SSL::eSQLStatementId id, KyRecord parameters, const char* propertiesWarning)
    {
        // This opens the database if need be, so a read needs no open() before it.
        Ky_DB_Content* db = KyContentDBRunner::database();
        QString text;
        // A failed statement leaves no properties to read; no row at all is a plain empty answer.
        if (!db->executor->ExecuteSQL(id, rows, parameters, text)) {
            kyRunnerWarning(propertiesWarning);
            return;
        }
        // An empty answer gives no warning, but ok stays false, so callers treat it like a failed
        // one and never read row 0.
        if (rows.IsEmpty())
            return;
        QString types;
        if (!rows.GetRecordsetProperties(count, fields, types, names, text)) {
            kyRunnerWarning(propertiesWarning);
            return;
        }
        ok = !names.isEmpty();
    }
    // The last column of that name, or -1.
    int column(const char* name) const { return int(names.lastIndexOf(QLatin1String(name))); }
    // The columns of the names, or false after the warning.
    bool columns(std::initializer_list<const char*> wanted, QList<int>& found, const char* fieldsWarning) const
    {
        // Positions are added in the order of the wanted names, which is why callers can use c[0],
        // c[1] and so on whatever the column order of the statement is. On failure found may hold
        // the first few.
        for (const char* name : wanted) {
            const int c = column(name);
            if (c < 0) {
                kyRunnerWarning(fieldsWarning);
                return false;
            }
            found << c;
        }
        return true;
    }
    KyRecordset rows;
    unsigned int count = 0, fields = 0;
    QStringList names;
    bool ok = false;
};

// Parameters for the statements on a qualified parentIndex. getCategories() and isCategoryEmpty()
// both take them from here, so that listing and counting children use the same flags.
KyRecord kyRunnerQualified(int index)
{
    KyRecord record = kyRunnerInts({index});
    QString text;
    KyContentDBRunner::database()->GetCategoriesTable()->PopulateFullyQualifiedSQLParameters(record, true, false, false,
                                                                                              true, true, true, true, text);
    return record;
}

// Reads the category rows; stops at the first row whose column check differs from expected.
void kyRunnerCategories(KyRunnerRows& r, int checkColumn, int expected, QList<KyCategoriesTableStruct>& out)
{
    QList<int> c;
    // The order of these names fixes the meaning of c[0] to c[4] below. The active and deleted
    // members are not read and keep their defaults of 1 and 0.
    if (!r.ok || !r.columns({"index", "icon", "name", "parentIndex", "storeName"}, c, kyCategoryFields))
        return;
    for (unsigned int row = 0; row < r.count; ++row) {
        KyCategoriesTableStruct s;
        s.index = r.rows.i(row, c[0]);
        s.icon = r.rows.i(row, c[1]);
        s.name = r.rows.s(row, c[2]);
        s.parentIndex = r.rows.i(row, c[3]);
        s.storeName = r.rows.s(row, c[4]);
        // With checkColumn 0 the row's own index must match, otherwise its parent.
        // getCategories(5) passes 1 and 5, so a row with parent 7 ends the reading; the rows
        // before it stay in out.
        if ((checkColumn == 0 ? s.index : s.parentIndex) != expected) {
            kyRunnerWarning(kyParentMismatch);
            return;
        }
        out << s;
    }
}

// Shared by getContent() and searchContent(), so both statements must return all seven columns
// under these names. Rows are added to out, which is not cleared here.
void kyRunnerContent(KyRunnerRows& r, QList<KyContentTableStruct>& out)
{
    QList<int> c;
    if (!r.ok
        || !r.columns({"id", "filename", "path", "creationTimestamp", "description", "keywords", "metadata"}, c,
                      kyContentFields))
        return;
    for (unsigned int row = 0; row < r.count; ++row) {
        KyContentTableStruct s;
        s.id = r.rows.i(row, c[0]);
        s.filename = r.rows.s(row, c[1]);
        s.path = r.rows.s(row, c[2]);
        s.creationTimestamp = r.rows.s(row, c[3]);
        s.description = r.rows.s(row, c[4]);
        s.keywords = r.rows.s(row, c[5]);
        s.metadata = r.rows.s(row, c[6]);
        out << s;
    }
}

// The count in row 0, column 0, or -1 when none came back.
int kyRunnerCount(SSL::eSQLStatementId id, KyRecord parameters)
{
    // The count itself comes back as a row, so a count of 0 is still a valid answer and differs
    // from -1.
    KyRunnerRows r(id, parameters, kyCategoryProperties);
    return r.ok ? r.rows.i(0, 0) : -1;
}

// For statements run only for their effect: the rows and the text are dropped, and the caller gets
// no result.
void kyRunnerRun(SSL::eSQLStatementId id, KyRecord parameters)
{
    KyRecordset rows;
    QString text;
    KyContentDBRunner::database()->executor->ExecuteSQL(id, rows, parameters, text);
}

void kyRunnerWriteFirstRun(bool value)
{
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    if (!settings)
        return;
    // The path is popped again so that other users of the settings find the position they left.
    settings->pushPath(QStringLiteral("ContentManager"));
    settings->setBoolValue(QStringLiteral("FirstRun"), value);
    settings->popPath();
}

// SQLite's text in a failure for a file that is no database or one whose pages cannot be read;
// empty for any other failure.
QString kyRunnerDamage(const QString& text)
{
    for (const char* damage : {"file is not a database", "database disk image is malformed", "malformed database schema",
                               "unsupported file format"}) {
        // The fixed phrase is returned rather than the whole text, because it is put into the
        // message to the user as the reason.
        if (text.contains(QLatin1String(damage)))
            return QLatin1String(damage);
    }
    return QString();
}

// Whether SQLite's own check of the file's pages finds them damaged, on a connection of its own.
bool kyRunnerFailsItsCheck(const QString& file)
{
    sqlite3* check = nullptr;
    bool damaged = false;
    // Opened for reading only, so the check neither changes the file nor creates a missing one. A
    // file that cannot be opened at all is not counted as damaged.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &check, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // SQLite answers the check with a single row "ok" or with rows that describe problems. The
        // lambda captures nothing, as a C callback must, and reaches the flag through the out
        // pointer; returning 0 asks for the next row.
        auto verdict = [](void* out, int columns, char** values, char**) {
            if (columns > 0 && values[0] && qstrcmp(values[0], "ok") != 0)
                *static_cast<bool*>(out) = true;
            return 0;
        };
        // A check that cannot run to its end counts as damage too.
        if (sqlite3_exec(check, "PRAGMA quick_check", verdict, &damaged, nullptr) != SQLITE_OK)
            damaged = true;
    }
    // SQLite may hand out a connection even when opening failed, so it is closed in both cases;
    // closing a null one does nothing.
    sqlite3_close(check);
    return damaged;
}

// A damaged database file goes aside (replacing one put there before) and a new, empty file takes
// its place; the user is told, since the catalogue must be scanned again. False when no new file
// could be opened.
bool kyRunnerReplaceDamaged(KyRunnerState& state, const QString& resources, const QString& reason)
{
    QString text;
    // The connection must go first, as Windows does not rename a file that is held open.
    state.database->B_CloseDatabaseConnection(text);
    const QString file = resources + QStringLiteral("/Content");
    const QString kept = file + QStringLiteral(".damaged");
    // QFile::rename() does not overwrite, so an earlier kept file has to make room.
    QFile::remove(kept);
    if (!QFile::rename(file, kept))
        QFile::remove(file);
    if (!state.database->B_OpenDatabaseConnection(text))
        return false;
    const QString message = QStringLiteral("The content database %1 cannot be read (%2). A new, empty database takes "
                                           "its place; the damaged file is kept as %3.")
                                .arg(QDir::toNativeSeparators(file), reason, QDir::toNativeSeparators(kept));
    if (kyApp)
        kyApp->log(message);
    KyMessageService::warning(kyApp ? kyApp->getInterface() : nullptr, QStringLiteral("Content Database"), message);
    return true;
}

// Changes wait while a scan runs: its open transaction would take them in, and its cancel would
// roll them back with the folder.
bool kyRunnerRefused()
{
    // Each changing method asks this before it touches the database and returns its own failure
    // value when the answer is true.
    if (!kyRunner().scanning)
        return false;
    if (kyApp)
        kyApp->statusLine(QStringLiteral("The content database cannot be changed while a content scan is running"), true);
    return true;
}

} // namespace

// Does its work once and returns at once until close(). It opens the connection, tests whether the
// tables exist, and from the error text decides whether to leave the file alone, build the schema
// or replace the file first. After that it reads the FirstRun setting and arranges for close() to
// run when the application closes.
void KyContentDBRunner::open()
{
    KyRunnerState& state = kyRunner();
    if (state.opened)
        return;
    const QString resources = kyApp ? kyApp->getResourcesPath() : QString();
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    state.database = std::make_unique<Ky_DB_Content>(QStringLiteral("%1/").arg(resources));
    state.scanner = std::make_unique<Ky_ContentSearch>();
    state.scanner->SetProgressCallback(&KyContentDBRunner::scanProgress);
    QString text;
    state.database->B_OpenDatabaseConnection(text);
    // A file without tables (new, empty or half made) gets the schema and the store categories; so
    // does the new file that takes the place of one that is no database or a damaged one. A file
    // that fails the check for another reason (held by another program) is left alone.
    bool fresh = false;
    if (!state.database->executor->Execute_ISDATABASECONSTRUCTED(text)) {
        // Three outcomes: a damage phrase replaces the file, "no such table" builds the schema,
        // and any other text, such as "database is locked", leaves fresh false and the file
        // untouched.
        const QString damage = kyRunnerDamage(text);
        fresh = damage.isEmpty() ? text.contains(QLatin1String("no such table"))
                                 : kyRunnerReplaceDamaged(state, resources, damage);
    }
    // A file whose first page is damaged can read as one without tables and then refuse them: it
    // goes aside as any damaged file does.
    if (fresh && !state.database->DestroyAndRecreateTheDatabase(text)) {
        // The order of the && matters: the file is moved aside only after the check has found
        // damage, and the schema is tried again only on the new file. A sound file that refuses
        // the tables stays where it is.
        fresh = kyRunnerFailsItsCheck(resources + QStringLiteral("/Content")) &&
                kyRunnerReplaceDamaged(state, resources, QStringLiteral("database disk image is malformed")) &&
                state.database->DestroyAndRecreateTheDatabase(text);
    }
    if (fresh) {
        // The file is optional; without it the new database starts with what the schema alone
        // brings.
        if (QFileInfo::exists(resources + QStringLiteral("/Categories.txt"))) {
            QString folder = resources + QLatin1Char('/');
            state.database->ImportData(folder, text);
        }
        // Written before the setting is read below, so a new database counts as a first run within
        // this same call.
        kyRunnerWriteFirstRun(true);
    }
    if (settings) {
        settings->pushPath(QStringLiteral("ContentManager"));
        state.firstRun = settings->getBoolValue(QStringLiteral("FirstRun"), false);
        settings->popPath();
    }
    // Without an application object there is no signal to wait for, and close() has to be called
    // directly.
    if (kyApp && !state.closing)
        state.closing = QObject::connect(kyApp, &KyApp::closing, kyApp, &KyContentDBRunner::close);
    // Set last, so the steps above must use state.database directly: database() would call open()
    // again from inside itself.
    state.opened = true;
}

// The database is closed before its object goes. Clearing scanned lets the next scan that is not
// forced run again, and clearing opened makes the next access go through all of open().
void KyContentDBRunner::close()
{
    KyRunnerState& state = kyRunner();
    if (state.database) {
        QString text;
        state.database->B_CloseDatabaseConnection(text);
        state.database.reset();
    }
    state.scanner.reset();
    QObject::disconnect(state.closing);
    state.closing = {};
    state.opened = false;
    state.firstRun = false;
    state.scanned = false;
    state.cancelRequested = false;
}

// Adds the newly categorised files to count, which the caller sets beforehand. False means that no
// scan was run; true means that one was, even if it was cancelled or a folder ended it early. The
// order is content folders, Poser folders, then import folders.
bool KyContentDBRunner::scanForContent(int& count, bool force)
{
    KyRunnerState& state = kyRunner();
    // A scan started from the progress events of another would nest in its transaction.
    if (state.scanning) {
        if (kyApp)
            kyApp->statusLine(QStringLiteral("A content scan is running already"), true);
        return false;
    }
    // Unless forced, one scan is enough for as long as the database stays open.
    if (!force && state.scanned)
        return false;
    open();
    // The counters start at zero for the whole scan, not for each folder; the sum below relies on
    // that.
    state.scanner->InitializeFileScanCounters();
    KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr;
    KyImportMgr* imports = kyApp ? kyApp->getImportMgr() : nullptr;
    if (!content || !imports)
        return false;
    // Set only after the early returns, which would otherwise leave all later changes refused.
    state.scanning = true;
    // Connected only while the scan lasts, so cancelling some other progress does not reach it.
    const QMetaObject::Connection cancel =
        QObject::connect(kyApp, &KyApp::progressCancelled, kyApp, &KyContentDBRunner::cancelScan);
    auto* info = new KyScanProgressInfo;
    KyProgressOptions options(QStringLiteral("Scanning for content..."), -1, true, info, true, true, false, false);
    kyApp->startProgress(options);

    QList<QString> extensions = {
        QStringLiteral("kav"), QStringLiteral("ks"),  QStringLiteral("ksb"), QStringLiteral("pz3"), QStringLiteral("pz2"),
        QStringLiteral("cr2"), QStringLiteral("lt2"), QStringLiteral("cm2"), QStringLiteral("pp2"), QStringLiteral("fc2"),
        QStringLiteral("hd2"), QStringLiteral("hr2"), QStringLiteral("pzz"), QStringLiteral("p2z"), QStringLiteral("crz"),
        QStringLiteral("ltz"), QStringLiteral("cmz"), QStringLiteral("ppz"), QStringLiteral("fcz"), QStringLiteral("hdz"),
        QStringLiteral("hrz")};
    bool ok = true;
    const auto scanAll = [&](int folders, const std::function<QString(int)>& pathOf) {
        // The first folder that returns false ends this loop, and through ok the later groups as
        // well.
        for (int i = 0; i < folders && ok; ++i) {
            // The scanner's counter runs over the whole scan: only this folder's part is added, so
            // that a file counts once however many folders follow it.
            const int before = state.scanner->GetCategorisedCount();
            int n = 0;
            ok = scanFolder(pathOf(i), extensions, n);
            // With 3 files from a first folder and 2 from a second, before is 0 and then 3 while n
            // is 3 and then 5, so count grows by 3 and by 2: 5 in all, not 8.
            count += n - before;
        }
    };
    scanAll(content->getNumContentDirectories(), [content](int i) { return content->getContentDirectoryPath(i); });
    scanAll(content->getNumPoserDirectories(), [content](int i) { return content->getPoserDirectoryPath(i); });
    // The importers' file types join the list only now, so they are looked for in the import
    // folders but not in the content and Poser folders before.
    for (int i = 0; i < KyImportMgr::getNumImporters() && ok; ++i) {
        QStringList more;
        QString description;
        KyImportMgr::getImporterInfo(i, more, description);
        extensions << more;
    }
    scanAll(content->getNumImportDirectories(), [content](int i) { return content->getImportDirectoryPath(i); });

    // Progress ends before info is deleted, because the dialog still shows it until then.
    kyApp->finishProgress();
    // The progress dialog only watched the read-out; without a dialog nothing else deletes it.
    delete info;
    QObject::disconnect(cancel);
    // A cancelled first scan leaves the flag set, so the next scan is again handled as the first.
    if (state.firstRun && !state.cancelRequested) {
        state.firstRun = false;
        kyRunnerWriteFirstRun(false);
    }
    state.scanned = true;
    // Cleared only after the test above has used it; left set, it would stop the next scan at its
    // first progress call.
    state.cancelRequested = false;
    state.scanning = false;
    state.lastProgress = 0;
    return true;
}

// Scans one folder, opening the database if need be. categorised receives the scanner's running
// count, not the count of this folder; its result tells scanForContent() whether to go on.
bool KyContentDBRunner::scanFolder(QString folder, QList<QString>& extensions, int& categorised)
{
    KyRunnerState& state = kyRunner();
    open();
    bool cancelled = false;
    int found = -1;
    categorised = 0;
    QString error;
    return state.scanner->SearchForContentAndPopulateContentTable(*state.database, folder, extensions, cancelled,
                                                                  categorised, found, state.firstRun, error);
}

// The scanner calls this as it works, and a false result asks it to stop.
bool KyContentDBRunner::scanProgress(int found, int categorised)
{
    KyRunnerState& state = kyRunner();
    if (kyApp) {
        // The cast gives null when the current progress shows another widget or none, and the
        // read-out is then skipped.
        if (auto* info = qobject_cast<KyScanProgressInfo*>(kyApp->getProgressInfoWidget())) {
            info->setFilesScanned(found);
            info->setFilesAdded(categorised);
        }
        // Handling events here lets a click on cancel reach cancelScan() before the flag is read
        // below. It also lets other user actions in, which is why scans and changes test the
        // scanning flag.
        kyApp->processEvents();
        kyApp->stepProgress(-state.lastProgress);
    }
    state.lastProgress = 0;
    return !state.cancelRequested;
}

void KyContentDBRunner::cancelScan()
{
    // Only raises the flag; the scan itself ends when scanProgress() next reports it.
    kyRunner().cancelRequested = true;
}

bool KyContentDBRunner::isScanning()
{
    return kyRunner().scanning;
}

// The way to the connection for the methods below. The runner keeps ownership, and the pointer
// must not be kept past close().
Ky_DB_Content* KyContentDBRunner::database()
{
    open();
    return kyRunner().database.get();
}

bool KyContentDBRunner::isFirstRun()
{
    // The flag is read from the settings in open(), so it would be false before that.
    open();
    return kyRunner().firstRun;
}

// Leaves out untouched when it returns false, which covers a missing row as well as a failed
// statement.
bool KyContentDBRunner::getCategory(int index, KyCategoriesTableStruct& out)
{
    KyRunnerRows r(SSL::TBL_Categories_SELECT_StarWhere_index, kyRunnerInts({index}), kyCategoryProperties);
    QList<KyCategoriesTableStruct> rows;
    kyRunnerCategories(r, 0, index, rows);
    if (rows.isEmpty())
        return false;
    out = rows.first();
    return true;
}

// Gives the direct children only, in name order. The list is cleared first, so a failure leaves it
// empty rather than stale.
void KyContentDBRunner::getCategories(int parentIndex, QList<KyCategoriesTableStruct>& out)
{
    out.clear();
    KyRunnerRows r(SSL::TBL_Categories_SELECT_StarWhere_parentIndexQualified_OrderBy_name_ASC,
                   kyRunnerQualified(parentIndex), kyCategoryProperties);
    kyRunnerCategories(r, 1, parentIndex, out);
}

// Returns -1 both for a category without a row and for a failed read, which ends the climbing
// loops below.
int KyContentDBRunner::getParentIndex(int index)
{
    KyRunnerRows r(SSL::TBL_Categories_SELECT_StarWhere_index, kyRunnerInts({index}), kyCategoryProperties);
    QList<int> c;
    if (!r.ok || !r.columns({"index", "icon", "name", "parentIndex", "storeName"}, c, kyCategoryFields))
        return -1;
    return r.rows.i(0, c[3]);
}

int KyContentDBRunner::getRootIndex(int index)
{
    // Indices below 2 end the climb and are their own root. From 9 with parent 4, whose parent is
    // 1, the loop goes 9, 4, 1 and returns 1; a missing parent makes it return -1.
    if (index < 2)
        return index;
    // A chain longer than the categories' own bound only a cycle makes.
    for (int depth = 0; depth < Ky_TBL_Categories::MaxDepth && index > 1; ++depth)
        index = getParentIndex(index);
    return index;
}

// Builds the path from the top down by putting each parent in front. Category 9 under 4 gives 4, 9
// when the parent of 4 is 1, and 0, 4, 9 when it is 0: of the end points only 0 is listed.
void KyContentDBRunner::getCategoryPath(int index, QList<int>& path)
{
    path.clear();
    int current = index;
    for (int depth = 0; depth < Ky_TBL_Categories::MaxDepth && current > 1; ++depth) {
        path.prepend(current);
        current = getParentIndex(current);
    }
    if (current == 0)
        path.prepend(0);
}

// Returns the index that the table reports for the new category, or -1 when the change is refused.
int KyContentDBRunner::addCategory(QString name, int parentIndex)
{
    if (kyRunnerRefused())
        return -1;
    int index = -1;
    QString text;
    database()->GetCategoriesTable()->AddUserCategory(index, true, false, 0, name, parentIndex, text);
    return index;
}

bool KyContentDBRunner::renameCategory(int index, QString name)
{
    // False stands for a refusal here as well as for a rename that the table turned down.
    if (kyRunnerRefused())
        return false;
    QString text;
    Ky_DB_Content* db = database();
    return db->GetCategoriesTable()->RenameCategory(*db, index, name, text);
}

void KyContentDBRunner::deleteCategory(int index)
{
    if (kyRunnerRefused())
        return;
    QString text;
    database()->GetCategoriesTable()->LogicallyDeleteCategory(index, text);
}

void KyContentDBRunner::moveCategory(int index, int newParentIndex)
{
    if (kyRunnerRefused())
        return;
    QString text;
    database()->GetCategoriesTable()->ReassignCategoryToADifferentParent(index, newParentIndex, text);
}

void KyContentDBRunner::mergeCategory(int sourceIndex, int targetIndex)
{
    if (kyRunnerRefused())
        return;
    QString text;
    database()->GetCategoriesTable()->MergeCategory(sourceIndex, targetIndex, text);
}

// True only when both counts are known to be 0. A failed count is -1 and gives false, so
// pruneEmptySubCategories() never deletes a category on the strength of a failed read.
bool KyContentDBRunner::isCategoryEmpty(int index)
{
    const int children = kyRunnerCount(SSL::TBL_Categories_SELECT_CountWhere_parentIndexQualified, kyRunnerQualified(index));
    if (children < 0 || children >= 1)
        return false;
    const int files = kyRunnerCount(SSL::TBL_CategoriesContent_SELECT_CountWhere_categoryIndex, kyRunnerInts({index}));
    return files >= 0 && files < 1;
}

// Works from the deepest level up and leaves the category at index itself in place.
void KyContentDBRunner::pruneEmptySubCategories(int index)
{
    if (kyRunnerRefused())
        return;
    QList<KyCategoriesTableStruct> children;
    // The children are copied into a list first, so deleting one does not disturb the loop.
    getCategories(index, children);
    for (const KyCategoriesTableStruct& child : std::as_const(children)) {
        // The subtree goes before the test: if B holds only C and C is empty, C is deleted first,
        // and B is counted only after that.
        pruneEmptySubCategories(child.index);
        if (isCategoryEmpty(child.index))
            deleteCategory(child.index);
    }
}

void KyContentDBRunner::getCategoriesWithNewContent(QList<int>& out)
{
    out.clear();
    QString text;
    database()->GetCategoriesTable()->GetAllCategoriesWithNewContent(out, text);
}

void KyContentDBRunner::getContent(int categoryIndex, QList<KyContentTableStruct>& out)
{
    // Index 0 stands for files in no category; that statement takes no parameters, while the other
    // takes the category index.
    KyRecord parameters = categoryIndex == 0 ? KyRecord() : kyRunnerInts({categoryIndex});
    // Rows are appended to out, unlike in getCategories(), so a caller that reuses a list clears
    // it first.
    KyRunnerRows r(categoryIndex == 0 ? SSL::TBL_Content_SELECT_StarUncategorized_OrderBy_filename_ASC
                                      : SSL::TBL_Content_SELECT_StarWhere_idInCategory,
                   parameters, kyContentProperties);
    kyRunnerContent(r, out);
}

// The text goes along as the only, string-typed parameter. As in getContent(), the rows found are
// added to whatever out holds.
void KyContentDBRunner::searchContent(QString text, QList<KyContentTableStruct>& out)
{
    KyRecord parameters;
    KyField field('s');
    field.SetValueStringField(text);
    parameters.AddField(field);
    KyRunnerRows r(SSL::TBL_Content_SELECT_StarFullTextSearchOn_filename_OrderBy_filename_ASC, parameters,
                   kyContentProperties);
    kyRunnerContent(r, out);
}

void KyContentDBRunner::getItemCategoryIndices(int contentId, QList<int>& out)
{
    KyRunnerRows r(SSL::TBL_CategoriesContent_SELECT_categoryIndexWhere_contentIndex_OrderBy_categoryIndex_ASC,
                   kyRunnerInts({contentId}),
                   "Problem getting record set properties in KyContentDBRunner::getItemCategoryIndices()");
    if (!r.ok)
        return;
    // The statement selects categoryIndex alone, so column 0 is read without a search by name.
    // Indices are added to out in ascending order.
    for (unsigned int row = 0; row < r.count; ++row)
        out << r.rows.i(row, 0);
}

bool KyContentDBRunner::isItemNew(int categoryIndex, int contentId)
{
    KyRunnerRows r(SSL::TBL_CategoriesContent_SELECT_StarWhere_categoryIndexAnd_contentIndex,
                   kyRunnerInts({categoryIndex, contentId}), kyContentProperties);
    QList<int> c;
    // An item that is not in the category has no row and so counts as not new.
    if (!r.ok || !r.columns({"categoryIndex", "contentIndex", "new"}, c, kyContentFields))
        return false;
    return r.rows.i(0, c[2]) != 0;
}

// The row comes first because its id is needed for the link to the category. Returns that id, or
// -1 when the change is refused.
int KyContentDBRunner::addContentFile(QString path, QString fileName, QString creationTimestamp, int categoryIndex)
{
    if (kyRunnerRefused())
        return -1;
    int id = -1;
    // A file added here starts with empty description, keywords and metadata.
    QString description, keywords, metadata, text;
    database()->GetContentTable()->AddContent(id, fileName, path, creationTimestamp, description, keywords, metadata,
                                              text);
    addItemToCategory(categoryIndex, id);
    return id;
}

// Changes the stored folder of the file's row and moves nothing on disk. The row is found by the
// old folder and name, and the name in newFilePath is ignored.
void KyContentDBRunner::moveContentFile(QString oldFilePath, QString newFilePath)
{
    if (kyRunnerRefused())
        return;
    // On Windows, C:/lib/a.cr2 is cut after the last backslash of its native form into C:/lib/ and
    // a.cr2. The folder keeps its final separator and gets forward slashes back, and must match
    // the stored path in that form. A path without a separator gives an empty folder, since at is
    // -1.
    const auto split = [](const QString& path, QString& folder, QString& name) {
        const QString native = QDir::toNativeSeparators(path);
        qsizetype at = native.lastIndexOf(QLatin1Char('\\'));
        if (at < 0)
            at = native.lastIndexOf(QLatin1Char('/'));
        folder = native.left(at + 1).replace(QLatin1Char('\\'), QLatin1Char('/'));
        name = native.mid(at + 1);
    };
    QString oldFolder, fileName, newFolder, unused;
    split(oldFilePath, oldFolder, fileName);
    split(newFilePath, newFolder, unused);
    KyRecord parameters;
    // The new folder comes first, then the old folder and the name that pick the row, following
    // the order in the statement's name.
    for (const QString* value : {&newFolder, &oldFolder, &fileName}) {
        KyField field('s');
        field.SetValueStringField(*value);
        parameters.AddField(field);
    }
    database();
    kyRunnerRun(SSL::TBL_Content_UPDATE_pathWhere_pathAnd_filename, parameters);
}

void KyContentDBRunner::addItemToCategory(int categoryIndex, int contentId)
{
    if (kyRunnerRefused())
        return;
    Ky_DB_Content* db = database();
    QString text;
    // Looks first, so adding an item that is already in the category changes nothing.
    if (!db->GetCategoriesContentTable()->DoesThisRecordExist(categoryIndex, contentId, text))
        db->GetCategoriesContentTable()->CreateCategoryContentRelationship(*db, categoryIndex, contentId, 0, text);
}

// Unlike addItemToCategory(), this asks for the new link without looking for an existing one.
void KyContentDBRunner::copyItemToCategory(int categoryIndex, int contentId)
{
    if (kyRunnerRefused())
        return;
    Ky_DB_Content* db = database();
    QString text;
    db->GetCategoriesContentTable()->CreateCategoryContentRelationship(*db, categoryIndex, contentId, 0, text);
}

void KyContentDBRunner::moveItemToCategory(int sourceCategoryIndex, int targetCategoryIndex, int contentId)
{
    if (kyRunnerRefused())
        return;
    Ky_DB_Content* db = database();
    QString text;
    // The table takes the item between the two categories, a different order from this method's
    // own.
    db->GetCategoriesContentTable()->AlterCategoryContentRelationship(*db, sourceCategoryIndex, contentId,
                                                                      targetCategoryIndex, text);
}

void KyContentDBRunner::removeItemFromCategory(int categoryIndex, int contentId)
{
    if (kyRunnerRefused())
        return;
    Ky_DB_Content* db = database();
    QString text;
    // An item that is not in the category is passed over without an attempt to delete.
    if (db->GetCategoriesContentTable()->DoesThisRecordExist(categoryIndex, contentId, text))
        db->GetCategoriesContentTable()->DeleteCategoryContentRelationship(*db, categoryIndex, contentId, text);
}

void KyContentDBRunner::addItemsToCategory(int categoryIndex, QList<int> contentIds)
{
    if (kyRunnerRefused())
        return;
    Ky_DB_Content* db = database();
    for (int id : std::as_const(contentIds)) {
        QString text;
        // Both tests run for each id, so an id that occurs twice is linked once, and nothing is
        // linked to a category that does not exist.
        if (!db->GetCategoriesContentTable()->DoesThisRecordExist(categoryIndex, id, text)
            && db->GetCategoriesTable()->DoesThisRecordExist(categoryIndex, text))
            db->GetCategoriesContentTable()->CreateCategoryContentRelationship(*db, categoryIndex, id, 0, text);
    }
}

void KyContentDBRunner::removeItemsFromCategory(int categoryIndex, QList<int> contentIds)
{
    // One test for the whole list, so a refusal shows one status line instead of one for each
    // item.
    if (kyRunnerRefused())
        return;
    for (int id : std::as_const(contentIds))
        removeItemFromCategory(categoryIndex, id);
}

// Turns off the new mark for one item in one category; the item stays new in its other categories.
void KyContentDBRunner::markItemViewedInCategory(int categoryIndex, int contentId)
{
    if (kyRunnerRefused())
        return;
    database();
    kyRunnerRun(SSL::TBL_CategoriesContent_UPDATE_newOffWhere_categoryIndexAnd_contentIndex,
                kyRunnerInts({categoryIndex, contentId}));
}

// Turns off the new mark of the item in all its categories at once.
void KyContentDBRunner::markItemViewed(int contentId)
{
    if (kyRunnerRefused())
        return;
    database();
    kyRunnerRun(SSL::TBL_CategoriesContent_UPDATE_newOffWhere_contentIndex, kyRunnerInts({contentId}));
}

// Covers the items linked to this category itself; markCategoryTreeViewed() is the one that goes
// down to the children.
void KyContentDBRunner::markCategoryViewed(int categoryIndex)
{
    if (kyRunnerRefused())
        return;
    database();
    kyRunnerRun(SSL::TBL_CategoriesContent_UPDATE_newOffWhere_categoryIndex, kyRunnerInts({categoryIndex}));
}

// Goes through the tree level by level with a queue instead of recursion.
void KyContentDBRunner::markCategoryTreeViewed(int categoryIndex)
{
    if (kyRunnerRefused())
        return;
    QList<int> newList;
    // Read once, before any marking, so the walk follows the state from before its own changes.
    getCategoriesWithNewContent(newList);
    QList<int> queue{categoryIndex};
    while (!queue.isEmpty()) {
        const int v = queue.first();
        // Takes out every copy of the index, so one that was queued twice is handled once.
        queue.removeAll(v);
        // A category outside the list is skipped together with everything below it, since its
        // children are never queued.
        if (!newList.contains(v))
            continue;
        markCategoryViewed(v);
        QList<KyCategoriesTableStruct> children;
        getCategories(v, children);
        for (const KyCategoriesTableStruct& child : std::as_const(children))
            queue << child.index;
    }
}
