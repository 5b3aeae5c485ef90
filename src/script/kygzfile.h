#pragma once

#include "base/kycoreexport.h"
#include "script/kyfileinfo.h"

#include <QtCore/QStringList>
#include <QtQml/QJSValue>

#include <memory>

// A gzip file that a script reads and writes through zlib's gzip-file functions, or compresses a
// plain file into and expands into a plain file. Text passes as in KyFile: Latin-1 bytes up to
// the first zero byte. What needs an open handle does nothing without one.
class KYCORE_EXPORT KyGZFile : public KyFileInfo
{
    Q_OBJECT
public:
    enum AccessMode { ReadOnly = 1, WriteOnly = 2, ReadWrite = 3, Append = 4, Truncate = 8, Translate = 16 };
    Q_ENUM(AccessMode)

    explicit KyGZFile(const QString& fileName);
    ~KyGZFile() override;

    // The mode text zlib is handed for the flags.
    static QByteArray modeText(int accessMode);

public slots:
    // Compresses the plain file into this gzip file. The gzip file is written whole beside the
    // old one and takes its place only when every byte was written and the stream closed well;
    // false keeps the old file.
    bool zip(const QString& filename);
    // Expands this gzip file into the plain file, written whole the same way; a gzip file that is
    // cut, damaged or not gzip data at all (zlib would pass such
    // data through) gives false and leaves the plain file as it was.
    bool unzip(const QString& filename);
    bool open(int accessMode);
    void close();
    int readByte();
    // null when not open.
    QJSValue read();
    // Up to and including the next line feed, at most 1023 bytes; "" at the end, null when not
    // open.
    QJSValue readLine();
    QStringList readLines();
    void writeByte(int byte);
    void write(const QString& data);
    void write(const QString& data, int length);
    void writeLine(const QString& data);
    bool eof() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
