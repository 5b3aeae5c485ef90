// Layers, masks and flattening: sizes, colours, visibility, the mask's alpha, missing files, the
// ownership of blends and masks, and the stack shared by copies of a layered image.
#include "kyapptestcore.h"
#include "kyimagetestsupport.h"
#include "kymessagecatcher.h"

#include "render/kyaddblend.h"
#include "render/kyalphablend.h"
#include "render/kyimagecolorlayer.h"
#include "render/kyimagefilelayer.h"
#include "render/kyimagemask.h"
#include "render/kylayeredimage.h"
#include "render/kymultiplyblend.h"
#include "render/kyoffsetmanip.h"
#include "render/kysubtractblend.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtXml/QDomDocument>

#include <gtest/gtest.h>

using namespace KyImageTest;

namespace {

// Builds layers and layered images in memory and checks their sizes, flattened pixels, signals and
// log lines. XML fragments go through a helper that parses them into a document supplied by the
// test, replacing what it held, and returns the root element for loadFromDOM(). Whole images go
// through a pixel walker whose predicate returns an empty string for a good pixel and a text for a
// bad one. Layers, masks, blends and manipulators made with new are handed to an owner, and a
// QPointer that turns null shows when the owner has deleted one. Each test gets its own
// application core from the fixture.
QDomElement kyLayerElement(QDomDocument& doc, const QString& xml)
{
    EXPECT_TRUE(doc.setContent(xml)) << xml.toStdString();
    return doc.documentElement();
}

// Every pixel of an image, checked by pred(x, y, pixel); the first failure is reported.
template <typename Pred>
void kyExpectPixels(const QImage& image, Pred pred)
{
    // An image without pixels passes unchecked, since neither loop runs; where the size matters,
    // the caller has to check it first.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QString failure = pred(x, y, image.pixel(x, y));
            // ASSERT leaves only this helper, so one bad image gives one message and the calling
            // test carries on.
            ASSERT_TRUE(failure.isEmpty()) << "at " << x << ", " << y << ": " << failure.toStdString();
        }
    }
}

// Starts a core for each test. If init() fails, the fatal assertion in SetUp() keeps the test body
// from running.
class KyImageLayersTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(core.init()); }
    KyAppTestCore core;
};

} // namespace

TEST_F(KyImageLayersTest, ColourLayerSizes)
{
    KyLayeredImage sized(QSize(640, 480));
    auto* layer = new KyImageColorLayer;
    sized.addLayer(layer);
    // The layer was given no size of its own, so it takes the one of the image it was added to.
    EXPECT_EQ(layer->getSize(), QSize(640, 480));

    KyLayeredImage unsized;
    int sizeSignals = 0;
    // Connected before addLayer(), so a signal sent while the size is being adopted would be
    // counted.
    QObject::connect(&unsized, &KyLayeredImage::sizeChanged, [&] { ++sizeSignals; });
    auto* small = new KyImageColorLayer(QColor(Qt::red));
    unsized.addLayer(small);
    // With neither side having a size, the layer falls back to 32 x 32 and the image then takes
    // that from its first layer.
    EXPECT_EQ(small->getSize(), QSize(32, 32));
    EXPECT_EQ(unsized.getSize(), QSize(32, 32));
    EXPECT_EQ(sizeSignals, 0) << "the size taken from the first layer is not announced";
    const QImage flat = unsized.getFlattenedImage();
    ASSERT_EQ(flat.size(), QSize(32, 32));
    EXPECT_EQ(flat.pixel(31, 31), qRgba(255, 0, 0, 255));
}

