#pragma once

#include "base/kycoreexport.h"
#include "script/kyfileinfo.h"

#include <QtCore/QStringList>

#include <memory>

// A plain file that a script reads and writes as bytes, text or lines through its own handle,
// closed until opened. Text read is the bytes one Latin-1 character each up to the first zero
// byte; text written goes out as Latin-1. A file that is not open, or not open for the access,
// reads and writes nothing.
class KYCORE_EXPORT KyFile : public KyFileInfo
{
    Q_OBJECT
public:
    // The toolkit's own open flags, handed to the file unchanged.
    enum AccessMode { ReadOnly = 1, WriteOnly = 2, ReadWrite = 3, Append = 4, Truncate = 8, Translate = 16 };
    Q_ENUM(AccessMode)

    explicit KyFile(const QString& fileName);
    ~KyFile() override;

    // The most a line read gives in one piece.
    static constexpr int maxLineLength = 1023;

public slots:
    bool open(int accessMode);
    void close();
    // The next byte, 0 to 255; -1 at the end or on an error.
    int readByte();
    // The rest of the file.
    QString read();
    // Up to and including the next line feed, at most 1023 bytes; "" when nothing is left.
    QString readLine();
    QStringList readLines();
    void writeByte(int byte);
    void write(const QString& data);
    // The first length characters; a length below 1 or beyond the text writes all of it.
    void write(const QString& data, int length);
    void writeLine(const QString& data);
    bool eof() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
