// The block file: its bytes as an outside reader sees them, the sizes it puts into headers,
// stepping over blocks, and damaged files that it must refuse without reading past them.
#include "fileio/kyblockfile.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Packs a four-letter id into a number, first letter highest: "KYSD" gives 0x4B595344, so the
// letters stand in reading order in a big-endian file. The parameter is an array of five, four
// letters and the closing zero, so a literal of another length that is too long does not compile.
constexpr unsigned long kyFourCC(const char (&id)[5])
{
    // Going through unsigned char keeps a letter of 0x80 or above from being sign-extended over
    // the other bytes.
    return (static_cast<unsigned long>(static_cast<unsigned char>(id[0])) << 24) |
           (static_cast<unsigned long>(static_cast<unsigned char>(id[1])) << 16) |
           (static_cast<unsigned long>(static_cast<unsigned char>(id[2])) << 8) |
           static_cast<unsigned long>(static_cast<unsigned char>(id[3]));
}

// Places the file in the test home. Tests that use the same name overwrite each other's file.
QString kyBlockPath(const char* name)
{
    return KyTestHome::path() + QStringLiteral("/") + QLatin1String(name);
}

// Writes a file through the block file; the writer returns whether all its writes succeeded.
QByteArray kyBlockWrite(const char* name, const std::function<bool(KyBlockFile&)>& write)
{
    // Mode 1 opens for writing and mode 0 for reading. The file is closed before it is read back,
    // because the writer holds data in memory and the block sizes are settled by then. The checks
    // are EXPECTs, so the bytes come back even after a failure.
    const QString path = kyBlockPath(name);
    KyBlockFile file(path);
    EXPECT_TRUE(file.open(1));
    EXPECT_TRUE(write(file));
    EXPECT_TRUE(file.close());
    return KyTestHome::readFile(path);
}

// Stores the bytes for a reader and returns the path. There is one file for all calls, so a path
// is good until the next call replaces the contents.
QString kyBlockWritten(const QByteArray& bytes)
{
    const QString path = kyBlockPath("read.blk");
    KyTestHome::writeFile(path, bytes);
    return path;
}

// Reads four bytes at an offset, without a range check: at + 4 must not exceed the size. A block's
// size field lies 4 bytes after the start of its header.
quint32 kyBig32(const QByteArray& bytes, int at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// Big-endian bytes built by hand, for files the writer never makes.
QByteArray kyBigBytes(std::initializer_list<quint32> words)
{
    QByteArray out;
    for (quint32 w : words) {
        // After the swap the bytes lie in memory with the highest first on any host, so they can
        // be appended as they are. {1, 8} becomes 00 00 00 01 00 00 00 08.
        const quint32 big = qToBigEndian(w);
        out.append(reinterpret_cast<const char*>(&big), 4);
    }
    return out;
}

// The outside walker, given the ids whose blocks hold blocks ("ID=") or values ("ID=kinds").
QJsonArray kyBlockWalk(const QString& path, const QStringList& schema, QString* error)
{
    // The environment variable names a file, and the script is looked for in that file's folder.
    // In the schema "HEAD=si" stands for a string followed by an int, "ITEM=ds" for a double and a
    // string, "PREV=b" for a byte array.
    const QString walker =
        QFileInfo(qEnvironmentVariable("KY_FILEIO_WALKER")).dir().filePath(QStringLiteral("kyblock_walk.py"));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{walker, path} + schema);
    python.waitForFinished(60000);
    // On failure the caller gets an empty array and the script's error output. The test then
    // prints that text when its size check fails.
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        *error = QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

} // namespace

// A block starts with an 8-byte header, a 4-byte id and a 4-byte size. The size leaves out the
// block's own header but includes those of nested blocks, so an empty block inside another gives
// the outer one a size of 8.
TEST(KyBlockFile, HeaderSizes)
{
    struct Case
    {
        const char* name;
        std::function<bool(KyBlockFile&)> write;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty block", [](KyBlockFile& f) { return f.startBlock(kyFourCC("KYSD")) && f.endBlock(); },
         kyBigBytes({kyFourCC("KYSD"), 0})},
        {"nested empty block",
         [](KyBlockFile& f) { return f.startBlock(1) && f.startBlock(2) && f.endBlock() && f.endBlock(); },
         kyBigBytes({1, 8, 2, 0})},
        // The size counts what was written inside, nested headers and values alike, not what
        // lies after the block.
        {"values around a nested block",
         [](KyBlockFile& f) {
             // Inside the block are a short (2), a nested header (8), its int (4) and a char (1),
             // together 15. The last byte is written after endBlock() and must not be counted.
             return f.startBlock(1) && f.writeShort(-2) && f.startBlock(2) && f.writeInt(7) && f.endBlock() &&
                    f.writeChar('x') && f.endBlock() && f.writeUChar(0xAB);
         },
         kyBigBytes({1, 2 + 8 + 4 + 1}) + QByteArray("\xFF\xFE", 2) + kyBigBytes({2, 4, 7}) + "x" + "\xAB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as hex, so that a failure prints readable bytes.
        EXPECT_EQ(kyBlockWrite("sizes.blk", c.write).toHex(), c.bytes.toHex());
    }
}

