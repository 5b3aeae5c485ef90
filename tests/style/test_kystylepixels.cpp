// The pixel operations of pixmap layers and the style's image functions, bit for bit against a
// numpy reference written from their formulas, on the cases of their rules and on random images.
#include "kystyletest.h"
#include "kytesthome.h"

#include "style/kystyle.h"
#include "style/kystyledefinition.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include <gtest/gtest.h>

namespace {

// The first pixel where two images differ, or an empty text when they are the same.
std::string kyDifference(const QImage& got, const QImage& expected)
{
    // Checked first because the loop uses one pair of coordinates for both images.
    if (got.size() != expected.size())
        return "sizes differ";
    // Both sides are brought to one format, so a missing alpha channel counts as opaque and is not
    // reported here. The cases check hasAlphaChannel separately where it matters.
    const QImage a = got.convertToFormat(QImage::Format_ARGB32);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    std::string first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                // Counts every difference but describes only the first in row order, which keeps a
                // failure message short even when a whole image is off.
                if (!differing++)
                    first = QStringLiteral("(%1, %2): %3 against %4")
                                .arg(x)
                                .arg(y)
                                .arg(a.pixel(x, y), 8, 16, QLatin1Char('0'))
                                .arg(b.pixel(x, y), 8, 16, QLatin1Char('0'))
                                .toStdString();
            }
    return differing ? std::to_string(differing) + " pixels differ, first at " + first : std::string();
}

// A row of pixels of the given red components (green and blue other, alpha given).
QImage kyRow(std::initializer_list<int> reds, int alpha = 255)
{
    // The format is not premultiplied, so a red of 255 with an alpha of 90 is stored exactly. The
    // fixed green of 77 and blue of 200 would show up in a result that used more than the red.
    QImage image(int(reds.size()), 1, QImage::Format_ARGB32);
    int x = 0;
    for (int red : reds)
        image.setPixel(x++, 0, qRgba(red, 77, 200, alpha));
    return image;
}

// Writes a colour as the reference expects it, for example 255,128,0. The alpha is left out.
QString kyColour(const QColor& c)
{
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

// Connects the two sides of a comparison: raw saves an input image to the test's home, and
// reference runs the numpy side on such files and loads its result.
class KyStylePixels : public KyStyleTest::Fixture
{
protected:
    // The name decides the file, so a later call with the same name overwrites it. Two images for
    // one comparison need different names, as base and layer have below. A failed save is recorded
    // but the path is still returned.
    QString raw(const QImage& image, const char* name)
    {
        const QString path = KyTestHome::path() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".raw");
        EXPECT_TRUE(KyStyleTest::saveRaw(image, path));
        return path;
    }
    // Each call writes to the same out.raw, and the image is loaded before the function returns.
    // On failure the test goes on with a null image, which then shows up as differing sizes.
    QImage reference(const QStringList& arguments)
    {
        QString error;
        const QImage result = KyStyleTest::pixelReference(arguments, KyTestHome::path() + QStringLiteral("/out.raw"), &error);
        EXPECT_FALSE(result.isNull()) << error.toStdString();
        return result;
    }
};

