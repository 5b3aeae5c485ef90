// Thumbnails read from resource files that an independent writer (python3's struct, following the
// published picture format) made, compared pixel by pixel with what the writer meant.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include "content/kyrsrthumb.h"
#include "content/kyrsrthumbfileio.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

namespace {

// Makes the folder on each call, which does no harm when it exists, so callers need not care which
// of them comes first.
QString thumbFolder()
{
    const QString path = KyAppTest::home() + QStringLiteral("/thumbs");
    QDir().mkpath(path);
    return path;
}

// Writes <folder>/<name>.rsr from a description the writer reads as JSON.
void writeRsr(const QString& name, const QString& json)
{
    // A failed ASSERT in here leaves this helper, not the test that called it: the test is marked
    // as failed and still runs on to its load.
    QProcess writer;
    writer.start(QStringLiteral("/usr/bin/python3"),
                 {KyTestHome::sourceDir() + QStringLiteral("/tests/content/kyrsrwriter.py"),
                  thumbFolder() + QLatin1Char('/') + name + QStringLiteral(".rsr"), json});
    ASSERT_TRUE(writer.waitForFinished(30000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
}

// The pixels the writer says the picture holds.
QImage expected(const QString& name, int width, int height)
{
    // The writer leaves the intended pixels beside the resource file, so the expected picture does
    // not pass through the reader under test.
    const QByteArray argb = KyTestHome::readFile(thumbFolder() + QLatin1Char('/') + name + QStringLiteral(".rsr.argb"));
    QImage image(width, height, QImage::Format_ARGB32);
    // Data of the wrong length gives a null image, which equals no decoded picture, and the loop
    // never reads past the array.
    if (argb.size() != qsizetype(width) * height * 4)
        return QImage();
    for (int y = 0; y < height; ++y) {
        // Pixels lie row by row, four bytes each in the order alpha, red, green, blue. In a
        // picture 5 wide, pixel (2, 1) starts at byte 4 * (1 * 5 + 2) = 28.
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qFromBigEndian<quint32>(argb.constData() + 4 * (y * width + x)));
    }
    return image;
}

// Googletest builds a new fixture for each test, so each gets a core of its own. A failed init()
// in SetUp keeps the test's body from running.
class KyRsrThumbTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(core.init()); }
    KyAppTestCore core;
};

} // namespace

TEST_F(KyRsrThumbTest, EveryPackingAndPixelFormDecodesToTheWritersPixels)
{
    struct Case
    {
        const char* name;
        int pack, pixelSize, components, width, height;
    };
    // The widths also cover both sizes of the packed row count: 40 pixels of 16 bits are 80 bytes,
    // below the limit of 250, while 300 of them are 600 bytes, above it.
    const Case cases[] = {
        {"bytes32x4", 4, 32, 4, 91, 91}, {"bytes32x3", 4, 32, 3, 33, 7}, {"words16", 3, 16, 3, 40, 9},
        {"words16wide", 3, 16, 3, 300, 2}, {"plain32", 0, 32, 4, 5, 4}, {"single", 4, 32, 4, 1, 1},
    };
    for (const Case& c : cases) {
        writeRsr(QLatin1String(c.name), QStringLiteral("{\"pack\": %1, \"pixelSize\": %2, \"components\": %3, "
                                                       "\"width\": %4, \"height\": %5}")
                                            .arg(c.pack).arg(c.pixelSize).arg(c.components).arg(c.width).arg(c.height));
        KyRsrThumb thumb;
        // The path given is that of a content file that was never written; the loader finds the
        // .rsr of the same name and does not need the other.
        ASSERT_TRUE(thumb.load(thumbFolder() + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".cr2"))) << c.name;
        const QImage image = thumb.getImage();
        ASSERT_EQ(image.size(), QSize(c.width, c.height)) << c.name;
        // Pictures stored with 16 bits a pixel must come out with 32 as well.
        EXPECT_EQ(image.depth(), 32);
        EXPECT_TRUE(image == expected(QLatin1String(c.name), c.width, c.height)) << c.name;
    }
}

