// The text input file: line ends, tokens and quotes, the limits of its buffers, compressed files
// made by gzip, damaged streams and the reading progress.
#include "base/kyapp.h"
#include "fileio/kytextinputfile.h"
#include "kyapptestcore.h"
#include "kyiotestclasses.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include <QtCore/QFile>

#include <cstring>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using KyTextLines = std::vector<std::vector<std::string>>;

// EXPECT_TRUE records a failed write but does not return, so the path comes back either way and
// the test goes on to fail at the reader too.
QString kyTextWrite(const QString& name, const QByteArray& bytes)
{
    const QString path = KyTestHome::path() + QLatin1Char('/') + name;
    EXPECT_TRUE(KyTestHome::writeFile(path, bytes));
    return path;
}

// Every line's tokens until atEnd(), at most limit lines.
KyTextLines kyTextRead(KyTextInputFile& file, int limit = 100000)
{
    KyTextLines lines;
    // The reader fills in the pointers; their texts are copied into strings before the next
    // getLine(), so the result does not depend on how long the pointers stay good.
    char* tokens[KyTextInputFile::maxTokens];
    // The limit ends the loop even if atEnd() stays false, as a damaged stream could make it. A
    // line without tokens still adds an empty entry, so the count of entries is the count of
    // lines.
    while (!file.atEnd() && int(lines.size()) < limit) {
        // With -1 a getLine() that fails without setting count adds an empty line here, instead of
        // copying pointers that nobody set.
        int count = -1;
        EXPECT_TRUE(file.getLine(tokens, count));
        std::vector<std::string> line;
        for (int i = 0; i < count; ++i)
            line.emplace_back(tokens[i]);
        lines.push_back(line);
    }
    return lines;
}

KyTextLines kyTextReadFile(const QString& path, bool compressed, bool stripQuotes)
{
    KyTextInputFile file(path, compressed, stripQuotes);
    // EXPECT and not ASSERT, because ASSERT_TRUE returns without a value and so does not compile
    // in a function that has to give the lines back.
    EXPECT_TRUE(file.open());
    KyTextLines lines = kyTextRead(file);
    file.close();
    return lines;
}

QString kyTextGzip(const QString& path)
{
    // -k keeps the plain file, which a caller may read again to compare, and -f replaces a .gz
    // left by an earlier run instead of asking about it.
    const KyProgramRun run = KyTestProgram::runProgram(QStringLiteral("gzip"), {QStringLiteral("-kf9"), path}, {}, 30000);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    return path + QStringLiteral(".gz");
}

} // namespace

