/*
 * Carries out a script's folder operations on one QDir kept in Private, against which relative
 * names are resolved. A listing joins two sources: the toolkit's own entries and those of
 * kyDirRawEntries(), whose names are not UTF-8; when the second finds something, kyDirSorted()
 * puts the joined list in order again. copy() and move() ask kyDirSameFile() before anything else,
 * because kyDirCopyFile() empties the destination before it reads the source. mkdirs() checks the
 * whole path first and only then starts to make folders.
 */
#include "script/kydir.h"

#include "base/kyfilename.h"
#include "fileio/kyfileio.h"
#include "script/kyscriptcopy.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

// Scripts pass plain numbers that entryList() casts straight to the QDir flags, so a differing
// value would silently select another filter or order; this stops the build instead.
static_assert(int(KyDir::All) == int(QDir::AllEntries) && int(KyDir::AccessMask) == int(QDir::AccessMask)
                  && int(KyDir::RWEMask) == int(QDir::PermissionMask) && int(KyDir::System) == int(QDir::System)
                  && int(KyDir::IgnoreCase) == int(QDir::IgnoreCase) && int(KyDir::Unsorted) == int(QDir::Unsorted),
              "scripts hand the toolkit's listing flags through unchanged");

namespace {

// Whether two names lead to one file: the same path once cleaned, or, for files that exist, the
// same file on disk (a link or a hard link to it), which a copy would empty before reading.
bool kyDirSameFile(const QString& a, const QString& b)
{
    if (QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath()))
        return true;
    struct stat first, second;
    // A destination that does not exist yet fails here and counts as a different file, so an
    // ordinary copy to a new name goes ahead.
    if (::stat(QFile::encodeName(a).constData(), &first) != 0 || ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    // Inode numbers are unique only within one device, so both values must agree.
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Copies every byte of source to destination; the messages are those scripts have always seen.
bool kyDirCopyFile(const QString& source, const QString& destination)
{
    // The source is opened before the destination is truncated, so a missing or unreadable source
    // leaves an existing destination as it was.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        qDebug("Could not open source file in Dir::copy()!");
        return false;
    }
    QFile out(destination);
    // Unbuffered, so that a refused write is seen where it happens.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        qDebug("Could not open destination file in Dir::copy()!");
        return false;
    }
    // A write that takes fewer bytes than offered counts as a failure, not only one that reports
    // an error.
    const bool good = KyScriptCopy::run([&](char* data, qint64 size) { return in.read(data, size); },
                                        [&](const char* data, qint64 size) { return out.write(data, size) == size; });
    // Closing comes before the error check because close() can itself set an error, which would
    // otherwise be missed.
    out.close();
    if (!good || out.error() != QFileDevice::NoError) {
        out.remove();
        return false;
    }
    return true;
}

// The entries whose names are not UTF-8, which the toolkit's listing leaves out, that pass the
// name and type filters as its listing would: matched by name with each such byte shown as the
// replacement character.
QStringList kyDirRawEntries(const QString& folder, const QStringList& nameFilters, QDir::Filters filters)
{
    QStringList kept;
    const QStringList names = KyFileName::rawEntries(folder);
    if (names.isEmpty())
        return kept;
    const Qt::CaseSensitivity cs = filters & QDir::CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QList<QRegularExpression> patterns;
    for (const QString& pattern : nameFilters) {
        // The converted pattern is anchored to the whole name: "*.txt" takes "a.txt" but not
        // "a.txt.bak".
        patterns.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                           cs == Qt::CaseSensitive ? QRegularExpression::NoPatternOption
                                                                   : QRegularExpression::CaseInsensitiveOption));
    }
    for (const QString& name : names) {
        const QString shown = KyFileName::displayName(name);
        const bool matches = patterns.isEmpty() || std::any_of(patterns.cbegin(), patterns.cend(), [&](const auto& p) {
                                 return p.match(shown).hasMatch();
                             });
        if (!matches)
            continue;
        const QByteArray path = KyFileName::toNative(folder + QLatin1Char('/') + name);
        struct stat link, target;
        // lstat() describes the entry itself and stat() below what it leads to. Both are needed:
        // NoSymLinks asks about the link, the folder and file filters about its target. An entry
        // gone since the listing is skipped.
        if (::lstat(path.constData(), &link) != 0)
            continue;
        const bool isLink = S_ISLNK(link.st_mode);
        const bool resolved = ::stat(path.constData(), &target) == 0;
        if (isLink && (filters & QDir::NoSymLinks))
            continue;
        const bool isDir = resolved && S_ISDIR(target.st_mode);
        const bool isFile = resolved && S_ISREG(target.st_mode);
        // A dangling link, a socket, a pipe or a device is neither folder nor file. With the
        // filter All (0x007) such an entry is left out; it takes the System bit (0x200) to list
        // it.
        const bool system = !resolved || (!isDir && !isFile);
        bool wanted = (isDir && (filters & QDir::Dirs)) || (isFile && (filters & QDir::Files)) ||
                      (system && (filters & QDir::System));
        if (name.startsWith(QLatin1Char('.')) && !(filters & QDir::Hidden))
            wanted = false;
        // Only the permissions asked for are tested, and all of them must hold: with 0x030,
        // reading and writing are checked while executable stays true untested. With no permission
        // bit set the entry passes as it is.
        if (wanted && (filters & QDir::PermissionMask)) {
            const bool readable = !(filters & QDir::Readable) || ::access(path.constData(), R_OK) == 0;
            const bool writable = !(filters & QDir::Writable) || ::access(path.constData(), W_OK) == 0;
            const bool executable = !(filters & QDir::Executable) || ::access(path.constData(), X_OK) == 0;
            wanted = readable && writable && executable;
        }
        if (wanted)
            kept.append(name);
    }
    return kept;
}

