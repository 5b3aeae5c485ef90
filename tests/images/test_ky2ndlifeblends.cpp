// The clothing blends: the region test at its levels, the near-opaque rule, how the regions of
// each garment combine, their signals, and images that cannot serve.
#include "kyimagetestsupport.h"
#include "kymessagecatcher.h"

#include "render/ky2ndlifeblendpants.h"
#include "render/ky2ndlifeblendshirt.h"
#include "render/ky2ndlifeblendshoes.h"

#include <gtest/gtest.h>

using namespace KyImageTest;

namespace {

// One row of pixels whose mask reds are given; the rest of the mask is 0.
QImage kyMaskRow(std::initializer_list<int> reds)
{
    // Green and blue are 7 and alpha is 255 throughout, so a blend that read a channel other than
    // red would give a different pattern.
    QImage mask(int(reds.size()), 1, QImage::Format_ARGB32);
    int x = 0;
    for (int red : reds)
        mask.setPixel(x++, 0, qRgba(red, 7, 7, 255));
    return mask;
}

// Which pixels of a template row took the clothing.
QString kyTaken(const QImage& dest, QRgb clothing)
{
    // The comparison is exact and includes alpha, so the template's starting colour must differ
    // from the clothing's for the result to mean anything.
    QString taken;
    for (int x = 0; x < dest.width(); ++x)
        taken += dest.pixel(x, 0) == clothing ? QLatin1Char('x') : QLatin1Char('.');
    return taken;
}

} // namespace

TEST(Ky2ndLifeBlends, LevelsWidenTheRegion)
{
    const QRgb clothing = qRgba(1, 2, 3, 255);
    const QImage mask = kyMaskRow({255, 254, 128, 127, 0});
    struct Case
    {
        float level;
        const char* taken;
    };
    // The expected rows fit a threshold of (1 - level) * 255 that the red must reach. At 0.5 that
    // is 127.5, so 128 is in and 127 is out. At 0.003 it is about 254.2 and 254 is out; at 0.004
    // it is about 253.98 and 254 is in. At level 1 the threshold is 0, and even a red of 0 is
    // covered.
    const Case cases[] = {{0.0f, "x...."}, {0.5f, "xxx.."}, {0.003f, "x...."}, {0.004f, "xx..."}, {1.0f, "xxxxx"}};
    for (const Case& c : cases) {
        // Made anew for each level, since pixels replaced at one level would still count as taken
        // at the next.
        QImage dest = filled(5, 1, qRgba(200, 200, 200, 255));
        Ky2ndLifeBlendShoes(Ky2ndLifeBlendShoes::LayerSet(mask, c.level)).blendImage(dest, filled(5, 1, clothing));
        EXPECT_EQ(kyTaken(dest, clothing).toStdString(), c.taken) << "level " << c.level;
    }
}

TEST(Ky2ndLifeBlends, OnlyNearlyOpaqueClothingReplaces)
{
    const QImage mask = kyMaskRow({255, 255, 0});
    // Pixels 0 and 1 sit on either side of the alpha limit, 250 being refused and 251 accepted.
    // Pixel 2 is fully opaque but outside the mask, which shows that opacity alone is not enough.
    QImage clothing(3, 1, QImage::Format_ARGB32);
    clothing.setPixel(0, 0, qRgba(9, 9, 9, 250));
    clothing.setPixel(1, 0, qRgba(9, 9, 9, 251));
    clothing.setPixel(2, 0, qRgba(9, 9, 9, 255));
    // An alpha of 100 occurs nowhere in the clothing, so the result shows whether a pixel was
    // replaced whole or mixed.
    QImage dest = filled(3, 1, qRgba(200, 200, 200, 100));
    Ky2ndLifeBlendShoes(Ky2ndLifeBlendShoes::LayerSet(mask, 0.0f)).blendImage(dest, clothing);
    EXPECT_EQ(dest.pixel(0, 0), qRgba(200, 200, 200, 100));
    EXPECT_EQ(dest.pixel(1, 0), qRgba(9, 9, 9, 251)) << "the clothing pixel, alpha included";
    EXPECT_EQ(dest.pixel(2, 0), qRgba(200, 200, 200, 100)) << "not covered";
}