TEST_F(KyImageLayersTest, ColourLayerFromElements)
{
    QDomDocument doc;
    // Without "Color" the layer fills opaque black; the colour's own alpha never counts.
    KyImageColorLayer black;
    ASSERT_TRUE(black.loadFromDOM(kyLayerElement(doc, QStringLiteral("<KyImageColorLayer><Width>3</Width><Height>2</Height></KyImageColorLayer>"))));
    // Pixel (2, 1) is the last one of the 3 x 2 layer, so width and height are both used as read.
    EXPECT_EQ(black.getImageData().pixel(2, 1), qRgba(0, 0, 0, 255));
    KyImageColorLayer named;
    ASSERT_TRUE(named.loadFromDOM(kyLayerElement(doc, QStringLiteral("<KyImageColorLayer><Color>#336699</Color><Width>3</Width><Height>2</Height></KyImageColorLayer>"))));
    EXPECT_EQ(named.getImageData().pixel(0, 0), qRgba(0x33, 0x66, 0x99, 255));

    // A width of 0 is kept: the layer stays 0 x 5 in the image and adds nothing.
    auto* thin = new KyImageColorLayer(QColor(Qt::blue));
    ASSERT_TRUE(thin->loadFromDOM(kyLayerElement(doc, QStringLiteral("<KyImageColorLayer><Width>0</Width><Height>5</Height></KyImageColorLayer>"))));
    KyLayeredImage image(QSize(4, 5));
    image.addLayer(thin);
    // A width read as 0 is a set size, not a missing one: the layer does not grow to the image's 4
    // x 5, and the flattened image stays white.
    EXPECT_EQ(thin->getSize(), QSize(0, 5));
    kyExpectPixels(image.getFlattenedImage(), [](int, int, QRgb p) {
        return p == 0xffffffffu ? QString() : argb(p);
    });
}

TEST_F(KyImageLayersTest, OnlyLowerCaseNoHides)
{
    QDomDocument doc;
    for (const auto& c : {std::pair{"No", true}, std::pair{"no", false}, std::pair{"", true}, std::pair{"yes", true}}) {
        KyImageColorLayer layer;
        // The layer starts with the opposite of the expected state, so reading has to set the flag
        // in both directions. For "No" it starts hidden and must end visible.
        layer.setVisible(!c.second);
        ASSERT_TRUE(layer.loadFromDOM(kyLayerElement(
            doc, QStringLiteral("<KyImageColorLayer><Visible>%1</Visible></KyImageColorLayer>").arg(QLatin1String(c.first)))));
        EXPECT_EQ(layer.isVisible(), c.second) << "\"" << c.first << "\"";
    }
}

