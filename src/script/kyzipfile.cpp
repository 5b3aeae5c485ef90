/*
 * Reads and writes zip archives through minizip for scripts, in two separate ways. extractAll()
 * and compressAll() open the archive by name, do the whole job and close it, without touching the
 * handles in Private. open() instead keeps one handle, a reader or a writer, until close(); the
 * entry walk and the name and comment calls work on the reader's current entry, which minizip
 * keeps as shared state. Extracted files and packed archives go through KyReplacingFile and are
 * committed only when the steps before have succeeded.
 */
#include "script/kyzipfile.h"

#include "fileio/kyfileio.h"
#include "base/kyfilename.h"
#include "base/kyreplacingfile.h"
#include "script/kyscriptcopy.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <minizip/unzip.h>
#include <minizip/zip.h>

namespace {

enum class KyZipText { Name, Comment };

// The current entry's name or comment, cut at 1023 bytes; null when its facts cannot be read.
QString kyZipCurrentText(unzFile zip, KyZipText which, unz_file_info64* info = nullptr)
{
    char text[KyZipFile::maxTextLength + 1] = {};
    unz_file_info64 facts;
    const bool name = which == KyZipText::Name;
    if (unzGetCurrentFileInfo64(zip, &facts, name ? text : nullptr, name ? sizeof text : 0, nullptr, 0,
                                name ? nullptr : text, name ? 0 : sizeof text)
        != UNZ_OK)
        return QString();
    if (info)
        *info = facts;
    // minizip ends the text with a zero only when it is shorter than the buffer, so a text of 1024
    // bytes or more needs this one.
    text[KyZipFile::maxTextLength] = 0;
    return QString::fromLatin1(text);
}

// Whether an archive's entry name may be written below a folder at all: not absolute, no drive
// letter, no ".." component, "\" parting components as "/" does (the folder maker takes both).
bool kyZipNameIsRelative(const QString& name)
{
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    // One letter before ":" counts as a drive on each platform, so "c:x" and "c:/x" are both
    // refused.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter())
        return false;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList components = name.split(separators);
    // Whole components are compared: "a\..\b" splits into a, .. and b and is refused, while "a..b"
    // passes.
    return !components.contains(QStringLiteral(".."));
}

// Whether target, once the links that exist along it are followed, lies inside folder; a link
// standing at target itself is replaced by the write, so its own target does not count.
bool kyZipStaysInside(const QString& target, const QString& folder)
{
    const QFileInfo info(target);
    if (info.isSymLink()) {
        const QString parent = info.absolutePath();
        // The parent is judged in the link's place; a link directly in the folder passes by the
        // plain comparison.
        return parent == folder || KyFileIO::isInsideFolder(parent, folder, true);
    }
    return KyFileIO::isInsideFolder(target, folder, true);
}

// Writes one archive: the entries' names, dates and the files left out.
class KyZipWriter
{
public:
    // The caller keeps the zip handle and must close it after the last add.
    KyZipWriter(zipFile zip, const QSet<QString>& skipped) : m_zip(zip), m_skipped(skipped) {}

    bool addFiles(const QString& folder, const QString& prefix, int* added)
    {
        const QDir dir(folder);
        if (!dir.exists())
            return false;
        const QStringList names = dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString& name : names) {
            const QString path = dir.filePath(name);
            if (isSkipped(path))
                continue;
            if (!addFile(path, prefix + name))
                return false;
            // Only files really written count, so that addTree() can tell an empty folder.
            ++*added;
        }
        return true;
    }

    bool addTree(const QString& folder, const QString& prefix)
    {
        const QDir dir(folder);
        if (!dir.exists())
            return false;
        // A link back up the tree would lead round for ever: each folder is entered once per road.
        const QString canonical = dir.canonicalPath();
        if (m_road.contains(canonical))
            return true;
        m_road.insert(canonical);
        int count = 0;
        bool good = addFiles(folder, prefix, &count);
        const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QString& name : folders) {
            if (!good)
                break;
            if (name.startsWith(QLatin1Char('.')))
                continue;
            ++count;
            // The prefix grows with the depth: "docs/" and "img" give "docs/img/", and a.txt there
            // becomes "docs/img/a.txt".
            good = addTree(dir.filePath(name), prefix + name + QLatin1Char('/'));
        }
        // Files bring their folders along in their names; only a folder that added nothing needs
        // an entry of its own. One holding just skipped files or dot folders counts as empty too.
        if (good && count == 0)
            good = addFolderEntry(folder, prefix);
        // Leaving the folder frees it again: two sibling links to one folder are both packed,
        // while a link back to a folder still being packed adds nothing.
        m_road.remove(canonical);
        return good;
    }

