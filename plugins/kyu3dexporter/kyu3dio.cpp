/*
 * Passes the writer's output to a QSaveFile opened at construction; a failed open shows only in
 * isOpen(), and a short write counts as failure.
 */
#include "kyu3dio.h"

KyU3DIO::KyU3DIO(const QString& path)
    : m_file(path)
{
    m_file.open(QIODevice::WriteOnly);
}

KyU3DIO::~KyU3DIO()
{
    // commit() closes the file, so only uncommitted bytes are discarded.
    if (m_file.isOpen())
        m_file.cancelWriting();
}

int KyU3DIO::isOpen() const
{
    return m_file.isOpen() ? 1 : 0;
}

bool KyU3DIO::seek(quint64 position)
{
    return m_file.seek(qint64(position));
}

quint64 KyU3DIO::tell() const
{
    return quint64(m_file.pos());
}

bool KyU3DIO::write(const char* bytes, qint64 count)
{
    return m_file.write(bytes, count) == count;
}

bool KyU3DIO::commit()
{
    return m_file.commit();
}
