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
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Poser units to centimetres.
constexpr float kyPz3BinMorphScale = 243.84f;
// The smallest index entry: two empty names and two integers.
constexpr qint64 kyPz3BinMorphEntryBytes = 1 + 1 + 4 + 4;
// A vertex index and three floats.
constexpr qint64 kyPz3BinMorphDeltaBytes = 16;
// Files up to this size are read whole at the first block; larger ones are read block by block.
constexpr qint64 kyPz3BinMorphWholeBytes = qint64(256) << 20;

float kyPz3BinMorphFloat(const uchar* bytes)
{
    const quint32 bits = qFromBigEndian<quint32>(bytes);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// n deltas from the file's records (big-endian vertex index and x, y, z) to the morph's, the
// offsets in centimetres, taking smallest and largest down and up to the vertex indices among
// them. Four words a record, swapped and scaled together where the processor has the vector unit
// every x86-64 has; the same arithmetic one word at a time elsewhere.
void kyPz3BinMorphConvert(const uchar* records, KyMorphDelta* deltas, qint64 n, int& smallest, int& largest)
{
#if defined(__SSE2__)
    static_assert(sizeof(KyMorphDelta) == kyPz3BinMorphDeltaBytes);
    const __m128 scale = _mm_set_ps(kyPz3BinMorphScale, kyPz3BinMorphScale, kyPz3BinMorphScale, 1.0f);
    const __m128 offsets = _mm_castsi128_ps(_mm_set_epi32(-1, -1, -1, 0));
    for (qint64 i = 0; i < n; ++i, records += kyPz3BinMorphDeltaBytes) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(records));
        // Bytes swapped within each 16-bit half, then the halves within each word.
        v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
        v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);
        const __m128 words = _mm_castsi128_ps(v);
        // The index stays as it is; the three offsets are scaled.
        const __m128 scaled = _mm_mul_ps(words, scale);
        const __m128 delta = _mm_or_ps(_mm_and_ps(offsets, scaled), _mm_andnot_ps(offsets, words));
        _mm_storeu_ps(reinterpret_cast<float*>(deltas + i), delta);
        const int index = _mm_cvtsi128_si32(v);
        smallest = std::min(smallest, index);
        largest = std::max(largest, index);
    }
#else
    for (qint64 i = 0; i < n; ++i, records += kyPz3BinMorphDeltaBytes) {
        KyMorphDelta& delta = deltas[i];
        delta.index = qFromBigEndian<qint32>(records);
        delta.x = kyPz3BinMorphFloat(records + 4) * kyPz3BinMorphScale;
        delta.y = kyPz3BinMorphFloat(records + 8) * kyPz3BinMorphScale;
        delta.z = kyPz3BinMorphFloat(records + 12) * kyPz3BinMorphScale;
        smallest = std::min(smallest, delta.index);
        largest = std::max(largest, delta.index);
    }
#endif
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same two records at a time on processors with 256-bit integer vectors, which most have: the
// conversion then keeps pace with the memory that a whole file's blocks stream from. The
// arithmetic is the same (a product of two floats each), so the deltas are the same bits.
__attribute__((target("avx2"))) void kyPz3BinMorphConvertWide(const uchar* records, KyMorphDelta* deltas, qint64 n,
                                                               int& smallest, int& largest)
{
    const __m256i swap = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7, 6, 5, 4,
                                          11, 10, 9, 8, 15, 14, 13, 12);
    const __m256 scale = _mm256_setr_ps(1.0f, kyPz3BinMorphScale, kyPz3BinMorphScale, kyPz3BinMorphScale, 1.0f,
                                        kyPz3BinMorphScale, kyPz3BinMorphScale, kyPz3BinMorphScale);
    // Every word goes through the two bounds; only the index words' lanes are read at the end.
    __m256i low = _mm256_set1_epi32(smallest);
    __m256i high = _mm256_set1_epi32(largest);
    qint64 i = 0;
    for (; i + 2 <= n; i += 2, records += 2 * kyPz3BinMorphDeltaBytes) {
        const __m256i v = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(records)), swap);
        const __m256 words = _mm256_castsi256_ps(v);
        // Lanes 0 and 4, the indices, stay as they are; the offsets are scaled.
        const __m256 delta = _mm256_blend_ps(_mm256_mul_ps(words, scale), words, 0x11);
        _mm256_storeu_ps(reinterpret_cast<float*>(deltas + i), delta);
        low = _mm256_min_epi32(low, v);
        high = _mm256_max_epi32(high, v);
    }
    alignas(32) int lows[8];
    alignas(32) int highs[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lows), low);
    _mm256_store_si256(reinterpret_cast<__m256i*>(highs), high);
    smallest = std::min(lows[0], lows[4]);
    largest = std::max(highs[0], highs[4]);
    kyPz3BinMorphConvert(records, deltas + i, n - i, smallest, largest);
}
#endif