TEST(KyTextInputFile, LinesAndTokens)
{
    // 300 tokens of one letter, a to z over and over, with one blank between them: more than the
    // 256 tokens that a line can give.
    const std::string words300 = [] {
        std::string s;
        for (int i = 0; i < 300; ++i)
            s += std::string(i ? " " : "") + char('a' + i % 26);
        return s;
    }();
    // What the last token should hold: the words 255 to 299 with their blanks, 45 letters and 44
    // blanks or 89 characters, from "v" (255 % 26 = 21) to "n" (299 % 26 = 13).
    std::string rest;
    for (int i = 255; i < 300; ++i)
        rest += std::string(i > 255 ? " " : "") + char('a' + i % 26);
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool stripQuotes;
        // Left empty for the "256 tokens" case, which is checked piece by piece below.
        KyTextLines lines;
    };
    // With quotes kept, a token that starts with a quote runs to the end of the line, so 3 is no
    // token of its own. With quotes stripped, "" is an empty token, while a quote inside a word is
    // a plain character. The case with a NUL gives its length, 9, because QByteArray would
    // otherwise stop at the NUL.
    const Case cases[] = {
        {"line ends", QByteArray("a b\r\nc\rd\n"), true, {{"a", "b"}, {"c"}, {"d"}}},
        {"LF CR is two ends", QByteArray("a\n\rb"), true, {{"a"}, {}, {"b"}}},
        {"blanks and tabs", QByteArray(" \t  \t\n"), true, {{}}},
        {"quotes stripped", QByteArray("name \"two words\" 3\n"), true, {{"name", "two words", "3"}}},
        {"quotes kept", QByteArray("name \"two words\" 3\n"), false, {{"name", "\"two words\" 3"}}},
        {"empty quotes and inner quotes", QByteArray("\"\" x\"y\"\n"), true, {{"", "x\"y\""}}},
        {"256 tokens", QByteArray::fromStdString(words300), true, {}},
        {"a NUL ends the tokens", QByteArray("a b\0c d\ne", 9), true, {{"a", "b"}, {"e"}}},
        {"high bytes pass", QByteArray("caf\xe9 \xff\n"), true, {{"caf\xe9", "\xff"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KyTextLines lines = kyTextReadFile(kyTextWrite(QStringLiteral("lines.txt"), c.bytes), false, c.stripQuotes);
        // Compared as std::string, since == on two char pointers would compare addresses.
        if (std::string(c.name) == "256 tokens") {
            ASSERT_EQ(lines.size(), 1u);
            // Tokens 0 to 254 are split off one by one, and the last place takes the rest of the
            // line unsplit, so no text is dropped at the limit.
            ASSERT_EQ(lines[0].size(), 256u);
            EXPECT_EQ(lines[0][0], "a");
            EXPECT_EQ(lines[0][254], std::string(1, char('a' + 254 % 26)));
            EXPECT_EQ(lines[0][255], rest);
            continue;
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(KyTextInputFile, EveryLineIsSplitAsTokenizeSplitsIt)
{
    // Random lines of words, blanks, tabs, quotes, NULs and high bytes, short and up to the
    // token limit's length and past it, between every kind of line end: each line read comes
    // apart as tokenize() takes the same bytes apart, down to the bytes between the tokens.
    const char alphabet[] = "ab  \t\t\txyz\"\xe9";
    // A fixed seed gives the same lines on every run, so the line number in a failure message can
    // be looked up again.
    quint32 seed = 4242;
    const auto next = [&](quint32 range) {
        // The product wraps at 32 bits, as unsigned arithmetic is defined to do. The lowest bits
        // of such a generator repeat after a few steps, so the result is taken from bit 8 upwards.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    // The seed is not set back between the two rounds, so the second one reads other lines than
    // the first.
    for (const bool stripQuotes : {true, false}) {
        SCOPED_TRACE(stripQuotes ? "quotes stripped" : "quotes kept");
        std::vector<QByteArray> lines;
        QByteArray bytes;
        for (int i = 0; i < 3000; ++i) {
            const quint32 kind = next(10);
            // Six lines in ten have 0 to 39 bytes, three have 480 to 539 and one has up to 1199.
            // 256 single letters with a blank between them take 511 bytes, so the middle group
            // lies around the token limit. 1199 stays under the 2047 characters a line can hold,
            // so no line comes back in two parts.
            const int length = int(kind < 6 ? next(40) : kind < 9 ? 480 + next(60) : next(1200));
            QByteArray line;
            // About one byte in 400 is a NUL. The others come from the alphabet without its own
            // closing NUL, which the - 1 leaves out; blanks and tabs make up 5 of its 12
            // characters, so runs of them are common.
            for (int k = 0; k < length; ++k)
                line += next(400) == 0 ? '\0' : alphabet[next(sizeof(alphabet) - 1)];
            // Mostly words, so that tokens are long enough to cross the blocks.
            if (next(2) == 0)
                line.replace('"', 'q');
            lines.push_back(line);
            // A lone LF after a CR would join the CR's line end: an empty line never ends with one.
            bytes += line + (i % 3 == 0 && !line.isEmpty() ? "\n" : i % 3 == 2 ? "\r" : "\r\n");
        }
        KyTextInputFile file(kyTextWrite(QStringLiteral("split.txt"), bytes), false, stripQuotes);
        ASSERT_TRUE(file.open());
        char* tokens[KyTextInputFile::maxTokens];
        char* expected[KyTextInputFile::maxTokens];
        for (size_t i = 0; i < lines.size(); ++i) {
            int count = -1;
            ASSERT_TRUE(file.getLine(tokens, count));
            // tokenize() gets a writable pointer, so it works on a copy, and lines[i] stays as it
            // was written to the file. The appended NUL marks the end of the text.
            QByteArray copy = lines[i];
            copy.append('\0');
            const int want = KyTextInputFile::tokenize(copy.data(), expected, stripQuotes);
            // This has to stop the test on a difference, since the loops below index both arrays
            // up to count.
            ASSERT_EQ(count, want) << "line " << i;
            // Without tokens neither array has a first pointer to measure from.
            if (count == 0)
                continue;
            const char* last = expected[count - 1];
            // The length from the start of the first token to the end of the last, with the bytes
            // between them. For "a b" the second token starts at offset 2 and is 1 long, so the
            // extent is 3.
            const size_t extent = size_t(last - expected[0]) + std::strlen(last);
            // The two sets of pointers lie in different buffers, so their distances from the first
            // token are compared and not the pointers.
            for (int k = 0; k < count; ++k)
                ASSERT_EQ(tokens[k] - tokens[0], expected[k] - expected[0]) << "line " << i << " token " << k;
            // A std::string made with a length goes past NULs, so the bytes that part the tokens
            // are compared as well.
            ASSERT_EQ(std::string(tokens[0], extent), std::string(expected[0], extent)) << "line " << i;
        }
        file.close();
    }
}

TEST(KyTextInputFile, LongLinesGoOnAndTheEndGivesEmptyLines)
{
    struct Case
    {
        int length;
        const char* end;
        // The lengths expected from successive getLine() calls: one gives at most 2047 characters,
        // so 3000 comes as 2047 and 953, and 5000 as 2047, 2047 and 906.
        std::vector<size_t> lines;
    };
    // A line end just after a full buffer still ends that line.
    const Case cases[] = {
        {3000, "\n", {2047, 953}},
        {2047, "\r\n", {2047}},
        {2047, "\n", {2047}},
        {2048, "", {2047, 1}},
        {5000, "", {2047, 2047, 906}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        QByteArray bytes(c.length, 'x');
        // The changing letters make the joined text differ if a character is lost, doubled or
        // moved where two parts meet; a row of x would hide a move.
        for (int i = 0; i < c.length; ++i)
            bytes[i] = char('a' + i % 26);
        bytes += c.end;
        KyTextInputFile file(kyTextWrite(QStringLiteral("long.txt"), bytes), false, true);
        ASSERT_TRUE(file.open());
        const KyTextLines lines = kyTextRead(file);
        std::vector<size_t> lengths;
        std::string joined;
        for (const auto& line : lines) {
            // The text has no blanks, so each part is a single token.
            ASSERT_EQ(line.size(), 1u);
            lengths.push_back(line[0].size());
            joined += line[0];
        }
        EXPECT_EQ(lengths, c.lines);
        EXPECT_EQ(joined, bytes.left(c.length).toStdString()) << "nothing lost";
        char* tokens[KyTextInputFile::maxTokens];
        int count = -1;
        // Reading past the end still succeeds and gives no tokens. A loop therefore has to ask
        // atEnd(), as kyTextRead() does; the result of getLine() would not stop it.
        EXPECT_TRUE(file.getLine(tokens, count));
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(file.atEnd());
        file.close();
    }
}

TEST(KyTextInputFile, CompressedFilesReadAsTheirPlainForm)
{
    QByteArray text;
    for (int i = 0; i < 4000; ++i)
        text += "v " + QByteArray::number(i) + " 0.5 \"quoted name\"\r\n";
    const QString plain = kyTextWrite(QStringLiteral("mesh.obj"), text);
    const KyTextLines expected = kyTextReadFile(plain, false, true);
    // Without this count two readers that both gave nothing would pass as equal.
    ASSERT_EQ(expected.size(), 4000u);
    const QString gz = kyTextGzip(plain);
    EXPECT_EQ(kyTextReadFile(gz, true, true), expected);
    // zlib passes data that is not gzip through as it is.
    EXPECT_EQ(kyTextReadFile(plain, true, true), expected);
    KyTextInputFile sized(gz, true, true);
    // size() is the size of the file on the disk, not of the text that comes out of it.
    EXPECT_EQ(sized.size(), QFile(gz).size());
    EXPECT_LT(sized.size(), text.size());
    EXPECT_EQ(sized.name(), gz);
}

TEST(KyTextInputFile, ADamagedStreamEndsTheInput)
{
    QByteArray text;
    // The highest number, 19999 * 7919 = 158372081, fits an int. The changing digits keep gzip
    // from packing the text into so few bytes that half of the stream would hold hardly anything.
    for (int i = 0; i < 20000; ++i)
        text += "line " + QByteArray::number(i * 7919) + "\n";
    const QString gz = kyTextGzip(kyTextWrite(QStringLiteral("damaged.txt"), text));
    const QByteArray whole = KyTestHome::readFile(gz);
    QByteArray corrupt = whole;
    // The damage starts in the middle, so the header and the first half stay readable, and it
    // stops before the last 8 bytes, where gzip keeps its checksum and length. The xor with a
    // value other than zero changes every byte it touches.
    for (int i = int(corrupt.size()) / 2; i < corrupt.size() - 8; i += 7)
        corrupt[i] = char(corrupt[i] ^ 0x5A);
    // A stream cut in half, one changed inside and one that ends within gzip's header of 10 bytes.
    const QByteArray variants[] = {whole.left(whole.size() / 2), corrupt, whole.left(5)};
    for (const QByteArray& bytes : variants) {
        SCOPED_TRACE(bytes.size());
        KyTextInputFile file(kyTextWrite(QStringLiteral("damaged.gz"), bytes), true, true);
        // Opening succeeds on all three: damage shows up in the reading, as an early end.
        ASSERT_TRUE(file.open());
        // The limit lies well above the 20000 lines written, so a reader that never came to an end
        // would stop here and fail the atEnd() check.
        const KyTextLines lines = kyTextRead(file, 40000);
        EXPECT_TRUE(file.atEnd());
        EXPECT_LT(lines.size(), 20001u);
        file.close();
    }
    KyTextInputFile missing(KyTestHome::path() + QStringLiteral("/none.gz"), true, true);
    EXPECT_FALSE(missing.open());
    KyTextInputFile missingPlain(KyTestHome::path() + QStringLiteral("/none.txt"), false, true);
    EXPECT_FALSE(missingPlain.open());
}

TEST(KyTextInputFile, OpeningInsideAProgressReportsTheReading)
{
    // 3000 lines of 8 bytes, 24000 bytes in all, which is the total and the last value that the
    // progress should show.
    QByteArray text;
    for (int i = 0; i < 3000; ++i)
        text += "f 1 2 3\n";
    const QString path = kyTextWrite(QStringLiteral("progress.obj"), text);
    kyIOTestWithWindow([&](KyMainWindow*) {
        // -1 stands for no start seen yet, as a start with 0 steps would be a value too.
        int total = -1;
        int reached = 0;
        int finished = 0;
        QObject::connect(kyApp, &KyApp::progressStarting, [&](int t) { total = t; });
        QObject::connect(kyApp, &KyApp::progressUpdate, [&](int value) { reached = value; });
        QObject::connect(kyApp, &KyApp::progressFinished, [&] { ++finished; });
        // Without a progress running, the reader starts none.
        KyTextInputFile quiet(path, false, true);
        ASSERT_TRUE(quiet.open());
        kyTextRead(quiet);
        quiet.close();
        EXPECT_EQ(total, -1);

        // Opens the level of the import itself, with no steps. The reader opened next adds its own
        // level inside it, with the file's size as the total.
        kyApp->startProgress(QStringLiteral("Importing file"), 0);
        KyTextInputFile file(path, false, true);
        ASSERT_TRUE(file.open());
        EXPECT_EQ(total, text.size());
        kyTextRead(file);
        file.close();
        EXPECT_EQ(reached, text.size()) << "stepped by what each refill read";
        EXPECT_EQ(finished, 1);
        EXPECT_TRUE(kyApp->progressIsActive()) << "only the reader's level is finished";

        // A reader given up while open, as a check that looks at a file's first lines leaves it,
        // ends its level too: the import's own level is then the one that ends the progress.
        {
            KyTextInputFile probe(path, false, true);
            ASSERT_TRUE(probe.open());
            EXPECT_EQ(finished, 1);
        }
        EXPECT_EQ(finished, 2);
        EXPECT_TRUE(kyApp->progressIsActive());
        kyApp->finishProgress();
        EXPECT_FALSE(kyApp->progressIsActive()) << "no level of a reader is left open";
        // The log is written through a buffer, so it has to be flushed before its lines are read
        // back.
        kyApp->flushLogBuffer();
        EXPECT_TRUE(KyAppTest::logLines().contains(QStringLiteral("Reading file progress.obj")));
    });
}
