/*
 * Keeps a resizable array of bits in 32-bit words, bit i in word i / 32 at position i % 32. The
 * functions that fill or resize the storage end with maskTail, which clears the bits past the size
 * in the last word. Comparison and isEmpty look at whole words and rely on those bits being zero;
 * the combining operators keep them so, as they work only on arrays of equal size.
 */
#include "base/kybitarray.h"

#include <QtCore/QString>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

quint32* kyBitArrayAllocate(int words)
{
    // The words are not initialised; each caller has to fill them at once.
    quint32* storage = new (std::nothrow) quint32[size_t(words)];
    if (!storage)
        throw QString::fromLatin1("Out of Memory");
    return storage;
}

} // namespace

KyBitArray::KyBitArray(int nBits, bool value)
{
    if (nBits < 1) {
        qWarning("KyBitArray::KyBitArray() called with invalid nBits: %d", nBits);
        nBits = 1;
    }
    m_size = nBits;
    m_words = kyBitArrayAllocate(wordCount());
    setAll(value);
}

KyBitArray::KyBitArray(const KyBitArray& other)
    : m_size(other.m_size)
{
    if (other.m_words) {
        m_words = kyBitArrayAllocate(wordCount());
        std::memcpy(m_words, other.m_words, size_t(wordCount()) * sizeof(quint32));
    }
}

KyBitArray& KyBitArray::operator=(const KyBitArray& other)
{
    if (&other == this)
        return *this;
    if (!other.m_words) {
        delete[] m_words;
        m_words = nullptr;
        m_size = 0;
        return *this;
    }
    // Storage is reused when the current size is at least the other's. Otherwise the new block is
    // allocated before the old one is freed, so a throw leaves this array as it was.
    if (!m_words || m_size < other.m_size) {
        quint32* words = kyBitArrayAllocate(other.wordCount());
        delete[] m_words;
        m_words = words;
    }
    m_size = other.m_size;
    std::memcpy(m_words, other.m_words, size_t(wordCount()) * sizeof(quint32));
    return *this;
}

KyBitArray::~KyBitArray()
{
    delete[] m_words;
}

void KyBitArray::setSize(int n, bool keep)
{
    if (n < 1) {
        qWarning("KyBitArray::setSize() called with invalid n: %d", n);
        n = 1;
    }
    // One word more than n / 32 even when n is a multiple of 32: for n = 64, maskTail touches word
    // 2, so three words are needed.
    const int words = n / 32 + 1;
    quint32* storage = kyBitArrayAllocate(words);
    std::memset(storage, 0, size_t(words) * sizeof(quint32));
    // m_size still holds the old size here. Growing from 40 to 70 bits copies two words and leaves
    // the third zero; shrinking back copies two, and maskTail then clears bits 40 to 63.
    if (keep && m_words)
        std::memcpy(storage, m_words, size_t(std::min(words, wordCount())) * sizeof(quint32));
    delete[] m_words;
    m_words = storage;
    m_size = n;
    maskTail();
}

void KyBitArray::setAll(bool value)
{
    if (!m_words)
        return;
    std::memset(m_words, value ? 0xFF : 0, size_t(wordCount()) * sizeof(quint32));
    maskTail();
}

void KyBitArray::set(int i, bool value)
{
    if (i < 0 || i >= m_size) {
        qWarning("Index out of range in KyBitArray::set()");
        return;
    }
    // Bit 37, for example, is position 5 of word 1.
    const quint32 bit = quint32(1) << (i % 32);
    if (value)
        m_words[i / 32] |= bit;
    else
        m_words[i / 32] &= ~bit;
}

bool KyBitArray::operator[](int i) const
{
    if (i < 0 || i >= m_size) {
        qWarning("Index out of range in KyBitArray::operator[]()");
        return false;
    }
    return (m_words[i / 32] >> (i % 32)) & 1u;
}

bool KyBitArray::sameSize(const KyBitArray& other) const
{
    if (m_size == other.m_size)
        return true;
    // One text serves all three operators.
    qWarning("Arrays not of same size in KyBitArray::operator&=()");
    return false;
}

KyBitArray& KyBitArray::operator&=(const KyBitArray& other)
{
    // Arrays of different sizes leave the target unchanged, with a warning only.
    if (sameSize(other)) {
        for (int w = 0; m_words && w < wordCount(); ++w)
            m_words[w] &= other.m_words[w];
    }
    return *this;
}

KyBitArray& KyBitArray::operator|=(const KyBitArray& other)
{
    if (sameSize(other)) {
        for (int w = 0; m_words && w < wordCount(); ++w)
            m_words[w] |= other.m_words[w];
    }
    return *this;
}

KyBitArray& KyBitArray::operator^=(const KyBitArray& other)
{
    if (sameSize(other)) {
        for (int w = 0; m_words && w < wordCount(); ++w)
            m_words[w] ^= other.m_words[w];
    }
    return *this;
}

bool KyBitArray::isEmpty() const
{
    // Empty means that no bit is set, whatever the size; an array without storage counts as empty
    // too.
    for (int w = 0; m_words && w < wordCount(); ++w) {
        if (m_words[w])
            return false;
    }
    return true;
}

bool KyBitArray::operator==(const KyBitArray& other) const
{
    if (m_size != other.m_size)
        return false;
    if (!m_words || !other.m_words)
        return m_words == other.m_words;
    return std::memcmp(m_words, other.m_words, size_t(wordCount()) * sizeof(quint32)) == 0;
}

int KyBitArray::find(bool value, int start) const
{
    if (start >= m_size)
        return -1;
    for (int i = start; i < m_size; ++i) {
        // A negative start reads as cleared bits, each with the index warning.
        if ((*this)[i] == value)
            return i;
    }
    return -1;
}

void KyBitArray::maskTail()
{
    // For 40 bits the mask is 0xFF on word 1, which keeps bits 32 to 39; for 64 bits it is 0 and
    // clears the whole extra word.
    if (m_words)
        m_words[m_size / 32] &= (quint32(1) << (m_size % 32)) - 1u;
}
