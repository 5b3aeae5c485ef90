/*
 * Keeps three lists of mapped root folders, content, import and Poser, and answers path lookups,
 * file opening and change checks. startup() fills the lists from the settings and shutdown()
 * writes them back; a list that changes in between sends its own signal, then folderTreeChanged().
 * Lookups walk the lists in a fixed order and take the first match. While auto refresh is on, a
 * timer compares the loaded folders with the disk and posts an event, whose handler runs the
 * refresh.
 */
#include "content/kycontentmgr.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kytsharedpointer.h"
#include "base/kymessageservice.h"
#include "base/kyopenfileevent.h"
#include "content/kycontentdropoptions.h"
#include "content/kycontentfolder.h"
#include "content/kyscancontentquestiondlg.h"
#include "content/database/kycontentdbrunner.h"
#include "elements/kyscene.h"
#include "fileio/kyfileio.h"
#include "fileio/kyimportmgr.h"
#include "general/kyscript.h"
#include "interface/kydrivesearchdialog.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTimerEvent>
#include <QtCore/QStringList>
#include <QtWidgets/QApplication>

// The stored text for "no start-up scene".
static const char kyContentMgrNoScene[] = "none";

// The event through which a change that the timer found is refreshed from the event loop.
static const int kyContentMgrRefreshEvent = 1001;
static const int kyContentMgrRefreshInterval = 10000;

// One list of mapped folders, each the root of a folder tree, with the names it has in the
// settings and in messages.
struct KyContentMgrList
{
    const char* kind;
    const char* countKey;
    const char* indexKey;
    KyContentFolder::FolderType type;
    // No two roots of one list have the same path, since kyContentMgrAdd() refuses duplicates; the
    // same directory may still stand in two lists.
    QList<KyTSharedPointer<KyContentFolder>> roots;

    QStringList paths() const
    {
        QStringList result;
        for (const KyTSharedPointer<KyContentFolder>& root : roots)
            result.append(root->getFolderName());
        return result;
    }
    // Every folder holds its parent, so the loaded levels are taken apart for the tree to go
    // once the last view lets go of it.
    void release(qsizetype at)
    {
        // The local pointer keeps the root alive once it has left the list, so both unload calls
        // still have their object.
        KyTSharedPointer<KyContentFolder> root = roots.takeAt(at);
        root->unloadFiles();
        root->unloadFolders();
    }
    void releaseAll()
    {
        while (!roots.isEmpty())
            release(roots.size() - 1);
    }
};

namespace {

// Gives a path the one spelling the lists compare by: "C:\Lib\" and "C:/Lib" both become "C:/Lib".
// At most one trailing slash goes, and case is left as it is.
QString kyContentMgrNormalise(const QString& directory)
{
    QString result = directory;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

void kyContentMgrWriteStartupScene(KyAppSettingsMgr* settings, const QString& scene)
{
    if (!settings)
        return;
    settings->setStringValue(QStringLiteral("/StartupScene"),
                             scene.isEmpty() ? QString::fromLatin1(kyContentMgrNoScene) : scene);
}

} // namespace

struct KyContentMgr::Private
{
    KyContentMgrList content{"Content", "/NumContentDirs", "/ContentDir%1", KyContentFolder::NATIVE_TYPE, {}};
    KyContentMgrList import{"Import", "/NumImportDirs", "/ImportDir%1", KyContentFolder::IMPORT_TYPE, {}};
    KyContentMgrList poser{"Poser", "/NumPoserDirs", "/PoserDir%1", KyContentFolder::POSER_TYPE, {}};
    QString startupScene;
    std::unique_ptr<KyContentDropOptions> dropOptions;
    // The refresh event posted and not yet handled; null when none is pending.
    QEvent* pendingRefresh = nullptr;
    bool autoRefresh = false;
    bool useDatabaseSearch = false;
    // The id from startTimer(), or 0 while no timer runs.
    int timer = 0;
    int interval = kyContentMgrRefreshInterval;

