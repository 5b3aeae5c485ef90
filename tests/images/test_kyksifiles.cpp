// The layered-image file from outside: what is written (checked with xmllint), what is read
// (declarations, versions, legacy tags, unknown elements, failures), the search for the layer
// files a file names, and files that name themselves.
#include "kyapptestcore.h"
#include "kyimagetestsupport.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "content/kycontentmgr.h"
#include "fileio/kyfileio.h"
#include "fileio/kyksiimporter.h"
#include "render/kyaddblend.h"
#include "render/kyimagecolorlayer.h"
#include "render/kyimagefilelayer.h"
#include "render/kyimagemask.h"
#include "render/kyimagemgr.h"
#include "render/kylayeredimage.h"
#include "render/kyoffsetmanip.h"
#include "render/kyopacitymanip.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

using namespace KyImageTest;

namespace {

// Evaluates an XPath expression with the external xmllint, so the written file is judged by a
// parser other than the program's own. Failure comes back as a marker string with xmllint's
// output, which makes the caller's comparison fail with the reason in view.
QString kyXPath(const QString& file, const QString& expression)
{
    QString output;
    const bool ok = runProgram(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expression, file}, &output);
    // Trimming drops the line end that xmllint prints, and with it any blanks at either end of a
    // value, so this helper cannot be used to check those.
    return ok ? output.trimmed() : QStringLiteral("<xmllint failed: %1>").arg(output.trimmed());
}

// The tags of an element's children, in order, as xmllint sees them.
QStringList kyChildTags(const QString& file, const QString& element)
{
    QStringList tags;
    // If xmllint fails, its marker text is no number and toInt() gives 0. A missing element, a
    // childless one and a failed run therefore all yield an empty list.
    const int n = kyXPath(file, QStringLiteral("count(%1/*)").arg(element)).toInt();
    // XPath positions start at 1, not 0. Every child costs a run of xmllint, on top of the one for
    // the count.
    for (int i = 1; i <= n; ++i)
        tags << kyXPath(file, QStringLiteral("name(%1/*[%2])").arg(element).arg(i));
    return tags;
}

// Wraps a piece of markup in the root element with version 1.1 and writes it below the test home,
// returning the path. The text goes in unescaped, so it must already be well-formed XML; it may
// hold more than layers, such as a Size element.
QString kyKsi(const QString& relative, const QString& layers, const QString& head = QString())
{
    return writeFile(relative, (head + QStringLiteral("<KAVStudioLayeredImage><Version>1.1</Version>") + layers
                                + QStringLiteral("</KAVStudioLayeredImage>"))
                                   .toUtf8());
}

// Gives each test a started core and one known content folder. The start-up sits in SetUp() and
// not in a constructor because ASSERT_TRUE needs a function that returns void; when it fails
// there, googletest skips the test body.
class KyKSIFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        images = kyApp->getImageMgr();
        content = KyTestHome::path() + QStringLiteral("/content");
        QDir().mkpath(content);
        // Drops the content folders that start-up registered, so a content lookup can be answered
        // from the test's own folder alone.
        kyApp->getContentMgr()->removeAllContentDirectories();
        kyApp->getContentMgr()->addContentDirectory(content);
    }

    KyAppTestCore core;
    // Borrowed from kyApp, so it is usable once init() has succeeded and for as long as core
    // lives.
    KyImageMgr* images = nullptr;
    // Absolute and without a closing slash, so the tests append "/name".
    QString content;
};

} // namespace