// Writes each value type once and reads it back in the same order. The file stores no type marks,
// so a reader must know the order.
TEST(KyBlockFile, ValuesRoundTripBigEndian)
{
    // The length is given explicitly because the array starts with a zero byte, which would
    // otherwise end it at once.
    const QByteArray blob("\0\x01\xFFz", 4);
    // Values that a detour through text or a narrower type would easily change: a fraction without
    // an exact form, negative zero, the smallest denormal, NaN and an infinity.
    const double doubles[] = {1.0 / 3.0, -0.0, std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()};
    const QByteArray bytes = kyBlockWrite("values.blk", [&](KyBlockFile& f) {
        // The header takes bytes 0 to 7. Then come the char at 8, the unsigned char at 9, the
        // shorts at 10 and 12, the int at 14, the unsigned long at 18 and the float at 22. The
        // unsigned long takes 4 bytes in the file whatever its size in memory.
        bool ok = f.startBlock(kyFourCC("VALS")) && f.writeChar(-5) && f.writeUChar(250) && f.writeShort(-12345) &&
                  f.writeUShort(65000) && f.writeInt(-123456789) && f.writeULong(0xDEADBEEFul) && f.writeFloat(-1.5f);
        for (double v : doubles)
            ok = ok && f.writeDouble(v);
        return ok && f.writeString(QStringLiteral("abc")) && f.writeByteArray(blob) && f.writeByteArray({}) &&
               f.endBlock();
    });
    // Most significant byte first, checked at a few places by hand.
    EXPECT_EQ(bytes.mid(8, 2).toHex(), QByteArray("fbfa"));
    // -12345 as 16 bits is 65536 - 12345 = 53191, or 0xCFC7.
    EXPECT_EQ(bytes.mid(10, 2).toHex(), QByteArray("cfc7"));
    EXPECT_EQ(bytes.mid(18, 4).toHex(), QByteArray("deadbeef"));
    EXPECT_EQ(bytes.mid(22, 4).toHex(), QByteArray("bfc00000"));

    KyBlockFile file(kyBlockWritten(bytes));
    ASSERT_TRUE(file.open(0));
    ASSERT_EQ(file.readBlockHeader(), kyFourCC("VALS"));
    char c = 0;
    unsigned char uc = 0;
    short s = 0;
    unsigned short us = 0;
    int i = 0;
    unsigned long ul = 0;
    float f = 0;
    ASSERT_TRUE(file.readChar(c) && file.readUChar(uc) && file.readShort(s) && file.readUShort(us) &&
                file.readInt(i) && file.readULong(ul) && file.readFloat(f));
    EXPECT_EQ(c, -5);
    EXPECT_EQ(uc, 250);
    EXPECT_EQ(s, -12345);
    EXPECT_EQ(us, 65000);
    EXPECT_EQ(i, -123456789);
    EXPECT_EQ(ul, 0xDEADBEEFul);
    EXPECT_EQ(f, -1.5f);
    for (double v : doubles) {
        double back = 0;
        ASSERT_TRUE(file.readDouble(back));
        // Compared bit by bit, because == would accept 0.0 for -0.0 and would refuse NaN even when
        // it came back unchanged.
        EXPECT_EQ(std::memcmp(&back, &v, sizeof(v)), 0) << v;
    }
    QString text;
    // The second array starts out filled, so it proves that reading an empty array clears the
    // target.
    QByteArray a, empty("x");
    ASSERT_TRUE(file.readString(text) && file.readByteArray(a) && file.readByteArray(empty));
    EXPECT_EQ(text, QStringLiteral("abc"));
    EXPECT_EQ(a, blob);
    EXPECT_TRUE(empty.isEmpty());
    // The end of the file: the value is left as it was.
    EXPECT_FALSE(file.readInt(i));
    EXPECT_EQ(i, -123456789);
    // The block has been read to its end but is still open. Skipping it moves nothing and just
    // leaves it.
    EXPECT_TRUE(file.skipBlock());
    EXPECT_TRUE(file.close());
}