    // The lists a path is looked up in, in their order.
    QList<const KyContentMgrList*> searchOrder(bool useImportFolders) const
    {
        // The order decides between equal names: a file present under both a content and an import
        // folder is taken from the content folder.
        if (useImportFolders)
            return {&content, &poser, &import};
        return {&content};
    }
    // The order in which the trees are kept in step with the disk.
    QList<const KyContentMgrList*> treeOrder() const { return {&content, &poser, &import}; }
};

KyContentMgr::KyContentMgr() : d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("ContentMgr"));
}

// Dropping the lists alone would leave loaded sub-folders holding their parents, and those trees
// would stay in memory, so each root is taken apart first.
KyContentMgr::~KyContentMgr()
{
    d->dropOptions.reset();
    d->content.releaseAll();
    d->import.releaseAll();
    d->poser.releaseAll();
}

void KyContentMgr::setContentDropOptions(KyContentDropOptions* options)
{
    // reset() with the pointer already held would delete the object and keep its address, so
    // setting the same one again must do nothing.
    if (options == d->dropOptions.get())
        return;
    d->dropOptions.reset(options);
}

KyContentDropOptions* KyContentMgr::getContentDropOptions() const
{
    return d->dropOptions.get();
}

void KyContentMgr::setUseDatabaseSearch(bool useDatabase)
{
    d->useDatabaseSearch = useDatabase;
}

bool KyContentMgr::usingDatabaseSearch() const
{
    return d->useDatabaseSearch;
}

void KyContentMgr::updateCategoryType()
{
    emit categoryTypeChanged();
}

// Reads "/NumXDirs" and the folders below it, stopping at the first missing entry.
static void kyContentMgrReadList(KyAppSettingsMgr* settings, KyContentMgrList& list,
                                 QStringList& added)
{
    bool read = false;
    const int count = settings->getIntValue(QString::fromLatin1(list.countKey), 0, &read);
    for (int i = 0; read && i < count; ++i) {
        bool found = false;
        const QString folder = settings->getStringValue(QString::fromLatin1(list.indexKey).arg(i),
                                                        QString(), &found);
        // A count of 3 with only entries 0 and 1 stored yields two folders. A missing count yields
        // none, as the loop never starts.
        if (!found)
            break;
        added.append(folder);
    }
}

// Stores the count, then each path under its position; a failed write is reported and the rest
// still written. Going from five folders to three then removes entries 3 and 4 and ends at 5,
// where nothing is left to remove.
static void kyContentMgrWriteList(KyAppSettingsMgr* settings, const KyContentMgrList& list)
{
    const QStringList folders = list.paths();
    settings->setIntValue(QString::fromLatin1(list.countKey), int(folders.size()));
    for (int i = 0; i < folders.size(); ++i) {
        const QString key = QString::fromLatin1(list.indexKey).arg(i);
        if (!settings->setStringValue(key, folders.at(i)) && kyApp)
            kyApp->statusLine(KyContentMgr::tr("Failed to write setting: ") + key);
    }
    // Entries of a longer former list go.
    for (int i = int(folders.size()); settings->removeValue(QString::fromLatin1(list.indexKey).arg(i)); ++i) {
    }
}

