// The image formats and the image manager's file procedures: files checked by a python reader
// of their own (struct and zlib only), extensions forced onto names, the format taken from a
// file's content, and the failures the manager reports.
#include "kyapptestcore.h"
#include "kyimagetestsupport.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyfileiosettings.h"
#include "fileio/kyjpegexporter.h"
#include "fileio/kyjpegimporter.h"
#include "fileio/kyksiexporter.h"
#include "fileio/kyksiimporter.h"
#include "fileio/kypngexporter.h"
#include "fileio/kypngimporter.h"
#include "render/kyimagecolorlayer.h"
#include "render/kyimagemgr.h"
#include "render/kylayeredimage.h"

#include <QtCore/QFile>
#include <QtGui/QImageReader>

#include <gtest/gtest.h>

using namespace KyImageTest;

namespace {

// Saves and loads small pictures, through single importers and exporters and through the running
// application's image manager, and checks what comes back. The fixture starts an application core
// for each test and fetches the manager from it; files go below the test home or come from the
// writing helpers. A call reports its outcome as an unsigned code, 0 for success, and the tests
// compare that code with the pixels, the files on disk and the warnings or log lines it left. Two
// helper classes throw a QString from an overridden method, to show a thrown text turned into a
// code and a log line. The last test adds an importer to the manager's static list.
class KyImageFormatsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // kyApp is read only after init() has succeeded. A fatal failure here keeps googletest
        // from running the test body, so no test meets images while it is still null.
        ASSERT_TRUE(core.init());
        images = kyApp->getImageMgr();
    }
    KyAppTestCore core;
    KyImageMgr* images = nullptr;
};

// Writes layered images by throwing what it was handed.
class KyThrowingKSIExporter : public KyKSIExporter
{
public:
    // Set by the test before saving. The throw copies it, so the exception is a plain QString,
    // which a handler for std::exception would not match.
    QString thrown;

protected:
    unsigned int write(const QString&, const KyLayeredImage&, const KyFileIOSettings&) override { throw thrown; }
};

} // namespace

TEST_F(KyImageFormatsTest, WrittenFilesFromOutside)
{
    // Width and height differ, so swapped dimensions would show. The same two numbers go to the
    // python check below.
    const QImage picture = randomImage(37, 23, 5);
    const QString render = KyTestHome::path() + QStringLiteral("/render");
    // The name has no extension, so the exporter has to append one: "render" becomes "render.png".
    ASSERT_EQ(KyPngExporter().saveImage(render, picture), 0u);
    ASSERT_TRUE(QFile::exists(render + QStringLiteral(".png")));
    QString output;
    EXPECT_TRUE(runPython(QStringLiteral("image_file_check.py"), {QStringLiteral("png"), render + QStringLiteral(".png"), QStringLiteral("37"), QStringLiteral("23")}, &output))
        << output.toStdString();
    // The pixels come back through the toolkit's own reader.
    EXPECT_EQ(QImage(render + QStringLiteral(".png")).convertToFormat(QImage::Format_ARGB32), picture);

    const QString shot = KyTestHome::path() + QStringLiteral("/shot.jpeg");
    ASSERT_EQ(KyJpegExporter().saveImage(shot, picture), 0u);
    // The exporter does not keep "jpeg": it writes shot.jpg instead, although the JPEG importer
    // accepts both spellings.
    EXPECT_FALSE(QFile::exists(shot));
    const QString jpg = KyTestHome::path() + QStringLiteral("/shot.jpg");
    EXPECT_TRUE(runPython(QStringLiteral("image_file_check.py"), {QStringLiteral("jpeg"), jpg}, &output)) << output.toStdString();

    const QString upper = KyTestHome::path() + QStringLiteral("/c.JPG");
    ASSERT_EQ(KyJpegExporter().saveImage(upper, picture), 0u);
    EXPECT_TRUE(QFile::exists(upper)) << "an extension that matches in lower case is kept";
    const QString other = KyTestHome::path() + QStringLiteral("/b.png");
    // A foreign extension is replaced and not extended: b.png gives b.jpg, not b.png.jpg.
    ASSERT_EQ(KyJpegExporter().saveImage(other, picture), 0u);
    EXPECT_TRUE(QFile::exists(KyTestHome::path() + QStringLiteral("/b.jpg")));
}