// Saves a stack that uses labels, manipulators, a blend mode, a mask and a hidden layer, inspects
// the result with xmllint and as raw bytes, then loads it again and compares it with what was
// built.
TEST_F(KyKSIFilesTest, WrittenFileFromOutside)
{
    // Both pictures lie below the content folder, which is what makes the writer store their paths
    // in relative form.
    const QString skin = writePng(QStringLiteral("content/Textures/skin.png"), filled(6, 4, qRgb(9, 8, 7), QImage::Format_RGB32));
    const QString matte = writePng(QStringLiteral("content/Textures/matte.png"), filled(6, 4, qRgb(255, 255, 255), QImage::Format_RGB32));
    KyLayeredImage image(QSize(6, 4));
    auto* file = new KyImageFileLayer(skin, new KyAddBlend);
    // Holds an ampersand and angle brackets, so a writer that failed to escape text would produce
    // a broken file or a wrong label.
    file->setLabel(QStringLiteral("Skin & <bones>"));
    file->addManipulator(new KyOpacityManip(0.5f));
    file->addManipulator(new KyOffsetManip(1, 2));
    auto* mask = new KyImageMask(matte);
    mask->setLabel(QStringLiteral("matte"));
    file->setMask(mask);
    image.addLayer(file);
    auto* colour = new KyImageColorLayer(QColor(0x12, 0x34, 0x56));
    colour->setVisible(false);
    image.addLayer(colour);
    const QString path = KyTestHome::path() + QStringLiteral("/out/written.ksi");
    // Saving does not create folders, so this one must exist first; FileFailures checks the case
    // where it does not.
    QDir().mkpath(KyTestHome::path() + QStringLiteral("/out"));
    ASSERT_EQ(images->saveLayeredImage(path, image), 0u);

    QString lint;
    EXPECT_TRUE(runProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}, &lint)) << lint.toStdString();
    // Read as raw bytes because XPath results show neither a missing declaration nor the
    // indentation, which is one space per level here.
    const QByteArray bytes = KyTestHome::readFile(path);
    EXPECT_FALSE(bytes.startsWith("<?xml")) << "no declaration";
    EXPECT_TRUE(bytes.startsWith("<KAVStudioLayeredImage>\n <Version>1.1</Version>\n")) << bytes.left(80).toStdString();

    const QString root = QStringLiteral("/KAVStudioLayeredImage");
    EXPECT_EQ(kyChildTags(path, root), (QStringList{QStringLiteral("Version"), QStringLiteral("Size"), QStringLiteral("Layers")}));
    EXPECT_EQ(kyXPath(path, QStringLiteral("string(%1/Size/@Width)").arg(root)), QStringLiteral("6"));
    EXPECT_EQ(kyXPath(path, QStringLiteral("string(%1/Size/@Height)").arg(root)), QStringLiteral("4"));
    const QString layers = root + QStringLiteral("/Layers");
    EXPECT_EQ(kyChildTags(path, layers), (QStringList{QStringLiteral("KyImageFileLayer"), QStringLiteral("KyImageColorLayer")}));
    // The first four tags are shared with the colour layer below; what follows them belongs to the
    // file layer. The order is part of the check.
    EXPECT_EQ(kyChildTags(path, layers + QStringLiteral("/KyImageFileLayer")),
              (QStringList{QStringLiteral("Label"), QStringLiteral("Manipulators"), QStringLiteral("Visible"),
                           QStringLiteral("BlendMode"), QStringLiteral("Mask"), QStringLiteral("Path")}));
    EXPECT_EQ(kyChildTags(path, layers + QStringLiteral("/KyImageColorLayer")),
              (QStringList{QStringLiteral("Label"), QStringLiteral("Manipulators"), QStringLiteral("Visible"),
                           QStringLiteral("BlendMode"), QStringLiteral("Color"), QStringLiteral("Width"), QStringLiteral("Height")}));
    // A mask has a label, manipulators and a path like a file layer, but no Visible or BlendMode
    // element.
    EXPECT_EQ(kyChildTags(path, layers + QStringLiteral("/KyImageFileLayer/Mask")),
              (QStringList{QStringLiteral("Label"), QStringLiteral("Manipulators"), QStringLiteral("Path")}));
    EXPECT_EQ(kyChildTags(path, layers + QStringLiteral("/KyImageFileLayer/Manipulators")),
              (QStringList{QStringLiteral("KyOpacityManip"), QStringLiteral("KyOffsetManip")}));
    EXPECT_EQ(kyChildTags(path, layers + QStringLiteral("/KyImageFileLayer/BlendMode")), QStringList{QStringLiteral("KyAddBlend")});
    // string() gives the text after entities are resolved, so the label must equal the original
    // and not its escaped form.
    EXPECT_EQ(kyXPath(path, QStringLiteral("string(%1/KyImageFileLayer/Label)").arg(layers)), QStringLiteral("Skin & <bones>"));
    // Paths inside a content folder are stored relative to it.
    EXPECT_EQ(kyXPath(path, QStringLiteral("string(%1/KyImageFileLayer/Path)").arg(layers)), QStringLiteral("/Textures/skin.png"));
    EXPECT_EQ(kyXPath(path, QStringLiteral("string(%1/KyImageColorLayer/Visible)").arg(layers)), QStringLiteral("no"));
    // The colour built from 0x12, 0x34 and 0x56 is written as two hex digits for each channel, in
    // red, green, blue order.
    EXPECT_EQ(kyXPath(path, QStringLiteral("string(%1/KyImageColorLayer/Color)").arg(layers)), QStringLiteral("#123456"));

    // And it reads back into the same stack, the relative paths found again.
    KyLayeredImage back;
    ASSERT_EQ(images->loadLayeredImage(path, back), 0u);
    ASSERT_EQ(back.getLayerCount(), 2);
    auto* readFile = qobject_cast<KyImageFileLayer*>(back.getLayer(0));
    ASSERT_TRUE(readFile);
    // The stored "/Textures/skin.png" must come back as the full path, which works because the
    // content folder is still registered.
    EXPECT_EQ(readFile->getFilename(), skin);
    EXPECT_EQ(readFile->getLabel().toStdString(), "Skin & <bones>");
    EXPECT_EQ(readFile->getNumManipulators(), 2);
    EXPECT_TRUE(qobject_cast<KyAddBlend*>(readFile->getBlendMode()));
    ASSERT_TRUE(readFile->getMask());
    EXPECT_EQ(readFile->getMask()->getFilename(), matte);
    EXPECT_FALSE(back.getLayer(1)->isVisible());
    EXPECT_EQ(back.getSize(), QSize(6, 4));
    // The manipulators' values are not compared one by one; the pixels of the two flattened stacks
    // have to agree instead.
    EXPECT_EQ(back.getFlattenedImage(), image.getFlattenedImage());
}

