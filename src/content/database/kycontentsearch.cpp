/*
 * Walks a folder tree, enters the files with wanted extensions in the content table and links
 * those without a category to one. One lock and one transaction enclose the whole walk, so a
 * cancel or a failure of the top folder rolls all of it back, while a failed subfolder or a failed
 * insert of one file does not stop it. A file passes from RecordFile to CategorizeThisRecord,
 * which tries the file's map file first and falls back to a category named after the folder. For a
 * folder called Runtime, the walk re-enters at its library folders instead. The two counters run
 * on over successive searches until they are cleared.
 */
#include "content/database/kycontentsearch.h"

#include "base/kyapp.h"
#include "base/kytextcodec.h"
#include "content/database/kydbcontent.h"
#include "content/database/kydbreport.h"
#include "content/database/kyexecutesql.h"
#include "content/database/kyfield.h"
#include "content/database/kyrecord.h"
#include "content/database/kyrecordset.h"
#include "content/database/kytblcategories.h"
#include "content/database/kytblcategoriescontent.h"
#include "content/database/kytblcontent.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sqlite3.h>

namespace {

const QString kyScanPrefix = QStringLiteral("Ky_ContentSearch::SearchForContentAndPopulateContentTable( )->");
const QString kyWalkPrefix = QStringLiteral("Ky_ContentSearch::SearchForContentAndPopulateContentTable2( )->");
const QString kyCategorizePrefix = QStringLiteral("Ky_ContentSearch::CategorizeThisRecord( )->");
const QString kyMapPrefix = QStringLiteral("DB_ERROR: Ky_ContentSearch::ProcessTheAssociatedMapFile( )->");
// RecordFile compares the look-up's text with this one to tell a missing row from a failed query,
// so it has to match the content table's wording exactly.
const QString kyNoRecords = QStringLiteral("No records found");

// Stores and reports the text, then returns false so that a caller can fail in one return
// statement. Several callers pass error as its own text, which leaves it unchanged and just
// reports it.
bool kyScanFail(QString& error, const QString& text)
{
    error = text;
    kyDbReport(error);
    return false;
}

// The child of folder whose name equals name ignoring letter case; the name itself when there is
// none, which then lists nothing.
QString kyChildIgnoringCase(const QString& folder, const QString& name)
{
    // The folder must already end with a separator, because the child's name is appended directly.
    // Where names differing only in case can coexist, the first match in the listing wins.
    const QStringList children = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& child : children)
        if (child.compare(name, Qt::CaseInsensitive) == 0)
            return folder + child + QLatin1Char('/');
    return folder + name + QLatin1Char('/');
}

// Builds the parameter record for a statement with a single integer placeholder.
KyRecord kyOneInt(int value)
{
    KyRecord record;
    KyField field('i');
    field.SetValueIntField(value);
    record.AddField(field);
    return record;
}

} // namespace

Ky_ContentSearch::Ky_ContentSearch() = default;

Ky_ContentSearch::~Ky_ContentSearch() = default;

// The callback receives the files found, then the files categorised, and stops the scan by
// returning false. Without a callback a scan cannot be cancelled from here.
void Ky_ContentSearch::SetProgressCallback(const ProgressCallback& callback)
{
    m_progress = callback;
}

// The hook gets the file name and folder of a file that the look-up did not find, just before its
// row is inserted. Files already in the table do not trigger it.
void Ky_ContentSearch::SetBeforeInsertHook(const InsertHook& hook)
{
    m_beforeInsert = hook;
}

// A search does not reset the counters itself, so totals add up over several folders until this is
// called.
void Ky_ContentSearch::InitializeFileScanCounters()
{
    categorisedCount = 0;
    filesFoundCount = 0;
}

int Ky_ContentSearch::GetCategorisedCount() const
{
    return categorisedCount;
}

int Ky_ContentSearch::GetFilesFoundCount() const
{
    return filesFoundCount;
}