// Runs every image with every colour through both blends, 4 * 4 * 2 = 32 comparisons, then pins a
// few values by hand so that an error shared with the reference would still show.
TEST_F(KyStylePixels, TheColourBlendsOfLayers)
{
    const QColor colours[] = {QColor(255, 128, 0), QColor(10, 200, 255), QColor(0, 0, 0), QColor(255, 255, 255)};
    // Both sides of 128, and the ends; then random images with and without alpha.
    const QImage images[] = {kyRow({0, 1, 64, 126, 127, 128, 129, 200, 254, 255}),
                             kyRow({0, 127, 128, 255}, 90),
                             KyStyleTest::randomImage(23, 17, true, 1),
                             KyStyleTest::randomImage(9, 31, false, 2)};
    for (const QImage& image : images)
        for (const QColor& colour : colours)
            for (const char* method : {"mult", "mid"}) {
                // The blend works in place, so it gets a copy; the untouched image is still needed
                // as the reference's input.
                QImage got = image;
                if (std::string(method) == "mult")
                    KyStyleDefinition::blendRGBMult(got, colour);
                else
                    KyStyleDefinition::blendRGBMid(got, colour);
                // Holds for the random image without alpha too, so the blend adds the channel.
                EXPECT_TRUE(got.hasAlphaChannel());
                EXPECT_EQ(kyDifference(got, reference({QLatin1String(method), raw(image, "in"), kyColour(colour)})), "")
                    << method << " " << kyColour(colour).toStdString() << " " << image.width();
            }
    // The rules' own cases: black stays black, mid grey becomes the colour, white stays near white.
    QImage mid = kyRow({0, 128, 255});
    KyStyleDefinition::blendRGBMid(mid, QColor(255, 128, 0));
    EXPECT_EQ(mid.pixel(0, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(mid.pixel(1, 0), qRgba(254, 127, 0, 255));
    EXPECT_EQ(mid.pixel(2, 0), qRgba(254, 254, 254, 255));
    QImage mult = kyRow({255, 128});
    KyStyleDefinition::blendRGBMult(mult, QColor(255, 128, 0));
    // The numbers fit red times component divided by 256 and cut down: 255 * 255 gives 254, 255 *
    // 128 gives 127 and 128 * 128 gives 64.
    EXPECT_EQ(mult.pixel(0, 0), qRgba(254, 127, 0, 255));
    EXPECT_EQ(mult.pixel(1, 0), qRgba(127, 64, 0, 255));
    // The pixmap forms give the same.
    QPixmap pixmap = QPixmap::fromImage(kyRow({255, 128}));
    // The image result checked just above serves as the expected value for the pixmap overload.
    KyStyleDefinition::blendRGBMult(pixmap, QColor(255, 128, 0));
    EXPECT_EQ(kyDifference(pixmap.toImage(), mult), "");
}

TEST_F(KyStylePixels, LayersAreCompositedOverTheBase)
{
    // With nothing in either image the combined alpha is 0, the case in which a division by it
    // would have no meaning. The result must stay fully transparent black.
    QImage clear(3, 2, QImage::Format_ARGB32);
    clear.fill(0);
    QImage base = clear;
    KyStyleDefinition::compositeLayer(base, clear);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(base.pixel(x, y), 0u);

    // A layer without alpha replaces the base, scaled to its size.
    QImage opaque = KyStyleTest::randomImage(4, 4, false, 3);
    QImage under = KyStyleTest::randomImage(8, 8, true, 4);
    KyStyleDefinition::compositeLayer(under, opaque);
    // The base keeps its size but loses its alpha. The layer is doubled without smoothing, so
    // target pixel (7, 7) comes from (3, 3) and (2, 1) from (1, 0).
    EXPECT_EQ(under.size(), QSize(8, 8));
    EXPECT_FALSE(under.hasAlphaChannel());
    EXPECT_EQ(under.pixel(7, 7), opaque.pixel(3, 3));
    EXPECT_EQ(under.pixel(2, 1), opaque.pixel(1, 0));

    // Pairs base and layer with and without alpha, at equal and at different sizes. The last pair
    // puts a fully transparent layer that still carries colours over an empty base.
    const struct {
        QImage base;
        QImage layer;
    } cases[] = {
        {KyStyleTest::randomImage(19, 13, true, 5), KyStyleTest::randomImage(19, 13, true, 6)},
        {KyStyleTest::randomImage(19, 13, false, 7), KyStyleTest::randomImage(19, 13, true, 8)},
        // A 16 x 16 layer over a 32 x 32 base is scaled to 32 x 32 first.
        {KyStyleTest::randomImage(32, 32, true, 9), KyStyleTest::randomImage(16, 16, true, 10)},
        {KyStyleTest::randomImage(32, 32, false, 11), KyStyleTest::randomImage(16, 16, true, 12)},
        {KyStyleTest::randomImage(6, 6, true, 13), KyStyleTest::randomImage(6, 6, false, 14)},
        {clear, kyRow({10, 20, 30}, 0).scaled(3, 2)},
    };
    for (const auto& c : cases) {
        QImage got = c.base;
        KyStyleDefinition::compositeLayer(got, c.layer);
        // The result has alpha only if both inputs have it; one opaque side makes it opaque.
        EXPECT_EQ(got.hasAlphaChannel(), c.base.hasAlphaChannel() && c.layer.hasAlphaChannel());
        EXPECT_EQ(kyDifference(got, reference({QStringLiteral("composite"), raw(c.base, "base"), raw(c.layer, "layer")})), "")
            << c.base.width() << " " << c.base.hasAlphaChannel() << " " << c.layer.width() << " " << c.layer.hasAlphaChannel();
    }
}

TEST_F(KyStylePixels, MasksAreTintedFadedAndBlended)
{
    // Red 255 with the colour (255, 128, 0) gives (254, 127, 0).
    const QImage full = kyRow({255});
    EXPECT_EQ(KyStyle::adjustHSVImage(full, QColor(255, 128, 0), Qt::black, false).pixel(0, 0), qRgba(254, 127, 0, 255));
    // A pixel that is not opaque goes over the blend colour; an opaque one ignores it.
    const QImage half = kyRow({255}, 128);
    // The tint has no blue, so the blue of the result comes from the blend colour alone, weighted
    // by what the alpha of 128 leaves. The expected value repeats the calculation in float,
    // because the cut to int could otherwise land one off.
    const QImage blended = KyStyle::adjustHSVImage(half, QColor(255, 128, 0), QColor(0, 0, 255), true);
    EXPECT_EQ(qBlue(blended.pixel(0, 0)), int(255.0f * (1.0f - 128.0f / 255.0f)));
    EXPECT_EQ(qAlpha(blended.pixel(0, 0)), 128);
    EXPECT_EQ(KyStyle::adjustHSVImage(full, QColor(255, 128, 0), QColor(0, 0, 255), true).pixel(0, 0),
              qRgba(254, 127, 0, 255));

    const QImage randoms[] = {KyStyleTest::randomImage(21, 11, true, 15), KyStyleTest::randomImage(7, 5, false, 16)};
    for (const QImage& image : randoms)
        for (bool blend : {false, true}) {
            // All components of the two colours differ, so a swapped channel or colour changes the
            // result. The last argument handed to the reference is the blend switch.
            const QColor colour(200, 100, 50);
            const QColor under(5, 250, 128);
            EXPECT_EQ(kyDifference(KyStyle::adjustHSVImage(image, colour, under, blend),
                                   reference({QStringLiteral("adjust"), raw(image, "mask"), kyColour(colour), kyColour(under),
                                              blend ? QStringLiteral("1") : QStringLiteral("0")})),
                      "")
                << blend;
        }

    // Red 126 to 128 take the fade colour, the rest the colour, all keeping their alpha.
    const QImage reds = kyRow({125, 126, 127, 128, 129}, 77);
    const QImage faded = KyStyle::fadeHSVImage(reds, QColor(1, 2, 3), QColor(4, 5, 6));
    const QRgb expected[] = {qRgba(1, 2, 3, 77), qRgba(4, 5, 6, 77), qRgba(4, 5, 6, 77), qRgba(4, 5, 6, 77),
                             qRgba(1, 2, 3, 77)};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(faded.pixel(x, 0), expected[x]) << x;
    // The same random images as above, so fading is also checked on one without an alpha channel.
    for (const QImage& image : randoms)
        EXPECT_EQ(kyDifference(KyStyle::fadeHSVImage(image, QColor(9, 8, 7), QColor(6, 5, 4)),
                               reference({QStringLiteral("fade"), raw(image, "fade"), QStringLiteral("9,8,7"),
                                          QStringLiteral("6,5,4")})),
                  "");

    // Images of different sizes change nothing; an opaque source pixel replaces the target's.
    QImage target = KyStyleTest::randomImage(5, 5, true, 17);
    // The source is 4 by 5 and the target 5 by 5; the copy shows that the mismatch leaves every
    // pixel alone.
    const QImage before = target;
    KyStyle::blendImage(KyStyleTest::randomImage(4, 5, true, 18), target);
    EXPECT_EQ(target, before);
    QImage source = KyStyleTest::randomImage(5, 5, true, 19);
    // One pixel of the random source is made opaque so that the replacing rule is certain to be
    // met.
    source.setPixel(2, 3, qRgba(11, 22, 33, 255));
    // The blend goes into a copy, as the reference needs the target in its state before blending.
    QImage blendedTarget = target;
    KyStyle::blendImage(source, blendedTarget);
    EXPECT_EQ(blendedTarget.pixel(2, 3), qRgba(11, 22, 33, 255));
    EXPECT_EQ(kyDifference(blendedTarget, reference({QStringLiteral("blendimage"), raw(source, "source"), raw(target, "target")})),
              "");
    // The same source goes into a target without an alpha channel, which has to match the
    // reference as well.
    const QImage opaqueTarget = KyStyleTest::randomImage(5, 5, false, 20);
    QImage intoOpaque = opaqueTarget;
    KyStyle::blendImage(source, intoOpaque);
    EXPECT_EQ(kyDifference(intoOpaque,
                           reference({QStringLiteral("blendimage"), raw(source, "source"), raw(opaqueTarget, "target")})),
              "");
}