private:
    bool isSkipped(const QString& path) const
    {
        const QFileInfo info(path);
        // Both forms are tested, so the archive is left out under its own path and also when
        // reached through a link.
        return m_skipped.contains(QDir::cleanPath(info.absoluteFilePath())) || m_skipped.contains(info.canonicalFilePath());
    }

    static zip_fileinfo entryInfo(const QDateTime& modified, unsigned long externalAttributes)
    {
        zip_fileinfo info = {};
        const QDateTime local = modified.toLocalTime();
        info.tmz_date.tm_sec = uInt(local.time().second());
        info.tmz_date.tm_min = uInt(local.time().minute());
        info.tmz_date.tm_hour = uInt(local.time().hour());
        info.tmz_date.tm_mday = uInt(local.date().day());
        // tm_mon counts from 0, so December is 11, while minizip takes the year in full.
        info.tmz_date.tm_mon = uInt(local.date().month() - 1);
        info.tmz_date.tm_year = uInt(local.date().year());
        info.dosDate = 0;
        info.internal_fa = 0;
        info.external_fa = externalAttributes;
        return info;
    }

    bool addFile(const QString& path, const QString& entryName)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QFileInfo facts(path);
        const zip_fileinfo info = entryInfo(facts.lastModified(), 0);
        // From 4294967295 bytes on the entry needs the zip64 form, which must be chosen before its
        // data is written.
        const bool large = facts.size() >= 0xffffffffLL;
        if (zipOpenNewFileInZip64(m_zip, entryName.toLatin1().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION, large ? 1 : 0)
            != ZIP_OK)
            return false;
        const bool good = KyScriptCopy::run(
            [&](char* data, qint64 size) { return file.read(data, size); },
            [&](const char* data, qint64 size) { return zipWriteInFileInZip(m_zip, data, unsigned(size)) == ZIP_OK; });
        // The close stands first so that the entry is ended even when the copy failed.
        return zipCloseFileInZip(m_zip) == ZIP_OK && good;
    }

    bool addFolderEntry(const QString& folder, const QString& entryName)
    {
        const QFileInfo facts(folder);
        if (!facts.isDir())
            return false;
        // 16 is the bit by which extractAll() tells folder entries from files.
        const zip_fileinfo info = entryInfo(facts.lastModified(), 16);
        if (zipOpenNewFileInZip64(m_zip, entryName.toLatin1().constData(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0)
            != ZIP_OK)
            return false;
        return zipCloseFileInZip(m_zip) == ZIP_OK;
    }

    zipFile m_zip;
    QSet<QString> m_skipped;
    // Canonical paths of the folders from the top down to the one being packed.
    QSet<QString> m_road;
};

// Extracts the current entry of zip into target, written whole beside it.
bool kyZipExtractEntry(unzFile zip, const QString& target)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    KyReplacingFile file(target);
    if (!file.create()) {
        unzCloseCurrentFile(zip);
        return false;
    }
    bool good = KyScriptCopy::run([&](char* data, qint64 size) { return qint64(unzReadCurrentFile(zip, data, unsigned(size))); },
                                  [&](const char* data, qint64 size) { return file.write(data, size); });
    // The close compares the checksum; a mismatch loses the file.
    good = unzCloseCurrentFile(zip) == UNZ_OK && good;
    if (!good) {
        file.cancel();
        return false;
    }
    return file.commit();
}

} // namespace

struct KyZipFile::Private
{
    // At most one of reader and writer is set; open() closes before it sets either.
    unzFile reader = nullptr;
    zipFile writer = nullptr;
    int count = 0;
    QString comment;
};

KyZipFile::KyZipFile(const QString& fileName) : KyFileInfo(fileName), d(std::make_unique<Private>())
{
}

KyZipFile::~KyZipFile()
{
    // minizip writes the archive's directory on close, so a writer left open is finished here.
    close();
}

bool KyZipFile::extractAll(const QString& path)
{
    if (path.isEmpty())
        return false;
    // A reader of its own, so a walk begun with open() keeps its place.
    unzFile zip = unzOpen64(QFile::encodeName(fileName()).constData());
    if (!zip)
        return false;
    if (unzGoToFirstFile(zip) != UNZ_OK) {
        unzClose(zip);
        return false;
    }
    QString root = path;
    root.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // From here root + name is the target: "out" and "a/b.txt" give "out/a/b.txt".
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    // The folder the names must stay in, as an absolute path without its last "/".
    QString folder;
    bool good = true;
    do {
        unz_file_info64 facts;
        const QString name = kyZipCurrentText(zip, KyZipText::Name, &facts);
        if (name.isNull()) {
            good = false;
            break;
        }
        // Folder entries are passed over, as folders are made for the files in them. The continue
        // goes to the loop's condition and so still moves to the next entry.
        if (facts.external_fa & 16)
            continue;
        if (!kyZipNameIsRelative(name)) {
            good = false;
            break;
        }
        // Set at the first file entry, so an archive with folder entries alone leaves the disk
        // untouched.
        if (folder.isEmpty()) {
            if (!KyFileIO::pathExists(root.left(root.size() - 1), true)) {
                good = false;
                break;
            }
            folder = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
        }
        const QString target = root + name;
        // Checked before any folder is made, so that none is made through a link that leads out,
        // and again once they stand.
        if (!kyZipStaysInside(target, folder) || !KyFileIO::pathExists(KyFileIO::getFilePath(target), true)
            || !kyZipStaysInside(target, folder)) {
            good = false;
            break;
        }
        if (!kyZipExtractEntry(zip, target)) {
            good = false;
            break;
        }
    } while (unzGoToNextFile(zip) == UNZ_OK);
    // The breaks above lead here, so the reader is closed after a failure too; files extracted
    // before it stay.
    unzClose(zip);
    return good;
}

