#include "interface/kywebcache.h"

#include "base/kyapp.h"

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
    QString path;
    qint64 size = -1;
    // To the nanosecond: an index rewritten within the same second or millisecond is still seen.
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    QHash<QByteArray, std::pair<std::uint32_t, QByteArray>> newest;
};

// The cache files by identifier (the first name of each, ignoring case), as last listed.
struct KyFolderMemo
{
    QString folder;
    QHash<QString, QString> byIdentifier;

    void list(const QString& path)
    {
        folder = path;
        byIdentifier.clear();
        for (const QString& name : QDir(path).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
            const qsizetype dot = name.indexOf(QLatin1Char('.'));
            if (dot > 0 && !byIdentifier.contains(name.left(dot)))
                byIdentifier.insert(name.left(dot), name);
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

} // namespace

QString KyWebCache::getCacheFolder()
{
    const QString folder = (kyApp ? kyApp->getResourcesPath() : QDir::currentPath()) + QStringLiteral("/cache");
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
    return findCachedFileIn(getCacheFolder(), address, lastModified);
}

QString KyWebCache::findCachedFileIn(const QString& folder, const QString& address, QString* lastModified)
{
    const QString path = folder + QLatin1Char('/') + QLatin1String(kyIndexName);
    // A page asks for each of its images, so the check that the index is unchanged is one stat
    // call rather than a file-information object and a local time per lookup.
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return QString();
    KyIndexMemo& memo = kyIndexMemo();
    if (memo.path != path || memo.size != qint64(status.st_size) || memo.modifiedSeconds != qint64(status.st_mtim.tv_sec)
        || memo.modifiedNanoseconds != qint64(status.st_mtim.tv_nsec)) {
        QFile index(path);
        if (!index.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray bytes = index.readAll();
        memo.newest.clear();
        kyReadIndex(bytes, [&](std::uint32_t id, const QByteArray& entryAddress, const QByteArray& modified) {
            memo.newest.insert(entryAddress, {id, modified});
        });
        memo.path = path;
        memo.size = qint64(status.st_size);
        memo.modifiedSeconds = qint64(status.st_mtim.tv_sec);
        memo.modifiedNanoseconds = qint64(status.st_mtim.tv_nsec);
    }
    const auto it = memo.newest.constFind(kyLatin1(address));
    // Identifier 0 names no entry; any other only ever gives a hexadecimal name inside the folder.
    if (it == memo.newest.cend() || it->first == 0)
        return QString();
    if (lastModified)
        *lastModified = QString::fromLatin1(it->second);
    // The folder is listed again only when a file is not where the last listing had it.
    const QString identifier = QString::number(it->first, 16);
    KyFolderMemo& files = kyFolderMemo();
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 || files.folder != folder)
            files.list(folder);
        const QString name = files.byIdentifier.value(identifier);
        if (name.isEmpty())
            continue;
        const QString file = folder + QLatin1Char('/') + name;
        if (::access(QFile::encodeName(file).constData(), F_OK) == 0)
            return file;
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
