// What the Poser importer takes from a line without a scene: numbers, name arguments, figure
// indexes, string resources, and its extensions with the file kinds they give.
#include "kyparsefloat.h"
#include "kyparseint.h"
#include "kypz3importer.h"
#include "kypz3inputfile.h"
#include "kypz3testsupport.h"

#include "kymessagecatcher.h"

#include <QtCore/QElapsedTimer>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The reading a token gets by the plain rule: every digit taken into the mantissa with both steps
// rounded to single precision, no shortcut.
float kyPz3DigitByDigit(const char* digits)
{
    // Being volatile, the accumulator is stored after each step and so rounded to single
    // precision. Without that the compiler could keep extra precision or join the multiplication
    // and the addition, and the reference would differ by platform.
    volatile float acc = 0.0f;
    // There is no check of the characters, so the text must hold digits only.
    for (const char* p = digits; *p; ++p) {
        acc = acc * 10.0f;
        acc = acc + float(*p - '0');
    }
    return acc;
}

// The plain rule, step by step as written: every digit into a float accumulator, the exponent by
// a recursive reading, the places divided out one by one.
float kyPz3PlainRule(const char* token)
{
    // The digits go in as if there were no point, and the places are only counted: "1.2.3" ends
    // the loop as 123 with two places, which are divided out at the end.
    volatile float acc = 0.0f;
    int places = 0;
    bool point = false;
    bool negative = false;
    int exponent = 0;
    for (const char* p = token; *p; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            acc = acc * 10.0f;
            acc = acc + float(c - '0');
            if (point)
                ++places;
        } else if (c == '-') {
            // A minus counts wherever it stands and however often: "1-2" is -12 and "--1" is -1.
            negative = true;
        } else if (c == '.') {
            point = true;
        } else if (c == 'e' || c == 'E') {
            // The exponent is read as a full number of its own, with sign, point and even a
            // further exponent. In "5e1.5" it is 1.5, cut to 1, which gives 50.
            const float e = kyPz3PlainRule(p + 1);
            // Converting a float outside the int range is undefined, so it is clamped first.
            // 2147483647.0f is itself rounded up to 2147483648, so the comparison catches exactly
            // the values that do not fit.
            exponent = e >= 2147483647.0f ? INT_MAX : e <= -2147483648.0f ? INT_MIN : int(e);
            // The recursive call has already read the rest of the token.
            break;
        } else if (c != '+') {
            // One foreign character makes the whole reading zero, whatever came before it. Inside
            // an exponent it zeroes only the exponent, so "1e-3x" is 1 and not 0.
            return 0.0f;
        }
    }
    // Zero and infinity no longer change when multiplied or divided by ten, so the loops stop
    // there and an exponent of two thousand million ends after a few dozen steps.
    for (long long i = 0; i < exponent && acc != 0.0f && !std::isinf(acc); ++i)
        acc = acc * 10.0f;
    for (long long i = 0; i > exponent && acc != 0.0f && !std::isinf(acc); --i)
        acc = acc / 10.0f;
    // A minus without digits, or before zeros, gives negative zero here. The tests that compare
    // bits see that difference.
    if (negative)
        acc = -acc;
    // The places come after the exponent, and the order shows in the result: "0.1e39" is 1 times
    // ten 39 times, which is already infinite, and dividing by ten afterwards does not bring it
    // back.
    for (int i = 0; i < places; ++i)
        acc = acc / 10.0f;
    return acc;
}

// The tokens of the first line of a file written with these bytes, read as the importer reads.
struct KyPz3Line
{
    explicit KyPz3Line(const QByteArray& bytes)
        : file(KyPz3Test::write(QStringLiteral("line.pz2"), bytes), false)
    {
        // googletest's fatal assertions cannot be used in a constructor, so a failed open is only
        // recorded.
        EXPECT_TRUE(file.open());
        file.getLine(tokens, count);
    }
    // The tokens are bare pointers and not copies held by this struct, so the file they were read
    // from is kept beside them for as long as they are used.
    KyPz3InputFile file;
    char* tokens[KyTextInputFile::maxTokens];
    int count = 0;
};

} // namespace