TEST_F(KyRsrThumbTest, TheResourceFileIsNamedAfterTheContentFile)
{
    struct Case
    {
        const char* path;
        const char* rsr;
    };
    // Only the last extension is replaced, and a dot in a folder's name does not count as one: a
    // search for the last dot of the whole second path would wrongly give /t/my.rsr.
    const Case cases[] = {
        {"/t/x/figure.cr2", "/t/x/figure.rsr"},
        {"/t/my.dir/figure", "/t/my.dir/figure.rsr"},
        {"/t/x/archive.tar.gz", "/t/x/archive.tar.rsr"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KyRsrThumbFileIO::rsrFileName(QLatin1String(c.path)), QLatin1String(c.rsr)) << c.path;
    QDir().mkpath(thumbFolder() + QStringLiteral("/my.dir"));
    writeRsr(QStringLiteral("my.dir/figure"), QStringLiteral("{}"));
    KyRsrThumb thumb;
    EXPECT_TRUE(thumb.load(thumbFolder() + QStringLiteral("/my.dir/figure")));
    // There is no my.rsr, so this fails, although a folder whose name begins with "my" lies beside
    // it.
    EXPECT_FALSE(thumb.load(thumbFolder() + QStringLiteral("/my")));
    KyMessageCatcher catcher;
    EXPECT_FALSE(thumb.load(QString()));
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Empty path passed to KyRsrThumb::load()")));
}

TEST_F(KyRsrThumbTest, PicturesWithoutWhatTheReaderNeedsAreRefused)
{
    struct Case
    {
        const char* name;
        const char* json;
    };
    // Each entry spoils one thing. In "runpastrow", flag f0 repeats aa 257 - 240 = 17 times, more
    // than a row of 2 pixels holds. In "literalpastinput", 0f promises 16 bytes and 2 follow. In
    // "huge", 65535 * 65535 is 4294836225, past what a signed 32-bit number holds.
    const Case cases[] = {
        {"noversion", "{\"omit\": \"version\"}"},
        {"noheader", "{\"omit\": \"header\"}"},
        {"nodirectbits", "{\"omit\": \"directBits\"}"},
        {"pixeltype8", "{\"pixelType\": 8}"},
        {"pixelsize8", "{\"pixelSize\": 8, \"rows\": [\"00ff\", \"00ff\", \"00ff\"]}"},
        {"nowidth", "{\"width\": 0, \"rows\": []}"},
        {"huge", "{\"width\": 65535, \"height\": 65535, \"rowBytes\": 300, \"rows\": [\"00ff\"]}"},
        {"toobig", "{\"width\": 1025, \"height\": 2, \"rows\": [\"00ff\", \"00ff\"]}"},
        {"rowsmissing", "{\"width\": 4, \"height\": 200, \"rows\": [\"00ff\"]}"},
        {"runpastrow", "{\"width\": 2, \"height\": 1, \"rows\": [\"f0aa\"]}"},
        {"literalpastinput", "{\"width\": 4, \"height\": 1, \"rows\": [\"0faabb\"]}"},
    };
    for (const Case& c : cases) {
        writeRsr(QLatin1String(c.name), QLatin1String(c.json));
        KyRsrThumb thumb;
        EXPECT_FALSE(thumb.load(thumbFolder() + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".cr2"))) << c.name;
    }
    // A file cut anywhere fails, and is read no further than it goes.
    writeRsr(QStringLiteral("whole"), QStringLiteral("{\"width\": 6, \"height\": 5}"));
    const QByteArray whole = KyTestHome::readFile(thumbFolder() + QStringLiteral("/whole.rsr"));
    // The cuts keep 0, 3, 6 and so on bytes, and the longest still lacks at least three, so a
    // whole file is never among them. Size 0 covers the empty file.
    for (qsizetype size = 0; size < whole.size() - 2; size += 3) {
        ASSERT_TRUE(KyTestHome::writeFile(thumbFolder() + QStringLiteral("/cut.rsr"), whole.left(size)));
        KyRsrThumb thumb;
        EXPECT_FALSE(thumb.load(thumbFolder() + QStringLiteral("/cut.cr2"))) << size;
    }
}

TEST_F(KyRsrThumbTest, RowCountsAreOneByteUpTo250RowBytesAndTwoAbove)
{
    // Row bytes only decide the count's size; 63 pixels of three planes give rows of 189 bytes.
    for (int rowBytes : {250, 251}) {
        // The two values sit on either side of the limit: rows packed under 250 carry a one-byte
        // count, those under 251 a two-byte one.
        const QString name = QStringLiteral("rowbytes%1").arg(rowBytes);
        writeRsr(name, QStringLiteral("{\"width\": 63, \"height\": 3, \"components\": 3, \"rowBytes\": %1}").arg(rowBytes));
        KyRsrThumb thumb;
        ASSERT_TRUE(thumb.load(thumbFolder() + QLatin1Char('/') + name + QStringLiteral(".cr2"))) << rowBytes;
        EXPECT_TRUE(thumb.getImage() == expected(name, 63, 3)) << rowBytes;
    }
    // The same file read with the other count size no longer makes sense.
    QByteArray one = KyTestHome::readFile(thumbFolder() + QStringLiteral("/rowbytes250.rsr"));
    // The row bytes are stored with the top bit set: 0x8000 + 250 is 0x80fa. Changing the low byte
    // to fb makes it 251, so the reader takes two bytes for each count where the file has one.
    const qsizetype at = one.indexOf(QByteArray::fromHex("80fa"));
    // indexOf gives -1 when the bytes are not found, and the write below would then spoil the
    // file's first byte instead.
    ASSERT_GT(at, 0);
    one[at + 1] = char(0xfb);
    ASSERT_TRUE(KyTestHome::writeFile(thumbFolder() + QStringLiteral("/swapped.rsr"), one));
    KyRsrThumb thumb;
    EXPECT_FALSE(thumb.load(thumbFolder() + QStringLiteral("/swapped.cr2")));
}