// A string is stored as a 16-bit count and one byte per UTF-16 unit. What does not fit is replaced
// or cut, and the write still counts as a success.
TEST(KyBlockFile, StringsAreLatin1AndCut)
{
    QString high;
    for (int code = 0x80; code <= 0xFF; ++code)
        high.append(QChar(code));
    const QString beyond = QStringLiteral("a\u20ACb");
    // Longer than the 65535 that the 16-bit count can express.
    const QString longText(70000, QChar(u'k'));
    KyMessageCatcher catcher;
    const QByteArray bytes = kyBlockWrite("strings.blk", [&](KyBlockFile& f) {
        return f.writeString(high) && f.writeString(beyond) && f.writeString(longText) && f.writeInt(42);
    });
    // The three strings together give exactly one warning.
    EXPECT_EQ(catcher.warnings().size(), 1) << catcher.warnings().join(u'\n').toStdString();
    // Three counts of 2 bytes, the 128, 3 and 65535 characters, and the int's 4 bytes: 65676 in
    // all.
    ASSERT_EQ(bytes.size(), 2 + 128 + 2 + 3 + 2 + 65535 + 4);
    for (int k = 0; k < 128; ++k)
        ASSERT_EQ(quint8(bytes[2 + k]), 0x80 + k);
    // The literal is split after \x03 because the letter a is a hex digit and would be taken into
    // the escape.
    EXPECT_EQ(bytes.mid(130, 5), QByteArray("\0\x03" "a?b", 5));
    EXPECT_EQ(bytes.mid(135, 2).toHex(), QByteArray("ffff"));

    KyBlockFile file(kyBlockWritten(bytes));
    ASSERT_TRUE(file.open(0));
    QString a, b, c;
    int after = 0;
    // The int read last shows that the count and the stored bytes of the cut string agree. If they
    // did not, the reader would land in the wrong place and not find 42.
    ASSERT_TRUE(file.readString(a) && file.readString(b) && file.readString(c) && file.readInt(after));
    EXPECT_EQ(a, high);
    EXPECT_EQ(b, QStringLiteral("a?b"));
    EXPECT_EQ(c, longText.left(65535));
    EXPECT_EQ(after, 42);
}

// Units beyond Latin-1 become '?' wherever they stand, also among runs of plain ones.
TEST(KyBlockFile, EveryUnitBeyondLatin1IsAQuestionMarkWhereItStands)
{
    // The lengths fill groups of eight exactly or leave a rest, and the euro sign visits each
    // position, so a conversion working on several units at a time is tried at its edges and in
    // its tail.
    for (int length : {8, 9, 16, 17, 31}) {
        for (int at = 0; at < length; ++at) {
            SCOPED_TRACE(QStringLiteral("length %1, beyond at %2").arg(length).arg(at).toStdString());
            QString text;
            QByteArray expected;
            for (int k = 0; k < length; ++k) {
                // At length 31 a second euro sign stands at the mirrored position: 3 comes with
                // 27, while 15 meets itself and leaves a single one.
                const bool beyond = k == at || (length == 31 && k == length - 1 - at);
                // The plain units run from 0xA0 to at most 0xBE, each different from its
                // neighbours and none a question mark, so a shifted or swapped byte is noticed.
                text.append(beyond ? QChar(0x20AC) : QChar(0xA0 + k));
                expected.append(beyond ? '?' : char(0xA0 + k));
            }
            const QByteArray bytes = kyBlockWrite("units.blk", [&](KyBlockFile& f) { return f.writeString(text); });
            ASSERT_EQ(bytes.size(), 2 + length);
            EXPECT_EQ(bytes.mid(2).toHex(), expected.toHex());
        }
    }
}