TEST_F(KyImageFormatsTest, ImportersReadByContent)
{
    // The name leads to the JPEG importer while the bytes are PNG. Alpha 4 in the last pixel (3,
    // 2) would not survive a real JPEG, so the check below also shows that the content was decoded
    // as PNG.
    const QString disguised = writePng(QStringLiteral("x.jpg"), filled(4, 3, qRgba(1, 2, 3, 4)));
    QImage image;
    EXPECT_EQ(images->loadImage(disguised, image), 0u);
    EXPECT_EQ(image.size(), QSize(4, 3));
    EXPECT_EQ(image.pixel(3, 2), qRgba(1, 2, 3, 4));

    KyJpegImporter jpeg;
    KyPngImporter png;
    EXPECT_EQ(jpeg.getNumExtensions(), 2);
    EXPECT_EQ(jpeg.getExtension(0).toStdString(), "jpg");
    // Index 5 lies beyond the two extensions, and the last one is returned instead of an empty
    // string.
    EXPECT_EQ(jpeg.getExtension(5).toStdString(), "jpeg");
    EXPECT_EQ(png.getExtension(1).toStdString(), "png");
    EXPECT_TRUE(jpeg.recognize(QStringLiteral("a/B.JPEG")));
    // Only the end of the name counts: here ".jpg" belongs to a directory and the file itself is
    // "b".
    EXPECT_FALSE(jpeg.recognize(QStringLiteral("a.jpg/b")));
    EXPECT_TRUE(png.recognize(QStringLiteral("c:\\x\\y.PNG")));

    // A file that is no image leaves a null image and fails.
    const QString junk = writeFile(QStringLiteral("junk.png"), "not an image at all");
    image = QImage(2, 2, QImage::Format_ARGB32);
    // The image starts as a valid 2 x 2 one, so the null image afterwards shows that the failed
    // load cleared it.
    EXPECT_EQ(images->loadImage(junk, image), 0x62u);
    EXPECT_TRUE(image.isNull());
}

TEST_F(KyImageFormatsTest, LayeredFilesThroughTheManager)
{
    // A layered importer asked for a plain image gives the flattened layers.
    KyLayeredImage layered(QSize(3, 2));
    layered.addLayer(new KyImageColorLayer(QColor(40, 50, 60)));
    const QString file = KyTestHome::path() + QStringLiteral("/flat.ksi");
    ASSERT_EQ(images->saveLayeredImage(file, layered), 0u);
    QImage flat;
    ASSERT_EQ(images->loadImage(file, flat), 0u);
    // The file is read back by the layered importer and flattened on the way, so it must equal
    // what the original stack flattens to in memory.
    EXPECT_EQ(flat, layered.getFlattenedImage());
    // A failed layered read leaves the plain image as it was.
    QImage kept(1, 1, QImage::Format_ARGB32);
    kept.fill(0xff123456u);
    // The code differs from the 0x62 of the junk PNG above, and so does the effect: there the
    // target is cleared, here the marker pixel stays.
    EXPECT_EQ(images->loadImage(writeFile(QStringLiteral("broken.ksi"), "<nope"), kept), 0x204u);
    EXPECT_EQ(kept.pixel(0, 0), 0xff123456u);

    // The PNG exporter is no layered one; the JPEG importer no layered importer.
    EXPECT_EQ(images->saveLayeredImage(KyTestHome::path() + QStringLiteral("/layers.png"), layered), 0x62u);
    KyLayeredImage into;
    EXPECT_EQ(images->loadLayeredImage(writePng(QStringLiteral("plain.png"), filled(2, 2, 0)), into), 0x62u);
    // And the layered exporter writes no plain images.
    EXPECT_EQ(images->saveImage(KyTestHome::path() + QStringLiteral("/plain.ksi"), flat), 0x62u);
}