// Restores the Poser folders, runs a drive search if one is due, then restores import folders,
// content folders, start-up scene and refresh timer. Folders go through the add methods, so
// signals are sent as for a later change and duplicate entries collapse to one. Without settings
// nothing is loaded, and the result is still true.
bool KyContentMgr::startup(KyAppSettingsMgr* settings)
{
    if (!settings)
        return true;
    bool searchKnown = false;
    const bool didSearch = settings->getBoolValue(QStringLiteral("/DidDirSearch"), true, &searchKnown);
    // A missing entry counts as true and is stored so; only a stored false leads to the search
    // below.
    if (!searchKnown)
        settings->setBoolValue(QStringLiteral("/DidDirSearch"), true);
    QStringList folders;
    kyContentMgrReadList(settings, d->poser, folders);
    for (const QString& folder : std::as_const(folders))
        addPoserDirectory(folder);
    // The search writes the whole Poser list back, so the stored folders must be mapped by now;
    // otherwise the found ones alone would replace them in the settings.
    if (!didSearch)
        doContentSearch();
    if (kyApp)
        kyApp->statusLine(tr("Scanning import folders"), true);
    // The reader only appends, so without this the Poser paths would be mapped as import folders
    // too.
    folders.clear();
    kyContentMgrReadList(settings, d->import, folders);
    for (const QString& folder : std::as_const(folders))
        addImportDirectory(folder);
    if (kyApp)
        kyApp->statusLine(tr("Scanning content folders"), true);
    bool haveCount = false;
    const int count = settings->getIntValue(QStringLiteral("/NumContentDirs"), 0, &haveCount);
    // A stored 0 is treated like a missing count: after every content folder was unmapped, the
    // next start maps the one below the home path again, as content and as Poser folder.
    if (!haveCount || count < 1) {
        const QString fallback = kyApp ? kyApp->getHomePath() + QStringLiteral("/content") : QString();
        if (!fallback.isEmpty()) {
            addContentDirectory(fallback);
            addPoserDirectory(fallback);
        }
    } else {
        folders.clear();
        kyContentMgrReadList(settings, d->content, folders);
        for (const QString& folder : std::as_const(folders))
            addContentDirectory(folder);
    }
    bool read = false;
    const QString scene = settings->getStringValue(QStringLiteral("/StartupScene"), QString(), &read);
    d->startupScene = read && scene != QLatin1String(kyContentMgrNoScene) ? scene : QString();
    d->autoRefresh = settings->getBoolValue(QStringLiteral("ContentRefresh"), true);
    // The test for a running timer keeps a second call from starting another one and losing the
    // first one's id.
    if (d->autoRefresh && !d->timer)
        d->timer = startTimer(d->interval);
    d->useDatabaseSearch = false;
    return true;
}

// Writes the lists and the scene that startup() reads. The refresh switch is not written here
// because setAutoRefreshOn() stores it at once.
void KyContentMgr::shutdown(KyAppSettingsMgr* settings)
{
    if (!settings)
        return;
    kyContentMgrWriteList(settings, d->poser);
    kyContentMgrWriteList(settings, d->import);
    kyContentMgrWriteList(settings, d->content);
    kyContentMgrWriteStartupScene(settings, d->startupScene);
}

