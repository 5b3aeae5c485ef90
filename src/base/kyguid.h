#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

#include <cstddef>
#include <functional>

// 128-bit identifier of classes and objects. The all-zero value stands for "no identifier": every
// text that does not parse gives it, so a malformed identifier read from a file or a script is
// simply found by no factory.
class KYCORE_EXPORT KyGUID
{
public:
    KyGUID() = default;
    KyGUID(unsigned int d1, unsigned short d2, unsigned short d3, unsigned char b0, unsigned char b1,
           unsigned char b2, unsigned char b3, unsigned char b4, unsigned char b5, unsigned char b6,
           unsigned char b7);

    unsigned int data1() const { return m_data1; }
    unsigned short data2() const { return m_data2; }
    unsigned short data3() const { return m_data3; }
    const unsigned char* data4() const { return m_data4; }

    bool isNull() const;
    bool operator==(const KyGUID& other) const;
    bool operator!=(const KyGUID& other) const { return !(*this == other); }

    // 8-4-4-4-12 groups of lower-case hexadecimal digits.
    static QString toString(const KyGUID& id);
    // Reads the text form in either case; anything else gives the zero identifier.
    static KyGUID fromString(const QString& text);
    static KyGUID fromCString(const char* text);
    // Older files number their classes; such a number n is the identifier n-0-0-0-0.
    static KyGUID fromLegacyClassID(unsigned int id);

    // For hash tables of identifiers.
    size_t hash() const;

private:
    unsigned int m_data1 = 0;
    unsigned short m_data2 = 0;
    unsigned short m_data3 = 0;
    unsigned char m_data4[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

static_assert(sizeof(KyGUID) == 16, "KyGUID is stored as 16 bytes");

template <>
struct std::hash<KyGUID>
{
    size_t operator()(const KyGUID& id) const noexcept { return id.hash(); }
};

inline size_t qHash(const KyGUID& id, size_t seed = 0) noexcept
{
    return id.hash() ^ seed;
}