TEST(KyPz3Numbers, TokensReadAsTheStrictRuleReadsThem)
{
    struct Case
    {
        const char* token;
        float value;
    };
    // The rows fix the odd cases: an empty exponent counts as 0, so "1e" is 1; a second point is
    // ignored; a comma, a slash or a trailing blank makes the token 0. "\xB5" is a byte above 127,
    // which is negative where char is signed.
    const Case cases[] = {
        {"1.5", 1.5f},     {"-0.25", -0.25f}, {"+3", 3.0f},       {"", 0.0f},       {"0", 0.0f},
        {"1e3", 1000.0f},  {"2.5e-1", 0.25f}, {"1E2", 100.0f},    {"5e1.5", 50.0f}, {"1e", 1.0f},
        {"e5", 0.0f},      {"1-", -1.0f},     {"-1", -1.0f},      {"--1", -1.0f},   {"1-2", -12.0f},
        {"1.2.3", 1.23f},  {"1e-3x", 1.0f},   {"1,5", 0.0f},      {"12abc", 0.0f},  {"3/4", 0.0f},
        {"1 ", 0.0f},      {"0x10", 0.0f},    {"nan", 0.0f},      {"\xB5", 0.0f},   {"1e-2000000000", 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseFloat(c.token), c.value) << "'" << c.token << "'";

    // 1.23 is 123 divided by ten twice, each step rounded: not the nearest float to 1.23.
    volatile float twice = 123.0f;
    twice = twice / 10.0f;
    twice = twice / 10.0f;
    EXPECT_EQ(parseFloat("1.2.3"), twice);
    // The leading zero leaves the accumulator at 0, and 1234567 is below 2^24 and so exact. All
    // the rounding comes from the seven divisions.
    EXPECT_EQ(parseFloat("0.1234567"), kyPz3DigitByDigit("1234567") / 10.0f / 10.0f / 10.0f / 10.0f / 10.0f / 10.0f / 10.0f);

    // From the ninth digit on every step rounds; the integer shortcut must not change that.
    for (const char* digits : {"123456789", "16777217", "99999999999", "3141592653589793"}) {
        // 16777217 is 2^24 + 1, the first whole number a float cannot hold, and it has only eight
        // digits. The last step rounds it to 16777216.
        EXPECT_EQ(parseFloat(digits), kyPz3DigitByDigit(digits)) << digits;
        // The minus is put behind the digits, where it must still only turn the sign.
        const QByteArray negative = QByteArray(digits) + "-";
        EXPECT_EQ(parseFloat(negative.constData()), -kyPz3DigitByDigit(digits)) << negative.constData();
    }
    // Floats of this size are 8 apart and 123456789 is not a multiple of 8, so an equal result
    // would mean that nothing had been rounded.
    EXPECT_NE(double(parseFloat("123456789")), 123456789.0);
}

TEST(KyPz3Numbers, EveryTokenOfTheNumberAlphabetGivesThePlainRulesBits)
{
    // The extra nines make 16 of the 21 characters digits, so that long mantissas come up often
    // among the signs, points and exponents.
    const char alphabet[] = "0123456789999999-.+eE";
    // The fixed seed gives the same tokens on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps around by definition.
    quint32 seed = 2024;
    char token[32];
    int differing = 0;
    for (int n = 0; n < 300000; ++n) {
        seed = seed * 1103515245u + 12345u;
        // The upper bits are used because the lowest bits of such a generator repeat after very
        // few steps. Lengths run from 1 to 24, which leaves room for the terminator in the 32
        // bytes.
        const int length = 1 + int((seed >> 16) % 24);
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            // sizeof counts the terminating null as well. Without the - 1 it could be drawn and
            // would cut the token short.
            token[i] = alphabet[(seed >> 16) % (sizeof(alphabet) - 1)];
        }
        token[length] = '\0';
        const float fast = parseFloat(token);
        const float plain = kyPz3PlainRule(token);
        // Comparing bytes tells -0 from 0, which == would not. Every difference is counted, but
        // only the first five are printed.
        if (std::memcmp(&fast, &plain, sizeof fast) != 0 && differing++ < 5)
            ADD_FAILURE() << "'" << token << "': " << fast << " against " << plain;
    }
    EXPECT_EQ(differing, 0);
}