// The names in the listing's order: folders first or last, then by name, time, size or type,
// ties by name, reversed last.
QStringList kyDirSorted(const QString& folder, QStringList names, QDir::SortFlags sort)
{
    const int by = int(sort & QDir::SortByMask);
    // Unsorted has the value of the whole mask (0x03), so it is compared, not tested as a bit. The
    // names keep the order in which they came in.
    if (by == QDir::Unsorted)
        return names;
    // What one name is sorted by, gathered once so that the comparison does not go back to the
    // disk each time.
    struct Entry
    {
        QString name;
        QString key;
        bool dir;
        qint64 time;
        qint64 size;
        QString type;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(names.size()));
    for (const QString& name : std::as_const(names)) {
        struct stat info;
        // A name that cannot be resolved, such as a dangling link, sorts as a non-folder with time
        // 0 and size 0.
        const bool known = ::stat(KyFileName::toNative(folder + QLatin1Char('/') + name).constData(), &info) == 0;
        const QString key = sort & QDir::IgnoreCase ? name.toLower() : name;
        // The type is what follows the last dot: "a.tar.gz" gives "gz". A name whose only dot
        // leads it, such as ".profile", has no type.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        entries.push_back({name, key, known && S_ISDIR(info.st_mode), known ? qint64(info.st_mtime) : 0,
                           known ? qint64(info.st_size) : 0, dot > 0 ? key.mid(dot + 1) : QString()});
    }
    // The folder grouping returns before Reversed is looked at, so folders stay first or last in a
    // reversed list. Time puts the newest first and size the largest first; a tie falls back to
    // the name, and Reversed turns both round. Names with equal keys, such as "A" and "a" under
    // IgnoreCase, keep their incoming order.
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if ((sort & QDir::DirsFirst) && a.dir != b.dir)
            return a.dir;
        if ((sort & QDir::DirsLast) && a.dir != b.dir)
            return b.dir;
        int r = 0;
        if (by == QDir::Time)
            r = a.time == b.time ? 0 : (a.time > b.time ? -1 : 1);
        else if (by == QDir::Size)
            r = a.size == b.size ? 0 : (a.size > b.size ? -1 : 1);
        else if (by == QDir::Type)
            r = a.type.compare(b.type);
        if (r == 0)
            r = a.key.compare(b.key);
        return (sort & QDir::Reversed) ? r > 0 : r < 0;
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const Entry& e : entries)
        sorted.append(e.name);
    return sorted;
}

} // namespace

struct KyDir::Private
{
    // Holds the path together with the filter and sort settings that -1 in entryList() falls back
    // to.
    QDir dir;
};

KyDir::KyDir(const QString& path) : d(std::make_unique<Private>())
{
    // These are the defaults behind -1: by name without regard to case, and all entries. Hidden is
    // not among the filter bits, so names with a leading dot need an explicit filter.
    d->dir = QDir(path, QString(), QDir::Name | QDir::IgnoreCase, QDir::AllEntries);
}

KyDir::~KyDir() = default;

// When the folder does not exist this gives false and the object stays where it was.
bool KyDir::cd(const QString& dirName)
{
    return d->dir.cd(dirName);
}

bool KyDir::cdUp()
{
    return d->dir.cdUp();
}

// Nothing is checked here: the new path may name a folder that does not exist, which exists() then
// tells.
void KyDir::setPath(const QString& newPath)
{
    d->dir.setPath(newPath);
}

QString KyDir::filePath(const QString& file) const
{
    return d->dir.filePath(file);
}

QString KyDir::absFilePath(const QString& file) const
{
    return d->dir.absoluteFilePath(file);
}

QStringList KyDir::entryList(const QString& filter) const
{
    return entryList(filter, -1, -1);
}

QStringList KyDir::entryList(const QString& filter, int filterSpec) const
{
    return entryList(filter, filterSpec, -1);
}

