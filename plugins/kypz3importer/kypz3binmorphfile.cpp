#include "kypz3binmorphfile.h"

#include "elements/kynode.h"
#include "rigging/kymorph.h"
#include "rigging/kymorphdelta.h"
#include "rigging/kymorphdeltas.h"

#include <QtCore/QByteArray>
#include <QtCore/QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Poser units to centimetres.
constexpr float kyPz3BinMorphScale = 243.84f;
// The smallest index entry: two empty names and two integers.
constexpr qint64 kyPz3BinMorphEntryBytes = 1 + 1 + 4 + 4;
// A vertex index and three floats.
constexpr qint64 kyPz3BinMorphDeltaBytes = 16;

float kyPz3BinMorphFloat(const uchar* bytes)
{
    const quint32 bits = qFromBigEndian<quint32>(bytes);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// One text for a node and morph name pair; the node name's length keeps any two pairs apart.
QString kyPz3BinMorphKey(const QString& node, const QString& morph)
{
    return QString::number(node.size()) + QLatin1Char(':') + node + morph;
}

} // namespace

KyPz3BinMorphFile::KyPz3BinMorphFile(const QString& fileName)
    : QFile(fileName)
{
    if (!open(QIODevice::ReadOnly))
        return;
    try {
        readIndex();
    } catch (...) {
        close();
        throw;
    }
    close();
}

KyPz3BinMorphFile::~KyPz3BinMorphFile() = default;

int KyPz3BinMorphFile::readInt()
{
    uchar bytes[4];
    if (read(reinterpret_cast<char*>(bytes), 4) != 4) {
        m_ended = true;
        return 0;
    }
    return qFromBigEndian<qint32>(bytes);
}

float KyPz3BinMorphFile::readFloat()
{
    uchar bytes[4];
    if (read(reinterpret_cast<char*>(bytes), 4) != 4) {
        m_ended = true;
        return 0.0f;
    }
    return kyPz3BinMorphFloat(bytes);
}

void KyPz3BinMorphFile::readString(QString& text)
{
    char length = 0;
    if (!getChar(&length)) {
        m_ended = true;
        return;
    }
    const int n = static_cast<uchar>(length);
    char bytes[256];
    if (read(bytes, n) != n) {
        m_ended = true;
        return;
    }
    text = QString::fromLocal8Bit(bytes, n);
}

void KyPz3BinMorphFile::readIndex()
{
    m_index.clear();
    m_first.clear();
    m_encodedName = QFile::encodeName(fileName());
    m_ended = false;
    char magic[4];
    if (read(magic, 4) != 4 || std::memcmp(magic, "PZMD", 4) != 0)
        return;
    readInt();
    readInt();
    readInt();
    const int count = readInt();
    // Entries end where the data ends, however many the header promised.
    for (int i = 0; i < count && !m_ended; ++i) {
        if (size() - pos() < kyPz3BinMorphEntryBytes)
            break;
        KyPz3BinMorphFileItem item;
        readString(item.morphName);
        readString(item.nodeName);
        readInt();
        item.offset = readInt();
        if (m_ended)
            break;
        m_index.append(item);
        const QString key = kyPz3BinMorphKey(item.nodeName, item.morphName);
        if (!m_first.contains(key))
            m_first.insert(key, m_index.count() - 1);
    }
}

bool KyPz3BinMorphFile::loadMorph(KyMorph* morph, KyNode* node)
{
    if (!morph || !node)
        return false;
    const auto first = m_first.constFind(kyPz3BinMorphKey(node->objectName(), morph->objectName()));
    if (first == m_first.constEnd())
        return false;
    return readDeltas(morph->getDeltas(), m_index[first.value()].offset);
}

bool KyPz3BinMorphFile::readDeltas(KyMorphDeltas* deltas, qint64 offset)
{
    if (!deltas || offset < 0)
        return false;
    // Opened, read and closed for each block, with the system's calls: a figure asks for
    // hundreds of blocks, and the file object's own opening costs more than the reading.
    const int fd = ::open(m_encodedName.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    if (::fstat(fd, &status) != 0 || offset > status.st_size) {
        ::close(fd);
        return false;
    }
    // The count and, in the same read, the deltas of a block of usual size.
    constexpr qint64 first = 4 + 1024 * kyPz3BinMorphDeltaBytes;
    const qint64 available = qint64(status.st_size) - offset;
    m_block.resize(size_t(std::min(first, available)));
    qint64 got = ::pread(fd, m_block.data(), m_block.size(), off_t(offset));
    got = std::max<qint64>(got, 0);
    qint32 count = 0;
    if (got >= 4)
        count = qFromBigEndian<qint32>(m_block.data());
    // Deltas end where the data ends, however many the block promised.
    const qint64 whole = std::clamp<qint64>(count, 0, (available - 4) / kyPz3BinMorphDeltaBytes);
    const qint64 wanted = 4 + whole * kyPz3BinMorphDeltaBytes;
    if (wanted > got) {
        m_block.resize(size_t(wanted));
        while (got < wanted) {
            const qint64 more = ::pread(fd, m_block.data() + got, size_t(wanted - got), off_t(offset + got));
            if (more <= 0)
                break;
            got += more;
        }
    }
    ::close(fd);
    const qint64 n = std::min(whole, (got - 4) / kyPz3BinMorphDeltaBytes);
    if (n <= 0)
        return true;
    m_deltas.resize(size_t(n));
    const uchar* bytes = m_block.data() + 4;
    for (qint64 i = 0; i < n; ++i, bytes += kyPz3BinMorphDeltaBytes) {
        KyMorphDelta& delta = m_deltas[size_t(i)];
        delta.index = qFromBigEndian<qint32>(bytes);
        delta.x = kyPz3BinMorphFloat(bytes + 4) * kyPz3BinMorphScale;
        delta.y = kyPz3BinMorphFloat(bytes + 8) * kyPz3BinMorphScale;
        delta.z = kyPz3BinMorphFloat(bytes + 12) * kyPz3BinMorphScale;
    }
    deltas->appendDeltas(m_deltas.data(), int(n));
    return true;
}
