#include "content/kycontentmgr.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "base/kyopenfileevent.h"
#include "content/kycontentdropoptions.h"
#include "elements/kyscene.h"
#include "fileio/kyfileio.h"
#include "fileio/kyimportmgr.h"
#include "general/kyscript.h"

#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtWidgets/QApplication>

// The stored text for "no start-up scene".
static const char kyContentMgrNoScene[] = "none";

// One list of mapped folders with the names it has in the settings and in messages.
struct KyContentMgrList
{
    const char* kind;
    const char* countKey;
    const char* indexKey;
    QStringList folders;
};

namespace {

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
    KyContentMgrList content{"Content", "/NumContentDirs", "/ContentDir%1", {}};
    KyContentMgrList import{"Import", "/NumImportDirs", "/ImportDir%1", {}};
    KyContentMgrList poser{"Poser", "/NumPoserDirs", "/PoserDir%1", {}};
    QString startupScene;
    std::unique_ptr<KyContentDropOptions> dropOptions;

    // The lists a path is looked up in, in their order.
    QList<const KyContentMgrList*> searchOrder(bool useImportFolders) const
    {
        if (useImportFolders)
            return {&content, &poser, &import};
        return {&content};
    }
};

KyContentMgr::KyContentMgr() : d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("ContentMgr"));
}

KyContentMgr::~KyContentMgr() = default;

void KyContentMgr::setContentDropOptions(KyContentDropOptions* options)
{
    if (options == d->dropOptions.get())
        return;
    d->dropOptions.reset(options);
}

KyContentDropOptions* KyContentMgr::getContentDropOptions() const
{
    return d->dropOptions.get();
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
        if (!found)
            break;
        added.append(folder);
    }
}

static void kyContentMgrWriteList(KyAppSettingsMgr* settings, const KyContentMgrList& list)
{
    settings->setIntValue(QString::fromLatin1(list.countKey), int(list.folders.size()));
    for (int i = 0; i < list.folders.size(); ++i) {
        const QString key = QString::fromLatin1(list.indexKey).arg(i);
        if (!settings->setStringValue(key, list.folders.at(i)) && kyApp)
            kyApp->statusLine(KyContentMgr::tr("Failed to write setting: ") + key);
    }
    // Entries of a longer former list go.
    for (int i = int(list.folders.size()); settings->removeValue(QString::fromLatin1(list.indexKey).arg(i)); ++i) {
    }
}

bool KyContentMgr::startup(KyAppSettingsMgr* settings)
{
    if (!settings)
        return true;
    QStringList folders;
    kyContentMgrReadList(settings, d->poser, folders);
    for (const QString& folder : std::as_const(folders))
        addPoserDirectory(folder);
    folders.clear();
    kyContentMgrReadList(settings, d->import, folders);
    for (const QString& folder : std::as_const(folders))
        addImportDirectory(folder);
    bool haveCount = false;
    const int count = settings->getIntValue(QStringLiteral("/NumContentDirs"), 0, &haveCount);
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
    return true;
}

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
    if (list.folders.contains(folder))
        return false;
    list.folders.append(folder);
    return true;
}

static bool kyContentMgrRemove(KyContentMgrList& list, const QString& directory, const char* operation)
{
    if (directory.isEmpty()) {
        qWarning("Empty directory name passed to KyContentMgr::%s()", operation);
        return false;
    }
    const qsizetype at = list.folders.lastIndexOf(kyContentMgrNormalise(directory));
    if (at < 0)
        return false;
    list.folders.removeAt(at);
    return true;
}

static QString kyContentMgrPath(const KyContentMgrList& list, int which)
{
    if (which < 0 || which >= list.folders.size()) {
        qWarning("Content directory index out of range in KyContentMgr::get%sDirectory()", list.kind);
        return QString();
    }
    return list.folders.at(which);
}

void KyContentMgr::addContentDirectory(const QString& directory)
{
    if (kyContentMgrAdd(d->content, directory, "addContentDirectory"))
        emit contentDirectoryListChanged();
}

void KyContentMgr::addImportDirectory(const QString& directory)
{
    if (kyContentMgrAdd(d->import, directory, "addImportDirectory"))
        emit importDirectoryListChanged();
}

void KyContentMgr::addPoserDirectory(const QString& directory)
{
    if (kyContentMgrAdd(d->poser, directory, "addPoserDirectory"))
        emit poserDirectoryListChanged();
}

bool KyContentMgr::removeContentDirectory(const QString& directory)
{
    if (!kyContentMgrRemove(d->content, directory, "removeContentDirectory"))
        return false;
    emit contentDirectoryListChanged();
    return true;
}