// Takes the lock, then begins the transaction, and undoes them in the reverse order on the way
// out. The caller must pass cancelled as false: it is only ever set here, and a value left true
// would make the first failing subfolder look like a cancel.
bool Ky_ContentSearch::SearchForContentAndPopulateContentTable(Ky_DB_Content& database, QString folder,
                                                               QList<QString>& extensions, bool& cancelled,
                                                               int& categorised, int& found, bool firstRun,
                                                               QString& error)
{
    error.clear();
    // Every return goes through this, so the caller gets the counts after a failure too. After a
    // rollback they still include files whose rows were undone.
    const auto handOut = [&](bool result) {
        categorised = categorisedCount;
        found = filesFoundCount;
        return result;
    };
    if (database.B_IsDBConnectionPointerNULL())
        return handOut(kyScanFail(error, kyScanPrefix + QStringLiteral("Content file search operation attempted with a NULL database pointer")));
    QString lockText;
    if (!database.B_LockDatabase(lockText))
        return handOut(kyScanFail(error, lockText));
    // Tells the code after the catch whether there is a transaction to roll back, since an
    // exception may come before BEGIN has succeeded.
    bool begun = false;
    try {
        QString step;
        if (!database.executor->Execute_BEGIN_TRANSACTION(step)) {
            kyScanFail(error, step);
            database.B_UnlockDatabase(lockText);
            return handOut(false);
        }
        begun = true;
        if (SearchForContentAndPopulateContentTable2(database, folder, extensions, cancelled, firstRun, error)) {
            if (!database.executor->Execute_COMMIT_TRANSACTION(step)) {
                kyScanFail(error, step);
                database.executor->Execute_ROLLBACK_TRANSACTION(step);
                database.B_UnlockDatabase(lockText);
                return handOut(false);
            }
            // The commit already stands at this point, so a false result from here does not mean
            // that the rows were discarded.
            if (!database.B_UnlockDatabase(lockText))
                return handOut(kyScanFail(error, lockText));
            error = QStringLiteral("Success");
            return handOut(true);
        }
    } catch (...) {
        kyScanFail(error, kyScanPrefix + QStringLiteral("Unknown, unhandled exception caught"));
    }
    // Reached after a failed or cancelled walk and after an exception. Rollback and unlock
    // problems go to their own strings and are just reported, so error keeps the first cause.
    QString step;
    if (begun && !database.executor->Execute_ROLLBACK_TRANSACTION(step))
        kyDbReport(step);
    if (!database.B_UnlockDatabase(lockText))
        kyDbReport(lockText);
    return handOut(false);
}

// Runs when a folder and everything below it is done, not once per file, so a cancel takes effect
// at the end of a folder. On success it overwrites error, which also drops the text of a file that
// failed earlier in that folder.
bool Ky_ContentSearch::ReportProgress(bool& cancelled, QString& error)
{
    if (m_progress && !m_progress(filesFoundCount, categorisedCount)) {
        cancelled = true;
        error = kyWalkPrefix + QStringLiteral("Content file scan terminated by cancel command");
        return false;
    }
    error = QStringLiteral("Success");
    return true;
}

// Handles one folder: its own files first, then its subfolders by recursion, then the progress
// report. The extensions are compared without a dot, so the list must hold entries such as "txt",
// not ".txt".
bool Ky_ContentSearch::SearchForContentAndPopulateContentTable2(Ky_DB_Content& database, QString path,
                                                                QList<QString>& extensions, bool& cancelled,
                                                                bool firstRun, QString& error)
{
    error.clear();
    try {
        if (path.isEmpty()) {
            error = kyWalkPrefix + QStringLiteral("Path is empty");
            return false;
        }
        if (extensions.isEmpty()) {
            error = kyWalkPrefix + QStringLiteral("No file extensions specified");
            return false;
        }
        path.replace(QStringLiteral("//"), QStringLiteral("/"));
        if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
            path += QLatin1Char('/');
        // Every stored folder uses "/" and ends with it, whatever the platform.
        path = QDir::fromNativeSeparators(path);
        const QDir dir(path);

        // A Runtime folder takes this branch at any depth. Files lying directly in it are not
        // recorded, nor are its subfolders outside the libraries that ProcessPoserFileStructure
        // looks for.
        if (GetLastFolder(path).toLower() == QLatin1String("runtime")) {
            if (!ProcessPoserFileStructure(database, path, extensions, cancelled, firstRun, error)) {
                kyDbReport(error);
                return false;
            }
            return ReportProgress(cancelled, error);
        }

        const QString resources = kyApp ? kyApp->getResourcesPath() : QString();
        if (resources.isEmpty()) {
            error = kyWalkPrefix + QStringLiteral("The KAV Studio Resources Path is not set");
            return false;
        }
        // A missing map folder is not an error. The cleared string makes
        // ProcessTheAssociatedMapFile give up at once, and files are then categorised by folder
        // name.
        QString mapFolder = QDir::cleanPath(resources + QStringLiteral("/ContentMapFiles")) + QLatin1Char('/');
        if (!QFileInfo(mapFolder).isDir())
            mapFolder.clear();

        const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks
                                                    | QDir::Readable,
                                                QDir::Name | QDir::IgnoreCase);
        for (const QString& fileName : files) {
            // Only the part after the last dot counts: "a.b.txt" has the extension "txt". A name
            // without a dot is skipped.
            const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
            if (dot < 0)
                continue;
            const QStringView extension = QStringView(fileName).mid(dot + 1);
            for (const QString& wanted : extensions) {
                if (extension.compare(wanted, Qt::CaseInsensitive) != 0)
                    continue;
                // The file is counted before it is recorded, so the found count includes files
                // that fail later or were already known. The break keeps a file from being handled
                // twice when the list repeats an extension.
                ++filesFoundCount;
                RecordFile(database, path, mapFolder, fileName, firstRun, error);
                break;
            }
        }

        const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Readable,
                                                  QDir::Name | QDir::IgnoreCase);
        for (const QString& name : folders) {
            if (name.startsWith(QLatin1Char('.')))
                continue;
            QString sub;
            // A subfolder's failure ends the walk only when it stems from a cancel. Otherwise its
            // text is dropped and the next sibling is tried, so one bad folder does not cost the
            // whole scan.
            if (!SearchForContentAndPopulateContentTable2(database, path + name + QLatin1Char('/'), extensions,
                                                          cancelled, firstRun, sub)
                && cancelled) {
                error = sub;
                return false;
            }
        }
        return ReportProgress(cancelled, error);
    } catch (...) {
        return kyScanFail(error, kyWalkPrefix + QStringLiteral("Unknown, unhandled exception caught"));
    }
}

