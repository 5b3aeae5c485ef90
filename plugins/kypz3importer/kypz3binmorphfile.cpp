#include "kypz3binmorphfile.h"

#include "elements/kynode.h"
#include "rigging/kymorph.h"
#include "rigging/kymorphdeltas.h"

#include <QtCore/QByteArray>
#include <QtCore/QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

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
    }
}

bool KyPz3BinMorphFile::loadMorph(KyMorph* morph, KyNode* node)
{
    if (!morph || !node)
        return false;
    const QString morphName = morph->objectName();
    const QString nodeName = node->objectName();
    for (int i = 0; i < m_index.count(); ++i) {
        const KyPz3BinMorphFileItem& item = m_index[i];
        if (item.nodeName == nodeName && item.morphName == morphName)
            return readDeltas(morph->getDeltas(), item.offset);
    }
    return false;
}

bool KyPz3BinMorphFile::readDeltas(KyMorphDeltas* deltas, qint64 offset)
{
    if (!deltas || !open(QIODevice::ReadOnly))
        return false;
    if (offset < 0 || offset > size() || !seek(offset)) {
        close();
        return false;
    }
    m_ended = false;
    const int count = readInt();
    // Deltas end where the data ends, however many the block promised.
    const qint64 whole = std::clamp<qint64>(count, 0, (size() - pos()) / kyPz3BinMorphDeltaBytes);
    const QByteArray block = read(whole * kyPz3BinMorphDeltaBytes);
    close();
    const qint64 n = block.size() / kyPz3BinMorphDeltaBytes;
    if (n == 0)
        return true;
    std::vector<KyMorphDelta> read(static_cast<size_t>(n));
    const auto* bytes = reinterpret_cast<const uchar*>(block.constData());
    for (qint64 i = 0; i < n; ++i, bytes += kyPz3BinMorphDeltaBytes) {
        KyMorphDelta& delta = read[size_t(i)];
        delta.index = qFromBigEndian<qint32>(bytes);
        delta.x = kyPz3BinMorphFloat(bytes + 4) * kyPz3BinMorphScale;
        delta.y = kyPz3BinMorphFloat(bytes + 8) * kyPz3BinMorphScale;
        delta.z = kyPz3BinMorphFloat(bytes + 12) * kyPz3BinMorphScale;
    }
    deltas->appendDeltas(read.data(), int(n));
    return true;
}