// Blocks and values that run past what the writer keeps in memory before it writes: a header
// written out long before its block ends still gets the block's size, and a value larger than the
// whole buffer lands whole between its neighbours.
TEST(KyBlockFile, BlocksLongerThanTheWriteBufferGetTheirSizes)
{
    // 3145733 bytes, an odd size that is no multiple of a power-of-two buffer.
    const QByteArray large(3 * 1024 * 1024 + 5, '\x5A');
    constexpr int ints = 300000;
    const QString text = QStringLiteral("Gr\u00FCn und \u20ACuro");
    const QByteArray bytes = kyBlockWrite("long.blk", [&](KyBlockFile& f) {
        bool ok = f.startBlock(kyFourCC("OUTR")) && f.writeString(text) && f.writeByteArray(large) &&
                  f.startBlock(kyFourCC("INTS"));
        // After each int whose index is a multiple of 1000 the text follows as well, for i = 0,
        // 1000 up to 299000, so 300 times. The strings keep the values from lying in one regular
        // pattern of four bytes.
        for (int i = 0; i < ints && ok; ++i)
            ok = f.writeInt(i) && (i % 1000 != 0 || f.writeString(text));
        return ok && f.endBlock() && f.writeDouble(0.5) && f.endBlock();
    });
    // One byte per unit, also for the euro sign that turns into '?': 2 + 13 = 15.
    const int textBytes = 2 + int(text.size());
    // 300000 * 4 + 300 * 15 = 1204500 bytes in the inner block.
    const qint64 intsSize = qint64(ints) * 4 + qint64(ints / 1000) * textBytes;
    // The text (15), the array with its count (4 + 3145733), the inner header (8), its contents
    // (1204500) and the double (8) make 4350268.
    const qint64 outerSize = textBytes + 4 + large.size() + 8 + intsSize + 8;
    ASSERT_EQ(bytes.size(), 8 + outerSize);
    EXPECT_EQ(kyBig32(bytes, 4), quint32(outerSize));
    // Offset of the inner header: outer header, text, count and array, 8 + 15 + 4 + 3145733 =
    // 3145760.
    const qint64 inner = 8 + textBytes + 4 + large.size();
    EXPECT_EQ(kyBig32(bytes, int(inner)), kyFourCC("INTS"));
    EXPECT_EQ(kyBig32(bytes, int(inner) + 4), quint32(intsSize));

    KyBlockFile file(kyBlockWritten(bytes));
    ASSERT_TRUE(file.open(0));
    QString readText;
    QByteArray readLarge;
    ASSERT_EQ(file.readBlockHeader(), kyFourCC("OUTR"));
    ASSERT_TRUE(file.readString(readText) && file.readByteArray(readLarge));
    EXPECT_EQ(readText, QStringLiteral("Gr\u00FCn und ?uro"));
    // A plain truth check, since EXPECT_EQ would print both arrays of 3 MB on a failure.
    EXPECT_TRUE(readLarge == large);
    ASSERT_EQ(file.readBlockHeader(), kyFourCC("INTS"));
    bool same = true;
    // Stops at the first mismatch. The reads depend on each other, so one slip would make all
    // later values wrong and flood the output.
    for (int i = 0; i < ints && same; ++i) {
        int v = -1;
        same = file.readInt(v) && v == i && (i % 1000 != 0 || (file.readString(readText) && readText.size() == text.size()));
        EXPECT_TRUE(same) << "at " << i;
    }
    ASSERT_TRUE(file.skipBlock());
    double last = 0;
    EXPECT_TRUE(file.readDouble(last));
    EXPECT_EQ(last, 0.5);
}