TEST(KyPz3Numbers, PlainDecimalsOfEveryLengthGiveThePlainRulesBits)
{
    // The shape most numbers have, a sign or none, digits and a point: from none to eight digits
    // on either side, so that both the short tokens and the ones past seven digits are met.
    quint32 seed = 77;
    const auto next = [&](quint32 range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    int differing = 0;
    for (int n = 0; n < 300000; ++n) {
        std::string token = next(3) == 0 ? "-" : "";
        // The length is drawn once, before the loop, and is 0 to 8. With the sign and point also
        // left to chance, the tokens include "", "-", "." and "-.".
        for (quint32 i = 0, whole = next(9); i < whole; ++i)
            token += char('0' + next(10));
        if (next(4) != 0) {
            token += '.';
            for (quint32 i = 0, places = next(9); i < places; ++i)
                token += char('0' + next(10));
        }
        const float fast = parseFloat(token.c_str());
        const float plain = kyPz3PlainRule(token.c_str());
        if (std::memcmp(&fast, &plain, sizeof fast) != 0 && differing++ < 5)
            ADD_FAILURE() << "'" << token << "': " << fast << " against " << plain;
        // The same token is read as an integer, which ends at the point. It has at most eight
        // digits before that, so strtol's result fits an int even where long has 32 bits.
        const int whole = parseInt(token.c_str());
        const int expected = int(std::strtol(token.c_str(), nullptr, 10));
        if (whole != expected && differing++ < 5)
            ADD_FAILURE() << "'" << token << "' as an integer: " << whole << " against " << expected;
    }
    EXPECT_EQ(differing, 0);
}

TEST(KyPz3Numbers, IntegerFieldsReadAsAtoiClampedToTheIntRange)
{
    struct Case
    {
        const char* token;
        int value;
    };
    // Unlike parseFloat, the integer reading skips a leading blank and keeps what came before a
    // foreign character: " 42x" is 42. The 23-digit rows would overflow 64 bits as well and still
    // have to end at the limits.
    const Case cases[] = {{"12", 12},         {"-7", -7},          {"+3", 3},
                          {" 42x", 42},       {"1.9", 1},          {"abc", 0},
                          {"", 0},            {"2147483647", INT_MAX}, {"2147483648", INT_MAX},
                          {"-2147483649", INT_MIN}, {"99999999999999999999999", INT_MAX}, {"-99999999999999999999999", INT_MIN}};
    for (const Case& c : cases)
        EXPECT_EQ(parseInt(c.token), c.value) << "'" << c.token << "'";
}

TEST(KyPz3Numbers, HugeExponentsEndAtOnceWithADefinedResult)
{
    QElapsedTimer timer;
    timer.start();
    const float overflow = parseFloat("1e2000000000");
    const float underflow = parseFloat("1e-2000000000");
    // The exponent "1e30" is far above the int range and is clamped to INT_MAX, so the result is
    // infinite. In the next token "-1e30" is clamped to INT_MIN, and the value shrinks to zero.
    const float nested = parseFloat("1e1e30");
    const float nestedDown = parseFloat("-1e-1e30");
    // One millisecond for all four tokens, a limit that counting through two thousand million
    // steps would not keep.
    EXPECT_LT(timer.nsecsElapsed(), 1000000);
    EXPECT_TRUE(std::isinf(overflow) && overflow > 0);
    EXPECT_EQ(underflow, 0.0f);
    EXPECT_TRUE(std::isinf(nested) && nested > 0);
    EXPECT_EQ(nestedDown, 0.0f);
    // A zero mantissa stays zero under any exponent and must not turn into infinity or NaN.
    EXPECT_EQ(parseFloat("0e2000000000"), 0.0f);
    // A token of nothing but exponents, as long as a line holds, recurses once per letter.
    EXPECT_EQ(parseFloat(QByteArray(2047, 'e').constData()), 0.0f);
}

TEST(KyPz3Names, JoinedNamesKeepTheirSeparators)
{
    {
        // The five tokens are actor, Left, Hand, part and the quoted text. Joined from token 1,
        // the opening quote is kept because it stands between two tokens, while the closing quote
        // was used up as the end of its token.
        KyPz3Line line("actor  Left  Hand\tpart\t\"quoted  name\"");
        ASSERT_EQ(line.count, 5);
        EXPECT_EQ(KyPZ3Importer::joinTokens(line.tokens, 1, line.count),
                  QStringLiteral("Left  Hand part \"quoted  name"))
            << "two blanks stay two, a tab that ends a token is one blank, a quote's end is a token's end";
        // Starting at the quoted token itself, the join begins behind the opening quote, so no
        // quote appears.
        EXPECT_EQ(KyPZ3Importer::joinTokens(line.tokens, 4, line.count), QStringLiteral("quoted  name"));
        // A start equal to the count is a line without a name and gives an empty string.
        EXPECT_EQ(KyPZ3Importer::joinTokens(line.tokens, 5, line.count), QString());
    }
    {
        // A GetStringRes call is replaced by the text of that table and index, and whatever
        // follows it on the line is dropped.
        KyPz3Line line("figureResFile GetStringRes(1024,6) ignored");
        EXPECT_EQ(KyPZ3Importer::joinTokens(line.tokens, 1, line.count), QStringLiteral("Hip"));
    }
    {
        // The blank after the comma would split the call in two; the quotes keep it in one token,
        // and the number is read despite the blank.
        KyPz3Line line("prop \"GetStringRes(1052, 9)\"");
        EXPECT_EQ(KyPZ3Importer::joinTokens(line.tokens, 1, line.count),
                  QStringLiteral(":Runtime:Geometries:props:ball.obj"));
    }
    {
        // The longest line of bytes above 127, in as many tokens as a line holds: all of it, and
        // nothing past the buffer.
        QByteArray bytes;
        // Three bytes a round stop at 2040, after 680 rounds. With "name " in front and the
        // newline behind, the line has 2046 bytes.
        while (bytes.size() < 2040)
            bytes += "\xE9\xFF ";
        KyPz3Line line("name " + bytes + "\n");
        const QString joined = KyPZ3Importer::joinTokens(line.tokens, 1, line.count);
        EXPECT_GT(joined.size(), 1000);
        EXPECT_LE(joined.size(), 2047);
    }
}

TEST(KyPz3Names, FigureIndexesCutFromNames)
{
    struct Case
    {
        const char* name;
        const char* left;
        int index;
    };
    // The first colon cuts the name: "lHand:12:3" gives lHand and 12. Without a colon, or with
    // nothing before it, the name stays whole and the index is -1. Text that is no number gives 0,
    // so "hip:x" still loses its ending.
    const Case cases[] = {{"hip:1", "hip", 1}, {"hip:x", "hip", 0}, {":1", ":1", -1}, {"hip", "hip", -1},
                          {"lHand:12:3", "lHand", 12}, {"rFoot:99999999999", "rFoot", INT_MAX},
                          {"rFoot:-99999999999", "rFoot", INT_MIN}, {"a: 7", "a", 7}};
    for (const Case& c : cases) {
        // The function shortens the string it is given, so each case needs a fresh one that can be
        // changed.
        QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(KyPZ3Importer::splitFigureIndex(name), c.index) << c.name;
        EXPECT_EQ(name, QString::fromLatin1(c.left)) << c.name;
    }
}

TEST(KyPz3Names, StringResourcesByTableAndIndex)
{
    struct Case
    {
        int table;
        int index;
        const char* text;
        const char* debug;
    };
    // The rows pin entries that are easily taken for slips: 34 and 35 of table 1028 are the same
    // text, 51 and 52 differ only in the capital, and 13 of table 1052 is a single blank. In table
    // 1052, 42 is valid and 43 is not.
    const Case cases[] = {
        {1024, 6, "Hip", nullptr},
        {1024, 105, "nullMatSphere", nullptr},
        {1052, 9, ":Runtime:Geometries:props:ball.obj", nullptr},
        {1052, 42, ":Runtime:Geometries:manikin:manikin.obj", nullptr},
        {1052, 13, " ", nullptr},
        {1028, 34, "yTranB", nullptr},
        {1028, 35, "yTranB", nullptr},
        {1028, 51, "Curve", nullptr},
        {1028, 52, "curve", nullptr},
        {1037, 16, "Pont", nullptr},
        {1025, 18, "Shadow Cam Lite 4", nullptr},
        {1026, 10, "UNIVERSE", nullptr},
        {1029, 60, "snakelo", nullptr},
        {1027, 4, "", "Invalid resource ID passed to KyPZ3Importer::getStringRes1027()"},
        {1024, 0, "", "Invalid resource ID passed to KyPZ3Importer::getStringRes1024()"},
        {1052, 43, "", "Invalid resource ID passed to KyPZ3Importer::getStringRes1052()"},
        {2000, 1, "", "Invalid resource ID passed to KyPZ3Importer::getStringRes()"},
    };
    for (const Case& c : cases) {
        // A new catcher for each case, so that it holds only the messages of that one call.
        KyMessageCatcher catcher;
        const QString text = KyPZ3Importer::getStringRes(c.table, c.index);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.table << "," << c.index;
        // Qt compares a null string equal to an empty one, so the text check alone would not show
        // that a wrong ID gives a null string.
        EXPECT_EQ(text.isNull(), c.debug != nullptr);
        if (c.debug)
            EXPECT_EQ(catcher.debugs(), QStringList{QString::fromLatin1(c.debug)}) << c.table << "," << c.index;
        else
            EXPECT_TRUE(catcher.isEmpty()) << c.table << "," << c.index;
    }
}

TEST(KyPz3Files, ExtensionsAndTheFileKindsTheyGive)
{
    KyPZ3Importer importer;
    // The second nine are the compressed forms of the first nine in the same order, which the loop
    // relies on: "hrz" is number 17, has the kind at 17 % 9 = 8, which is 3, and is compressed
    // because 17 >= 9.
    const char* const extensions[] = {"pz3", "pz2", "cr2", "lt2", "cm2", "pp2", "fc2", "hd2", "hr2",
                                      "pzz", "p2z", "crz", "ltz", "cmz", "ppz", "fcz", "hdz", "hrz"};
    const int kinds[] = {0, 4, 1, 5, 6, 2, 7, 8, 3};
    ASSERT_EQ(importer.getNumExtensions(), 18);
    for (int i = 0; i < 18; ++i) {
        const QString extension = QString::fromLatin1(extensions[i]);
        EXPECT_EQ(importer.getExtension(i), extension) << i;
        // The dot in the folder name and the capitals check that only the last extension counts
        // and that case does not matter.
        const QString name = QStringLiteral("/some.dir/File.") + extension.toUpper();
        EXPECT_TRUE(importer.recognize(name)) << i;
        EXPECT_EQ(KyPZ3Importer::getFileKind(name), kinds[i % 9]) << i;
        EXPECT_EQ(KyPZ3Importer::isCompressedName(name), i >= 9) << i;
    }
    EXPECT_EQ(importer.getExtension(18), QString());
    EXPECT_EQ(importer.getExtension(-1), QString());
    EXPECT_EQ(importer.getDescription(), QStringLiteral("Poser Files"));
    EXPECT_EQ(importer.getOptionsFrame(), nullptr);

    EXPECT_EQ(KyPZ3Importer::getFileKind(QStringLiteral("FIG.CR2")), 1);
    EXPECT_FALSE(importer.recognize(QStringLiteral("a.b/c")));
    // The only dot belongs to the folder, so the name has no extension and gets 9, the kind of an
    // unknown file. The next line asks the same with a backslash as the separator.
    EXPECT_EQ(KyPZ3Importer::getFileKind(QStringLiteral("a.b/c")), 9);
    EXPECT_EQ(KyPZ3Importer::getFileKind(QStringLiteral("a.b\\c")), 9);
    // An extension has to match in full: neither a shorter form nor a longer one of "pz2" is
    // accepted.
    EXPECT_FALSE(importer.recognize(QStringLiteral("walk.pz")));
    EXPECT_FALSE(importer.recognize(QStringLiteral("walk.pz22")));
}