// The widest of the two that the processor runs.
void kyPz3BinMorphConvertBlock(const uchar* records, KyMorphDelta* deltas, qint64 n, int& smallest, int& largest)
{
    smallest = 0;
    largest = -1;
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) {
        kyPz3BinMorphConvertWide(records, deltas, n, smallest, largest);
        return;
    }
#endif
    kyPz3BinMorphConvert(records, deltas, n, smallest, largest);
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

KyPz3BinMorphFile::~KyPz3BinMorphFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void KyPz3BinMorphFile::openForBlocks()
{
    m_opened = true;
    const int fd = ::open(m_encodedName.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        return;
    }
    m_size = qint64(status.st_size);
    if (m_size > kyPz3BinMorphWholeBytes) {
        m_descriptor = fd;
        return;
    }
    m_bytes.resize(size_t(m_size));
    qint64 got = 0;
    while (got < m_size) {
        const ssize_t more = ::pread(fd, m_bytes.data() + got, size_t(m_size - got), off_t(got));
        if (more <= 0)
            break;
        got += more;
    }
    ::close(fd);
    // A file that shrank while it was read ends where its data ended.
    m_bytes.resize(size_t(got));
    m_size = got;
    m_whole = true;
}

qint64 KyPz3BinMorphFile::blockBytes(qint64 offset, qint64 wanted, const uchar*& bytes)
{
    if (m_whole) {
        bytes = m_bytes.data() + offset;
        return std::min(wanted, m_size - offset);
    }
    m_block.resize(size_t(wanted));
    qint64 got = 0;
    while (got < wanted) {
        const ssize_t more = ::pread(m_descriptor, m_block.data() + got, size_t(wanted - got), off_t(offset + got));
        if (more <= 0)
            break;
        got += more;
    }
    bytes = m_block.data();
    return got;
}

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
        QHash<QString, int>& morphs = m_first[item.nodeName];
        if (!morphs.contains(item.morphName))
            morphs.insert(item.morphName, m_index.count() - 1);
    }
}

bool KyPz3BinMorphFile::loadMorph(KyMorph* morph, KyNode* node)
{
    if (!morph || !node)
        return false;
    const auto morphs = m_first.constFind(node->objectName());
    if (morphs == m_first.constEnd())
        return false;
    const auto first = morphs->constFind(morph->objectName());
    if (first == morphs->constEnd())
        return false;
    return readDeltas(morph->getDeltas(), m_index[first.value()].offset);
}

bool KyPz3BinMorphFile::readDeltas(KyMorphDeltas* deltas, qint64 offset)
{
    if (!deltas || offset < 0)
        return false;
    if (!m_opened)
        openForBlocks();
    if ((!m_whole && m_descriptor < 0) || offset > m_size)
        return false;
    const qint64 available = m_size - offset;
    const uchar* block = nullptr;
    qint64 got = blockBytes(offset, std::min<qint64>(4, available), block);
    qint32 count = 0;
    if (got >= 4)
        count = qFromBigEndian<qint32>(block);
    // Deltas end where the data ends, however many the block promised.
    const qint64 whole = std::clamp<qint64>(count, 0, (available - 4) / kyPz3BinMorphDeltaBytes);
    if (whole <= 0)
        return true;
    got = blockBytes(offset + 4, whole * kyPz3BinMorphDeltaBytes, block);
    const qint64 n = std::min(whole, got / kyPz3BinMorphDeltaBytes);
    if (n <= 0)
        return true;
    // Converted straight into the morph's deltas.
    int smallest = 0;
    int largest = -1;
    kyPz3BinMorphConvertBlock(block, deltas->getAppendSpace(int(n)), n, smallest, largest);
    deltas->appendFilled(int(n), smallest, largest);
    return true;
}