TEST_F(KyImageLayersTest, MaskSetsTheLayersAlpha)
{
    // A mask without alpha, white on the left half and black on the right: the layer's alpha
    // becomes the grey, its colours stay. Grey is the integer mean of the three channels.
    QImage maskPixels = filled(8, 4, qRgb(0, 0, 0), QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            maskPixels.setPixel(x, y, qRgb(255, 255, 255));
    // One pixel with unequal channels: (10 + 20 + 31) / 3 = 61 / 3, cut to 20. The predicate below
    // expects that alpha at (5, 0).
    maskPixels.setPixel(5, 0, qRgb(10, 20, 31));
    KyImageMask mask(writePng(QStringLiteral("masks/halves.png"), maskPixels));
    // The layer starts with alpha 200, yet the white half is expected at 255: a mask without alpha
    // replaces the layer's alpha instead of scaling it.
    QImage layer = filled(8, 4, qRgba(50, 60, 70, 200));
    mask.maskImage(layer);
    ASSERT_EQ(layer.format(), QImage::Format_ARGB32);
    kyExpectPixels(layer, [](int x, int y, QRgb p) {
        const int alpha = x < 4 ? 255 : (x == 5 && y == 0) ? 20 : 0;
        return p == qRgba(50, 60, 70, alpha) ? QString() : argb(p);
    });

    // A mask with alpha: v = (grey a + (255 - a) 255) / 255, alpha = alpha v / 255.
    struct Case
    {
        // Colour and alpha that fill the whole mask.
        QRgb mask;
        // Alpha of the layer before masking.
        int target;
        // Alpha of the layer afterwards; its colours must not change.
        int expected;
    };
    // Both divisions cut the fraction. Grey 90 with a = 128 gives v = (90 x 128 + 127 x 255) / 255
    // = 43905 / 255 = 172, and 200 x 172 / 255 = 134. Grey 20 with a = 77 gives v = 46930 / 255 =
    // 184, and 255 x 184 / 255 = 184. A fully transparent mask gives v = 255 and leaves the alpha
    // alone.
    const Case cases[] = {{qRgba(0, 0, 0, 0), 200, 200},      {qRgba(0, 0, 0, 255), 200, 0},
                          {qRgba(90, 90, 90, 128), 200, 134}, {qRgba(255, 255, 255, 255), 77, 77},
                          {qRgba(10, 20, 30, 77), 255, 184}};
    for (const Case& c : cases) {
        // The colour in hexadecimal is part of the file name, so each case reads a file of its
        // own.
        KyImageMask alphaMask(writePng(QStringLiteral("masks/a%1.png").arg(c.mask, 0, 16), filled(2, 2, c.mask)));
        QImage target = filled(2, 2, qRgba(1, 2, 3, c.target));
        alphaMask.maskImage(target);
        EXPECT_EQ(argb(target.pixel(1, 1)).toStdString(), argb(qRgba(1, 2, 3, c.expected)).toStdString())
            << "mask " << argb(c.mask).toStdString();
    }

    // Moved 10 to the right, the mask leaves the layer's leftmost 10 columns alone.
    KyImageMask moved(writePng(QStringLiteral("masks/black.png"), filled(30, 3, qRgb(0, 0, 0), QImage::Format_RGB32)));
    moved.addManipulator(new KyOffsetManip(10, 0));
    QImage wide = filled(30, 3, qRgba(9, 9, 9, 255));
    // The mask is as wide as the layer, so after the move it covers columns 10 to 29 and its own
    // last ten columns fall outside.
    moved.maskImage(wide);
    kyExpectPixels(wide, [](int x, int, QRgb p) { return qAlpha(p) == (x < 10 ? 255 : 0) ? QString() : argb(p); });

    // An invisible mask changes nothing.
    KyImageMask hidden(writePng(QStringLiteral("masks/black2.png"), filled(4, 4, qRgb(0, 0, 0), QImage::Format_RGB32)));
    hidden.setVisible(false);
    QImage kept = filled(4, 4, qRgba(9, 9, 9, 99));
    hidden.maskImage(kept);
    EXPECT_EQ(qAlpha(kept.pixel(0, 0)), 99);
}

TEST_F(KyImageLayersTest, MissingFileLoggedAtEveryRequest)
{
    const QString missing = QStringLiteral("/nowhere/at/all/skin.png");
    KyImageFileLayer layer(missing);
    const qsizetype from = mark();
    EXPECT_TRUE(layer.getImageData().isNull());
    EXPECT_EQ(layer.getSize(), QSize(0, 0));
    EXPECT_TRUE(layer.getImageData().isNull());
    // Two requests for the pixels and one for the size make three lines: the failure is not
    // remembered, and asking for the size tries the file again.
    EXPECT_EQ(count(since(from), QStringLiteral("Error: Couldn't find layer image: ") + missing), 3);

    KyImageMask mask(missing);
    const qsizetype maskFrom = mark();
    EXPECT_EQ(mask.getSize(), QSize(0, 0));
    EXPECT_EQ(count(since(maskFrom), QStringLiteral("Error: Couldn't find mask image: ") + missing), 1);
}

TEST_F(KyImageLayersTest, BlendsAndMasksAreOwned)
{
    KyImageColorLayer layer;
    QPointer<KyImageMask> first = new KyImageMask;
    // Set before the signal is connected, so the count below covers only the removal.
    layer.setMask(first);
    int maskSignals = 0;
    QObject::connect(&layer, &KyImageLayer::maskChanged, [&] { ++maskSignals; });
    // A null mask is a valid value that means no mask, unlike a null blend, which is refused
    // further down.
    layer.setMask(nullptr);
    EXPECT_TRUE(first.isNull()) << "the old mask is deleted";
    EXPECT_EQ(maskSignals, 1);

    QPointer<KyImageBlend> blend = layer.getBlendMode();
    ASSERT_TRUE(blend);
    EXPECT_TRUE(qobject_cast<KyAlphaBlend*>(blend.data()));
    KyMessageCatcher catcher;
    layer.setBlendMode(nullptr);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL pointer passed to KyImageLayer::setBlendMode()")));
    // The refused call must leave the very same blend object in place. Had it been deleted, the
    // QPointer would be null and the comparison would fail.
    EXPECT_EQ(layer.getBlendMode(), blend.data());
    layer.setBlendMode(new KyAddBlend);
    EXPECT_TRUE(blend.isNull()) << "the old blend is deleted";

    // The constructor cannot refuse, so it warns and falls back to an alpha blend; a layer always
    // has a blend here.
    KyImageColorLayer refused(QColor(Qt::red), nullptr);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL KyImageBlend pointer passed to KyImageLayer::KyImageLayer()")));
    EXPECT_TRUE(qobject_cast<KyAlphaBlend*>(refused.getBlendMode()));
}

TEST_F(KyImageLayersTest, BlendModeElement)
{
    QDomDocument doc;
    KyImageColorLayer layer;
    const qsizetype from = mark();
    ASSERT_TRUE(layer.loadFromDOM(kyLayerElement(
        doc, QStringLiteral("<KyImageColorLayer><BlendMode><KyFancyBlend/><KyAddBlend/><KyMultiplyBlend/></BlendMode></KyImageColorLayer>"))));
    // The first recognised child wins. KyFancyBlend is logged and passed over, KyAddBlend is
    // taken, and the KyMultiplyBlend after it neither replaces it nor appears in the log.
    EXPECT_TRUE(qobject_cast<KyAddBlend*>(layer.getBlendMode())) << layer.getBlendMode()->metaObject()->className();
    const QStringList lines = since(from);
    EXPECT_EQ(count(lines, QStringLiteral("Unrecognized blend mode in KSI file: KyFancyBlend")), 1);
    EXPECT_EQ(count(lines, QStringLiteral("Unrecognized blend mode in KSI file: KyMultiplyBlend")), 0);

    // The short name without the prefix is accepted too, and it replaces the add blend set by the
    // previous read.
    ASSERT_TRUE(layer.loadFromDOM(kyLayerElement(doc, QStringLiteral("<KyImageColorLayer><BlendMode><AlphaBlend/></BlendMode></KyImageColorLayer>"))));
    EXPECT_TRUE(qobject_cast<KyAlphaBlend*>(layer.getBlendMode()));
    ASSERT_TRUE(layer.loadFromDOM(kyLayerElement(doc, QStringLiteral("<KyImageColorLayer><BlendMode><Nothing/></BlendMode></KyImageColorLayer>"))));
    EXPECT_TRUE(qobject_cast<KyAlphaBlend*>(layer.getBlendMode())) << "no blend found keeps the one there";
}

TEST_F(KyImageLayersTest, FlatteningEmptyAndInvisible)
{
    const QImage white = KyLayeredImage(QSize(5, 3)).getFlattenedImage();
    ASSERT_EQ(white.size(), QSize(5, 3));
    EXPECT_EQ(white.format(), QImage::Format_ARGB32);
    kyExpectPixels(white, [](int, int, QRgb p) { return p == 0xffffffffu ? QString() : argb(p); });
    EXPECT_TRUE(KyLayeredImage().getFlattenedImage().isNull());
    // One zero dimension is enough to give a null image, where a 5 x 3 image without layers gives
    // opaque white.
    EXPECT_TRUE(KyLayeredImage(QSize(0, 7)).getFlattenedImage().isNull());

    // The four blends are created before the loop starts. Each is handed to its layer and the
    // layer to an image, so nothing is deleted here.
    for (KyImageBlend* blend : std::initializer_list<KyImageBlend*>{new KyAlphaBlend, new KyAddBlend, new KySubtractBlend, new KyMultiplyBlend}) {
        KyLayeredImage image(QSize(4, 4));
        auto* layer = new KyImageColorLayer(QColor(10, 20, 30), blend);
        layer->setVisible(false);
        image.addLayer(layer);
        kyExpectPixels(image.getFlattenedImage(), [](int, int, QRgb p) { return p == 0xffffffffu ? QString() : argb(p); });
    }
}

TEST_F(KyImageLayersTest, CopiesShareOneStack)
{
    KyLayeredImage a(QSize(2, 2));
    KyLayeredImage b(a);
    KyLayeredImage c;
    c = b;
    a.addLayer(new KyImageColorLayer(QColor(1, 2, 3)));
    // Both copies were made while the stack was empty. The layer added through a still shows up in
    // c, which was assigned from b.
    EXPECT_EQ(c.getLayerCount(), 1);
    EXPECT_EQ(c.getFlattenedImage().pixel(1, 1), qRgba(1, 2, 3, 255));

    auto* bottom = new KyImageColorLayer(QColor(Qt::red));
    auto* middle = new KyImageColorLayer(QColor(Qt::green));
    auto* top = new KyImageColorLayer(QColor(Qt::blue));
    KyLayeredImage stack(QSize(1, 1));
    stack.addLayer(bottom);
    stack.addLayer(middle);
    stack.addLayer(top);
    int listSignals = 0;
    // Connected after the three layers were added, so only the move could raise the count.
    QObject::connect(&stack, &KyLayeredImage::layerListChanged, [&] { ++listSignals; });
    // Moving index 0 to index 2 turns red, green, blue into green, blue, red. The highest index is
    // drawn last, so the flattened pixel is red.
    stack.moveLayer(0, stack.getLayerCount() - 1);
    EXPECT_EQ(stack.getLayer(0), middle);
    EXPECT_EQ(stack.getLayer(2), bottom);
    EXPECT_EQ(listSignals, 0);
    EXPECT_EQ(stack.getFlattenedImage().pixel(0, 0), qRgba(255, 0, 0, 255));
    KyMessageCatcher catcher;
    // Three layers have indices 0 to 2. A target of 3 is refused with a warning and the order
    // stays as it was.
    stack.moveLayer(0, 3);
    EXPECT_EQ(stack.getLayer(0), middle);
    EXPECT_FALSE(catcher.warnings().isEmpty());
    EXPECT_EQ(stack.getLayer(3), nullptr);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyLayeredImage::getLayer()")));

    QPointer<KyImageLayer> gone = middle;
    KyImageColorLayer outsider;
    // The layer is not in the stack, so the call must return false and leave it alone: it is a
    // local object, and deleting it would be an error.
    EXPECT_FALSE(stack.removeLayer(&outsider));
    // Removal also deletes the layer, so middle dangles from here on and only the QPointer may be
    // looked at.
    EXPECT_TRUE(stack.removeLayer(middle));
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(stack.getLayerCount(), 2);
}

TEST_F(KyImageLayersTest, FreeMemReleasesFileLayers)
{
    const QString file = writePng(QStringLiteral("layers/swap.png"), filled(3, 3, qRgb(200, 0, 0), QImage::Format_RGB32));
    KyLayeredImage image;
    image.addLayer(new KyImageFileLayer(file));
    EXPECT_EQ(image.getSize(), QSize(3, 3)) << "the size comes from the first layer's file";
    EXPECT_EQ(image.getFlattenedImage().pixel(1, 1), qRgba(200, 0, 0, 255));
    // Kept pixels: a changed file shows only once the layer let go of them.
    writePng(QStringLiteral("layers/swap.png"), filled(3, 3, qRgb(0, 0, 200), QImage::Format_RGB32));
    // Passing true still draws from the kept red pixels and releases them afterwards. The first
    // call, without the argument, kept them; otherwise the new blue file would already show here.
    // The next call has to read the file again and gets blue.
    EXPECT_EQ(image.getFlattenedImage(true).pixel(1, 1), qRgba(200, 0, 0, 255));
    EXPECT_EQ(image.getFlattenedImage().pixel(1, 1), qRgba(0, 0, 200, 255));
}

TEST_F(KyImageLayersTest, ReadingAppendsLayers)
{
    KyLayeredImage image(QSize(2, 2));
    image.addLayer(new KyImageColorLayer(QColor(Qt::red)));
    QDomDocument doc;
    ASSERT_TRUE(image.loadFromDOM(kyLayerElement(doc, QStringLiteral(
        "<KAVStudioLayeredImage><Version>1.1</Version><Layers>"
        "<KyImageColorLayer><Label>two</Label><Color>#00ff00</Color></KyImageColorLayer>"
        "<ColorLayer><Label>three</Label></ColorLayer>"
        "<Mystery/>"
        "</Layers></KAVStudioLayeredImage>"))));
    // One layer from before plus two read ones. The unknown element adds none and does not make
    // the read fail.
    ASSERT_EQ(image.getLayerCount(), 3);
    EXPECT_EQ(image.getLayer(1)->getLabel().toStdString(), "two");
    EXPECT_EQ(image.getLayer(2)->getLabel().toStdString(), "three");
    EXPECT_EQ(image.getLayer(2)->getSize(), QSize(2, 2)) << "a legacy colour layer takes the image's size";
}