// Adds one folder to a list; true when the list changed.
static bool kyContentMgrAdd(KyContentMgrList& list, const QString& directory, const char* operation)
{
    if (directory.isEmpty()) {
        qWarning("Empty directory name passed to KyContentMgr::%s()", operation);
        return false;
    }
    const QString folder = kyContentMgrNormalise(directory);
    if (list.paths().contains(folder))
        return false;
    list.roots.append(KyTSharedPointer<KyContentFolder>(new KyContentFolder(folder, list.type, nullptr)));
    // A folder the user adds that holds nothing would show as an empty list without a word.
    if (kyApp && kyApp->isRunning() && QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        kyApp->statusLine(QCoreApplication::translate("KyContentMgr", "The folder %1 holds no content.")
                              .arg(QDir::toNativeSeparators(folder)),
                          true);
    return true;
}

static bool kyContentMgrRemove(KyContentMgrList& list, const QString& directory, const char* operation)
{
    if (directory.isEmpty()) {
        qWarning("Empty directory name passed to KyContentMgr::%s()", operation);
        return false;
    }
    // The position in paths() is also the position in roots, so it can be passed to release().
    const qsizetype at = list.paths().lastIndexOf(kyContentMgrNormalise(directory));
    if (at < 0)
        return false;
    list.release(at);
    return true;
}

// Returns null with a warning for an index below 0 or past the end. The list keeps ownership, so a
// plain pointer is good only while something still holds the folder.
static KyContentFolder* kyContentMgrRoot(const KyContentMgrList& list, int which)
{
    if (which < 0 || which >= list.roots.size()) {
        qWarning("Content directory index out of range in KyContentMgr::get%sDirectory()", list.kind);
        return nullptr;
    }
    return list.roots.at(which);
}

static QString kyContentMgrPath(const KyContentMgrList& list, int which)
{
    const KyContentFolder* root = kyContentMgrRoot(list, which);
    return root ? root->getFullPath() : QString();
}

// The list is already changed when the signals go out, so a receiver asking for the folders gets
// the new one. An empty or already mapped directory sends none.
void KyContentMgr::addContentDirectory(const QString& directory)
{
    if (!kyContentMgrAdd(d->content, directory, "addContentDirectory"))
        return;
    emit contentDirectoryListChanged();
    emit folderTreeChanged();
}

void KyContentMgr::addImportDirectory(const QString& directory)
{
    if (!kyContentMgrAdd(d->import, directory, "addImportDirectory"))
        return;
    emit importDirectoryListChanged();
    emit folderTreeChanged();
}

void KyContentMgr::addPoserDirectory(const QString& directory)
{
    if (!kyContentMgrAdd(d->poser, directory, "addPoserDirectory"))
        return;
    emit poserDirectoryListChanged();
    emit folderTreeChanged();
}

// An empty or unmapped path returns false without a signal. The tree is unloaded before the
// signals go out, so receivers must not rely on plain pointers into it.
bool KyContentMgr::removeContentDirectory(const QString& directory)
{
    if (!kyContentMgrRemove(d->content, directory, "removeContentDirectory"))
        return false;
    emit contentDirectoryListChanged();
    emit folderTreeChanged();
    return true;
}

bool KyContentMgr::removeImportDirectory(const QString& directory)
{
    if (!kyContentMgrRemove(d->import, directory, "removeImportDirectory"))
        return false;
    emit importDirectoryListChanged();
    emit folderTreeChanged();
    return true;
}

bool KyContentMgr::removePoserDirectory(const QString& directory)
{
    if (!kyContentMgrRemove(d->poser, directory, "removePoserDirectory"))
        return false;
    emit poserDirectoryListChanged();
    emit folderTreeChanged();
    return true;
}

void KyContentMgr::removeAllContentDirectories()
{
    if (d->content.roots.isEmpty())
        return;
    d->content.releaseAll();
    emit contentDirectoryListChanged();
    emit folderTreeChanged();
}

void KyContentMgr::removeAllImportDirectories()
{
    if (d->import.roots.isEmpty())
        return;
    d->import.releaseAll();
    emit importDirectoryListChanged();
    emit folderTreeChanged();
}

void KyContentMgr::removeAllPoserDirectories()
{
    if (d->poser.roots.isEmpty())
        return;
    d->poser.releaseAll();
    emit poserDirectoryListChanged();
    emit folderTreeChanged();
}

int KyContentMgr::getNumContentDirectories() const
{
    return int(d->content.roots.size());
}

int KyContentMgr::getNumImportDirectories() const
{
    return int(d->import.roots.size());
}

int KyContentMgr::getNumPoserDirectories() const
{
    return int(d->poser.roots.size());
}

QString KyContentMgr::getContentDirectoryPath(int which) const
{
    return kyContentMgrPath(d->content, which);
}

KyContentFolder* KyContentMgr::getContentDirectory(int which) const
{
    return kyContentMgrRoot(d->content, which);
}

QString KyContentMgr::getImportDirectoryPath(int which) const
{
    return kyContentMgrPath(d->import, which);
}

KyContentFolder* KyContentMgr::getImportDirectory(int which) const
{
    return kyContentMgrRoot(d->import, which);
}

QString KyContentMgr::getPoserDirectoryPath(int which) const
{
    return kyContentMgrPath(d->poser, which);
}

KyContentFolder* KyContentMgr::getPoserDirectory(int which) const
{
    return kyContentMgrRoot(d->poser, which);
}

// Import folders come before Poser folders here, unlike in the search order. A directory mapped in
// two lists appears as two separate roots.
QList<KyContentFolder*> KyContentMgr::getRootFolders() const
{
    QList<KyContentFolder*> roots;
    for (int i = 0; i < getNumContentDirectories(); ++i)
        roots << getContentDirectory(i);
    for (int i = 0; i < getNumImportDirectories(); ++i)
        roots << getImportDirectory(i);
    for (int i = 0; i < getNumPoserDirectories(); ++i)
        roots << getPoserDirectory(i);
    roots.removeAll(nullptr);
    return roots;
}

// Cuts the mapped folder off and keeps the slash: with "/t/Content" mapped, "/t/Content/a.kav"
// becomes "/a.kav". A path below no searched folder comes back unchanged. Of two nested folders
// the one met first decides, not the longer one.
QString KyContentMgr::getRelativePath(const QString& absolutePath, bool useImportFolders) const
{
    if (absolutePath.isEmpty()) {
        qWarning("Empty absolutePath passed to KyContentMgr::getRelativePath()");
        return absolutePath;
    }
    for (const KyContentMgrList* list : d->searchOrder(useImportFolders)) {
        for (const QString& folder : list->paths()) {
            if (folder.isEmpty()) {
                qWarning("Empty folderPath passed to KyContentMgr::getRelativePath()");
                continue;
            }
            const qsizetype n = folder.size();
            // The size test guards at(n), and the slash test keeps "/t/ContentExtra/a.kav" from
            // matching "/t/Content".
            if (absolutePath.size() > n && absolutePath.at(n) == QLatin1Char('/')
                && absolutePath.startsWith(folder))
                return absolutePath.mid(n);
        }
    }
    return absolutePath;
}

// Goes the way back from getRelativePath(): "/a.kav" is tried below each folder until such a file
// exists. A path that already leads to a file is returned as given, which for a relative one
// depends on the current directory. No hit gives an empty string.
QString KyContentMgr::getAbsolutePath(const QString& relativePath, bool useImportFolders) const
{
    if (relativePath.isEmpty()) {
        qWarning("Empty relativePath passed to KyContentMgr::getAbsolutePath()");
        return relativePath;
    }
    // Files only: a folder of the same name is no content file.
    if (QFileInfo(relativePath).isFile())
        return relativePath;
    const QString tail = relativePath.startsWith(QLatin1Char('/')) ? relativePath
                                                                   : QLatin1Char('/') + relativePath;
    for (const KyContentMgrList* list : d->searchOrder(useImportFolders)) {
        for (const QString& folder : list->paths()) {
            const QString candidate = folder + tail;
            if (QFileInfo(candidate).isFile())
                return candidate;
        }
    }
    return QString();
}

// Searches the content folders alone and returns the first hit as an absolute path. With none
// mapped the result is empty, even for an absolute name.
QString KyContentMgr::findFile(const QString& relativePath) const
{
    if (relativePath.isEmpty())
        return QString();
    // Each folder resolves the name as the current directory would, without the process's own
    // current directory being changed: an absolute name stays what it is.
    for (const QString& folder : d->content.paths()) {
        const QFileInfo candidate(QDir(folder).filePath(relativePath));
        if (candidate.isFile())
            return candidate.absoluteFilePath();
    }
    return QString();
}

QString KyContentMgr::getStartupScene() const
{
    return d->startupScene;
}

// Stores the path in the settings at once, not just at shutdown(). Without an application object
// it is still kept and announced.
void KyContentMgr::setStartupScene(const QString& path)
{
    if (path == d->startupScene)
        return;
    d->startupScene = path;
    if (kyApp)
        kyContentMgrWriteStartupScene(kyApp->getAppSettingsMgr(), path);
    emit startupSceneChanged(path);
}

// Scenes and scripts go to openNativeFile(), as does an empty name, which is refused there with a
// warning. The rest goes to the importers, where 0 means success and merge has no effect. Case
// does not matter: "A.KAV" is a scene.
bool KyContentMgr::openFile(const QString& filename, bool merge)
{
    const QString extension = KyFileIO::getFileExtension(filename).toLower();
    if (filename.isEmpty() || extension == QLatin1String("kav") || extension == QLatin1String("ks") ||
        extension == QLatin1String("ksb"))
        return openNativeFile(filename, merge);
    KyImportMgr* imports = kyApp ? kyApp->getImportMgr() : nullptr;
    return imports && imports->readFile(filename) == 0;
}

// Runs a script or loads a scene, then remembers the file's folder as the load and save path. An
// empty name, an absent scene object or a failed load returns false and leaves that path alone.
bool KyContentMgr::openNativeFile(const QString& filename, bool merge)
{
    if (filename.isEmpty()) {
        qWarning("Empty filename passed to KyMainWindow::openFile()");
        return false;
    }
    const QString extension = KyFileIO::getFileExtension(filename).toLower();
    if (extension == QLatin1String("ks") || extension == QLatin1String("ksb")) {
        // A script opened as a file is run; what it does is its own result.
        KyScript script(nullptr);
        if (script.loadFromFile(filename))
            script.execute();
    } else if (!kyScene || kyScene->loadScene(filename, merge ? KyScene::MergeFile : KyScene::OpenNew) != 0) {
        // The box names the file and why the reader gave up, as the log does.
        const QString why = kyScene ? kyScene->getLoadFailureText() : QString();
        const QString details = tr("An error occured while reading the file, see the log file for more details.");
        // One arg() call fills all places in a single pass, so a "%2" inside the file name is not
        // taken for a place.
        KyMessageService::ask(QApplication::activeModalWidget(), KyMessageService::Warning, tr("Error opening file"),
                              why.isEmpty() ? tr("File : %1\n%2").arg(filename, details)
                                            : tr("File : %1\n%2\n%3").arg(filename, why, details),
                              {tr("&OK")});
        if (kyScene)
            kyScene->update();
        return false;
    }
    if (kyApp) {
        const qsizetype slash = filename.lastIndexOf(QLatin1Char('/'));
        kyApp->setLoadSavePath(slash >= 0 ? filename.left(slash) : QString());
    }
    if (kyScene)
        kyScene->update();
    return true;
}

// Progress is resumed whichever way the dialog closes. The caller's list is replaced only on
// acceptance; otherwise it keeps what it held.
bool KyContentMgr::findPoserPaths(QStringList& paths)
{
    if (kyApp)
        kyApp->pauseProgress();
    KyDriveSearchDialog dialog(nullptr);
    // Through the message service: a core without an interface answers without waiting on a
    // dialog nobody sees.
    const bool accepted = KyMessageService::execDialog(&dialog) == QDialog::Accepted;
    if (kyApp)
        kyApp->resumeProgress();
    if (accepted)
        paths = dialog.getFoundPaths();
    return accepted;
}

QVariantMap KyContentMgr::findPoserPaths()
{
    QStringList paths;
    const bool accepted = findPoserPaths(paths);
    return {{QStringLiteral("accepted"), accepted}, {QStringLiteral("paths"), paths}};
}

// Scans into the database or maps the Poser folders found on the drives, depending on the search
// mode. False means a dialog that was not accepted or a failed scan; no folder is mapped then.
bool KyContentMgr::doContentSearch()
{
    if (d->useDatabaseSearch)
        return scanIntoDatabase();
    QStringList found;
    if (!findPoserPaths(found))
        return false;
    for (const QString& path : std::as_const(found))
        addPoserDirectory(path);
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    // Saved right here, so the found folders are kept even if shutdown() is never reached.
    if (settings)
        kyContentMgrWriteList(settings, d->poser);
    doDirNumCheck();
    if (settings)
        settings->setBoolValue(QStringLiteral("/DidDirSearch"), true);
    return true;
}

bool KyContentMgr::scanIntoDatabase()
{
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    const QString group = QStringLiteral("ContentManager");
    const QString key = QStringLiteral("DontShowDoScanDlg");
    bool dontShow = false;
    if (settings) {
        // The group is popped again before the dialog opens, so it is not still pushed when other
        // code uses the settings meanwhile.
        settings->pushPath(group);
        dontShow = settings->getBoolValue(key, false);
        settings->popPath();
    }
    // Asked whatever the stored choice says: the user asked for this search, so the choice only
    // silences the library pane's own question.
    auto dialog = std::make_unique<KyScanContentQuestionDlg>(kyApp ? kyApp->getInterface() : nullptr, dontShow);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (settings) {
        settings->pushPath(group);
        // Stored whether or not the dialog was accepted, so the choice outlasts a cancel.
        settings->setBoolValue(key, dialog->dontShowAgain());
        settings->popPath();
    }
    dialog.reset();
    if (!accepted)
        return false;
    int count = 0;
    if (!KyContentDBRunner::scanForContent(count, true))
        return false;
    emit categoryListChanged();
    return true;
}

// Counts the three lists together: 4 content, 3 import and 3 Poser folders reach the limit of 10.
// A directory mapped in two lists counts twice.
void KyContentMgr::doDirNumCheck()
{
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    if (!settings || !settings->getBoolValue(QStringLiteral("WarnDirs"), true))
        return;
    if (d->content.roots.size() + d->import.roots.size() + d->poser.roots.size() < 10)
        return;
    const int choice = KyMessageService::ask(
        QApplication::activeModalWidget(), KyMessageService::Warning, tr("KAV Studio"),
        tr("You now have 10 or more 'Content Directories' mapped in KAV Studio.\n"
           "Content may require more time to load with many mapped directories.\n"
           "In order to increase speed, we recommend that you 'Remove' any un-used\n"
           "directories and/or consolidate the Runtime directories that you frequently use."),
        {tr("&OK"), tr("&Don't warn me again")}, 0);
    if (choice == 1)
        settings->setBoolValue(QStringLiteral("WarnDirs"), false);
}

// Returns the root that a path lies in or names, or null when none does. Of two nested roots in
// one list, the one mapped first wins.
KyContentFolder* KyContentMgr::findBaseDirectory(const QString& path, bool useImportFolders) const
{
    if (path.isEmpty()) {
        qWarning("Empty path passed to KyContentMgr::findBaseDirectory()");
        return nullptr;
    }
    for (const KyContentMgrList* list : d->searchOrder(useImportFolders)) {
        for (const KyTSharedPointer<KyContentFolder>& root : list->roots) {
            const QString folder = root->getFullPath();
            // "/t/ContentExtra" is no folder of "/t/Content".
            if (path.startsWith(folder) && (path.size() == folder.size() || path.at(folder.size()) == QLatin1Char('/')))
                return root;
        }
    }
    return nullptr;
}

// Refreshes a folder, its following siblings and everything loaded below them; true when a
// sub-folder list changed anywhere.
static bool kyContentMgrRefreshRecurse(KyContentFolder* folder, bool reloadIcons)
{
    if (!folder) {
        qWarning("NULL pointer passed to KyContentMgr::refreshRecurse()");
        return true;
    }
    bool changed = false;
    // Siblings are walked in a loop, so a folder of many sub-folders costs no deep recursion.
    for (KyContentFolder* at = folder; at; at = at->getNext()) {
        // The folder is refreshed before its first sub-folder is fetched, so the walk below
        // follows the new list and not entries the refresh dropped.
        if (at->refresh(reloadIcons))
            changed = true;
        if (KyContentFolder* first = at->getFirstFolder(); first && kyContentMgrRefreshRecurse(first, reloadIcons))
            changed = true;
    }
    return changed;
}

// Walks the same loaded tree as the refresh but stops at the first difference. Null is passed
// because the new names are not needed here.
static bool kyContentMgrNeedUpdateRecurse(KyContentFolder* folder)
{
    if (!folder) {
        qWarning("NULL pointer passed to KyContentMgr::needUpdateRecurse()");
        return false;
    }
    for (KyContentFolder* at = folder; at; at = at->getNext()) {
        if (at->filesNeedUpdate(nullptr) || at->foldersNeedUpdate(nullptr))
            return true;
        if (KyContentFolder* first = at->getFirstFolder(); first && kyContentMgrNeedUpdateRecurse(first))
            return true;
    }
    return false;
}

// Sends folderTreeChanged() at most once, after all roots are done. Changed files alone do not
// send it, since a folder's refresh reports only a changed sub-folder list.
void KyContentMgr::refresh(bool reloadIcons)
{
    bool changed = false;
    for (const KyContentMgrList* list : d->treeOrder()) {
        // A copy: a view answering a folder's signal may unmap a directory meanwhile.
        const QList<KyTSharedPointer<KyContentFolder>> roots = list->roots;
        for (const KyTSharedPointer<KyContentFolder>& root : roots) {
            if (kyContentMgrRefreshRecurse(root, reloadIcons))
                changed = true;
        }
    }
    if (changed)
        emit folderTreeChanged();
}

bool KyContentMgr::needUpdate() const
{
    for (const KyContentMgrList* list : d->treeOrder()) {
        for (const KyTSharedPointer<KyContentFolder>& root : list->roots) {
            if (kyContentMgrNeedUpdateRecurse(root))
                return true;
        }
    }
    return false;
}

// A running timer is replaced because its interval is fixed at its start; without one the value
// waits for the next start. Values below 1 become 1, as a Qt timer of 0 fires whenever the event
// loop is idle.
void KyContentMgr::setRefreshInterval(int milliseconds)
{
    d->interval = qMax(1, milliseconds);
    if (d->timer) {
        killTimer(d->timer);
        d->timer = startTimer(d->interval);
    }
}

bool KyContentMgr::isAutoRefreshOn() const
{
    return d->autoRefresh;
}

// Setting the present value again returns early, so no second timer is started and no signal is
// sent.
void KyContentMgr::setAutoRefreshOn(bool on)
{
    if (on == d->autoRefresh)
        return;
    d->autoRefresh = on;
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr)
        settings->setBoolValue(QStringLiteral("ContentRefresh"), on);
    if (on) {
        d->timer = startTimer(d->interval);
    } else if (d->timer) {
        killTimer(d->timer);
        d->timer = 0;
    }
    emit autoRefreshChanged(on);
}