TEST(Ky2ndLifeBlends, HowTheGarmentsCombineRegions)
{
    const QRgb clothing = qRgba(1, 2, 3, 255);
    const QImage src = filled(4, 1, clothing);
    // Together the two masks run through the four combinations: a alone, b alone, both, and
    // neither.
    const QImage a = kyMaskRow({255, 0, 255, 0});
    const QImage b = kyMaskRow({0, 255, 255, 0});
    QImage pants = filled(4, 1, 0xff808080u);
    Ky2ndLifeBlendPants(Ky2ndLifeBlendPants::LayerSet(a, b, 0.0f, 0.0f)).blendImage(pants, src);
    EXPECT_EQ(kyTaken(pants, clothing).toStdString(), "xxx.") << "either region covers";

    const QImage all = kyMaskRow({255, 255, 255, 255});
    QImage shirt = filled(4, 1, 0xff808080u);
    Ky2ndLifeBlendShirt(Ky2ndLifeBlendShirt::LayerSet(all, a, all, b, 0.0f, 0.0f, 0.0f, 0.0f)).blendImage(shirt, src);
    EXPECT_EQ(kyTaken(shirt, clothing).toStdString(), "..x.") << "all four must cover";
    QImage wide = filled(4, 1, 0xff808080u);
    // Raising the second level to 1 opens the region of a completely, so b alone decides and
    // pixels 1 and 2 are taken.
    Ky2ndLifeBlendShirt(Ky2ndLifeBlendShirt::LayerSet(all, a, all, b, 0.0f, 1.0f, 0.0f, 0.0f)).blendImage(wide, src);
    EXPECT_EQ(kyTaken(wide, clothing).toStdString(), ".xx.");
}

TEST(Ky2ndLifeBlends, SettingTheRecordAlwaysSignals)
{
    Ky2ndLifeBlendPants pants;
    int records = 0, methods = 0;
    QObject::connect(&pants, &Ky2ndLifeBlendPants::layerSetChanged, [&] { ++records; });
    QObject::connect(&pants, &KyImageBlend::blendMethodChanged, [&] { ++methods; });
    const Ky2ndLifeBlendPants::LayerSet set(kyMaskRow({1}), kyMaskRow({2}), 0.25f, 0.5f);
    pants.setLayerSet(set);
    // Setting an equal record again still sends both signals, as there is no check for a change. A
    // slot that answered by calling setLayerSet would therefore call itself again.
    pants.setLayerSet(set);
    EXPECT_EQ(records, 2);
    EXPECT_EQ(methods, 2);
    EXPECT_FLOAT_EQ(pants.getLayerSet().level2, 0.5f);
    // constBits gives the address without detaching a shared image, so equal addresses show that
    // no deep copy was made.
    EXPECT_EQ(pants.getLayerSet().mask1.constBits(), set.mask1.constBits()) << "the pixels are shared";
    Ky2ndLifeBlendPants copy(pants);
    EXPECT_FLOAT_EQ(copy.getLayerSet().level1, 0.25f);
    EXPECT_EQ(pants.getDescription().toStdString(), "2nd Life Blend Pants");
    EXPECT_EQ(Ky2ndLifeBlendShirt().getDescription().toStdString(), "2nd Life Blend Shirt");
    EXPECT_EQ(Ky2ndLifeBlendShoes().getDescription().toStdString(), "2nd Life Blend Shoes");
}

TEST(Ky2ndLifeBlends, ImagesThatCannotServeChangeNothing)
{
    const QImage clothing = filled(4, 4, qRgba(1, 2, 3, 255));
    // With red at 255 this mask covers every pixel at level 0, so a blend that did go ahead would
    // visibly change the template.
    const QImage fullMask = filled(4, 4, qRgba(255, 0, 0, 255));
    struct Case
    {
        const char* name;
        QImage mask;
        QImage src;
    };
    // Each case spoils one thing: a null mask, a mask one row short, a source one column short,
    // and a mask of the right size with one byte per pixel.
    const Case cases[] = {
        {"default record", QImage(), clothing},
        {"small mask", filled(4, 3, qRgba(255, 0, 0, 255)), clothing},
        {"small source", fullMask, filled(3, 4, qRgba(1, 2, 3, 255))},
        {"8-bit mask", fullMask.convertToFormat(QImage::Format_Grayscale8), clothing},
    };
    for (const Case& c : cases) {
        QImage dest = filled(4, 4, 0xff808080u);
        const QImage before = dest.copy();
        // A catcher for each case keeps the warnings apart, so the count of one means that this
        // very case warned once, not once per row or pixel.
        KyMessageCatcher catcher;
        Ky2ndLifeBlendShoes(Ky2ndLifeBlendShoes::LayerSet(c.mask, 0.0f)).blendImage(dest, c.src);
        EXPECT_EQ(dest, before) << c.name;
        EXPECT_EQ(catcher.warnings().size(), 1) << c.name;
    }
}