// Finds or creates the content row of one file and passes its id on for categorising. It returns
// nothing, so the walk continues with the next file whatever happens here.
void Ky_ContentSearch::RecordFile(Ky_DB_Content& database, const QString& path, const QString& mapFolder,
                                  const QString& fileName, bool firstRun, QString& error)
{
    Ky_TBL_Content& content = *database.GetContentTable();
    QString name = fileName, folder = path, text;
    int id = -1;
    if (content.DoesThisRecordExist(id, name, folder, text)) {
        CategorizeThisRecord(database, path, mapFolder, fileName, id, firstRun, false, text);
        return;
    }
    // Any other text means the look-up itself failed. Whether the row exists is then unknown, so
    // the file is left out rather than inserted.
    if (text != kyNoRecords)
        return;
    if (m_beforeInsert)
        m_beforeInsert(fileName, path);
    QString stamp = FormatFileCreationTimestamp(fileName, path), empty1, empty2, empty3;
    // A row that was just created cannot have category links yet, so true is passed for
    // knownUnlinked and the count query is saved.
    if (content.AddContent(id, name, folder, stamp, empty1, empty2, empty3, text)) {
        CategorizeThisRecord(database, path, mapFolder, fileName, id, firstRun, true, text);
        return;
    }
    // The row appeared after the look-up: the stored row is the file's.
    if (database.executor->GetLastResultCode() == SQLITE_CONSTRAINT_UNIQUE) {
        if (content.DoesThisRecordExist(id, name, folder, text))
            CategorizeThisRecord(database, path, mapFolder, fileName, id, firstRun, false, text);
        return;
    }
    kyScanFail(error, kyWalkPrefix + QStringLiteral("Content data insertion failed for /") + path + fileName
                          + QLatin1Char('/'));
}

bool Ky_ContentSearch::ProcessPoserFileStructure(Ky_DB_Content& database, const QString& runtimePath,
                                                 QList<QString>& extensions, bool& cancelled, bool firstRun,
                                                 QString& error)
{
    // Folder names are matched without regard to case, so "Runtime/Libraries/Pose/" is found on a
    // case-sensitive file system too. If the libraries folder is missing, none of the folders
    // below exists and the method succeeds with nothing done.
    const QString libraries = kyChildIgnoringCase(runtimePath, QStringLiteral("libraries"));
    for (const char* library : {"character", "pose", "props", "camera", "face", "hand", "hair", "light"}) {
        const QString folder = kyChildIgnoringCase(libraries, QLatin1String(library));
        // A missing library folder lists nothing and succeeds.
        if (!QFileInfo(folder).isDir())
            continue;
        // Unlike an ordinary subfolder, a library folder that fails ends the loop, and the
        // libraries after it are not scanned.
        if (!SearchForContentAndPopulateContentTable2(database, folder, extensions, cancelled, firstRun, error)) {
            kyDbReport(error);
            return false;
        }
    }
    error = QStringLiteral("Success");
    return true;
}

