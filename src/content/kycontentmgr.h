#pragma once

#include "base/kycoreexport.h"
#include "content/kycontentmanagerviewtype.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <memory>

Q_MOC_INCLUDE("content/kycontentdropoptions.h")

class KyAppSettingsMgr;
class KyContentDropOptions;
class KyContentFolder;

// The content library: the mapped content, import and Poser runtime folders, portable file
// references relative to them and opening files by their kind. It also opens the file the
// application names when start-up has finished.
class KYCORE_EXPORT KyContentMgr : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString startupScene READ getStartupScene WRITE setStartupScene)
    Q_PROPERTY(bool autoRefresh READ isAutoRefreshOn WRITE setAutoRefreshOn)
    friend class KyApp;

public:
    ~KyContentMgr() override;

    // Reads the folder lists and the start-up scene from the settings; false would end the
    // application's start.
    bool startup(KyAppSettingsMgr* settings);
    // Writes them back; a null store writes nothing.
    void shutdown(KyAppSettingsMgr* settings);
    // The period of the change check while auto refresh is on (ten seconds unless a test makes it
    // shorter).
    void setRefreshInterval(int milliseconds);
    // Every root folder, as the library shows them: content, then import, then Poser directories.
    QList<KyContentFolder*> getRootFolders() const;

public slots:
    // Each list keeps its folders in the order added, once per name (backslashes become "/", one
    // trailing "/" goes).
    void addContentDirectory(const QString& directory);
    void addImportDirectory(const QString& directory);
    void addPoserDirectory(const QString& directory);
    bool removeContentDirectory(const QString& directory);
    bool removeImportDirectory(const QString& directory);
    bool removePoserDirectory(const QString& directory);
    void removeAllContentDirectories();
    void removeAllImportDirectories();
    void removeAllPoserDirectories();
    int getNumContentDirectories() const;
    int getNumImportDirectories() const;
    int getNumPoserDirectories() const;
    QString getContentDirectoryPath(int which) const;
    QString getImportDirectoryPath(int which) const;
    QString getPoserDirectoryPath(int which) const;
    // The root folder of each mapped directory; null for an index outside the list.
    KyContentFolder* getContentDirectory(int which) const;
    KyContentFolder* getImportDirectory(int which) const;
    KyContentFolder* getPoserDirectory(int which) const;
    // The first root, in the order of getRelativePath, whose path begins the given path.
    KyContentFolder* findBaseDirectory(const QString& path, bool useImportFolders) const;

    // A path inside a mapped folder without the folder ("/People/a.cr2"); any other path as it
    // is. The content folders are tried first, then, with useImportFolders, the Poser and the
    // import folders.
    QString getRelativePath(const QString& absolutePath, bool useImportFolders) const;
    // The first existing file that a stored path names, by itself or below a mapped folder in the
    // same order; an empty string when there is none.
    QString getAbsolutePath(const QString& relativePath, bool useImportFolders) const;
    // The first existing file that a relative name names below a content folder, in folder order;
    // an empty string when there is none.
    QString findFile(const QString& relativePath) const;

    // The scene opened, merged, at start when no file is named on the command line (may be empty).
    QString getStartupScene() const;
    void setStartupScene(const QString& path);

    // Opens a file by its kind: native scenes and scripts as openNativeFile does, anything else
    // through the importer of its extension; true when it was opened.
    bool openFile(const QString& filename, bool merge = true);
    // A scene is loaded (or merged) and a script run; a file the scene cannot read gives the
    // "Error opening file" box and false.
    bool openNativeFile(const QString& filename, bool merge);
    // Brings the loaded parts of every folder tree up to date with the disk; folderTreeChanged
    // tells once that a folder's sub-folders changed.
    void refresh(bool reloadIcons = false);
    // While on, the loaded folders are compared with the disk every ten seconds and refreshed
    // when they differ.
    void setAutoRefreshOn(bool on);
    bool isAutoRefreshOn() const;

    // The first-run search: the drives the user picks are searched for Poser runtimes, each found
    // is mapped as a Poser directory and the list is stored at once; false when the user cancels.
    // With database search on, it asks and then scans the mapped folders into the database.
    bool doContentSearch();
    // Warns, until the user declines further warnings, when ten or more directories are mapped.
    void doDirNumCheck();
    // Runs the drive search dialog; paths receives its finds only when it was accepted.
    bool findPoserPaths(QStringList& paths);
    // For scripts: {accepted, paths}.
    QVariantMap findPoserPaths();

    // Announces a file that was just written (a saved scene, a preset), so that views can show it.
    void fileCreated(const QString& filename);

    // The options of the content drop whose files are being opened; null when no drop is going
    // on. The manager owns them: setting others, or none, deletes those held before.
    void setContentDropOptions(KyContentDropOptions* options);
    KyContentDropOptions* getContentDropOptions() const;

    // Whether the first-run search scans the mapped folders into the content database instead of
    // searching the drives for runtimes; off after start-up.
    void setUseDatabaseSearch(bool useDatabase);
    bool usingDatabaseSearch() const;
    // Tells the views that the categories' kind changed.
    void updateCategoryType();

signals:
    void contentDirectoryListChanged();
    void importDirectoryListChanged();
    void poserDirectoryListChanged();
    void startupSceneChanged(const QString& filename);
    void newFileCreated(const QString& filename);
    void folderTreeChanged();
    void autoRefreshChanged(bool onOff);
    void categoryTypeChanged();
    void changeViewType(KyContentManagerViewType type);
    void categoryListChanged();

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    // Whether a loaded folder list differs from the disk.
    bool needUpdate() const;

private:
    KyContentMgr();
    // The search with database search on: asks, then scans the mapped folders into the database.
    bool scanIntoDatabase();

    struct Private;
    std::unique_ptr<Private> d;
};
