#include "base/kyfilename.h"

#include <QtCore/QFile>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char16_t kyRawBase = 0xDC00;

// A low surrogate after a high one is half of an ordinary character, not a stored byte. The range
// starts at 0x80 because smaller bytes are valid characters by themselves.
bool kyIsRawUnit(QStringView name, qsizetype i)
{
    const char16_t u = name.at(i).unicode();
    return u >= kyRawBase + 0x80 && u <= kyRawBase + 0xFF && (i == 0 || !name.at(i - 1).isHighSurrogate());
}

bool kyIsContinuation(uchar c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the UTF-8 character at bytes[i], 0 when the byte starts none.
int kyUtf8Length(const QByteArray& bytes, qsizetype i)
{
    const uchar lead = uchar(bytes.at(i));
    int n = 0;
    uchar low = 0x80, high = 0xBF;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        // Neither overlong forms nor the surrogates' own codes.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // A character cut off by the end is invalid: a trailing E2 82 gives 0 for each byte, so both
    // are stored singly.
    if (i + n > bytes.size())
        return 0;
    const uchar second = uchar(bytes.at(i + 1));
    if (second < low || second > high)
        return 0;
    for (int k = 2; k < n; ++k) {
        if (!kyIsContinuation(uchar(bytes.at(i + k))))
            return 0;
    }
    return n;
}

} // namespace

QString KyFileName::fromNative(const QByteArray& bytes)
{
    QString name;
    name.reserve(bytes.size());
    qsizetype i = 0;
    qsizetype run = 0;
    while (i < bytes.size()) {
        const int n = kyUtf8Length(bytes, i);
        if (n > 0) {
            i += n;
            continue;
        }
        // Flushes the valid run before the bad byte. For 61 FF 62 this adds "a", then 0xDCFF, and
        // run becomes 2, so the append after the loop adds "b".
        name += QString::fromUtf8(bytes.constData() + run, i - run);
        name += QChar(char16_t(kyRawBase + uchar(bytes.at(i))));
        run = ++i;
    }
    if (run == 0)
        return QString::fromUtf8(bytes);
    name += QString::fromUtf8(bytes.constData() + run, i - run);
    return name;
}

QByteArray KyFileName::toNative(const QString& name)
{
    if (!hasRawBytes(name))
        return name.toUtf8();
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype run = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!kyIsRawUnit(name, i))
            continue;
        bytes += QStringView(name).mid(run, i - run).toUtf8();
        bytes += char(name.at(i).unicode() - kyRawBase);
        run = i + 1;
    }
    bytes += QStringView(name).mid(run).toUtf8();
    return bytes;
}

bool KyFileName::hasRawBytes(const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (kyIsRawUnit(name, i))
            return true;
    }
    return false;
}

QString KyFileName::displayName(const QString& name)
{
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (kyIsRawUnit(name, i))
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

bool KyFileName::open(QFile& file, QIODevice::OpenMode mode)
{
    // Only names with stored bytes need the detour below, because QFile's own encoding would not
    // restore those bytes.
    if (!hasRawBytes(file.fileName()))
        return file.open(mode);
    int flags = O_CLOEXEC;
    const bool reads = mode & QIODevice::ReadOnly;
    const bool writes = mode & QIODevice::WriteOnly;
    if (reads && writes)
        flags |= O_RDWR;
    else if (writes)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    // WriteOnly alone gives O_WRONLY, O_CREAT and O_TRUNC; ReadWrite gives O_RDWR and O_CREAT and
    // keeps the contents.
    if (writes || (mode & QIODevice::Append)) {
        if (!(mode & QIODevice::ExistingOnly))
            flags |= O_CREAT;
        if (mode & QIODevice::NewOnly)
            flags |= O_EXCL;
        if (mode & QIODevice::Append)
            flags |= O_APPEND;
        // As the file itself does: writing alone empties the file unless it appends.
        if ((mode & QIODevice::Truncate) || (!reads && !(mode & (QIODevice::Append | QIODevice::NewOnly))))
            flags |= O_TRUNC;
    }
    const int fd = ::open(toNative(file.fileName()).constData(), flags, 0666);
    if (fd < 0)
        return false;
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

QStringList KyFileName::rawEntries(const QString& folder)
{
    QStringList names;
    // An empty folder means the current directory, as opendir fails on an empty path. A folder
    // that cannot be opened yields an empty list, just like one without such names.
    DIR* dir = ::opendir(toNative(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = fromNative(QByteArray(entry->d_name));
        if (hasRawBytes(name))
            names.append(name);
    }
    ::closedir(dir);
    return names;
}
