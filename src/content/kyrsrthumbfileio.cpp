#include "content/kyrsrthumbfileio.h"

#include "base/kyendian.h"
#include "fileio/kyfileio.h"

#include <QtCore/QFile>

#include <cstring>

KyRsrThumbFileIO::KyRsrThumbFileIO() = default;

KyRsrThumbFileIO::~KyRsrThumbFileIO()
{
    close();
}

QString KyRsrThumbFileIO::rsrFileName(const QString& path)
{
    // Only the file name's own extension is replaced: a dot in a folder name is no extension.
    return KyFileIO::changeFileExtension(path, QStringLiteral("rsr"));
}

bool KyRsrThumbFileIO::open(const QString& path)
{
    close();
    m_path = path;
    const QString name = rsrFileName(path);
    if (name.isEmpty())
        return false;
    m_file = std::fopen(QFile::encodeName(name).constData(), "rb");
    if (!m_file)
        return false;
    if (std::fseek(m_file, 0, SEEK_END) != 0 || (m_size = std::ftell(m_file)) < 0 ||
        std::fseek(m_file, 0, SEEK_SET) != 0) {
        close();
        return false;
    }
    m_at = 0;
    return true;
}

void KyRsrThumbFileIO::close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_size = 0;
    m_at = 0;
}

qint64 KyRsrThumbFileIO::bytesLeft() const
{
    return m_file ? m_size - m_at : 0;
}

bool KyRsrThumbFileIO::read(char* buffer, qint64 size)
{
    if (!m_file || size < 0 || size > bytesLeft())
        return false;
    if (size == 0)
        return true;
    if (std::fread(buffer, 1, size_t(size), m_file) != size_t(size))
        return false;
    m_at += size;
    return true;
}

bool KyRsrThumbFileIO::skip(qint64 size)
{
    if (!m_file || size < 0 || size > bytesLeft())
        return false;
    if (std::fseek(m_file, long(size), SEEK_CUR) != 0)
        return false;
    m_at += size;
    return true;
}

bool KyRsrThumbFileIO::readByte(quint8* value)
{
    if (!m_file || m_at >= m_size)
        return false;
    const int c = getc_unlocked(m_file);
    if (c == EOF)
        return false;
    ++m_at;
    *value = quint8(c);
    return true;
}

bool KyRsrThumbFileIO::readShort(quint16* value)
{
    quint16 raw = 0;
    if (!read(reinterpret_cast<char*>(&raw), sizeof raw))
        return false;
    // The file is big-endian.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
        switchEndian(&raw);
    *value = raw;
    return true;
}

bool KyRsrThumbFileIO::readLong(quint32* value)
{
    quint32 raw = 0;
    if (!read(reinterpret_cast<char*>(&raw), sizeof raw))
        return false;
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
        switchEndian(&raw);
    *value = raw;
    return true;
}
