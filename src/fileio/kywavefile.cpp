#include "fileio/kywavefile.h"

#include "base/kyerrorcodes.h"

#include <QtCore/QFile>
#include <QtCore/QtEndian>

#include <climits>
#include <cstring>

namespace {

enum : quint16 { kyWavePCM = 1, kyWaveExtensible = 0xFFFE };

quint16 kyWaveU16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 kyWaveU32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

} // namespace

unsigned int KyWaveFile::open(const QString& fileName)
{
    close();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return KY_UNABLE_TO_OPEN_FILE;
    // Anything else is turned away before it is read whole.
    const QByteArray head = file.peek(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return KY_FILE_FORMAT_INVALID;
    const QByteArray bytes = file.readAll();
    const char* base = bytes.constData();
    const qint64 size = bytes.size();
    if (size < 12)
        return KY_FILE_FORMAT_INVALID;
    // A RIFF length past the end is a cut file; chunks after the RIFF length are not the file's.
    const qint64 riffEnd = qint64(kyWaveU32(base + 4)) + 8;
    if (riffEnd > size || riffEnd < 12)
        return KY_FILE_FORMAT_INVALID;

    const char* format = nullptr;
    qint64 formatSize = 0;
    qint64 dataStart = -1, dataSize = 0;
    for (qint64 pos = 12; pos + 8 <= riffEnd;) {
        const qint64 length = kyWaveU32(base + pos + 4);
        const qint64 body = pos + 8;
        if (length > riffEnd - body)
            return KY_FILE_FORMAT_INVALID;
        if (std::memcmp(base + pos, "fmt ", 4) == 0 && !format) {
            format = base + body;
            formatSize = length;
        } else if (std::memcmp(base + pos, "data", 4) == 0 && dataStart < 0) {
            dataStart = body;
            dataSize = length;
        }
        // Chunks are padded to an even length.
        pos = body + length + (length & 1);
    }
    if (!format || formatSize < 16 || dataStart < 0)
        return KY_FILE_FORMAT_INVALID;

    quint16 tag = kyWaveU16(format);
    // The extended form names its sample format by the first two bytes of a sub-format identifier.
    if (tag == kyWaveExtensible) {
        if (formatSize < 40)
            return KY_FILE_FORMAT_INVALID;
        tag = kyWaveU16(format + 24);
    }
    if (tag != kyWavePCM)
        return KY_FORMAT_NOT_SUPPORTED;
    const int channels = kyWaveU16(format + 2);
    const quint32 samplesPerSecond = kyWaveU32(format + 4);
    const quint32 avgBytesPerSecond = kyWaveU32(format + 8);
    const int blockAlign = kyWaveU16(format + 12);
    const int bits = kyWaveU16(format + 14);
    // Every time and byte conversion divides by these, so they must be what the samples make.
    if (channels < 1 || samplesPerSecond < 1 || samplesPerSecond > 1000000
        || (bits != 8 && bits != 16 && bits != 24 && bits != 32) || blockAlign != channels * bits / 8
        || qint64(avgBytesPerSecond) != qint64(samplesPerSecond) * blockAlign || avgBytesPerSecond > quint32(INT_MAX))
        return KY_FILE_FORMAT_INVALID;

    m_channels = channels;
    m_samplesPerSecond = int(samplesPerSecond);
    m_avgBytesPerSecond = int(avgBytesPerSecond);
    m_blockAlign = blockAlign;
    m_bitsPerSample = bits;
    m_data = bytes.mid(dataStart, dataSize - dataSize % blockAlign);
    m_open = true;
    return KY_NO_ERROR;
}

void KyWaveFile::close()
{
    m_open = false;
    m_channels = m_samplesPerSecond = m_avgBytesPerSecond = m_blockAlign = m_bitsPerSample = 0;
    m_data.clear();
}
