#include "content/kyrsrthumbfileio.h"

#include "base/kyendian.h"
#include "fileio/kyfileio.h"

#include <QtCore/QFile>

#include <cstring>

#include <sys/stat.h>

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
    struct stat status;
    if (fstat(fileno(m_file), &status) != 0 || !S_ISREG(status.st_mode)) {
        close();
        return false;
    }
    m_size = qint64(status.st_size);
    // Thumbnail files are small: a buffer that holds a whole one reads it in one go.
    m_buffer.resize(size_t(qBound(qint64(512), m_size + 1, qint64(1) << 16)));
    std::setvbuf(m_file, m_buffer.data(), _IOFBF, m_buffer.size());
    m_at = 0;
    return true;
}

void KyRsrThumbFileIO::close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_buffer.clear();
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
    // Only this reader uses the handle, so the stream's lock is not taken for every value.
    if (fread_unlocked(buffer, 1, size_t(size), m_file) != size_t(size))
        return false;
    m_at += size;
    return true;
}

bool KyRsrThumbFileIO::skip(qint64 size)
{
    if (!m_file || size < 0 || size > bytesLeft())
        return false;
    // Read over rather than seek: a seek would throw the stream's buffer away and read it again.
    char scratch[256];
    while (size > 0) {
        const qint64 step = qMin<qint64>(size, sizeof scratch);
        if (!read(scratch, step))
            return false;
        size -= step;
    }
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
