/*
 * Reads and writes a gzip file for scripts, and converts between it and a plain file. open() makes
 * the handle that the reading and writing slots share, and a new open(), close() or the destructor
 * ends it. zip() and unzip() use a stream of their own and close the script's handle on the way,
 * so a script must open the file again afterwards. Both write into a KyReplacingFile, which they
 * commit only after the copy and the closing of the stream have succeeded.
 */
#include "script/kygzfile.h"

#include "base/kyreplacingfile.h"
#include "script/kyscriptcopy.h"
#include "script/kyscripttext.h"

#include <QtCore/QFile>

#include <unistd.h>
#include <zlib.h>

namespace {

// The gzip stream's own buffer, as large as the pieces a copy moves.
constexpr int kyGZPiece = KyScriptCopy::pieceSize;

} // namespace

struct KyGZFile::Private
{
    gzFile handle = nullptr;
    // Belongs to one opening: write() hands it to toBytes() by address, and open() clears it.
    bool warned = false;

    void close()
    {
        if (handle)
            gzclose(handle);
        handle = nullptr;
    }
};

KyGZFile::KyGZFile(const QString& fileName) : KyFileInfo(fileName), d(std::make_unique<Private>())
{
}

KyGZFile::~KyGZFile()
{
    d->close();
}

// Builds the text from the flags: 1 gives "rb", 2 "wb", 2 with 4 "ab", and 1 with 2 and 8 "w+b".
// Truncate counts only when reading and writing are both asked for, Append only without ReadOnly.
QByteArray KyGZFile::modeText(int accessMode)
{
    QByteArray mode;
    if (accessMode & ReadOnly) {
        if (!(accessMode & WriteOnly))
            mode = "r";
        else
            mode = (accessMode & Truncate) ? "w+" : "a+";
    } else {
        mode = (accessMode & Append) ? "a" : "w";
    }
    mode += (accessMode & Translate) ? 't' : 'b';
    return mode;
}

bool KyGZFile::zip(const QString& filename)
{
    QFile plain(filename);
    if (!plain.open(QIODevice::ReadOnly))
        return false;
    // Comes after the source has opened, so a missing source leaves the script's handle as it was.
    d->close();
    KyReplacingFile target(fileName());
    if (!target.create())
        return false;
    // gzclose() closes the descriptor it was given, so zlib gets a duplicate and the target's own
    // stays open.
    const int fd = ::dup(target.handle());
    gzFile gz = fd >= 0 ? gzdopen(fd, modeText(WriteOnly).constData()) : nullptr;
    if (!gz) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // zlib accepts a buffer size only before the first read or write.
    gzbuffer(gz, kyGZPiece);
    bool good = KyScriptCopy::run([&](char* data, qint64 size) { return plain.read(data, size); },
                                  [&](const char* data, qint64 size) { return gzwrite(gz, data, unsigned(size)) == int(size); });
    // Closing writes out the last compressed bytes, so its result counts as well. It stands left
    // of the && because the stream must be closed even after a failed copy.
    good = gzclose(gz) == Z_OK && good;
    if (!good) {
        target.cancel();
        return false;
    }
    return target.commit();
}

bool KyGZFile::unzip(const QString& filename)
{
    // zlib passes data that is no gzip stream through unchanged; that is no gzip file.
    {
        QFile gzip(fileName());
        // A file of fewer than two bytes, an empty one included, fails this test too.
        if (!gzip.open(QIODevice::ReadOnly) || gzip.read(2) != QByteArray("\x1f\x8b"))
            return false;
    }
    KyReplacingFile plain(filename);
    if (!plain.create())
        return false;
    d->close();
    gzFile gz = gzopen(QFile::encodeName(fileName()).constData(), modeText(ReadOnly).constData());
    if (!gz)
        return false;
    gzbuffer(gz, kyGZPiece);
    bool good = KyScriptCopy::run([&](char* data, qint64 size) { return qint64(gzread(gz, data, unsigned(size))); },
                                  [&](const char* data, qint64 size) { return plain.write(data, size); });
    // A stream cut short reads as an end; only the close tells.
    good = gzclose(gz) == Z_OK && good;
    if (!good) {
        plain.cancel();
        return false;
    }
    return plain.commit();
}

bool KyGZFile::open(int accessMode)
{
    d->close();
    d->warned = false;
    d->handle = gzopen(QFile::encodeName(fileName()).constData(), modeText(accessMode).constData());
    return d->handle != nullptr;
}

void KyGZFile::close()
{
    d->close();
}

int KyGZFile::readByte()
{
    if (!d->handle)
        return -1;
    // zlib answers -1 at the end or on an error, the same as for no handle.
    return gzgetc(d->handle);
}

QJSValue KyGZFile::read()
{
    if (!d->handle)
        return QJSValue(QJSValue::NullValue);
    QByteArray all;
    QByteArray buffer(kyGZPiece, Qt::Uninitialized);
    for (;;) {
        // 0 is the end and -1 an error; either way the text read before it is returned.
        const int n = gzread(d->handle, buffer.data(), unsigned(buffer.size()));
        if (n <= 0)
            break;
        all.append(buffer.constData(), n);
        // Nothing after a zero byte reaches the text.
        if (std::memchr(buffer.constData(), 0, size_t(n)))
            break;
    }
    return QJSValue(KyScriptText::fromBytes(all));
}

QJSValue KyGZFile::readLine()
{
    if (!d->handle)
        return QJSValue(QJSValue::NullValue);
    char line[1024];
    if (!gzgets(d->handle, line, sizeof line))
        return QJSValue(QString(QLatin1String("")));
    // The length is counted to the first zero byte, though the stream has moved past the whole
    // line.
    return QJSValue(KyScriptText::fromBytes(line, qsizetype(std::strlen(line))));
}

QStringList KyGZFile::readLines()
{
    QStringList lines;
    if (!d->handle)
        return lines;
    // A longer line fills several entries: 2000 bytes and a line feed give one of 1023 and one of
    // 978.
    char line[1024];
    // gzeof() turns true only after a read has run into the end, so the null test below is what
    // stops an empty last entry.
    while (!gzeof(d->handle)) {
        if (!gzgets(d->handle, line, sizeof line))
            break;
        lines.append(KyScriptText::fromBytes(line, qsizetype(std::strlen(line))));
    }
    return lines;
}

void KyGZFile::writeByte(int byte)
{
    if (d->handle)
        gzputc(d->handle, byte);
}

void KyGZFile::write(const QString& data)
{
    if (!d->handle)
        return;
    const QByteArray bytes = KyScriptText::toBytes(data, fileName(), &d->warned);
    if (!bytes.isEmpty())
        gzwrite(d->handle, bytes.constData(), unsigned(bytes.size()));
}

void KyGZFile::write(const QString& data, int length)
{
    write(KyScriptText::leftOf(data, length));
}

void KyGZFile::writeLine(const QString& data)
{
    write(data + QLatin1Char('\n'));
}

bool KyGZFile::eof() const
{
    // No handle counts as the end, so a script's loop until eof() stops when the open failed.
    return !d->handle || gzeof(d->handle);
}
