// The script's gzip file, checked against gzip and zcat.
#include "kygzmodespy.h"
#include "kyscriptbindingtest.h"

#include <QtCore/QFile>

namespace {

using KyGZBindings = KyScriptBindingTest;

// Bytes of every value, zeros among them, that compress to a few blocks.
QByteArray kyGzPlainBytes()
{
    QByteArray bytes;
    // The start value is fixed, so each call gives the same 300000 bytes and a failing comparison
    // can be repeated. The unsigned arithmetic wraps at 32 bits, which C++ defines.
    quint32 state = 12345;
    for (int i = 0; i < 300000; ++i) {
        state = state * 1103515245u + 12345u;
        // At i = 0, 7, 14 and so on the byte is zero; elsewhere it is six bits of the state, 0 to
        // 63. The zeros show up code that takes the data for a C string and stops early.
        bytes.append(char(i % 7 == 0 ? 0 : (state >> 16) & 0x3f));
    }
    return bytes;
}

// A gzip file of plain made by gzip itself.
QByteArray kyGzipOf(const QByteArray& plain)
{
    QByteArray output;
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-c"), QStringLiteral("-6")});
    gzip.waitForStarted();
    gzip.write(plain);
    // gzip reads its input until it ends. With the channel left open it would wait for more, and
    // waitForFinished() would run into its timeout.
    gzip.closeWriteChannel();
    // The wait also moves the data: it sends what write() queued and collects what gzip prints, so
    // a large input cannot stall on a full pipe.
    gzip.waitForFinished();
    return gzip.readAllStandardOutput();
}

} // namespace

// The recorded mode and the result of open() are checked apart, so a refusal by zlib is not
// mistaken for a mode put together wrongly.
TEST_F(KyGZBindings, OpenHandsZlibTheModeOfTheFlags)
{
    const QString file = path(QStringLiteral("modes.gz"));
    ASSERT_TRUE(write(file, kyGzipOf("text\n")));
    const struct
    {
        const char* flags;
        const char* mode;
        bool opens;
    } cases[] = {
        {"GZFile.ReadOnly", "rb", true},
        {"GZFile.ReadOnly | GZFile.Translate", "rt", true},
        {"GZFile.WriteOnly", "wb", true},
        // zlib refuses reading and writing at once; the mode is handed over as it is.
        {"GZFile.ReadWrite | GZFile.Truncate", "w+b", false},
        {"GZFile.ReadWrite", "a+b", false},
        {"GZFile.Append", "ab", true},
        {"GZFile.WriteOnly | GZFile.Translate", "wt", true},
    };
    for (const auto& c : cases) {
        // Drops what earlier opens recorded, since the check below wants this case's mode alone.
        kyTakeGzModes();
        const QJSValue opened = run(QStringLiteral("var g = new GZFile(%1); var r = g.open(%2); g.close(); return r;")
                                        .arg(lit(file), QLatin1String(c.flags)));
        // One element means one open: a refused "w+b" is not tried again in another mode, and
        // close() after a failed open adds nothing.
        EXPECT_EQ(kyTakeGzModes(), QList<QByteArray>{QByteArray(c.mode)}) << c.flags;
        EXPECT_EQ(opened.toBool(), c.opens) << c.flags;
    }
}

// zip() needs no open() before it and leaves the object closed, which eof() shows by answering
// true, as it does for a file never opened.
TEST_F(KyGZBindings, ZipWritesWhatGzipTestsAndZcatExpands)
{
    const QByteArray plain = kyGzPlainBytes();
    ASSERT_TRUE(write(path(QStringLiteral("plain.bin")), plain));
    kyTakeGzModes();
    const QJSValue answer = run(QStringLiteral("var g = new KyGZFile(%1); var r = g.zip(%2); return [r, g.eof()];")
                                    .arg(litPath(QStringLiteral("packed.gz")), litPath(QStringLiteral("plain.bin"))));
    EXPECT_TRUE(answer.property(0).toBool());
    EXPECT_TRUE(answer.property(1).toBool()) << "closed afterwards";
    EXPECT_EQ(kyTakeGzModes(), QList<QByteArray>{"wb"});
    QByteArray output;
    // gzip -t compares the data with the checksum and length in the trailer; zcat then gives back
    // the bytes to compare with the source.
    EXPECT_EQ(tool(QStringLiteral("gzip"), {QStringLiteral("-t"), path(QStringLiteral("packed.gz"))}, &output), 0) << output.constData();
    EXPECT_EQ(tool(QStringLiteral("zcat"), {path(QStringLiteral("packed.gz"))}, &output), 0);
    EXPECT_EQ(output, plain);
    EXPECT_EQ(tree(work), (QStringList{"packed.gz", "plain.bin"})) << "no temporary file stays";
}