// Runs a table of hand-written files through the loader, then looks closer at the one with legacy
// tags.
TEST_F(KyKSIFilesTest, WhatReadsAndWhatIsLogged)
{
    // The cases refer to this 3 x 3 picture as "/skin.png", relative to the content folder.
    const QString skin = writePng(QStringLiteral("content/skin.png"), filled(3, 3, qRgb(10, 20, 30), QImage::Format_RGB32));
    struct Case
    {
        const char* name;
        QString text;
        unsigned int code;
        // Lines that must appear exactly once. Other lines in the log are not checked, so an empty
        // list does not claim that the log stays silent.
        QStringList logged;
        int layers;
        QSize size;
    };
    // A newer or unreadable version and unknown elements are logged, yet loading returns 0 and
    // goes on; a foreign root element gives an error code. The sizes show where an image gets its
    // own: from a valid Size element (3 x 2), or from its layers when the element is absent or has
    // width 0 (the 3 x 3 picture). A colour layer without a size yields 32 x 32, and no layers
    // yield 0 x 0.
    const Case cases[] = {
        {"declaration and comment",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by hand -->\n<KAVStudioLayeredImage>"
                        "<Version>1.1</Version><Size Width=\"3\" Height=\"2\"/><Layers/></KAVStudioLayeredImage>"),
         0, {}, 0, QSize(3, 2)},
        {"newer version",
         QStringLiteral("<KAVStudioLayeredImage><Version>2.0</Version><Layers><KyImageColorLayer/></Layers></KAVStudioLayeredImage>"),
         0, {QStringLiteral("Version newer than expected while reading layered image.")}, 1, QSize(32, 32)},
        {"bad version",
         QStringLiteral("<KAVStudioLayeredImage><Version>x</Version></KAVStudioLayeredImage>"), 0,
         {QStringLiteral("Invalid version number while reading layered image.")}, 0, QSize(0, 0)},
        {"size of width 0",
         QStringLiteral("<KAVStudioLayeredImage><Size Width=\"0\" Height=\"9\"/><Layers><FileLayer><Path>/skin.png</Path></FileLayer></Layers></KAVStudioLayeredImage>"),
         0, {}, 1, QSize(3, 3)},
        {"legacy tags",
         QStringLiteral("<KAVStudioLayeredImage><Layers>"
                        "<FileLayer><Path>/skin.png</Path><BlendMode><AlphaBlend/></BlendMode><Manipulators>"
                        "<Opacity><Value>0.5</Value></Opacity><Invert On=\"yes\"/><Rotate Rotation=\"90\"/>"
                        "<Flip Horiz=\"yes\"/><Offset X=\"1\"/><Scale W=\"2\"/></Manipulators></FileLayer>"
                        "<ColorLayer><Color>red</Color><Width>3</Width><Height>3</Height></ColorLayer>"
                        "</Layers></KAVStudioLayeredImage>"),
         0, {}, 2, QSize(3, 3)},
        {"unknown elements",
         QStringLiteral("<KAVStudioLayeredImage><Extra/><Layers><Strange/><KyImageColorLayer><Odd/>"
                        "<Manipulators><KyWarpManip/></Manipulators></KyImageColorLayer></Layers></KAVStudioLayeredImage>"),
         0,
         {QStringLiteral("Unrecognized element in KSI file: Extra"), QStringLiteral("Unrecognized layer in KSI file: Strange"),
          QStringLiteral("Unrecognized layer element in KSI file: Odd"),
          QStringLiteral("Unrecognized manipulator in KSI file: KyWarpManip")},
         1, QSize(32, 32)},
        {"other root", QStringLiteral("<LayeredImage><Layers/></LayeredImage>"), 0x62,
         {QStringLiteral("Unrecognized element in KSI file: LayeredImage")}, 0, QSize(0, 0)},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Files are numbered from 1 in table order, and the legacy case is the fifth. It is opened
        // again below as case5.ksi, so a new case must go after it or that name must change.
        const QString path = writeFile(QStringLiteral("read/case%1.ksi").arg(++n), c.text.toUtf8());
        KyLayeredImage image;
        // Taken before the load, so that since() returns this case's lines and not those of
        // earlier cases.
        const qsizetype from = mark();
        EXPECT_EQ(images->loadLayeredImage(path, image), c.code) << c.name;
        const QStringList lines = since(from);
        for (const QString& line : c.logged)
            EXPECT_EQ(count(lines, line), 1) << c.name << ": " << line.toStdString() << "\n" << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(image.getLayerCount(), c.layers) << c.name;
        EXPECT_EQ(image.getSize(), c.size) << c.name;
    }
    // The legacy manipulators were made and read: opacity, invert, turn, flip, offset, scale.
    KyLayeredImage legacy;
    ASSERT_EQ(images->loadLayeredImage(KyTestHome::path() + QStringLiteral("/read/case5.ksi"), legacy), 0u);
    const KyImageLayer* layer = legacy.getLayer(0);
    // Fatal, because the loop below reads six manipulators by index.
    ASSERT_EQ(layer->getNumManipulators(), 6);
    // In the order of the file's short tags: Opacity, Invert, Rotate, Flip, Offset, Scale. Each
    // must have produced the current class.
    const char* classes[] = {"KyOpacityManip", "KyInvertManip", "KyRotateManip", "KyFlipManip", "KyOffsetManip", "KyScaleManip"};
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(layer->getManipulator(i)->metaObject()->className(), classes[i]);
    EXPECT_EQ(qobject_cast<KyImageFileLayer*>(legacy.getLayer(0))->getFilename(), skin);
}