TEST_F(KyImageFormatsTest, ChoosingTheImporterOrExporter)
{
    const QString upper = writePng(QStringLiteral("x.JPG"), filled(2, 2, qRgb(1, 2, 3)));
    // findImporter() chooses by name, in any letter case, and the result is held as an object the
    // caller has to delete.
    std::unique_ptr<KyImageImporter> found(KyImageMgr::findImporter(upper));
    ASSERT_TRUE(found);
    EXPECT_STREQ(found->metaObject()->className(), "KyJpegImporter");
    QImage image;
    // Index -1 leaves the choice to the manager, so this load succeeds just like one without an
    // index.
    EXPECT_EQ(images->loadImage(upper, image, -1), 0u);

    KyMessageCatcher catcher;
    // Valid indices run from 0 to the count minus 1, so the count itself is the first one out of
    // range. Bad arguments give 0x60, while a file that nothing can handle gives 0x62.
    EXPECT_EQ(images->loadImage(upper, image, KyImageMgr::getNumImporters()), 0x60u);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Importer index out of range in KyImageMgr::loadImage()")));
    EXPECT_EQ(images->saveImage(upper, image, KyImageMgr::getNumExporters()), 0x60u);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Exporter index out of range in KyImageMgr::saveImage()")));
    KyLayeredImage layered;
    EXPECT_EQ(images->loadLayeredImage(upper, layered, KyImageMgr::getNumImporters()), 0x60u);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Importer index out of range in KyImageMgr::loadLayeredImage()")));
    EXPECT_EQ(images->saveLayeredImage(upper, layered, KyImageMgr::getNumExporters()), 0x60u);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Exporter index out of range in KyImageMgr::saveLayeredImage()")));
    EXPECT_EQ(images->loadImage(QString(), image), 0x60u);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Empty filename passed to KyImageMgr::loadImage()")));
    EXPECT_EQ(images->loadImage(KyTestHome::path() + QStringLiteral("/x.tiff"), image), 0x62u) << "no importer takes it";
    EXPECT_EQ(images->saveImage(KyTestHome::path() + QStringLiteral("/x.tiff"), image), 0x62u) << "no exporter takes it";
    // An index chooses regardless of the name: the PNG exporter writes y.png for y.jpg.
    EXPECT_EQ(images->saveImage(KyTestHome::path() + QStringLiteral("/y.jpg"), filled(2, 2, 0),
                                KyImageMgr::findExporterIndex(QStringLiteral("a.png"))),
              0u);
    EXPECT_TRUE(QFile::exists(KyTestHome::path() + QStringLiteral("/y.png")));
}

TEST_F(KyImageFormatsTest, ThrownTextsAreCaught)
{
    KyLayeredImage layered(QSize(2, 2));
    KyThrowingKSIExporter exporter;
    exporter.thrown = QStringLiteral("disk on fire");
    // The mark is taken before the save, so since() returns only the lines logged from here on.
    const qsizetype from = mark();
    // The exception from write() must not leave saveLayeredImage(): it comes out as 0x65, with the
    // thrown text added to the log line.
    EXPECT_EQ(exporter.saveLayeredImage(KyTestHome::path() + QStringLiteral("/t.ksi"), layered), 0x65u);
    const QStringList lines = since(from);
    EXPECT_EQ(count(lines, QStringLiteral("Error saving image: disk on fire")), 1) << lines.join(QLatin1Char('\n')).toStdString();
}

namespace {

// An importer of ".boom" files whose options procedure throws: nothing inside the importer
// catches that, so the manager must.
class KyBoomImporter : public KyPngImporter
{
    Q_OBJECT
public slots:
    // The comparison is case-sensitive and takes nothing but ".boom" names, so the importer does
    // not claim the files of other tests once it is registered.
    bool recognize(const QString& filename) const { return filename.endsWith(QLatin1String(".boom")); }
    bool getOptions(KyFileIOSettings&, bool) const override { throw QStringLiteral("boom"); }
};

// Describes the throwing importer to the manager: the base class gets its meta object and an ID,
// and createInstance() makes a new importer for each call. The overload for script arguments
// ignores them.
class KyBoomFactory : public KyClassFactory
{
public:
    KyBoomFactory()
        : KyClassFactory(&KyBoomImporter::staticMetaObject, KyGUID::fromLegacyClassID(0x7E5701B0))
    {
    }
    QObject* createInstance() const override { return new KyBoomImporter; }
    QObject* createInstance(const QJSValueList&) const override { return createInstance(); }
};

} // namespace

TEST_F(KyImageFormatsTest, AnImporterThatThrows)
{
    // Static, so the address given to addClass() stays valid after this test returns; the
    // registration is not undone here.
    static const KyBoomFactory factory;
    KyImageMgr::addClass(&factory);
    QImage image(3, 3, QImage::Format_ARGB32);
    const qsizetype from = mark();
    // x.boom is not written by this test. The code is 0x65 because the options step throws, and
    // the 3 x 3 image passed in must come back null.
    EXPECT_EQ(images->loadImage(KyTestHome::path() + QStringLiteral("/x.boom"), image), 0x65u);
    EXPECT_TRUE(image.isNull());
    EXPECT_EQ(count(since(from), QStringLiteral("Error occured while attempting to load image")), 1);
}

#include "test_kyimageformats.moc"