bool KyContentMgr::removeImportDirectory(const QString& directory)
{
    if (!kyContentMgrRemove(d->import, directory, "removeImportDirectory"))
        return false;
    emit importDirectoryListChanged();
    return true;
}

bool KyContentMgr::removePoserDirectory(const QString& directory)
{
    if (!kyContentMgrRemove(d->poser, directory, "removePoserDirectory"))
        return false;
    emit poserDirectoryListChanged();
    return true;
}

void KyContentMgr::removeAllContentDirectories()
{
    if (d->content.folders.isEmpty())
        return;
    d->content.folders.clear();
    emit contentDirectoryListChanged();
}

void KyContentMgr::removeAllImportDirectories()
{
    if (d->import.folders.isEmpty())
        return;
    d->import.folders.clear();
    emit importDirectoryListChanged();
}

void KyContentMgr::removeAllPoserDirectories()
{
    if (d->poser.folders.isEmpty())
        return;
    d->poser.folders.clear();
    emit poserDirectoryListChanged();
}

int KyContentMgr::getNumContentDirectories() const
{
    return int(d->content.folders.size());
}

int KyContentMgr::getNumImportDirectories() const
{
    return int(d->import.folders.size());
}

int KyContentMgr::getNumPoserDirectories() const
{
    return int(d->poser.folders.size());
}

QString KyContentMgr::getContentDirectoryPath(int which) const
{
    return kyContentMgrPath(d->content, which);
}

QString KyContentMgr::getImportDirectoryPath(int which) const
{
    return kyContentMgrPath(d->import, which);
}

QString KyContentMgr::getPoserDirectoryPath(int which) const
{
    return kyContentMgrPath(d->poser, which);
}

QString KyContentMgr::getRelativePath(const QString& absolutePath, bool useImportFolders) const
{
    if (absolutePath.isEmpty()) {
        qWarning("Empty absolutePath passed to KyContentMgr::getRelativePath()");
        return absolutePath;
    }
    for (const KyContentMgrList* list : d->searchOrder(useImportFolders)) {
        for (const QString& folder : list->folders) {
            if (folder.isEmpty()) {
                qWarning("Empty folderPath passed to KyContentMgr::getRelativePath()");
                continue;
            }
            const qsizetype n = folder.size();
            if (absolutePath.size() > n && absolutePath.at(n) == QLatin1Char('/')
                && absolutePath.left(n).compare(folder, Qt::CaseInsensitive) == 0)
                return absolutePath.mid(n);
        }
    }
    return absolutePath;
}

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
        for (const QString& folder : list->folders) {
            const QString candidate = folder + tail;
            if (QFileInfo(candidate).isFile())
                return candidate;
        }
    }
    return QString();
}

QString KyContentMgr::findFile(const QString& relativePath) const
{
    if (relativePath.isEmpty())
        return QString();
    const QString tail = relativePath.startsWith(QLatin1Char('/')) ? relativePath
                                                                   : QLatin1Char('/') + relativePath;
    for (const QString& folder : std::as_const(d->content.folders)) {
        const QString candidate = folder + tail;
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}

QString KyContentMgr::getStartupScene() const
{
    return d->startupScene;
}

void KyContentMgr::setStartupScene(const QString& path)
{
    if (path == d->startupScene)
        return;
    d->startupScene = path;
    if (kyApp)
        kyContentMgrWriteStartupScene(kyApp->getAppSettingsMgr(), path);
    emit startupSceneChanged(path);
}

bool KyContentMgr::openFile(const QString& filename, bool merge)
{
    const QString extension = KyFileIO::getFileExtension(filename).toLower();
    if (filename.isEmpty() || extension == QLatin1String("kav") || extension == QLatin1String("ks") ||
        extension == QLatin1String("ksb"))
        return openNativeFile(filename, merge);
    KyImportMgr* imports = kyApp ? kyApp->getImportMgr() : nullptr;
    return imports && imports->readFile(filename) == 0;
}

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
        KyMessageService::ask(QApplication::activeModalWidget(), KyMessageService::Warning, tr("Error opening file"),
                              tr("An error occured while reading the file, see the log file for more details."),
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

void KyContentMgr::refresh(bool reloadIcons)
{
    // The mapped folders are walked as trees once the library browses them; until then there is
    // no folder whose listing could have changed.
    Q_UNUSED(reloadIcons);
}

bool KyContentMgr::event(QEvent* event)
{
    if (event->type() == QEvent::Type(KyOpenFileEvent::Type)) {
        auto* open = static_cast<KyOpenFileEvent*>(event);
        openFile(open->getFilename(), open->isMerge());
        return true;
    }
    return QObject::event(event);
}

void KyContentMgr::fileCreated(const QString& filename)
{
    emit newFileCreated(filename);
}