TEST_F(KyKSIFilesTest, FileFailures)
{
    KyLayeredImage image;
    // A file that cannot be opened for reading and one that cannot be created for writing, further
    // down, give the same code; malformed XML gives a different one.
    EXPECT_EQ(images->loadLayeredImage(KyTestHome::path() + QStringLiteral("/none.ksi"), image), 0x200u);
    // The wrong closing tag stands on the second line, which is why the expected message starts
    // with "(2:" after the file name.
    const QString bad = writeFile(QStringLiteral("bad.ksi"), "<KAVStudioLayeredImage>\n<Version>1.1</Vers>\n");
    const qsizetype from = mark();
    EXPECT_EQ(images->loadLayeredImage(bad, image), 0x204u);
    const QStringList lines = since(from);
    const QString prefix = QStringLiteral("XML Parser error reading %1 (2:").arg(bad);
    // The column and the parser's own wording are left open; just the start of the line and the
    // separator after the position are fixed.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(prefix) && l.contains(QStringLiteral(") : ")); }))
        << lines.join(QLatin1Char('\n')).toStdString();
    KyLayeredImage some(QSize(2, 2));
    EXPECT_EQ(images->saveLayeredImage(KyTestHome::path() + QStringLiteral("/missing/folder/x.ksi"), some), 0x200u);
    // The failed save must not leave behind a folder it made on the way.
    EXPECT_FALSE(QFile::exists(KyTestHome::path() + QStringLiteral("/missing")));
}