// Links a content row to at least one category. A row that already has a link is left alone and
// not counted, so a repeated scan does not put a file back into a category it was moved out of
// while it still has another.
bool Ky_ContentSearch::CategorizeThisRecord(Ky_DB_Content& database, const QString& path, const QString& mapFolder,
                                            const QString& fileName, int contentId, bool firstRun, bool knownUnlinked,
                                            QString& error)
{
    error.clear();
    try {
        if (!knownUnlinked) {
            KyRecord parameters = kyOneInt(contentId);
            KyRecordset rows;
            if (!database.executor->ExecuteSQL(SSL::TBL_CategoriesContent_SELECT_CountWhere_contentIndex, rows,
                                               parameters, error))
                return kyScanFail(error, error);
            unsigned int rowCount = 0, fieldCount = 0;
            QString types, text;
            QStringList names;
            // The shape of the result is checked before the value is read: one row with one
            // integer column named COUNT(*). A change to the statement's column needs the same
            // change here.
            if (rows.IsEmpty() || !rows.GetRecordsetProperties(rowCount, fieldCount, types, names, text)
                || rowCount != 1 || fieldCount != 1 || types != QLatin1String("i")
                || names.first() != QLatin1String("COUNT(*)"))
                return kyScanFail(error, kyCategorizePrefix + QStringLiteral("The recordset properties contained unexpected data"));
            const int count = rows.i(0, 0);
            if (count < 0)
                return kyScanFail(error, kyCategorizePrefix + QStringLiteral("The count returned was invalid (less than zero)"));
            if (count > 0) {
                error = QStringLiteral("Success");
                return true;
            }
        }
        QString mapText;
        // A false result is the normal case for a file without a usable map file, so mapText is
        // dropped and the folder name decides. A file linked to several categories by its map
        // still raises the counter by one.
        if (ProcessTheAssociatedMapFile(database, mapFolder, fileName, contentId, firstRun, mapText)) {
            ++categorisedCount;
            error = QStringLiteral("Success");
            return true;
        }

        // Only the last folder name is used, under parent 0. Files in "/a/Hair/" and "/b/Hair/"
        // therefore end up in the same category "Hair".
        QString name = GetLastFolder(path);
        KyRecord parameters;
        KyField nameField('s');
        nameField.SetValueStringField(name);
        parameters.AddField(nameField);
        KyField parentField('i');
        parentField.SetValueIntField(0);
        parameters.AddField(parentField);
        KyRecordset rows;
        if (!database.executor->ExecuteSQL(SSL::TBL_Categories_SELECT_StarAliveWhere_nameAnd_parentIndex, rows,
                                           parameters, error))
            return kyScanFail(error, error);
        int categoryIndex = -1;
        // The first file of such a folder creates the category and gets its index back in
        // categoryIndex; later files find it through the query.
        if (rows.IsEmpty()) {
            if (!database.GetCategoriesTable()->AddKSContentPaneCategory(categoryIndex, true, false, 0, name, 0, error))
                return kyScanFail(error, error);
        } else {
            unsigned int rowCount = 0, fieldCount = 0;
            QString types, text;
            QStringList names;
            if (!rows.GetRecordsetProperties(rowCount, fieldCount, types, names, text))
                return kyScanFail(error, text);
            // With two categories of the same name under parent 0 there is no way to choose, so
            // the file stays without a link.
            if (rowCount > 1)
                return kyScanFail(error, QStringLiteral("Software error; contact KAV tech support"));
            // Guards the read of column 0 below: seven columns are expected, typed integer four
            // times, then string, integer, string, with "index" first. A changed column list in
            // the statement must be matched here.
            if (fieldCount != 7 || types != QLatin1String("iiiisis") || names.first() != QLatin1String("index"))
                return kyScanFail(error, QStringLiteral("Recordset properties do not match expectations"));
            categoryIndex = rows.i(0, 0);
        }
        if (!database.GetCategoriesContentTable()->CreateCategoryContentRelationship(database, categoryIndex, contentId,
                                                                                     firstRun ? 1 : 0, error))
            return kyScanFail(error, error);
        ++categorisedCount;
        error = QStringLiteral("Success");
        return true;
    } catch (...) {
        return kyScanFail(error, kyCategorizePrefix + QStringLiteral("Unknown, unhandled exception caught"));
    }
}

