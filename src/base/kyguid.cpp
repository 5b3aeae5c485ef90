/*
 * Compares, hashes, prints and parses 128-bit identifiers. Parsing works group by group on the
 * hyphenated text and gives up with the zero identifier at the first group that fails, so callers
 * can test the result with isNull(). Numeric class identifiers skip the text form and go straight
 * into the first field.
 */
#include "base/kyguid.h"

#include <QtCore/QDebug>
#include <QtCore/QStringList>

#include <cstring>

KyGUID::KyGUID(unsigned int d1, unsigned short d2, unsigned short d3, unsigned char b0,
               unsigned char b1, unsigned char b2, unsigned char b3, unsigned char b4,
               unsigned char b5, unsigned char b6, unsigned char b7)
    : m_data1(d1), m_data2(d2), m_data3(d3), m_data4{b0, b1, b2, b3, b4, b5, b6, b7}
{
}

bool KyGUID::isNull() const
{
    return *this == KyGUID();
}

bool KyGUID::operator==(const KyGUID& other) const
{
    return m_data1 == other.m_data1 && m_data2 == other.m_data2 && m_data3 == other.m_data3
        && std::memcmp(m_data4, other.m_data4, sizeof(m_data4)) == 0;
}

// The eight bytes of data4 are read in the machine's byte order, so the value can differ between
// platforms and is unfit for storing in files.
size_t KyGUID::hash() const
{
    unsigned long long low = 0;
    std::memcpy(&low, m_data4, sizeof(low));
    const unsigned long long high = (static_cast<unsigned long long>(m_data1) << 32)
        | (static_cast<unsigned long long>(m_data2) << 16) | m_data3;
    // Legacy identifiers differ only in data1, so it must reach every bit of the result.
    unsigned long long h = high * 0x9E3779B97F4A7C15ull;
    h ^= low + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    // Folds the high bits down, since hash tables commonly pick a bucket from the low ones.
    return static_cast<size_t>(h ^ (h >> 29));
}

QString KyGUID::toString(const KyGUID& id)
{
    // Pads with leading zeros to the group's width: 0x1f at width 4 becomes 001f.
    const auto hex = [](unsigned int value, int width) {
        return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0'));
    };
    QString text;
    text.reserve(36);
    text += hex(id.m_data1, 8);
    text += QLatin1Char('-');
    text += hex(id.m_data2, 4);
    text += QLatin1Char('-');
    text += hex(id.m_data3, 4);
    text += QLatin1Char('-');
    text += hex(id.m_data4[0], 2);
    text += hex(id.m_data4[1], 2);
    text += QLatin1Char('-');
    for (int i = 2; i < 8; ++i)
        text += hex(id.m_data4[i], 2);
    return text;
}

KyGUID KyGUID::fromString(const QString& text)
{
    // Empty pieces are dropped, so doubled, leading or trailing hyphens do not change the count of
    // five.
    const QStringList pieces = text.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.size() != 5) {
        qWarning("Invalid string passed to KyGUID::fromString()");
        return KyGUID();
    }
    KyGUID id;
    bool ok = false;
    id.m_data1 = pieces[0].toUInt(&ok, 16);
    if (!ok)
        return KyGUID();
    // A value above ffff does not fit and fails the conversion, which makes the whole identifier
    // zero.
    id.m_data2 = pieces[1].toUShort(&ok, 16);
    if (!ok)
        return KyGUID();
    id.m_data3 = pieces[2].toUShort(&ok, 16);
    if (!ok)
        return KyGUID();

    // A group shorter than four characters lends the same characters to both bytes; the middle of
    // a longer one is not read.
    const auto byteOf = [&ok](const QString& part) {
        return static_cast<unsigned char>(part.toUShort(&ok, 16));
    };
    const QString& fourth = pieces[3];
    id.m_data4[0] = byteOf(fourth.left(2));
    if (!ok)
        return KyGUID();
    id.m_data4[1] = byteOf(fourth.right(2));
    if (!ok)
        return KyGUID();
    const QString& fifth = pieces[4];
    // Takes two characters per byte. A fifth group under 11 characters leaves a byte with no
    // digits, which fails and gives the zero identifier; characters past the twelfth are not read.
    for (int i = 0; i < 6; ++i) {
        id.m_data4[2 + i] = byteOf(fifth.mid(2 * i, 2));
        if (!ok)
            return KyGUID();
    }
    return id;
}

KyGUID KyGUID::fromCString(const char* text)
{
    return fromString(QString::fromLatin1(text));
}

// The number 5 prints as 00000005-0000-0000-0000-000000000000, and 0 is the null identifier.
KyGUID KyGUID::fromLegacyClassID(unsigned int id)
{
    KyGUID guid;
    guid.m_data1 = id;
    return guid;
}