TEST_F(KyRsrThumbTest, ARunOf129BytesFitsALongRowAndFailsAShortOne)
{
    // 33 pixels of four planes make a row of 132 bytes: the run fills 129 of them, a literal the rest.
    writeRsr(QStringLiteral("run"), QStringLiteral("{\"width\": 33, \"height\": 1, \"rows\": [\"8011021122ff\"]}"));
    // Flag 80, which PackBits commonly treats as a no-op, is here a run of 257 - 128 = 129 bytes
    // of 11. Flag 02 then brings three literals, 11 22 ff, and 129 + 3 = 132. The planes follow
    // one another, 33 bytes each, so blue starts at byte 99 and the literals are its columns 30 to
    // 32.
    KyRsrThumb thumb;
    ASSERT_TRUE(thumb.load(thumbFolder() + QStringLiteral("/run.cr2")));
    const QImage image = thumb.getImage();
    // Alpha plane 0x11 (so 255 - 0x11), red and green 0x11, blue 0x11 but for its last two bytes.
    EXPECT_EQ(image.pixel(0, 0), qRgba(0x11, 0x11, 0x11, 255 - 0x11));
    EXPECT_EQ(image.pixel(31, 0), qRgba(0x11, 0x11, 0x22, 255 - 0x11));
    EXPECT_EQ(image.pixel(32, 0), qRgba(0x11, 0x11, 0xff, 255 - 0x11));

    writeRsr(QStringLiteral("figure"), QStringLiteral("{\"width\": 32, \"height\": 1, \"rows\": [\"8011\"]}"));
    // A row of 32 pixels has 4 * 32 = 128 bytes, one fewer than the same run writes.
    EXPECT_FALSE(thumb.load(thumbFolder() + QStringLiteral("/figure.cr2")));
    EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(),
                                  QStringLiteral("Error unpacking scanline bytes from rsr thumbnail for \"figure\"!")), 0)
        << KyAppTest::readLog().toStdString();

    // 2 pixels allow packed rows of 8 + 0 + 1 bytes.
    writeRsr(QStringLiteral("figure"), QStringLiteral("{\"width\": 2, \"height\": 1, \"rows\": [\"00112233445566778899\"]}"));
    // That makes 9 bytes at most and this row has 10, so it is refused for its size, with a
    // message other than that of a row that fails to unpack.
    EXPECT_FALSE(thumb.load(thumbFolder() + QStringLiteral("/figure.cr2")));
    core->flushLogBuffer();
    EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(),
                                  QStringLiteral("Illegal packed scanline size read while loading rsr thumbnail for \"figure\"!")), 0)
        << KyAppTest::readLog().toStdString();
}

TEST_F(KyRsrThumbTest, AnEmptyAlphaPlaneIsOpaqueAndFullFiveBitComponentsAre248)
{
    writeRsr(QStringLiteral("opaque"), QStringLiteral("{\"width\": 7, \"height\": 2, \"alpha\": 255}"));
    KyRsrThumb thumb;
    ASSERT_TRUE(thumb.load(thumbFolder() + QStringLiteral("/opaque.cr2")));
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(qAlpha(thumb.getImage().pixel(x, 1)), 255) << x;
    // The writer stores 255 - alpha, so an alpha of 255 is a plane of zeros.
    EXPECT_TRUE(thumb.getImage() == expected(QStringLiteral("opaque"), 7, 2));

    writeRsr(QStringLiteral("white"), QStringLiteral("{\"width\": 3, \"height\": 1, \"pack\": 3, \"pixelSize\": 16, "
                                                     "\"colour\": [31, 31, 31]}"));
    // The same object loads a second picture, which must replace the first. Five bits become eight
    // by a factor of 8, so 31 gives 248 and not 255; alpha is 255 although this form is described
    // by three colours alone.
    ASSERT_TRUE(thumb.load(thumbFolder() + QStringLiteral("/white.cr2")));
    EXPECT_EQ(thumb.getImage().pixel(1, 0), qRgba(248, 248, 248, 255));
}
