#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

class Ky_DB_Content;
class QDateTime;
class QFileInfo;

// Fills the content database from the disk: walks one content folder, records every file of the
// given extensions and gives each file without a category one, from its content map file or
// after its folder. A folder's scan is one transaction, so a cancel discards all of it.
class KYCORE_EXPORT Ky_ContentSearch
{
public:
    Ky_ContentSearch();
    Ky_ContentSearch(const Ky_ContentSearch& other) = default;
    Ky_ContentSearch& operator=(const Ky_ContentSearch& other) = default;
    virtual ~Ky_ContentSearch();

    // Called once per folder with (found, categorised); false asks the scan to stop.
    using ProgressCallback = std::function<bool(int found, int categorised)>;
    void SetProgressCallback(const ProgressCallback& callback);
    // Runs on a new file between its look-up and its insert, on the scan's own connection, so that
    // a test can make the row appear in between.
    using InsertHook = std::function<void(const QString& fileName, const QString& path)>;
    void SetBeforeInsertHook(const InsertHook& hook);

    void InitializeFileScanCounters();
    int GetCategorisedCount() const;
    int GetFilesFoundCount() const;

    // cancelled must be false on entry; categorised and found receive the counters on every return.
    bool SearchForContentAndPopulateContentTable(Ky_DB_Content& database, QString folder, QList<QString>& extensions,
                                                 bool& cancelled, int& categorised, int& found, bool firstRun,
                                                 QString& error);

    // The last folder name of a path, without separators.
    static QString GetLastFolder(const QString& path);
    // The file's birth time, or its modification time where the file system keeps no birth time:
    // what the database records and the library shows as the file's creation.
    static QDateTime FileCreationTime(const QFileInfo& info);
    // "yyyyMMdd:hhmmss" of the file's creation time.
    static QString FormatFileCreationTimestamp(const QString& fileName, const QString& path);

private:
    bool SearchForContentAndPopulateContentTable2(Ky_DB_Content& database, QString path, QList<QString>& extensions,
                                                  bool& cancelled, bool firstRun, QString& error);
    bool ProcessPoserFileStructure(Ky_DB_Content& database, const QString& runtimePath, QList<QString>& extensions,
                                   bool& cancelled, bool firstRun, QString& error);
    // knownUnlinked: the row was added by this walk, so it has no link yet and the count is skipped.
    bool CategorizeThisRecord(Ky_DB_Content& database, const QString& path, const QString& mapFolder,
                              const QString& fileName, int contentId, bool firstRun, bool knownUnlinked,
                              QString& error);
    bool ProcessTheAssociatedMapFile(Ky_DB_Content& database, const QString& mapFolder, const QString& fileName,
                                     int contentId, bool firstRun, QString& error);
    // One matching file of the walk: looked up, added when new, then categorised.
    void RecordFile(Ky_DB_Content& database, const QString& path, const QString& mapFolder, const QString& fileName,
                    bool firstRun, QString& error);
    bool ReportProgress(bool& cancelled, QString& error);

    int categorisedCount = 0;
    int filesFoundCount = 0;
    ProgressCallback m_progress;
    InsertHook m_beforeInsert;
};