bool KyZipFile::compressAll(const QString& path)
{
    return compressAll(path, true);
}

bool KyZipFile::compressAll(const QString& path, bool recursive)
{
    KyReplacingFile archive(fileName());
    if (!archive.create())
        return false;
    zipFile zip = zipOpen64(KyFileName::toNative(archive.temporaryName()).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    // The archive does not take itself in, neither the old one nor the one being written.
    QSet<QString> skipped;
    for (const QString& own : {fileName(), archive.temporaryName()}) {
        const QFileInfo info(own);
        skipped.insert(QDir::cleanPath(info.absoluteFilePath()));
        // canonicalFilePath() is empty for a file that does not exist, and an empty path must not
        // enter the set.
        if (info.exists())
            skipped.insert(info.canonicalFilePath());
    }
    KyZipWriter writer(zip, skipped);
    int added = 0;
    bool good = recursive ? writer.addTree(path, QString()) : writer.addFiles(path, QString(), &added);
    // zipClose() writes the directory, so it must come before the commit, and it runs even when
    // the packing failed.
    good = zipClose(zip, nullptr) == ZIP_OK && good;
    if (!good) {
        archive.cancel();
        return false;
    }
    return archive.commit();
}

bool KyZipFile::open(int mode)
{
    close();
    const QByteArray name = QFile::encodeName(fileName());
    if (mode & WriteOnly) {
        d->writer = zipOpen64(name.constData(), (mode & Append) ? APPEND_STATUS_CREATEAFTER : APPEND_STATUS_CREATE);
        return d->writer != nullptr;
    }
    d->reader = unzOpen64(name.constData());
    if (!d->reader)
        return false;
    unz_global_info64 info;
    if (unzGetGlobalInfo64(d->reader, &info) == UNZ_OK) {
        d->count = int(info.number_entry);
        if (info.size_comment != 0) {
            // One byte more than the comment leaves room for the closing zero at which
            // fromLatin1() stops: 5 bytes get a buffer of 6.
            QByteArray comment(qsizetype(info.size_comment) + 1, '\0');
            if (unzGetGlobalComment(d->reader, comment.data(), uLong(comment.size())) >= 0)
                d->comment = QString::fromLatin1(comment.constData());
        }
    }
    return true;
}

void KyZipFile::close()
{
    if (d->reader)
        unzClose(d->reader);
    else if (d->writer)
        zipClose(d->writer, nullptr);
    // Clearing the handles makes a second close(), such as the destructor's, do nothing.
    d->reader = nullptr;
    d->writer = nullptr;
    d->count = 0;
    d->comment.clear();
}

int KyZipFile::getNumEntries() const
{
    return d->count;
}

QString KyZipFile::getGlobalComment() const
{
    return d->comment;
}

QStringList KyZipFile::getFileNames()
{
    // Moves the reader's current entry, so a walk with goToNextFile() must start again afterwards.
    QStringList names;
    if (!d->reader || unzGoToFirstFile(d->reader) != UNZ_OK)
        return names;
    do {
        const QString name = kyZipCurrentText(d->reader, KyZipText::Name);
        // An unreadable entry keeps its place in the list as an empty name.
        names.append(name.isNull() ? QString(QLatin1String("")) : name);
    } while (unzGoToNextFile(d->reader) == UNZ_OK);
    return names;
}

bool KyZipFile::goToFirstFile()
{
    return d->reader && unzGoToFirstFile(d->reader) == UNZ_OK;
}

bool KyZipFile::goToNextFile()
{
    return d->reader && unzGoToNextFile(d->reader) == UNZ_OK;
}

bool KyZipFile::locateFile(const QString& name)
{
    // The 0 leaves upper and lower case to the platform: distinct on Unix, equal on Windows.
    return d->reader && unzLocateFile(d->reader, name.toLatin1().constData(), 0) == UNZ_OK;
}

QJSValue KyZipFile::getCurrentFileName()
{
    // Scripts get null without an open reader, but an empty string for an entry that cannot be
    // read.
    if (!d->reader)
        return QJSValue(QJSValue::NullValue);
    const QString name = kyZipCurrentText(d->reader, KyZipText::Name);
    return QJSValue(name.isNull() ? QString(QLatin1String("")) : name);
}

QJSValue KyZipFile::getCurrentFileComment()
{
    if (!d->reader)
        return QJSValue(QJSValue::NullValue);
    const QString comment = kyZipCurrentText(d->reader, KyZipText::Comment);
    return QJSValue(comment.isNull() ? QString(QLatin1String("")) : comment);
}