TEST_F(KyGZBindings, UnzipExpandsWhatGzipMadeIntoTheSameBytes)
{
    const QByteArray plain = kyGzPlainBytes();
    ASSERT_TRUE(write(path(QStringLiteral("made.gz")), kyGzipOf(plain)));
    ASSERT_TRUE(write(path(QStringLiteral("old.bin")), "old"));
    const QJSValue answer = run(QStringLiteral("var g = new GZFile(%1); var r = g.unzip(%2); return [r, g.eof()];")
                                    .arg(litPath(QStringLiteral("made.gz")), litPath(QStringLiteral("old.bin"))));
    EXPECT_TRUE(answer.property(0).toBool());
    EXPECT_TRUE(answer.property(1).toBool());
    EXPECT_EQ(read(path(QStringLiteral("old.bin"))), plain);
    // Several members, as gzip writes when files are put together, expand as one.
    ASSERT_TRUE(write(path(QStringLiteral("two.gz")), kyGzipOf("one\n") + kyGzipOf("two\n")));
    // A reader that stopped at the end of the first member would give just "one\n" without having
    // met an error.
    EXPECT_TRUE(run(QStringLiteral("return new GZFile(%1).unzip(%2);")
                        .arg(litPath(QStringLiteral("two.gz")), litPath(QStringLiteral("two.txt"))))
                    .toBool());
    EXPECT_EQ(read(path(QStringLiteral("two.txt"))), QByteArray("one\ntwo\n"));
}

// A source that cannot be opened must be noticed before the target is touched; a zip() that opened
// kept.gz for writing first would already have emptied it.
TEST_F(KyGZBindings, ZipOfAMissingFileLeavesTheGzipFileAlone)
{
    const QByteArray old = kyGzipOf("old\n");
    ASSERT_TRUE(write(path(QStringLiteral("kept.gz")), old));
    EXPECT_FALSE(run(QStringLiteral("return new GZFile(%1).zip(%2);")
                         .arg(litPath(QStringLiteral("kept.gz")), litPath(QStringLiteral("missing.bin"))))
                     .toBool());
    EXPECT_EQ(read(path(QStringLiteral("kept.gz"))), old);
    EXPECT_EQ(tree(work), QStringList{"kept.gz"});
}

TEST_F(KyGZBindings, DamagedOrCutGzipFilesExpandToNothing)
{
    const QByteArray plain = kyGzPlainBytes();
    const QByteArray good = kyGzipOf(plain);
    QByteArray flipped = good;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
    QByteArray badCrc = good;
    // The trailer is eight bytes, four of checksum and then four of length, so the sixth byte from
    // the end lies in the checksum. The data still expands in full and just the final comparison
    // fails.
    badCrc[badCrc.size() - 6] = char(badCrc[badCrc.size() - 6] ^ 1);
    // Dropping four bytes takes the length field and leaves data and checksum whole. The last two
    // cases raise no read error in zlib, which hands plain input through unchanged and sees an
    // empty file as a plain end, so unzip() has to refuse them itself.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut in the middle", good.left(good.size() / 2)},
        {"cut before its trailer", good.left(good.size() - 4)},
        {"a byte changed", flipped},
        {"a wrong checksum", badCrc},
        {"no gzip data at all", QByteArray("plain text\n")},
        {"empty", QByteArray()},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(write(path(QStringLiteral("bad.gz")), c.bytes));
        EXPECT_FALSE(run(QStringLiteral("return new GZFile(%1).unzip(%2);")
                             .arg(litPath(QStringLiteral("bad.gz")), litPath(QStringLiteral("target.bin"))))
                         .toBool())
            << c.name;
        EXPECT_EQ(tree(work), QStringList{"bad.gz"}) << c.name << ": no target is left";
    }
    // An old target stays as it was.
    ASSERT_TRUE(write(path(QStringLiteral("target.bin")), "old"));
    // bad.gz still holds the bytes of the last case, the empty one.
    EXPECT_FALSE(run(QStringLiteral("return new GZFile(%1).unzip(%2);")
                         .arg(litPath(QStringLiteral("bad.gz")), litPath(QStringLiteral("target.bin"))))
                     .toBool());
    EXPECT_EQ(read(path(QStringLiteral("target.bin"))), QByteArray("old"));
}

