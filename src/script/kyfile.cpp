/*
 * Gives scripts a file they can open, read and write by byte, text or line. The name comes from
 * the KyFileInfo base, and KyScriptText converts between bytes and script strings. Reads and
 * writes first test that the file is open for that access and otherwise return an empty result or
 * do nothing, so a script must call open first.
 */
#include "script/kyfile.h"

#include "base/kyfilename.h"
#include "script/kyscripttext.h"

#include <QtCore/QFile>

static_assert(int(KyFile::ReadOnly) == int(QIODevice::ReadOnly) && int(KyFile::WriteOnly) == int(QIODevice::WriteOnly)
                  && int(KyFile::ReadWrite) == int(QIODevice::ReadWrite) && int(KyFile::Append) == int(QIODevice::Append)
                  && int(KyFile::Truncate) == int(QIODevice::Truncate) && int(KyFile::Translate) == int(QIODevice::Text),
              "scripts hand the toolkit's open flags through unchanged");

struct KyFile::Private
{
    QFile file;
    bool warned = false;

    bool readable() const { return file.isOpen() && file.isReadable(); }
    bool writable() const { return file.isOpen() && file.isWritable(); }
};

KyFile::KyFile(const QString& fileName) : KyFileInfo(fileName), d(std::make_unique<Private>())
{
    d->file.setFileName(fileName);
}

KyFile::~KyFile() = default;

bool KyFile::open(int accessMode)
{
    // Opening again is allowed: the earlier handle is closed first, because QFile refuses to open
    // a file that is already open.
    if (d->file.isOpen())
        d->file.close();
    // A file opened by the bytes of its name forgot the name.
    d->file.setFileName(fileName());
    // toBytes gets a pointer to this flag with each write, so its state lasts for one opening of
    // the file.
    d->warned = false;
    // A name listed with bytes that are not UTF-8 opens by those very bytes.
    return KyFileName::open(d->file, QIODevice::OpenMode(accessMode));
}

void KyFile::close()
{
    d->file.close();
}

int KyFile::readByte()
{
    char c = 0;
    if (!d->readable() || !d->file.getChar(&c))
        return -1;
    // The cast through uchar keeps byte 255 apart from the -1 that marks the end; a signed char
    // would turn it into -1.
    return int(uchar(c));
}

QString KyFile::read()
{
    if (!d->readable())
        return QString(QLatin1String(""));
    return KyScriptText::fromBytes(d->file.readAll());
}

QString KyFile::readLine()
{
    // The extra byte is for the terminating zero that QFile's readLine adds, so 1024 bytes of
    // buffer hold up to 1023 bytes of line.
    char line[maxLineLength + 1];
    if (!d->readable())
        return QString(QLatin1String(""));
    const qint64 n = d->file.readLine(line, sizeof line);
    return KyScriptText::fromBytes(line, n > 0 ? n : 0);
}

QStringList KyFile::readLines()
{
    QStringList lines;
    if (!d->readable())
        return lines;
    char line[maxLineLength + 1];
    while (!d->file.atEnd()) {
        // A longer line is split over several entries: 3000 bytes including the line feed give
        // pieces of 1023, 1023 and 954.
        const qint64 n = d->file.readLine(line, sizeof line);
        // Without this stop, a read error before the end of the file could keep the loop running
        // forever.
        if (n <= 0)
            break;
        lines.append(KyScriptText::fromBytes(line, n));
    }
    return lines;
}

void KyFile::writeByte(int byte)
{
    if (d->writable())
        d->file.putChar(char(byte));
}

void KyFile::write(const QString& data)
{
    if (d->writable())
        d->file.write(KyScriptText::toBytes(data, fileName(), &d->warned));
}

void KyFile::write(const QString& data, int length)
{
    write(KyScriptText::leftOf(data, length));
}

void KyFile::writeLine(const QString& data)
{
    // Only a line feed is added here; on Windows a file opened with Translate writes it as
    // carriage return and line feed.
    write(data + QLatin1Char('\n'));
}

bool KyFile::eof() const
{
    return d->file.atEnd();
}