// A path from elsewhere is matched by its tail: the file name first, then the name with more and
// more of its parent folders, each tried below the registered folders.
TEST_F(KyKSIFilesTest, LayerPathsFromAnotherMachine)
{
    writePng(QStringLiteral("content/Textures/skin.jpg"), filled(2, 2, qRgb(1, 1, 1)));
    // Earlier requests are cleared so that the empty list below speaks for this lookup.
    KyMessageService::clearRequests();
    bool changed = false;
    const QString old = QStringLiteral("C:/Old/Content/Textures/skin.jpg");
    // "/skin.jpg" is not in the content folder, so the next longer tail, "/Textures/skin.jpg", is
    // the one that matches.
    EXPECT_EQ(KyKSIImporter::findLayerImageFile(old, true, &changed), content + QStringLiteral("/Textures/skin.jpg"));
    // Finding a file by its tail does not count as a change, even though the full path differs
    // from the one given.
    EXPECT_FALSE(changed);
    EXPECT_TRUE(KyMessageService::requests().isEmpty()) << "nothing asked";
    // The shortest tail is tried first.
    writePng(QStringLiteral("content/face.jpg"), filled(2, 2, qRgb(1, 1, 1)));
    writePng(QStringLiteral("content/Textures/face.jpg"), filled(2, 2, qRgb(1, 1, 1)));
    // Both "/face.jpg" and "/Textures/face.jpg" exist, and the shorter tail wins although the
    // longer one fits the old path better. The path also shows that backslashes are accepted as
    // separators.
    EXPECT_EQ(KyKSIImporter::findLayerImageFile(QStringLiteral("D:\\Old\\Textures\\face.jpg"), false, nullptr),
              content + QStringLiteral("/face.jpg"));
    // Poser and import folders come after the content folders.
    const QString poser = KyTestHome::path() + QStringLiteral("/poser");
    writePng(QStringLiteral("poser/Runtime/hair.png"), filled(2, 2, qRgb(1, 1, 1)));
    // The folder registered is the parent of Runtime, since the path looked up begins with
    // "/Runtime". The picture exists here alone, so the hit shows that this folder is searched,
    // not in which order.
    kyApp->getContentMgr()->addPoserDirectory(poser);
    EXPECT_EQ(KyKSIImporter::findFileInContentDirs(QStringLiteral("/Runtime/hair.png")), poser + QStringLiteral("/Runtime/hair.png"));

    // Resolved once, a path comes from the run's memory, even once the file has gone.
    ASSERT_TRUE(QFile::remove(content + QStringLiteral("/Textures/skin.jpg")));
    // This has to be the same old path that was resolved above, because the remembered answer
    // belongs to it. A test that reuses a path for another file in the same run can meet the
    // earlier answer.
    EXPECT_EQ(KyKSIImporter::findLayerImageFile(old, true, nullptr), content + QStringLiteral("/Textures/skin.jpg"));
    EXPECT_TRUE(KyKSIImporter::findLayerImageFile(QStringLiteral("E:/gone/nowhere.png"), false, nullptr).isEmpty());
}

