// Identifiers: the text form, parsing in both cases, malformed texts and legacy class numbers.
#include "base/kyguid.h"

#include "kymessagecatcher.h"

#include <gtest/gtest.h>

namespace {

struct KyGUIDParseCase
{
    const char* text;
    // The text form of the parsed identifier.
    const char* expected;
    bool warns;
};

const KyGUIDParseCase kyGUIDParseCases[] = {
    {"5D5FB26F-2CC9-4ba7-89DF-E256A381E880", "5d5fb26f-2cc9-4ba7-89df-e256a381e880", false},
    {"00000330-0000-0000-0000-000000000000", "00000330-0000-0000-0000-000000000000", false},
    // Braces make the first and last pieces no numbers.
    {"{5D5FB26F-2CC9-4ba7-89DF-E256A381E880}", "00000000-0000-0000-0000-000000000000", false},
    {"5D5FB26F-2CC9-4ba7-89DF", "00000000-0000-0000-0000-000000000000", true},
    {"5D5FB26F-2CC9-4ba7-89DF-E256A381E880-1", "00000000-0000-0000-0000-000000000000", true},
    {"", "00000000-0000-0000-0000-000000000000", true},
    // Empty pieces are dropped, so this has five groups and gives no warning; its one-character
    // fifth group then leaves five bytes without digits.
    {"a--b-c-d-e", "00000000-0000-0000-0000-000000000000", false},
    {"a--b-c-d-0e0f10111213", "0000000a-000b-000c-0d0d-0e0f10111213", false},
    {"1-2-3-7-000000000000", "00000001-0002-0003-0707-000000000000", false},
    // Eleven characters: the last byte comes from one digit.
    {"1-2-3-4-0102030405f", "00000001-0002-0003-0404-01020304050f", false},
    // Ten characters leave the last byte empty.
    {"1-2-3-4-0102030405", "00000000-0000-0000-0000-000000000000", false},
    // Only the first two and last two characters of the fourth group count.
    {"1-2-3-12zz34-000000000000", "00000001-0002-0003-1234-000000000000", false},
    // Characters after the twelfth of the fifth group are ignored.
    {"1-2-3-4-000000000001zz", "00000001-0002-0003-0404-000000000001", false},
    {"123456789-2-3-4-000000000000", "00000000-0000-0000-0000-000000000000", false},
    {"1-12345-3-4-000000000000", "00000000-0000-0000-0000-000000000000", false},
    {"1-2-3-4-00000000000g", "00000000-0000-0000-0000-000000000000", false},
    {"ffffffff-FFFF-ffff-FFff-ffffffffffff", "ffffffff-ffff-ffff-ffff-ffffffffffff", false},
};

} // namespace

TEST(KyGUIDText, ParsesAndPrintsEachCase)
{
    for (const KyGUIDParseCase& c : kyGUIDParseCases) {
        KyMessageCatcher catcher;
        const KyGUID id = KyGUID::fromString(QString::fromLatin1(c.text));
        EXPECT_EQ(KyGUID::toString(id).toStdString(), c.expected) << c.text;
        EXPECT_EQ(catcher.hasWarning(QStringLiteral("Invalid string passed to KyGUID::fromString()")),
                  c.warns)
            << c.text;
        EXPECT_EQ(catcher.warnings().size(), c.warns ? 1 : 0) << c.text;
        EXPECT_EQ(KyGUID::fromCString(c.text), id) << c.text;
    }
}

TEST(KyGUIDText, FieldsOfAParsedIdentifier)
{
    const KyGUID id = KyGUID::fromString(QStringLiteral("5D5FB26F-2CC9-4ba7-89DF-E256A381E880"));
    EXPECT_EQ(id.data1(), 0x5D5FB26Fu);
    EXPECT_EQ(id.data2(), 0x2CC9);
    EXPECT_EQ(id.data3(), 0x4BA7);
    const unsigned char bytes[8] = {0x89, 0xDF, 0xE2, 0x56, 0xA3, 0x81, 0xE8, 0x80};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(id.data4()[i], bytes[i]) << i;
    EXPECT_EQ(id, KyGUID(0x5D5FB26F, 0x2CC9, 0x4BA7, 0x89, 0xDF, 0xE2, 0x56, 0xA3, 0x81, 0xE8, 0x80));

    const KyGUID seven = KyGUID::fromString(QStringLiteral("1-2-3-7-000000000000"));
    EXPECT_EQ(seven.data4()[0], 7);
    EXPECT_EQ(seven.data4()[1], 7);
}

TEST(KyGUIDValue, ZeroLegacyAndComparison)
{
    EXPECT_TRUE(KyGUID().isNull());
    EXPECT_EQ(KyGUID::toString(KyGUID()), QStringLiteral("00000000-0000-0000-0000-000000000000"));
    EXPECT_EQ(KyGUID::fromLegacyClassID(816),
              KyGUID::fromString(QStringLiteral("00000330-0000-0000-0000-000000000000")));
    EXPECT_NE(KyGUID::fromLegacyClassID(816), KyGUID::fromLegacyClassID(817));
    // Each byte takes part in the comparison.
    const KyGUID base(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
    for (int i = 0; i < 8; ++i) {
        unsigned char b[8] = {4, 5, 6, 7, 8, 9, 10, 11};
        b[i] ^= 0x80;
        const KyGUID other(1, 2, 3, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
        EXPECT_NE(base, other) << i;
        EXPECT_NE(base.hash(), other.hash()) << i;
    }
    KyGUID copy = base;
    EXPECT_EQ(copy, base);
    copy = KyGUID();
    EXPECT_NE(copy, base);
}