QStringList KyDir::entryList(const QString& filter, int filterSpec, int sortSpec) const
{
    const QDir::Filters filters = filterSpec == -1 ? d->dir.filter() : QDir::Filters(filterSpec);
    const QDir::SortFlags sort = sortSpec == -1 ? d->dir.sorting() : QDir::SortFlags(sortSpec);
    const QStringList nameFilters = QDir::nameFiltersFromString(filter);
    const QStringList listed = d->dir.entryList(nameFilters, filters, sort);
    const QStringList raw = kyDirRawEntries(d->dir.absolutePath(), nameFilters, filters);
    // The toolkit's list is already sorted, so the second sort is spent only when raw names have
    // to be merged in.
    return raw.isEmpty() ? listed : kyDirSorted(d->dir.absolutePath(), listed + raw, sort);
}

bool KyDir::mkdir()
{
    // The absolute path makes the process's current folder, which QDir() stands for, irrelevant.
    // One level is made, so the parent must exist.
    return QDir().mkdir(d->dir.absolutePath());
}

bool KyDir::mkdir(const QString& dirName)
{
    if (dirName.isEmpty())
        return mkdir();
    return d->dir.mkdir(dirName);
}

bool KyDir::mkdirs()
{
    return false;
}

bool KyDir::mkdirs(const QString& dirName)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    // Empty parts are dropped, so "a//b" gives "a" and "b", and the leading slash of "/a/b"
    // vanishes: an absolute name is also made below this folder.
    const QStringList components = dirName.split(separators, Qt::SkipEmptyParts);
    if (components.isEmpty())
        return false;
    // The folders stay inside this one: a ".." would climb out, and so would a link on the way
    // that leads elsewhere. Both are refused before anything is made.
    if (components.contains(QStringLiteral("..")))
        return false;
    const QString root = d->dir.absolutePath();
    QString along = root;
    for (const QString& component : components) {
        along += QLatin1Char('/') + component;
        const QFileInfo info(along);
        // Below the first missing component nothing exists that could lead elsewhere, so the check
        // ends there. exists() is false for a dangling link too, hence the separate link test,
        // which sends it on to the check below.
        if (!info.exists() && !info.isSymLink())
            break;
        // The comparison with the root lets a "." component through, which names this folder
        // itself.
        if (!KyFileIO::isInsideFolder(along, root, true) && QDir::cleanPath(along) != QDir::cleanPath(root))
            return false;
    }
    // The walk uses a copy, so this object's own folder does not move.
    QDir walk(d->dir);
    for (const QString& component : components) {
        if (!walk.exists(component) && !walk.mkdir(component))
            return false;
        // A file in the folder's place passes the exists() test above and is caught here, because
        // cd() fails on it.
        if (!walk.cd(component))
            return false;
    }
    return true;
}

bool KyDir::rmdir()
{
    // Only an empty folder is removed; one with entries gives false.
    return QDir().rmdir(d->dir.absolutePath());
}

bool KyDir::rmdir(const QString& dirName)
{
    if (dirName.isEmpty())
        return rmdir();
    return d->dir.rmdir(dirName);
}

bool KyDir::rmdirs()
{
    return false;
}

bool KyDir::rmdirs(const QString&)
{
    return false;
}

bool KyDir::remove(const QString& fileName)
{
    return d->dir.remove(fileName);
}

bool KyDir::rename(const QString& oldName, const QString& newName)
{
    // Unlike move(), this gives false when a file with the new name already exists.
    return d->dir.rename(QDir::toNativeSeparators(oldName), QDir::toNativeSeparators(newName));
}

bool KyDir::copy(const QString& srcFile, const QString& destFile)
{
    const QString source = filePath(srcFile);
    const QString destination = filePath(destFile);
    if (kyDirSameFile(source, destination))
        return true;
    return kyDirCopyFile(source, destination);
}

bool KyDir::move(const QString& srcFile, const QString& destFile)
{
    const QString source = filePath(srcFile);
    const QString destination = filePath(destFile);
    if (kyDirSameFile(source, destination))
        return true;
    // A rename replaces the destination as the copy would, and loses nothing when it fails.
    if (QFileInfo(source).isFile() && !QFileInfo(destination).isDir()
        && std::rename(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData()) == 0)
        return true;
    // Reached when a rename is not possible, for instance between two file systems. A folder as
    // source fails here, since it cannot be opened as a file.
    if (!kyDirCopyFile(source, destination))
        return false;
    // If the source cannot be deleted the result is false although the copy is complete, and both
    // files remain.
    return QFile::remove(source);
}

bool KyDir::fileExists(const QString& fileName) const
{
    // True for a folder of that name as well as for a file.
    return d->dir.exists(fileName);
}

bool KyDir::setCurrent()
{
    // Changes the current folder of the whole process, and with it what relative paths mean
    // elsewhere.
    return QDir::setCurrent(d->dir.absolutePath());
}

QString KyDir::dirName() const
{
    return d->dir.dirName();
}

QString KyDir::path() const
{
    return d->dir.path();
}

QString KyDir::absPath() const
{
    return d->dir.absolutePath();
}

QString KyDir::canonicalPath() const
{
    return d->dir.canonicalPath();
}

bool KyDir::isReadable() const
{
    return d->dir.isReadable();
}

bool KyDir::exists() const
{
    return d->dir.exists();
}
