#include "interface/kywebcache.h"

#include "base/kyapp.h"
#include "base/kytextcodec.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QtEndian>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kyIndexName[] = "listing.map";

QSet<QString>& kyFailedAddresses()
{
    static QSet<QString> failed;
    return failed;
}

// The index is read once and again only when the file changed, so that the images of one page
// do not each scan it.
struct KyIndexMemo
{
    QString folder;
    // The index's path as the system takes it, kept with the folder it was made for: a page's
    // lookups all name the same folder.
    QByteArray encodedPath;
    qint64 size = -1;
    // To the nanosecond: an index rewritten within the same second or millisecond is still seen.
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    bool read = false;
    QHash<QByteArray, std::pair<std::uint32_t, QByteArray>> newest;
    // The address being looked up, in a buffer that keeps its room from one lookup to the next.
    QByteArray key;
};

// A cache file as the lookup gives it and as the system checks it.
struct KyCacheFile
{
    QString path;
    QByteArray encodedPath;
};

// The cache files by identifier (the first name of each, ignoring case), as last listed. Only a
// name whose identifier is written as the index names its entries (lower-case hexadecimal, no
// leading zero) can ever be asked for, so the files are kept by the number it writes.
struct KyFolderMemo
{
    QString folder;
    QHash<std::uint32_t, KyCacheFile> byIdentifier;

    void list(const QString& path)
    {
        folder = path;
        byIdentifier.clear();
        for (const QString& name : QDir(path).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
            const qsizetype dot = name.indexOf(QLatin1Char('.'));
            if (dot <= 0)
                continue;
            const QString identifier = name.left(dot);
            bool ok = false;
            const uint id = identifier.toUInt(&ok, 16);
            if (!ok || id == 0 || QString::number(id, 16) != identifier || byIdentifier.contains(id))
                continue;
            const QString file = path + QLatin1Char('/') + name;
            byIdentifier.insert(id, {file, QFile::encodeName(file)});
        }
    }
};

KyFolderMemo& kyFolderMemo()
{
    static KyFolderMemo memo;
    return memo;
}

KyIndexMemo& kyIndexMemo()
{
    static KyIndexMemo memo;
    return memo;
}

// Calls entry(identifier, address, lastModified) for every whole entry of the index bytes.
template <typename F>
void kyReadIndex(QByteArrayView index, F&& entry)
{
    qsizetype at = 4;
    const qsizetype size = index.size();
    auto text = [&](QByteArray* out) {
        const qsizetype end = index.indexOf('\0', at);
        if (end < 0)
            return false;
        *out = index.sliced(at, end - at).toByteArray();
        at = end + 1;
        return true;
    };
    while (at + 4 <= size) {
        const std::uint32_t id = qFromLittleEndian<std::uint32_t>(index.data() + at);
        at += 4;
        QByteArray address;
        QByteArray lastModified;
        if (!text(&address) || !text(&lastModified))
            return;
        entry(id, address, lastModified);
    }
}

QByteArray kyLatin1(const QString& text)
{
    return text.toLatin1();
}

// Where the cache lies, whether or not it has been made yet.
QString kyCacheFolderPath()
{
    return (kyApp ? kyApp->getResourcesPath() : QDir::currentPath()) + QStringLiteral("/cache");
}

} // namespace

QString KyWebCache::getCacheFolder()
{
    const QString folder = kyCacheFolderPath();
    QDir().mkpath(folder);
    return folder;
}

QString KyWebCache::extensionFor(const QString& contentType)
{
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed();
    const qsizetype slash = type.indexOf(QLatin1Char('/'));
    if (slash < 1)
        return QStringLiteral("bin");
    const QString major = type.left(slash);
    const QString minor = type.mid(slash + 1);
    static const struct
    {
        const char* major;
        const char* minor;
        const char* extension;
    } table[] = {{"text", "html", "html"}, {"text", "plain", "txt"}, {"text", "xml", "xml"},
                 {"image", "jpeg", "jpg"}, {"image", "gif", "gif"},  {"image", "png", "png"},
                 {"image", "tiff", "tif"}};
    for (const auto& row : table)
        if (major == QLatin1String(row.major) && minor == QLatin1String(row.minor))
            return QLatin1String(row.extension);
    return QStringLiteral("bin");
}