// Finding a named layered file is not enough: the files it names in turn must be found too.
TEST_F(KyKSIFilesTest, NamedLayeredFilesAreSearchedToo)
{
    writePng(QStringLiteral("content/good.png"), filled(2, 2, qRgb(1, 1, 1)));
    const QString good = kyKsi(QStringLiteral("content/inner_good.KSI"), QStringLiteral("<Layers><FileLayer><Path>/good.png</Path></FileLayer></Layers>"));
    const QString bad = kyKsi(QStringLiteral("content/inner_bad.ksi"), QStringLiteral("<Layers><FileLayer><Path>/lost.png</Path></FileLayer></Layers>"));
    const QString outerGood = kyKsi(QStringLiteral("outer1.ksi"), QStringLiteral("<Layers><FileLayer><Path>%1</Path></FileLayer></Layers>").arg(good));
    // inner_bad.ksi itself is found in the content folder, but its "/lost.png" exists nowhere, and
    // that failure must come up through the outer file.
    const QString outerBad = kyKsi(QStringLiteral("outer2.ksi"), QStringLiteral("<Layers><FileLayer><Path>/inner_bad.ksi</Path></FileLayer></Layers>"));
    EXPECT_TRUE(images->findLayerImageFiles(outerGood));
    EXPECT_FALSE(images->findLayerImageFiles(outerBad)) << "the named file's own path is missing";
    EXPECT_FALSE(images->findLayerImageFiles(KyTestHome::path() + QStringLiteral("/none.ksi")));
}

// Covers a file that names itself and a pair, a.ksi and b.ksi, that name each other. Both the
// search and the load must end instead of recursing without limit.
TEST_F(KyKSIFilesTest, FilesThatNameThemselves)
{
    const QString self = KyTestHome::path() + QStringLiteral("/self.ksi");
    kyKsi(QStringLiteral("self.ksi"), QStringLiteral("<Layers><FileLayer><Path>%1</Path></FileLayer></Layers>").arg(self));
    const QString a = KyTestHome::path() + QStringLiteral("/a.ksi");
    const QString b = KyTestHome::path() + QStringLiteral("/b.ksi");
    kyKsi(QStringLiteral("a.ksi"), QStringLiteral("<Layers><FileLayer><Path>%1</Path></FileLayer></Layers>").arg(b));
    kyKsi(QStringLiteral("b.ksi"), QStringLiteral("<Layers><FileLayer><Path>%1</Path></FileLayer></Layers>").arg(a));
    // The beginning of the log line is enough, since what follows varies with the file.
    const QString cycleLine = QStringLiteral("Layered image file names itself as a layer: ");
    for (const QString& start : {self, a}) {
        const qsizetype from = mark();
        // The search fails as a whole and reports the cycle once, whether it closes after one step
        // or two.
        EXPECT_FALSE(images->findLayerImageFiles(start));
        const QStringList lines = since(from);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(cycleLine); }), 1)
            << lines.join(QLatin1Char('\n')).toStdString();
    }
    // Loading ends too, with one line for each refused entry: the search's, and each request for
    // the layer's pixels that would load a file already loading (a.ksi's layer b.ksi asks for its
    // own layer a.ksi twice: for its size, then while b.ksi is flattened). The layers come out empty.
    for (const QString& start : {self, a}) {
        const qsizetype from = mark();
        KyLayeredImage image;
        // A refused entry is no load error: the code is 0, and the image comes out 0 x 0 because
        // it has neither a Size element nor a layer with pixels.
        EXPECT_EQ(images->loadLayeredImage(start, image), 0u);
        const QStringList lines = since(from);
        // These counts depend on how often loading asks for a layer's size or pixels. Changing
        // when layers fetch or keep them can shift the numbers although the cycle is still
        // refused.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(cycleLine); }), start == self ? 2 : 4)
            << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(image.getSize(), QSize(0, 0));
        QImage flat;
        EXPECT_EQ(images->loadImage(start, flat), 0u) << "as a texture";
    }
}

// An oversized number in the file is logged and dropped while the rest of the file still loads. At
// four bytes a pixel, 100000 x 100000 would need about 40 GB.
TEST_F(KyKSIFilesTest, SizesBeyondTheReadersLimitAreRefused)
{
    const QString huge = kyKsi(QStringLiteral("huge.ksi"),
                               QStringLiteral("<Size Width=\"100000\" Height=\"100000\"/><Layers><KyImageColorLayer>"
                                              "<Width>100000</Width><Height>100000</Height></KyImageColorLayer></Layers>"));
    KyLayeredImage image;
    const qsizetype from = mark();
    ASSERT_EQ(images->loadLayeredImage(huge, image), 0u);
    const QStringList lines = since(from);
    // The image's Size element and the colour layer's dimensions are checked separately, so each
    // gives its own line.
    EXPECT_EQ(count(lines, QStringLiteral("Image size too large in KSI file: 100000 x 100000")), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count(lines, QStringLiteral("Color layer size too large in KSI file: 100000 x 100000")), 1);
    ASSERT_EQ(image.getLayerCount(), 1);
    // The width alone fits; without a height of its own the layer takes the 32 x 32 of an image
    // without a size.
    EXPECT_EQ(image.getLayer(0)->getSize(), QSize(32, 32));
    // With its own Size element refused, the image takes its size from the layer, and flattening
    // stays small.
    EXPECT_EQ(image.getFlattenedImage().size(), QSize(32, 32));
}