TEST_F(KyGZBindings, AWriteThatFailsKeepsTheOldGzipFile)
{
    QByteArray plain;
    quint32 state = 7;
    // The top byte of the state hardly compresses, so the packed data stays near 400000 bytes, far
    // beyond the limit of 102400 set below. Compressible input could fit under it and the write
    // would succeed.
    for (int i = 0; i < 400000; ++i) {
        state = state * 1664525u + 1013904223u;
        plain.append(char(state >> 24));
    }
    ASSERT_TRUE(write(path(QStringLiteral("plain.bin")), plain));
    const QByteArray old = kyGzipOf("old\n");
    ASSERT_TRUE(write(path(QStringLiteral("kept.gz")), old));
    QJSValue answer;
    {
        // The limit lives for this block alone, so the checks that follow run without it; answer
        // is declared outside in order to outlive it.
        KyAppWritesFail limit(100 * 1024);
        answer = run(QStringLiteral("return [new GZFile(%1).zip(%2)];")
                         .arg(litPath(QStringLiteral("kept.gz")), litPath(QStringLiteral("plain.bin"))));
    }
    EXPECT_FALSE(answer.property(0).toBool());
    EXPECT_EQ(read(path(QStringLiteral("kept.gz"))), old);
    EXPECT_EQ(tree(work), (QStringList{"kept.gz", "plain.bin"}));
}

TEST_F(KyGZBindings, AnOpenGzipFileReadsAndWritesTextBytesAndLines)
{
    // 6 + 1500 + 1 + 3 = 1510 bytes. The middle line is longer than one readLine() returns, and
    // the last has no newline and a byte above 0x7f.
    QByteArray text = "first\n" + QByteArray(1500, 'y') + "\n\xe9nd";
    ASSERT_TRUE(write(path(QStringLiteral("read.gz")), kyGzipOf(text)));
    const QJSValue answer = run(QStringLiteral(
        "var g = new GZFile(%1);"
        "var closed = [g.read(), g.readLine(), g.readLines().length, g.readByte(), g.eof()];"
        "g.write('lost');"
        "g.open(GZFile.ReadOnly);"
        "var lines = [g.readByte(), g.readLine(), g.readLine().length];"
        "var rest = g.readLines();"
        "var end = [g.readLine(), g.eof(), g.readByte()];"
        "g.close(); g.open(GZFile.ReadOnly); var all = g.read(); g.close();"
        "return [closed, lines, rest.map(function(l) { return l.length; }).join(), rest[1], end, all.length];")
                                    .arg(litPath(QStringLiteral("read.gz"))));
    const QJSValue closed = answer.property(0);
    EXPECT_TRUE(closed.property(0).isNull());
    EXPECT_TRUE(closed.property(1).isNull());
    EXPECT_EQ(closed.property(2).toInt(), 0);
    EXPECT_EQ(closed.property(3).toInt(), -1);
    EXPECT_TRUE(closed.property(4).toBool());
    const QJSValue lines = answer.property(1);
    EXPECT_EQ(lines.property(0).toInt(), 'f');
    EXPECT_EQ(lines.property(1).toString(), QStringLiteral("irst\n"));
    // One call returns at most 1023 characters, so a long line comes in pieces and only the last
    // piece carries the newline.
    EXPECT_EQ(lines.property(2).toInt(), 1023);
    // The long line has 1501 characters with its newline; 1501 - 1023 leaves 478 for the first
    // piece here, and the last line has 3.
    EXPECT_EQ(answer.property(2).toString(), QStringLiteral("478,3"));
    EXPECT_EQ(answer.property(3).toString(), QStringLiteral("\u00e9nd"));
    const QJSValue end = answer.property(4);
    // At the end of an open file readLine() gives an empty string, while on a closed one it gives
    // null; scripts can tell the two apart.
    EXPECT_TRUE(end.property(0).isString());
    EXPECT_EQ(end.property(0).toString(), QString());
    EXPECT_TRUE(end.property(1).toBool());
    EXPECT_EQ(end.property(2).toInt(), -1);
    EXPECT_EQ(answer.property(5).toInt(), text.size());

    // The 2 limits 'abc' to "ab", and writeLine() adds the newline. U+00FF goes out as the single
    // byte 0xff. Opening with Append adds a second gzip member, which zcat joins to the first.
    run(QStringLiteral("var g = new GZFile(%1); g.open(GZFile.WriteOnly); g.write('abc', 2); g.writeLine(' line');"
                       "g.writeByte(0x41); g.write('\\u00ff'); g.close();"
                       "g.open(GZFile.Append); g.writeLine('more'); g.close();")
            .arg(litPath(QStringLiteral("written.gz"))));
    QByteArray output;
    EXPECT_EQ(tool(QStringLiteral("zcat"), {path(QStringLiteral("written.gz"))}, &output), 0);
    EXPECT_EQ(output, QByteArray("ab line\nA\xffmore\n"));
}
