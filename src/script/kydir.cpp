#include "script/kydir.h"

#include "script/kyscriptcopy.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <cstdio>

#include <sys/stat.h>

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
    if (::stat(QFile::encodeName(a).constData(), &first) != 0 || ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Copies every byte of source to destination; the messages are those scripts have always seen.
bool kyDirCopyFile(const QString& source, const QString& destination)
{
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
    const bool good = KyScriptCopy::run([&](char* data, qint64 size) { return in.read(data, size); },
                                        [&](const char* data, qint64 size) { return out.write(data, size) == size; });
    out.close();
    if (!good || out.error() != QFileDevice::NoError) {
        out.remove();
        return false;
    }
    return true;
}

} // namespace

struct KyDir::Private
{
    QDir dir;
};

KyDir::KyDir(const QString& path) : d(std::make_unique<Private>())
{
    d->dir = QDir(path, QString(), QDir::Name | QDir::IgnoreCase, QDir::AllEntries);
}

KyDir::~KyDir() = default;

bool KyDir::cd(const QString& dirName)
{
    return d->dir.cd(dirName);
}

bool KyDir::cdUp()
{
    return d->dir.cdUp();
}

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
    return d->dir.entryList(QDir::nameFiltersFromString(filter), filters, sort);
}

bool KyDir::mkdir()
{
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
    const QStringList components = dirName.split(separators, Qt::SkipEmptyParts);
    if (components.isEmpty())
        return false;
    QDir walk(d->dir);
    for (const QString& component : components) {
        if (!walk.exists(component) && !walk.mkdir(component))
            return false;
        if (!walk.cd(component))
            return false;
    }
    return true;
}

bool KyDir::rmdir()
{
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
    if (!kyDirCopyFile(source, destination))
        return false;
    return QFile::remove(source);
}

bool KyDir::fileExists(const QString& fileName) const
{
    return d->dir.exists(fileName);
}

bool KyDir::setCurrent()
{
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