// Loads two files whose layer picture must be located by the user, and answers the offer to
// rewrite the file with No for the first and Yes for the second. It builds its own core because
// the work happens inside run().
TEST(KyKSIUpdate, LocatedFilesOfferARewrite)
{
    const QString contentDir = KyTestHome::path() + QStringLiteral("/content");
    // Named differently from the pictures the files ask for, so the search by tail cannot find it
    // and the question has to come up.
    const QString located = writePng(QStringLiteral("content/Textures/newskin.png"), filled(2, 2, qRgb(30, 60, 90), QImage::Format_RGB32));
    const QByteArray original = "<KAVStudioLayeredImage><Version>1.1</Version><Layers><KyImageFileLayer>"
                                "<Path>/old/place/skin.png</Path></KyImageFileLayer></Layers></KAVStudioLayeredImage>";
    const QString no = writeFile(QStringLiteral("no.ksi"), original);
    // Names another missing picture than no.ksi does. A path resolved once is remembered for the
    // run, so with the same name the second load would ask nothing. The copy is needed because
    // replace() edits the array in place.
    const QString yes = writeFile(QStringLiteral("yes.ksi"), QByteArray(original).replace("skin.png", "face.png"));
    KyAppTestCore core({}, true, false);
    // The checks sit in a function handed to run(); if it were not called, the test would pass
    // without checking anything. The flag, tested at the end, rules that out.
    bool ran = false;
    core.run([&] {
        ran = true;
        kyApp->getContentMgr()->removeAllContentDirectories();
        kyApp->getContentMgr()->addContentDirectory(contentDir);
        KyImageMgr* images = kyApp->getImageMgr();
        for (const QString& file : {no, yes}) {
            const bool answerYes = file == yes;
            KyMessageService::clearRequests();
            KyMessageService::clearAnswers();
            // Answers are queued in the order of the questions: 0 for the missing file, the
            // located path as text, then the update, where 0 is Yes and 1 is No, matching the
            // button list checked below.
            KyMessageService::queueAnswer(0);
            KyMessageService::queueTextAnswer(located);
            KyMessageService::queueAnswer(answerYes ? 0 : 1);
            KyLayeredImage image;
            ASSERT_EQ(images->loadLayeredImage(file, image), 0u);
            const QList<KyMessageService::Request> asked = KyMessageService::requests();
            // Requests were cleared for this file, so exactly three are expected: the missing
            // file, the choice of a path and the update. Fatal, as at(2) needs all three.
            ASSERT_EQ(asked.size(), 3);
            EXPECT_EQ(asked.at(0).caption.toStdString(), "Unable to locate file");
            EXPECT_EQ(asked.at(2).caption.toStdString(), "Update KSI");
            EXPECT_EQ(asked.at(2).text.toStdString(), "Do you want to update  the KSI file with the new image paths?");
            EXPECT_EQ(asked.at(2).buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
            // The layers load from the located file either way.
            EXPECT_EQ(image.getFlattenedImage().pixel(0, 0), qRgba(30, 60, 90, 255));
            if (answerYes) {
                // The new path is written relative to the content folder, just as in an ordinary
                // save.
                EXPECT_EQ(kyXPath(file, QStringLiteral("string(//KyImageFileLayer/Path)")), QStringLiteral("/Textures/newskin.png"));
            } else {
                // Compared byte for byte, so even a rewrite with the same meaning but other
                // spacing would fail.
                EXPECT_EQ(KyTestHome::readFile(file), original) << "the file is untouched";
            }
        }
    });
    EXPECT_TRUE(ran);
}
