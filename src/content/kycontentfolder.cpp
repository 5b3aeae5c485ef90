/*
 * Models the content library as a tree of folder objects whose subfolders and files are read from
 * disk on demand and kept as linked lists. Loading and refreshing share their steps: a list
 * function reads the names, a fill function builds the entries and sets the loaded flag. Paths are
 * put together from the parents' names at each call, with a Poser library folder adding its place
 * on disk. Adding, copying and deleting work on the disk alone and leave the loaded lists as they
 * are; refresh() compares the lists with the disk and emits the signals.
 */
#include "content/kycontentfolder.h"

#include "base/kyapp.h"
#include "base/kyscriptownership.h"
#include "content/database/kycontentdbrunner.h"
#include "content/kycontentfile.h"
#include "fileio/kyfileio.h"
#include "fileio/kyimportmgr.h"
#include "style/kystyle.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QSaveFile>
#include <QtCore/QSet>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

#include <algorithm>

namespace {

// The library folders of a Poser runtime, in the order the tree shows them, with their labels
// and the style's pictures for them.
struct KyPoserLibrary
{
    // Lower case; it also becomes the name of the KyContentFolder made for the library, while the
    // label is only looked up for display.
    const char* name;
    const char* label;
    unsigned int pixmap;
};

const KyPoserLibrary kyPoserLibraries[] = {
    {"character", "Figures", KyStyle::LibraryFigurePixmap}, {"pose", "Poses", KyStyle::LibraryPosePixmap},
    {"face", "Faces", KyStyle::LibraryFacePixmap},          {"hair", "Hair", KyStyle::LibraryHairPixmap},
    {"hand", "Hands", KyStyle::LibraryHandPixmap},          {"props", "Props", KyStyle::LibraryPropPixmap},
    {"light", "Lights", KyStyle::LibraryLightPixmap},       {"camera", "Camera", KyStyle::LibraryCameraPixmap},
};

// Used both to list the files of Poser folders and to decide in canMoveFile() what may be put
// there, so a new entry changes both. Written without the dot.
const char* const kyPoserExtensions[] = {"pz3", "pz2", "cr2", "lt2", "cm2", "pp2", "fc2", "hd2", "hr2",
                                         "pzz", "p2z", "crz", "ltz", "cmz", "ppz", "fcz", "hdz", "hrz"};

// Matches by prefix, so that a folder named "Poses" finds "pose". No name in the table begins with
// another one, so the order of the entries does not affect the result.
const KyPoserLibrary* kyFindPoserLibrary(const QString& name)
{
    for (const KyPoserLibrary& library : kyPoserLibraries) {
        if (name.startsWith(QLatin1String(library.name), Qt::CaseInsensitive))
            return &library;
    }
    return nullptr;
}

// Every letter becomes a class of its two cases, so that the patterns match whatever case the
// files were written in, whatever the file system's own rule.
QStringList kyCaseBlindPatterns(const QStringList& patterns)
{
    QStringList result;
    for (const QString& pattern : patterns) {
        // "*.pz3" becomes "*.[Pp][Zz]3": digits, the dot and the asterisk have no case and pass
        // through.
        QString blind;
        for (const QChar c : pattern) {
            if (c.isLetter())
                blind += QLatin1Char('[') + c.toUpper() + c.toLower() + QLatin1Char(']');
            else
                blind += c;
        }
        result.append(blind);
    }
    return result;
}

QStringList kyFilePatterns(KyContentFolder::FolderType type)
{
    QStringList patterns;
    switch (type) {
    case KyContentFolder::NATIVE_TYPE:
        patterns = {QStringLiteral("*.kav"), QStringLiteral("*.ks"), QStringLiteral("*.ksb")};
        break;
    case KyContentFolder::POSER_TYPE:
        for (const char* extension : kyPoserExtensions)
            patterns.append(QStringLiteral("*.") + QLatin1String(extension));
        break;
    case KyContentFolder::IMPORT_TYPE:
        // The importers are asked on each listing, so the patterns follow whatever is registered
        // at that moment. With no importers the list stays empty and kyListDirectory() returns no
        // files.
        for (int i = 0; i < KyImportMgr::getNumImporters(); ++i) {
            QStringList extensions;
            QString description;
            KyImportMgr::getImporterInfo(i, extensions, description);
            for (const QString& extension : std::as_const(extensions))
                patterns.append(QStringLiteral("*.") + extension);
        }
        break;
    }
    return kyCaseBlindPatterns(patterns);
}

// Names of plain entries of a directory: no links, nothing hidden, sorted without regard to case
// unless only compared.
QStringList kyListDirectory(const QString& path, QDir::Filters kind, const QStringList& patterns, bool sorted)
{
    QDir dir(path);
    if (!dir.exists())
        return {};
    // An empty filter list means "everything" to QDir, which would show all files of a folder that
    // has no known extensions. For directories that meaning is the wanted one.
    if (kind == QDir::Files && patterns.isEmpty())
        return {};
    dir.setNameFilters(patterns);
    return dir.entryList(kind | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                         sorted ? QDir::Name | QDir::IgnoreCase : QDir::Unsorted);
}

QPixmap kyStylePixmap(unsigned int number)
{
    // Pixmaps and styles need a widget application; under a plain QCoreApplication, as in a
    // console run, there is no style to ask.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QPixmap();
    const QStyleOption option;
    return QApplication::style()->standardPixmap(QStyle::StandardPixmap(number), &option);
}

// Whether the names differ as sets, compared exactly.
bool kyNamesDiffer(const QStringList& listed, const QStringList& loaded)
{
    // Sets ignore the order, so an unsorted listing can be compared with a sorted one. A change of
    // case alone, "a.kav" to "A.kav", counts as a difference.
    const QSet<QString> fresh(listed.begin(), listed.end());
    const QSet<QString> old(loaded.begin(), loaded.end());
    return fresh != old;
}

// The entry of a directory whose name matches ignoring case, as it is spelt on disk; the exact
// spelling wins when it exists. Empty when there is none.
QString kyFindFolderIgnoringCase(const QString& parent, const QString& name)
{
    const QDir dir(parent);
    if (QFileInfo(dir.filePath(name)).isDir())
        return name;
    // Reached only when the given spelling does not exist, so the directory is scanned just for
    // differently spelt names. Hidden folders are searched too.
    for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QString();
}

// A Poser installation's library folder as spelt on disk ("Runtime/Libraries"); empty when missing.
QString kyPoserLibrariesFolder(const QString& root)
{
    const QString runtime = kyFindFolderIgnoringCase(root, QStringLiteral("runtime"));
    if (runtime.isEmpty())
        return QString();
    const QString libraries = kyFindFolderIgnoringCase(root + QLatin1Char('/') + runtime, QStringLiteral("libraries"));
    return libraries.isEmpty() ? QString() : runtime + QLatin1Char('/') + libraries;
}

// The bytes go through a temporary file that replaces the destination only once all of them were
// written: a failed copy leaves no partial file and keeps what was there before.
bool kyCopyBytes(const QString& source, const QString& destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char block[1024];
    for (;;) {
        const qint64 n = in.read(block, sizeof block);
        if (n < 0) {
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        // A short write, for example on a full disk, is a failure like any other; cancelling makes
        // sure the temporary file never replaces the destination.
        if (out.write(block, n) != n) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

// The result of the copy is dropped: these are companions of a content file, and a missing or
// failed one does not make copyFile() fail.
void kyCopyIfThere(const QString& source, const QString& destination)
{
    if (QFileInfo::exists(source))
        kyCopyBytes(source, destination);
}

// Removes a directory with everything in it, hidden entries included. A link is removed itself and
// never followed, so nothing outside the tree is touched.
bool kyRemoveTree(const QString& path)
{
    QDir dir(path);
    if (!QFileInfo(path).isDir() || QFileInfo(path).isSymLink())
        return false;
    // System is needed along with Hidden, because broken links are listed only with it. An entry
    // left behind would make the final rmdir fail, since that removes empty directories only; for
    // the same reason the results inside the loop need no check of their own.
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            kyRemoveTree(entry.filePath());
        else
            QFile::remove(entry.filePath());
    }
    return QDir().rmdir(path);
}

// Runs a step on the files in order up to the first that fails.
template <class Step>
bool kyEveryFile(const QList<KyTSharedPointer<KyContentFile>>& files, Step step)
{
    // An empty list gives true. Files before the failing one stay processed: if the third of five
    // cannot be copied, two copies remain and the last two are not tried.
    for (const KyTSharedPointer<KyContentFile>& file : files) {
        if (!step(file))
            return false;
    }
    return true;
}

} // namespace

struct KyContentFolder::Private
{
    QString name;
    FolderType type = NATIVE_TYPE;
    // Counted, so a child keeps its parent alive while the parent's list keeps the child. This
    // cycle ends only when the list is unloaded; dropping the last outside reference to a folder
    // with loaded subfolders does not free it.
    KyTSharedPointer<KyContentFolder> parent;
    KyTSharedPointer<KyContentFolder> next;
    KyTSharedPointer<KyContentFolder> firstFolder;
    KyTSharedPointer<KyContentFile> firstFile;
    KyTSharedPointer<KyContentFolder> firstHiddenFolder;
    KyTSharedPointer<KyContentFile> firstHiddenFile;
    bool foldersLoaded = false;
    bool filesLoaded = false;
    // A Poser library folder's place below its root as spelt on disk ("Runtime/Libraries/Pose").
    QString diskPath;
    // Not recursive. The two NeedUpdate methods call listFolders() and listFiles() while holding
    // it, and the load methods call the fill functions the same way, so none of those four may
    // lock it.
    QMutex mutex;
};

KyContentFolder::KyContentFolder(const QString& name, FolderType type, KyContentFolder* parent)
    : d(std::make_unique<Private>())
{
    if (name.isEmpty())
        qWarning("Empty name passed to KyContentFolder::KyContentFolder()");
    d->name = name;
    d->type = type;
    d->parent = parent;
    setObjectName(name);
    // Shared by counted references, never by a parent: its holders keep it, also when a script holds it.
    KyScriptOwnership::keep(this);
}

KyContentFolder::~KyContentFolder() = default;

QString KyContentFolder::getFolderName() const
{
    return d->name;
}

KyContentFolder::FolderType KyContentFolder::getFolderType() const
{
    return d->type;
}

bool KyContentFolder::foldersAreLoaded() const
{
    return d->foldersLoaded;
}

bool KyContentFolder::filesAreLoaded() const
{
    return d->filesLoaded;
}

KyContentFolder* KyContentFolder::getParent() const
{
    return d->parent;
}

// A plain pointer into the list, as with the other getters of entries. It takes no reference for
// the caller, who needs a counted pointer of its own to keep the folder past an unload or a
// refresh.
KyContentFolder* KyContentFolder::getFirstFolder() const
{
    return d->firstFolder;
}

KyContentFolder* KyContentFolder::getFirstHiddenFolder() const
{
    return d->firstHiddenFolder;
}

KyContentFolder* KyContentFolder::getNext() const
{
    return d->next;
}

KyContentFile* KyContentFolder::getFirstFile() const
{
    return d->firstFile;
}

KyContentFile* KyContentFolder::getFirstHiddenFile() const
{
    return d->firstHiddenFile;
}

void KyContentFolder::setNext(KyContentFolder* next)
{
    d->next = next;
}

bool KyContentFolder::isRoot() const
{
    return d->parent.isNull();
}

// Decided by depth alone: a Poser folder directly below a root. Deeper folders are ordinary ones,
// and the name is not compared with the table here.
bool KyContentFolder::isPoserLibrary() const
{
    return d->type == POSER_TYPE && !isRoot() && d->parent->isRoot();
}

QString KyContentFolder::getFullPath() const
{
    if (isRoot())
        return d->name;
    if (isPoserLibrary()) {
        // With root "/p" and the disk path "Runtime/Libraries/Pose" the result is
        // "/p/Runtime/Libraries/Pose", and a folder "Walk" below it adds "/Walk". The lower-case
        // form serves folders that were not made by fillFolders() and so have no disk path.
        const QString place = d->diskPath.isEmpty() ? QStringLiteral("runtime/libraries/") + d->name : d->diskPath;
        return d->parent->getFullPath() + QLatin1Char('/') + place;
    }
    return d->parent->getFullPath() + QLatin1Char('/') + d->name;
}

QString KyContentFolder::getLabel() const
{
    if (isRoot()) {
        // A root's name is its path. "/lib/One/Content" of a type other than Poser first loses
        // "/Content" and is shown as "One"; the Poser root "/lib/Poser" keeps its last part and is
        // shown as "Poser".
        QString label = d->name;
        // A mapped runtime is shown by the installation that holds it.
        if (d->type != POSER_TYPE && label.contains(QLatin1Char('/')))
            label = label.left(label.lastIndexOf(QLatin1Char('/')));
        return label.mid(label.lastIndexOf(QLatin1Char('/')) + 1);
    }
    if (isPoserLibrary()) {
        if (const KyPoserLibrary* library = kyFindPoserLibrary(d->name))
            return QLatin1String(library->label);
    }
    return d->name;
}

QPixmap KyContentFolder::getIcon() const
{
    const QString picture = getFullPath() + QStringLiteral(".png");
    // A folder "Chairs" takes "Chairs.png" from beside it, not from inside, stretched to a square.
    // A picture that cannot be read falls through to the style's own.
    if (QFileInfo::exists(picture)) {
        const QImage image(picture);
        if (!image.isNull())
            return QPixmap::fromImage(image.scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    if (!kyApp || !kyApp->getInterface())
        return QPixmap();
    unsigned int pixmap = KyStyle::LibraryFolderPixmap;
    if (d->type == NATIVE_TYPE) {
        pixmap = KyStyle::LibraryFolderStudioPixmap;
    } else if (isPoserLibrary()) {
        if (const KyPoserLibrary* library = kyFindPoserLibrary(d->name))
            pixmap = library->pixmap;
    }
    return kyStylePixmap(pixmap);
}

QStringList KyContentFolder::listFolders(bool sorted) const
{
    const QString path = getFullPath();
    if (d->type == POSER_TYPE && isRoot()) {
        QStringList names;
        const QString libraries = kyPoserLibrariesFolder(path);
        if (libraries.isEmpty())
            return names;
        // Walking the table instead of the directory gives its fixed order, whatever sorted says,
        // and leaves out other folders found there.
        for (const KyPoserLibrary& library : kyPoserLibraries) {
            if (!kyFindFolderIgnoringCase(path + QLatin1Char('/') + libraries, QLatin1String(library.name)).isEmpty())
                names.append(QLatin1String(library.name));
        }
        return names;
    }
    QStringList names = kyListDirectory(path, QDir::Dirs, {}, sorted);
    // Names with a leading dot are hidden by QDir itself only on Unix-like systems, so they are
    // filtered here for the others. The reserved names count only directly below a native root: a
    // folder "Data" deeper down is listed.
    names.removeIf([this](const QString& name) {
        if (name.startsWith(QLatin1Char('.')))
            return true;
        if (d->type != NATIVE_TYPE || !isRoot())
            return false;
        // A content folder's own installation folders hold no content of their own.
        const QString lower = name.toLower();
        return lower == QLatin1String("data") || lower == QLatin1String("runtime") ||
               lower == QLatin1String("readme's");
    });
    return names;
}

QStringList KyContentFolder::listFiles(bool sorted) const
{
    QString path = getFullPath();
    if (d->type == POSER_TYPE && isRoot()) {
        const QString libraries = kyPoserLibrariesFolder(path);
        if (libraries.isEmpty())
            return {};
        path += QLatin1Char('/') + libraries;
    }
    return kyListDirectory(path, QDir::Files, kyFilePatterns(d->type), sorted);
}

// Expects the old list to be unloaded: with no names the first pointer is not touched, so a stale
// list would survive. The loaded flag is set even then, which marks an empty folder as read and
// saves reading it again.
void KyContentFolder::fillFolders(const QStringList& names)
{
    KyContentFolder* previous = nullptr;
    // The library folders keep the names of the fixed table and reach the disk by its spelling.
    const bool poserRoot = d->type == POSER_TYPE && isRoot();
    const QString libraries = poserRoot ? kyPoserLibrariesFolder(d->name) : QString();
    for (const QString& name : names) {
        auto* folder = new KyContentFolder(name, d->type, this);
        if (poserRoot && !libraries.isEmpty()) {
            // For the table name "pose" and a directory "Pose" below "Runtime/Libraries" the child
            // keeps the name "pose" and gets the path "Runtime/Libraries/Pose".
            const QString spelt = kyFindFolderIgnoringCase(d->name + QLatin1Char('/') + libraries, name);
            folder->d->diskPath = libraries + QLatin1Char('/') + (spelt.isEmpty() ? name : spelt);
        }
        if (previous)
            previous->setNext(folder);
        else
            d->firstFolder = folder;
        previous = folder;
    }
    d->foldersLoaded = true;
}

void KyContentFolder::fillFiles(const QStringList& names)
{
    KyContentFile* previous = nullptr;
    for (const QString& name : names) {
        auto* file = new KyContentFile(name, this, previous);
        if (!previous)
            d->firstFile = file;
        previous = file;
    }
    d->filesLoaded = true;
}

void KyContentFolder::loadFolders()
{
    if (d->foldersLoaded)
        return;
    // The disk is read before the lock is taken, which then covers only the building of the list.
    const QStringList names = listFolders(true);
    QMutexLocker lock(&d->mutex);
    fillFolders(names);
}

void KyContentFolder::loadFiles()
{
    if (d->filesLoaded)
        return;
    const QStringList names = listFiles(true);
    QMutexLocker lock(&d->mutex);
    fillFiles(names);
}

void KyContentFolder::unloadFolders()
{
    if (!d->foldersLoaded)
        return;
    // Every child holds its parent, so a child whose own lists stayed loaded would keep itself and
    // this folder alive through its children: the loaded levels below go first.
    for (KyContentFolder* child = d->firstFolder; child; child = child->getNext()) {
        child->unloadFiles();
        child->unloadFolders();
    }
    QMutexLocker lock(&d->mutex);
    // Each subfolder is held by the one before it, so letting go of the first releases the whole
    // chain, except for entries that others still hold.
    d->firstFolder = nullptr;
    d->firstHiddenFolder = nullptr;
    d->foldersLoaded = false;
}

void KyContentFolder::unloadFiles()
{
    if (!d->filesLoaded)
        return;
    QMutexLocker lock(&d->mutex);
    d->firstFile = nullptr;
    d->firstHiddenFile = nullptr;
    d->filesLoaded = false;
}

// A list that was never loaded needs no update, since loading will read the disk anyway. The fresh
// names are written only when the result is true.
bool KyContentFolder::foldersNeedUpdate(QStringList* fresh)
{
    if (!d->foldersLoaded)
        return false;
    QMutexLocker lock(&d->mutex);
    // Only compared, so unsorted; the rare fresh list is read again in the order views show.
    const QStringList listed = listFolders(false);
    QStringList loaded;
    for (KyContentFolder* child = d->firstFolder; child; child = child->getNext())
        loaded.append(child->getFolderName());
    if (!kyNamesDiffer(listed, loaded))
        return false;
    if (fresh)
        *fresh = listFolders(true);
    return true;
}

bool KyContentFolder::filesNeedUpdate(QStringList* fresh)
{
    if (!d->filesLoaded)
        return false;
    QMutexLocker lock(&d->mutex);
    const QStringList listed = listFiles(false);
    QStringList loaded;
    for (KyContentFile* file = d->firstFile; file; file = file->getNext())
        loaded.append(file->getName());
    if (!kyNamesDiffer(listed, loaded))
        return false;
    if (fresh)
        *fresh = listFiles(true);
    return true;
}

void KyContentFolder::refresh()
{
    refresh(false);
}

// Looks at this level only and does not load lists that are not loaded yet. The result tells
// whether the subfolders changed; a change of the files is reported by the signal alone. Icons are
// read again separately only when the file list stayed the same, because a rebuilt list has new
// entries.
bool KyContentFolder::refresh(bool reloadIcons)
{
    QStringList fresh;
    if (filesNeedUpdate(&fresh)) {
        unloadFiles();
        fillFiles(fresh);
        emit fileListChanged();
    } else if (reloadIcons) {
        for (KyContentFile* file = d->firstFile; file; file = file->getNext())
            file->reloadIcon();
        emit fileListChanged();
    }
    fresh.clear();
    if (!foldersNeedUpdate(&fresh))
        return false;
    // All subfolder objects are replaced, unchanged ones too, and the levels loaded below them are
    // gone. The signal comes last, so its receivers already find the new list.
    unloadFolders();
    fillFolders(fresh);
    emit folderListChanged();
    return true;
}

bool KyContentFolder::canAddSubFolder() const
{
    return !(d->type == POSER_TYPE && isRoot());
}

// Roots have no parent folder to act in, and the library folders have the fixed names that the
// table relies on.
bool KyContentFolder::canDelete() const
{
    return !isRoot() && !isPoserLibrary();
}

bool KyContentFolder::canRename() const
{
    return canDelete();
}

bool KyContentFolder::canMoveFile(KyContentFile* file) const
{
    if (!file)
        return false;
    // Native folders take native files and import folders take the others; Poser folders leave the
    // switch and go by the extension table.
    switch (d->type) {
    case NATIVE_TYPE:
        return file->isNative();
    case IMPORT_TYPE:
        return !file->isNative();
    case POSER_TYPE:
        break;
    }
    const QString extension = KyFileIO::getFileExtension(file->getName());
    for (const char* poser : kyPoserExtensions) {
        if (extension == QLatin1String(poser))
            return true;
    }
    return false;
}

bool KyContentFolder::canMoveFiles(const QList<KyTSharedPointer<KyContentFile>>& files) const
{
    return kyEveryFile(files, [this](KyContentFile* file) { return canMoveFile(file); });
}

bool KyContentFolder::copyFile(KyContentFile* file)
{
    if (!file)
        return false;
    // Asked before canMoveFile(), so a file dropped on its own folder counts as done whatever its
    // type.
    if (isFolderOf(file))
        return true;
    if (!canMoveFile(file))
        return false;
    const QString source = file->getFullPath();
    const QString destination = getFullPath() + QLatin1Char('/') + file->getName();
    if (!kyCopyBytes(source, destination))
        return false;
    // Companions come in two namings. For "chair.kav" these two lines look for "chair.kav.png" and
    // "chair.kav.rsr", the next two for "chair.png" and "chair.rsr".
    kyCopyIfThere(source + QStringLiteral(".png"), destination + QStringLiteral(".png"));
    kyCopyIfThere(source + QStringLiteral(".rsr"), destination + QStringLiteral(".rsr"));
    kyCopyIfThere(KyFileIO::changeFileExtension(source, QStringLiteral("png")),
                  KyFileIO::changeFileExtension(destination, QStringLiteral("png")));
    kyCopyIfThere(KyFileIO::changeFileExtension(source, QStringLiteral("rsr")),
                  KyFileIO::changeFileExtension(destination, QStringLiteral("rsr")));
    return true;
}

bool KyContentFolder::copyFiles(const QList<KyTSharedPointer<KyContentFile>>& files)
{
    return kyEveryFile(files, [this](KyContentFile* file) { return copyFile(file); });
}

bool KyContentFolder::moveFile(KyContentFile* file)
{
    if (!file)
        return false;
    // Must stay although copyFile() asks the same: there the answer is true without a copy, and
    // going on from it would delete the only file.
    if (isFolderOf(file))
        return true;
    // The source goes only once its copy is complete.
    if (!copyFile(file))
        return false;
    // The catalogue row follows the file to its new folder.
    KyContentDBRunner::moveContentFile(file->getFullPath(), getFullPath() + QLatin1Char('/') + file->getName());
    return file->deleteFile();
}

bool KyContentFolder::moveFiles(const QList<KyTSharedPointer<KyContentFile>>& files)
{
    return kyEveryFile(files, [this](KyContentFile* file) { return moveFile(file); });
}

bool KyContentFolder::isFolderOf(KyContentFile* file) const
{
    if (file->getFolder() == this)
        return true;
    // Another folder object for the same directory (a drop makes one) is the same place: copying
    // there would write the file over itself.
    const QString own = QFileInfo(getFullPath()).canonicalFilePath();
    const QString its = QFileInfo(KyFileIO::getFilePath(file->getFullPath())).canonicalFilePath();
    // A path that does not exist has an empty canonical form, so without the first test two
    // missing directories would pass as the same one. The file must not be null; the callers check
    // that before.
    return !own.isEmpty() && own == its;
}

QStringList KyContentFolder::distinctLabels(const QList<KyContentFolder*>& roots)
{
    QStringList own;
    // Holds positions in roots instead of pointers, so the labels can be replaced in place. A null
    // root gets an empty label and joins no group, which keeps the result as long as roots.
    QHash<QString, QList<qsizetype>> byLabel;
    for (qsizetype i = 0; i < roots.size(); ++i) {
        own << (roots.at(i) ? roots.at(i)->getLabel() : QString());
        if (roots.at(i))
            byLabel[own.last()] << i;
    }
    QStringList labels = own;
    for (auto group = byLabel.cbegin(); group != byLabel.cend(); ++group) {
        const QList<qsizetype>& same = group.value();
        if (same.size() < 2)
            continue;
        // The folders above the label's own component of each path, outermost first.
        QList<QStringList> above;
        qsizetype depth = 0;
        for (qsizetype i : same) {
            QStringList parts = QDir::cleanPath(roots.at(i)->getFullPath()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
            // For "/x/a/lib/One/Content" with the label "One" the parts kept are x, a and lib.
            // When the label is no part of the path, all parts are kept.
            const qsizetype at = parts.lastIndexOf(group.key());
            parts = parts.mid(0, at < 0 ? parts.size() : at);
            depth = std::max(depth, parts.size());
            above << parts;
        }
        // As few of the nearest of them as tell every root of the group apart.
        QStringList shown;
        bool apart = false;
        // With x/a/lib and x/b/lib above the same label "One", n = 1 gives "lib" twice; n = 2
        // gives "a/lib" and "b/lib", and the labels become "One (a/lib)" and "One (b/lib)". A path
        // shorter than n is shown whole.
        for (qsizetype n = 1; n <= depth && !apart; ++n) {
            shown.clear();
            for (const QStringList& parts : std::as_const(above))
                shown << parts.mid(std::max<qsizetype>(0, parts.size() - n)).join(QLatin1Char('/'));
            apart = QSet<QString>(shown.cbegin(), shown.cend()).size() == shown.size();
        }
        for (qsizetype k = 0; k < same.size(); ++k) {
            const qsizetype i = same.at(k);
            // The parts above can be equal at every length: the native root "/a/One/Content" and
            // the Poser root "/a/One" are both labelled "One" and both have only "a" above. The
            // full paths are shown then.
            const QString where = apart ? shown.at(k) : QDir::toNativeSeparators(roots.at(i)->getFullPath());
            // One call with both arguments, so a "%2" inside a folder name is not taken for a
            // placeholder.
            labels[i] = QStringLiteral("%1 (%2)").arg(group.key(), where);
        }
    }
    return labels;
}

// Keeps a name to a single path component. Both separators are refused on every platform, also
// where a backslash could be part of a file name.
bool KyContentFolder::isPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

bool KyContentFolder::addSubFolder(const QString& folderName)
{
    // Names come from dialogs, editors and scripts: the new folder stays inside this one.
    if (!isPlainName(folderName))
        return false;
    // Fails when the directory exists already. The new folder shows up in the list with the next
    // refresh().
    return QDir(getFullPath()).mkdir(folderName);
}

bool KyContentFolder::deleteFolder()
{
    if (!canDelete())
        return false;
    // On failure part of the content may already be gone. This object stays in its parent's list
    // until the parent is refreshed.
    return kyRemoveTree(getFullPath());
}

bool KyContentFolder::rename(const QString& newName)
{
    if (!canRename())
        return false;
    if (newName.isEmpty()) {
        qWarning("Empty name passed to KyContentFolder::rename()");
        return false;
    }
    if (!isPlainName(newName))
        return false;
    // The disk goes first, so a failed rename leaves the object as it was. The paths of the
    // subfolders follow by themselves, being built from this name, and the parent's next
    // comparison finds no difference.
    if (!QDir(d->parent->getFullPath()).rename(d->name, newName))
        return false;
    d->name = newName;
    setObjectName(newName);
    return true;
}

bool KyContentFolder::containsFile(const QString& name) const
{
    // Asks the disk, not the loaded list, so files that the folder's type does not show count too,
    // as does a subfolder of that name.
    return QFileInfo::exists(getFullPath() + QLatin1Char('/') + name);
}