QString KyWebCache::addEntry(const QString& address, const QString& contentType, const QString& lastModified)
{
    // Each text of the index ends at a zero byte, so one inside it would cut the entry short and
    // turn what follows into entries of its own: an address that holds one is not kept, and the
    // last-modified text is kept up to it (the server is only ever shown it again).
    const QByteArray key = kyLatin1(address);
    if (key.contains('\0'))
        return QString();
    QByteArray modified = kyLatin1(lastModified);
    if (const qsizetype zero = modified.indexOf('\0'); zero >= 0)
        modified.truncate(zero);
    const QString folder = getCacheFolder();
    QFile index(folder + QLatin1Char('/') + QLatin1String(kyIndexName));
    if (!index.open(QIODevice::ReadWrite))
        return QString();
    std::uint32_t count = 0;
    const QByteArray head = index.read(4);
    if (head.size() == 4)
        count = qFromLittleEndian<std::uint32_t>(head.constData());
    const std::uint32_t n = count + 1;
    char number[4];
    qToLittleEndian(n, number);
    QByteArray entry(number, 4);
    entry += key + '\0' + modified + '\0';
    // A short file is made whole first, so that the count stays at the start.
    if (index.size() < 4 && !index.resize(4))
        return QString();
    if (!index.seek(index.size()) || index.write(entry) != entry.size() || !index.seek(0)
        || index.write(number, 4) != 4 || !index.flush())
        return QString();
    return folder + QLatin1Char('/') + QString::number(n, 16) + QLatin1Char('.') + extensionFor(contentType);
}

std::uint32_t KyWebCache::findEntry(QByteArrayView index, const QByteArray& address, QByteArray* lastModified)
{
    std::uint32_t found = 0;
    kyReadIndex(index, [&](std::uint32_t id, const QByteArray& entryAddress, const QByteArray& modified) {
        if (entryAddress == address) {
            found = id;
            if (lastModified)
                *lastModified = modified;
        }
    });
    return found;
}

QString KyWebCache::findCachedFile(const QString& address, QString* lastModified)
{
    // Looking up creates nothing: a cache folder that is not there holds no file.
    return findCachedFileIn(kyCacheFolderPath(), address, lastModified);
}

QString KyWebCache::findCachedFileIn(const QString& folder, const QString& address, QString* lastModified)
{
    KyIndexMemo& memo = kyIndexMemo();
    if (memo.folder != folder) {
        memo.folder = folder;
        memo.encodedPath = QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(kyIndexName));
        memo.read = false;
    }
    // A page asks for each of its images, so the check that the index is unchanged is one stat
    // call rather than a file-information object and a local time per lookup.
    struct stat status;
    if (::stat(memo.encodedPath.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return QString();
    if (!memo.read || memo.size != qint64(status.st_size) || memo.modifiedSeconds != qint64(status.st_mtim.tv_sec)
        || memo.modifiedNanoseconds != qint64(status.st_mtim.tv_nsec)) {
        QFile index(QFile::decodeName(memo.encodedPath));
        if (!index.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray bytes = index.readAll();
        memo.newest.clear();
        kyReadIndex(bytes, [&](std::uint32_t id, const QByteArray& entryAddress, const QByteArray& modified) {
            memo.newest.insert(entryAddress, {id, modified});
        });
        memo.read = true;
        memo.size = qint64(status.st_size);
        memo.modifiedSeconds = qint64(status.st_mtim.tv_sec);
        memo.modifiedNanoseconds = qint64(status.st_mtim.tv_nsec);
    }
    // The address as the index keeps it (Latin-1), written into the kept buffer.
    const qsizetype length = address.size();
    memo.key.resize(length);
    KyTextCodec::toLatin1(address, memo.key.data());
    const auto it = memo.newest.constFind(memo.key);
    // Identifier 0 names no entry; any other only ever gives a hexadecimal name inside the folder.
    if (it == memo.newest.cend() || it->first == 0)
        return QString();
    if (lastModified)
        *lastModified = QString::fromLatin1(it->second);
    // The folder is listed again only when a file is not where the last listing had it.
    KyFolderMemo& files = kyFolderMemo();
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 || files.folder != folder)
            files.list(folder);
        const auto file = files.byIdentifier.constFind(it->first);
        if (file == files.byIdentifier.cend())
            continue;
        if (::access(file->encodedPath.constData(), F_OK) == 0)
            return file->path;
    }
    return QString();
}

void KyWebCache::markFailed(const QString& address)
{
    kyFailedAddresses().insert(address);
}

bool KyWebCache::hasFailed(const QString& address)
{
    return kyFailedAddresses().contains(address);
}

void KyWebCache::clearFailed()
{
    kyFailedAddresses().clear();
}