// Reads category numbers from a text file named after the content file and links the content to
// each one that is accepted. One link is enough for success; bad entries are skipped and do not
// undo earlier links.
bool Ky_ContentSearch::ProcessTheAssociatedMapFile(Ky_DB_Content& database, const QString& mapFolder,
                                                   const QString& fileName, int contentId, bool firstRun,
                                                   QString& error)
{
    static const QString open = QStringLiteral("<KAVStoreDefaultCategory>");
    static const QString close = QStringLiteral("</KAVStoreDefaultCategory>");
    error.clear();
    try {
        if (mapFolder.isEmpty()) {
            error = kyMapPrefix + QStringLiteral("There is no /ContentMapFiles/ folder under the /resources/ folder");
            return false;
        }
        const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
        // Just the last extension is replaced: "a.b.duf" looks for "a.b.txt". Content files that
        // differ only in extension share one map file.
        const QString base = dot < 0 ? fileName : fileName.left(dot);
        const QString mapName = base + QStringLiteral(".txt");
        QFile file(mapFolder + mapName);
        if (!file.open(QIODevice::ReadOnly)) {
            error = kyMapPrefix + QStringLiteral("Failed to open map file for read access/") + mapName + QLatin1Char('/');
            if (kyApp)
                kyApp->statusLine(error, true);
            return false;
        }
        int made = 0;
        while (!file.atEnd()) {
            // Up to 999 bytes at a time: a longer line is read in pieces.
            const QByteArray bytes = file.readLine(1000);
            if (bytes.isEmpty() && !file.atEnd()) {
                kyDbReport(error);
                break;
            }
            const QString line = KyTextCodec::decode(bytes);
            // Both tags must be in the piece just read, and only the first pair in it is used.
            // With the opening tag at position 0, its 25 characters put valueStart at 25; a
            // closing tag at 27 then leaves a two-digit value such as "42".
            const qsizetype start = line.indexOf(open);
            if (start < 0)
                continue;
            const qsizetype valueStart = start + open.size();
            const qsizetype end = line.indexOf(close, valueStart);
            if (end < 0)
                continue;
            const QString value = line.mid(valueStart, end - valueStart);
            if (value.isEmpty()) {
                kyScanFail(error, kyMapPrefix + QStringLiteral("File /") + mapName + QStringLiteral("/ contains invalid data1"));
                continue;
            }
            bool ok = false;
            const int category = value.toInt(&ok, 10);
            if (!ok) {
                kyScanFail(error, kyMapPrefix + QStringLiteral("File /") + mapName + QStringLiteral("/ contains invalid data2"));
                continue;
            }
            QString alive;
            // A category that fails this test is passed over without a report, since a map file
            // may name categories that this database no longer offers.
            if (!database.GetCategoriesTable()->DoesThisRecordExist_ActiveAndNotDeleted_ParentsActiveAndNotDeleted(category,
                                                                                                                 alive))
                continue;
            QString link;
            if (!database.GetCategoriesContentTable()->CreateCategoryContentRelationship(database, category, contentId,
                                                                                         firstRun ? 0 : 1, link)) {
                kyScanFail(error, kyMapPrefix + link);
                continue;
            }
            ++made;
        }
        file.close();
        // Without a single link the caller has to fall back to the folder name, even though the
        // map file was found and read.
        if (made == 0) {
            error = kyMapPrefix + QStringLiteral("Categorization was unsuccessful attempting to use the content map file");
            return false;
        }
        error = QStringLiteral("Success");
        return true;
    } catch (...) {
        return kyScanFail(error, kyMapPrefix + QStringLiteral("Unknown, unhandled exception caught"));
    }
}

// Returns the last folder name, with or without a trailing separator. For "/lib/Runtime/" the last
// slash is at 12, the search from 11 finds the one at 4, and the rest, "Runtime/", loses its
// slash.
QString Ky_ContentSearch::GetLastFolder(const QString& path)
{
    const qsizetype back = path.lastIndexOf(QLatin1Char('\\'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QChar separator = slash > back ? QLatin1Char('/') : QLatin1Char('\\');
    // Starting at size - 2 steps over a trailing separator. A one-character path would make that
    // -1, which Qt takes as the last character, hence the size test.
    const qsizetype inner = path.size() > 1 ? path.lastIndexOf(separator, path.size() - 2) : -1;
    QString name = path.mid(inner + 1);
    name.remove(QLatin1Char('\\'));
    name.remove(QLatin1Char('/'));
    return name;
}

// Some file systems do not record a creation time, and birthTime is then invalid; the last
// modification stands in for it.
QDateTime Ky_ContentSearch::FileCreationTime(const QFileInfo& info)
{
    const QDateTime born = info.birthTime();
    return born.isValid() ? born : info.lastModified();
}

// The path must end with a separator. 31 January 2024, 14:05:09 becomes "20240131:140509", with
// fixed widths and a 24-hour clock, so comparing the texts orders them by time. If no valid time
// can be read, just the colon remains.
QString Ky_ContentSearch::FormatFileCreationTimestamp(const QString& fileName, const QString& path)
{
    const QDateTime time = FileCreationTime(QFileInfo(path + fileName));
    return time.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char(':') + time.toString(QStringLiteral("hhmmss"));
}