// The conditions run from cheap to costly: needUpdate(), which reads the disk, comes last and is
// skipped while a refresh is pending or the application is not running. Ticks of other timers go
// to QObject.
void KyContentMgr::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != d->timer) {
        QObject::timerEvent(event);
        return;
    }
    // The check runs on every tick, the refresh once from the event loop: a slow refresh is never
    // queued twice.
    if (!kyApp || !kyApp->isRunning() || d->pendingRefresh || !needUpdate())
        return;
    d->pendingRefresh = new QEvent(QEvent::Type(kyContentMgrRefreshEvent));
    // postEvent() takes ownership and Qt deletes the event after delivery, so the kept pointer is
    // only a mark and must not be followed.
    QCoreApplication::postEvent(this, d->pendingRefresh);
}

bool KyContentMgr::event(QEvent* event)
{
    if (event->type() == QEvent::Type(kyContentMgrRefreshEvent)) {
        // Cleared before anything else, since a mark left set would keep the timer from posting
        // another refresh.
        d->pendingRefresh = nullptr;
        refresh(false);
        return true;
    }
    if (event->type() == QEvent::Type(KyOpenFileEvent::Type)) {
        auto* open = static_cast<KyOpenFileEvent*>(event);
        // The panes are refreshed only after a successful opening, but the event counts as handled
        // either way.
        if (openFile(open->getFilename(), open->isMerge())) {
            KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
            if (KyPaneMgr* panes = window ? window->getPaneMgr() : nullptr)
                panes->refreshAll();
        }
        return true;
    }
    return QObject::event(event);
}

// Passes the name on and nothing more; no folder list is reloaded here.
void KyContentMgr::fileCreated(const QString& filename)
{
    emit newFileCreated(filename);
}
