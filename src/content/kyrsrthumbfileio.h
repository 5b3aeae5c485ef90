#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

#include <cstdio>
#include <vector>

// Reads the resource file that lies beside a content file, big-endian value by value. Every read
// fails once the file ends or when none is open.
class KYCORE_EXPORT KyRsrThumbFileIO
{
public:
    KyRsrThumbFileIO();
    ~KyRsrThumbFileIO();
    KyRsrThumbFileIO(const KyRsrThumbFileIO&) = delete;
    KyRsrThumbFileIO& operator=(const KyRsrThumbFileIO&) = delete;

    // The resource file of a content file: its name with the extension ".rsr".
    static QString rsrFileName(const QString& path);
    // Opens the resource file of the content file at path; false when there is none to read.
    bool open(const QString& path);
    void close();
    // The content file's path given to open.
    QString getPath() const { return m_path; }
    // Bytes from the current place to the end.
    qint64 bytesLeft() const;

    bool read(char* buffer, qint64 size);
    bool skip(qint64 size);
    bool readByte(quint8* value);
    bool readShort(quint16* value);
    bool readLong(quint32* value);

private:
    QString m_path;
    std::FILE* m_file = nullptr;
    std::vector<char> m_buffer;
    qint64 m_size = 0;
    qint64 m_at = 0;
};