// The file holds block 1 with 10, block 2 and 11, then 12 outside. Block 2 holds block 3 with 2.5,
// then the string. From wherever it stands, skipBlock() must go to the end of the innermost
// entered block.
TEST(KyBlockFile, SkipLandsAfterTheBlock)
{
    const QByteArray bytes = kyBlockWrite("skip.blk", [](KyBlockFile& f) {
        return f.startBlock(1) && f.writeInt(10) && f.startBlock(2) && f.startBlock(3) && f.writeDouble(2.5) &&
               f.endBlock() && f.writeString(QStringLiteral("inner")) && f.endBlock() && f.writeInt(11) &&
               f.endBlock() && f.writeInt(12);
    });
    struct Case
    {
        const char* name;
        std::function<bool(KyBlockFile&)> walk;
        // The int that has to follow at the place where the walk ends. It tells the positions
        // apart: 11 is still inside block 1, 12 behind it.
        int expectNext;
    };
    const Case cases[] = {
        {"header then skip", [](KyBlockFile& f) { return f.readBlockHeader() == 1 && f.skipBlock(); }, 12},
        {"inner block skipped unread",
         [](KyBlockFile& f) {
             // Block 2 is entered but nothing of it is read, so the skip has to pass the nested
             // block 3 and the string by the size alone.
             int v = 0;
             return f.readBlockHeader() == 1 && f.readInt(v) && v == 10 && f.readBlockHeader() == 2 && f.skipBlock();
         },
         11},
        {"read past a nested block's contents, then skip both",
         [](KyBlockFile& f) {
             // The first skip leaves block 3, the second leaves block 2 and passes over its unread
             // string. Each skip closes one level, so as many are needed as headers were entered.
             int v = 0;
             double x = 0;
             return f.readBlockHeader() == 1 && f.readInt(v) && f.readBlockHeader() == 2 && f.readBlockHeader() == 3 &&
                    f.readDouble(x) && x == 2.5 && f.skipBlock() && f.skipBlock() && f.readInt(v) && v == 11 &&
                    f.skipBlock();
         },
         12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyBlockFile file(kyBlockWritten(bytes));
        ASSERT_TRUE(file.open(0));
        ASSERT_TRUE(c.walk(file));
        int next = 0;
        EXPECT_TRUE(file.readInt(next));
        EXPECT_EQ(next, c.expectNext);
    }
}

// close() ends the blocks that are still open, fills in their sizes and reports success, but gives
// a warning.
TEST(KyBlockFile, CloseEndsOpenBlocksOnce)
{
    const QString path = kyBlockPath("open.blk");
    KyMessageCatcher catcher;
    {
        // The inner scope destroys the file before the warnings are looked at, so a second warning
        // from the destructor would be seen too.
        KyBlockFile file(path);
        ASSERT_TRUE(file.open(1));
        ASSERT_TRUE(file.startBlock(1) && file.writeInt(5) && file.startBlock(2) && file.writeShort(1));
        EXPECT_TRUE(file.close());
    }
    // One warning, although two blocks were open.
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Not all file blocks were closed before calling KyBlockFile::close().")});
    // The outer size is 14: the int (4), the inner header (8) and the short (2). The inner size is
    // 2.
    EXPECT_EQ(KyTestHome::readFile(path).toHex(), (kyBigBytes({1, 4 + 8 + 2, 5, 2, 2}) + QByteArray("\0\1", 2)).toHex());
}

// An object serves one mode and one opening. Calls that do not fit its state return false or 0 and
// leave the file and the position as they were.
TEST(KyBlockFile, ModesAreKept)
{
    const QString path = kyBlockPath("modes.blk");
    {
        // Before open() each call is refused, close() included, and a mode other than 0 or 1 is
        // not accepted.
        KyBlockFile never(path);
        EXPECT_FALSE(never.close());
        int v = 0;
        EXPECT_FALSE(never.writeInt(1));
        EXPECT_FALSE(never.readInt(v));
        EXPECT_FALSE(never.startBlock(1));
        EXPECT_EQ(never.readBlockHeader(), 0ul);
        EXPECT_FALSE(never.open(2));
    }
    {
        KyBlockFile writer(path);
        ASSERT_TRUE(writer.open(1));
        // A second open() is refused in both modes, and the file already open must stay usable, as
        // the writes that follow show.
        EXPECT_FALSE(writer.open(1));
        EXPECT_FALSE(writer.open(0));
        ASSERT_TRUE(writer.startBlock(9) && writer.writeInt(3));
        int v = 0;
        QString s;
        QByteArray b;
        EXPECT_FALSE(writer.readInt(v));
        EXPECT_FALSE(writer.readString(s));
        EXPECT_FALSE(writer.readByteArray(b));
        EXPECT_EQ(writer.readBlockHeader(), 0ul);
        EXPECT_FALSE(writer.skipBlock());
        ASSERT_TRUE(writer.endBlock());
        // The one block is already closed, so there is none left to end.
        EXPECT_FALSE(writer.endBlock());
        ASSERT_TRUE(writer.close());
        // A closed object cannot be opened again. Had this call opened the file for writing, the
        // 12 bytes checked below (8 of header, 4 of int) could be gone.
        EXPECT_FALSE(writer.open(1));
        EXPECT_FALSE(writer.writeInt(4));
    }
    EXPECT_EQ(KyTestHome::readFile(path).size(), 12);
    KyBlockFile reader(path);
    ASSERT_TRUE(reader.open(0));
    EXPECT_FALSE(reader.writeInt(1));
    EXPECT_FALSE(reader.writeString(QStringLiteral("x")));
    EXPECT_FALSE(reader.writeByteArray("x"));
    EXPECT_FALSE(reader.startBlock(1));
    EXPECT_FALSE(reader.endBlock());
    // The header is still read from the start of the file, so the refused writes above did not
    // move the position.
    EXPECT_EQ(reader.readBlockHeader(), 9ul);
    ASSERT_TRUE(reader.close());
    EXPECT_FALSE(reader.open(0));
    EXPECT_EQ(KyTestHome::readFile(path).size(), 12);
}

// Ids a reader could not give back are refused and write nothing: 0 is what it gets for no block,
// and wider ids lose their high bits in the 32-bit header.
TEST(KyBlockFile, BlockIdsReadBack)
{
    const QByteArray bytes = kyBlockWrite("ids.blk", [](KyBlockFile& f) {
        // Where unsigned long has 4 bytes the cast would cut the id to 1, a valid one. The size
        // test comes first, so the call is not made there and no block is opened by mistake.
        const bool wideRefused = sizeof(unsigned long) == 4 || !f.startBlock(static_cast<unsigned long>(0x100000001ull));
        // endBlock() must fail after the refused starts, which shows that they left no block open.
        // 0xFFFFFFFF is the largest id that fits and has to work.
        return !f.startBlock(0) && wideRefused && !f.endBlock() && f.startBlock(0xFFFFFFFFul) && f.endBlock();
    });
    EXPECT_EQ(bytes.toHex(), kyBigBytes({0xFFFFFFFFu, 0}).toHex());
    KyBlockFile file(kyBlockWritten(bytes));
    ASSERT_TRUE(file.open(0));
    EXPECT_EQ(file.readBlockHeader(), 0xFFFFFFFFul);
    EXPECT_TRUE(file.skipBlock());
}

// A script that shares no code with the class reads a nested file and must find the same ids,
// sizes and values.
TEST(KyBlockFile, OutsideWalkerAgrees)
{
    const QByteArray image(3000, '\x5A');
    const QByteArray bytes = kyBlockWrite("style.blk", [&](KyBlockFile& f) {
        bool ok = f.startBlock(kyFourCC("KYSD")) && f.startBlock(kyFourCC("HEAD")) &&
                  f.writeString(QStringLiteral("Gr\u00FCn")) && f.writeInt(3) && f.endBlock();
        // The strings have 0, 40 and 80 characters, so the three blocks have equal ids but
        // different sizes, and the first holds an empty string.
        for (int k = 0; k < 3 && ok; ++k)
            ok = f.startBlock(kyFourCC("ITEM")) && f.writeDouble(k * 0.25) && f.writeString(QString(k * 40, u'x')) &&
                 f.endBlock();
        return ok && f.startBlock(kyFourCC("PREV")) && f.writeByteArray(image) && f.endBlock() && f.endBlock() &&
               f.startBlock(0x01020304) && f.endBlock();
    });
    QString error;
    const QJsonArray tree = kyBlockWalk(kyBlockWritten(bytes), {"KYSD=", "HEAD=si", "ITEM=ds", "PREV=b"}, &error);
    // An empty tree means that the walker failed, and its error text is then shown.
    ASSERT_EQ(tree.size(), 2) << error.toStdString();
    const QJsonObject root = tree[0].toObject();
    EXPECT_EQ(root["id"].toString(), QStringLiteral("KYSD"));
    const QJsonArray children = root["blocks"].toArray();
    // One HEAD, three ITEM and one PREV block.
    ASSERT_EQ(children.size(), 5);
    // Sizes from what was written: a string is 2 + n bytes, a byte array 4 + n.
    const int head = 2 + 4 + 4;
    EXPECT_EQ(children[0].toObject()["size"].toInt(), head);
    EXPECT_EQ(children[0].toObject()["values"].toArray()[0].toString(), QStringLiteral("Gr\u00FCn"));
    // Each child adds its 8-byte header to the root's size: 18 for HEAD, 18 + 58 + 98 for the
    // items and 3012 for PREV, together 3204.
    int total = 8 + head;
    for (int k = 0; k < 3; ++k) {
        const QJsonObject item = children[1 + k].toObject();
        EXPECT_EQ(item["id"].toString(), QStringLiteral("ITEM"));
        EXPECT_EQ(item["size"].toInt(), 8 + 2 + k * 40);
        total += 8 + 8 + 2 + k * 40;
    }
    EXPECT_EQ(children[4].toObject()["size"].toInt(), 4 + image.size());
    total += 8 + 4 + int(image.size());
    EXPECT_EQ(root["size"].toInt(), total);
    // An id that is not text is shown as its number.
    EXPECT_EQ(tree[1].toObject()["id"].toInt(), 0x01020304);
    // The root's header and contents, then the second block, which is a header alone: 8 + 3204 + 8
    // = 3220.
    EXPECT_EQ(bytes.size(), 8 + total + 8);
}

// What a reader gets from damaged files: false or 0, never a read past what the file or the
// block holds.
TEST(KyBlockFile, DamagedFilesAreRefused)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        std::function<bool(KyBlockFile&)> failingRead;
    };
    // Returns true when the read fails and leaves the caller's string as it was. The lambda for
    // byte arrays does the same.
    const auto string = [](KyBlockFile& f) {
        QString s(QStringLiteral("kept"));
        return !f.readString(s) && s == QStringLiteral("kept");
    };
    const auto array = [](KyBlockFile& f) {
        QByteArray b("kept");
        return !f.readByteArray(b) && b == "kept";
    };
    // Enters block 1 first and then runs the given read. The read is copied into the new lambda,
    // since the argument may be a temporary that is gone when the case runs.
    const auto inBlock = [](const std::function<bool(KyBlockFile&)>& read) {
        return [read](KyBlockFile& f) { return f.readBlockHeader() == 1 && read(f); };
    };
    // Some cases are stopped by the block and not by the file. In the string case the block has 4
    // bytes: the count 5 and "ab". The file goes on with "cdef", so a check against the file's end
    // alone would accept "abcde". The array case is alike: a count of 3 with 2 bytes left in the
    // block.
    const Case cases[] = {
        {"block size past the end", kyBigBytes({1, 9, 0}), [](KyBlockFile& f) { return f.readBlockHeader() == 0; }},
        {"nested block past its block", kyBigBytes({1, 12, 2, 8, 0}),
         inBlock([](KyBlockFile& f) { return f.readBlockHeader() == 0; })},
        {"header cut", kyBigBytes({1}) + QByteArray("\0\0", 2), [](KyBlockFile& f) { return f.readBlockHeader() == 0; }},
        {"string count past the file", QByteArray("\x00\x05" "abc", 5), string},
        {"string count past its block", kyBigBytes({1, 4}) + QByteArray("\0\x05" "ab" "cdef", 8), inBlock(string)},
        {"byte array count past the file", kyBigBytes({0xFFFFFFF0u}) + "abc", array},
        {"byte array count past its block", kyBigBytes({1, 6, 3}) + "abcdef", inBlock(array)},
        {"skip with no block", kyBigBytes({1, 0}), [](KyBlockFile& f) { return !f.skipBlock(); }},
        // A header with id 0 cannot be told from no block, so it is not entered: the position
        // stays before it and there is no block to leave.
        {"block with id 0", kyBigBytes({0, 4, 7}),
         [](KyBlockFile& f) {
             // Both start at 9, so the 0 and the 4 must really come from the file.
             unsigned long id = 9, size = 9;
             return f.readBlockHeader() == 0 && !f.skipBlock() && f.readULong(id) && id == 0 && f.readULong(size) &&
                    size == 4;
         }},
        {"nested block with id 0", kyBigBytes({1, 12, 0, 4, 5, 6}),
         inBlock([](KyBlockFile& f) {
             // Block 1 holds 0, 4 and 5. The refused header is read as plain values, one skip
             // leaves block 1, a second finds no block, and 6 follows behind it.
             unsigned long id = 9, size = 9;
             int v = 0, after = 0;
             return f.readBlockHeader() == 0 && f.readULong(id) && id == 0 && f.readULong(size) && size == 4 &&
                    f.readInt(v) && v == 5 && f.skipBlock() && !f.skipBlock() && f.readInt(after) && after == 6;
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyBlockFile file(kyBlockWritten(c.bytes));
        ASSERT_TRUE(file.open(0));
        EXPECT_TRUE(c.failingRead(file));
    }
}

// Cuts a file of 45 bytes at each length from 0 to 45. A shortened file must fail somewhere in the
// reading, even when just the last int is touched, as with 41 to 44 bytes, where both blocks are
// whole.
TEST(KyBlockFile, FileCutAtEveryByte)
{
    const QByteArray bytes = kyBlockWrite("whole.blk", [](KyBlockFile& f) {
        return f.startBlock(1) && f.writeString(QStringLiteral("name")) && f.startBlock(2) && f.writeDouble(1.25) &&
               f.writeByteArray("raw") && f.endBlock() && f.writeFloat(0.5f) && f.endBlock() && f.writeInt(99);
    });
    // Reads the whole structure; true only when every value came back.
    const auto readAll = [](KyBlockFile& f) {
        QString name;
        double d = 0;
        QByteArray raw;
        float x = 0;
        int last = 0;
        // The chain stops at the first failed read. The values are compared last, so a read that
        // reports success with wrong data is caught as well.
        return f.readBlockHeader() == 1 && f.readString(name) && f.readBlockHeader() == 2 && f.readDouble(d) &&
               f.readByteArray(raw) && f.skipBlock() && f.readFloat(x) && f.skipBlock() && f.readInt(last) &&
               name == QStringLiteral("name") && d == 1.25 && raw == "raw" && x == 0.5f && last == 99;
    };
    // The last round leaves the file uncut and has to succeed, which shows that the failures
    // before it come from the cuts.
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        KyBlockFile file(kyBlockWritten(bytes.left(cut)));
        ASSERT_TRUE(file.open(0));
        EXPECT_EQ(readAll(file), cut == bytes.size());
        file.close();
    }
}

// The clamped header read accepts a size that is too large and shortens it to what the surrounding
// block or the file still holds. bytesLeft() counts to the end of the current block, or of the
// file when no block is entered.
TEST(KyBlockFile, ClampedBlocksHoldWhatThereIs)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        std::function<bool(KyBlockFile&)> read;
    };
    const Case cases[] = {
        // A file cut short: the outer block holds the bytes left, and the reader lands at the end.
        {"outer block past the end", kyBigBytes({1, 100, 7, 8}),
         [](KyBlockFile& f) {
             // 16 bytes in the file, 8 after the header, so the claimed 100 becomes 8. Two ints
             // use them up, a third read fails, and the skip ends at the end of the file.
             int a = 0, b = 0, c = 0;
             return f.bytesLeft() == 16 && f.readBlockHeaderClamped() == 1 && f.bytesLeft() == 8 && f.readInt(a) &&
                    a == 7 && f.readInt(b) && b == 8 && f.bytesLeft() == 0 && !f.readInt(c) && f.skipBlock() &&
                    f.bytesLeft() == 0;
         }},
        // A nested block that claims more than its block holds ends where its block ends.
        {"nested block past its block", kyBigBytes({1, 12, 2, 50, 5, 6}),
         [](KyBlockFile& f) {
             // Block 1 has 12 bytes, of which the inner header takes 8, so the claimed 50 shrinks
             // to 4. After both skips the 4 bytes of the last int remain.
             int v = 0;
             return f.readBlockHeaderClamped() == 1 && f.readBlockHeaderClamped() == 2 && f.bytesLeft() == 4 &&
                    f.readInt(v) && v == 5 && f.skipBlock() && f.bytesLeft() == 0 && f.skipBlock() && f.bytesLeft() == 4;
         }},
        // No whole header inside the block: nothing is entered, the position stays.
        {"header past its block", kyBigBytes({1, 4, 2, 0}),
         [](KyBlockFile& f) {
             // Block 1 has 4 bytes, too few for a header of 8, although the file holds enough. The
             // value 2 can then still be read as an int.
             int v = 9;
             return f.readBlockHeaderClamped() == 1 && f.readBlockHeaderClamped() == 0 && f.readInt(v) && v == 2;
         }},
        {"block with id 0", kyBigBytes({0, 4, 7}),
         [](KyBlockFile& f) { return f.readBlockHeaderClamped() == 0 && f.bytesLeft() == 12 && !f.skipBlock(); }},
        {"a whole block reads as it is", kyBigBytes({3, 4, 9, 10}),
         [](KyBlockFile& f) {
             // Sizes that fit are not changed: 4 bytes inside the block, and after the skip the 4
             // bytes of the value 10.
             return f.readBlockHeaderClamped() == 3 && f.bytesLeft() == 4 && f.skipBlock() && f.bytesLeft() == 4;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyBlockFile file(kyBlockWritten(c.bytes));
        // Before open() there is nothing to count, so the answer is 0 although the file on disk
        // has contents.
        EXPECT_EQ(file.bytesLeft(), 0);
        ASSERT_TRUE(file.open(0));
        EXPECT_TRUE(c.read(file));
    }
}
