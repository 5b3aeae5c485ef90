// The four built-in blends: the cases worked by hand, then random image pairs at several source
// offsets checked bit for bit against a numpy reference of the formulas.
#include "kyimagetestsupport.h"
#include "kytesthome.h"

#include "render/kyaddblend.h"
#include "render/kyalphablend.h"
#include "render/kymultiplyblend.h"
#include "render/kysubtractblend.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <memory>

using namespace KyImageTest;

namespace {

std::unique_ptr<KyImageBlend> kyMakeBlend(const QString& mode)
{
    if (mode == QLatin1String("alpha"))
        return std::make_unique<KyAlphaBlend>();
    if (mode == QLatin1String("add"))
        return std::make_unique<KyAddBlend>();
    if (mode == QLatin1String("subtract"))
        return std::make_unique<KySubtractBlend>();
    return std::make_unique<KyMultiplyBlend>();
}

struct KyBlendCase
{
    const char* mode;
    QRgb src;
    QRgb dest;
    QRgb expected;
};

} // namespace

TEST(KyImageBlends, WorkedCases)
{
    const KyBlendCase cases[] = {
        {"add", qRgba(200, 200, 200, 255), qRgba(100, 100, 100, 255), qRgba(255, 255, 255, 255)},
        {"add", qRgba(200, 200, 200, 0), qRgba(100, 100, 100, 255), qRgba(100, 100, 100, 255)},
        {"subtract", qRgba(200, 0, 0, 255), qRgba(100, 100, 100, 255), qRgba(0, 100, 100, 255)},
        {"multiply", qRgba(128, 128, 128, 255), qRgba(200, 200, 200, 255), qRgba(100, 100, 100, 255)},
        // Alpha: a transparent source keeps the dest's colours, an opaque one copies its own; the
        // dest alpha adds the source's up to 255.
        {"alpha", qRgba(10, 20, 30, 0), qRgba(100, 110, 120, 40), qRgba(100, 110, 120, 40)},
        {"alpha", qRgba(10, 20, 30, 255), qRgba(100, 110, 120, 40), qRgba(10, 20, 30, 255)},
        {"alpha", qRgba(10, 20, 30, 100), qRgba(100, 110, 120, 100), qRgba(64, 74, 84, 200)},
        {"alpha", qRgba(10, 20, 30, 200), qRgba(100, 110, 120, 100), qRgba(29, 39, 49, 255)},
        // The weight of the additive blends is a hair above 1 at alpha 255: the dest keeps a
        // negative share that truncation shows.
        {"subtract", qRgba(100, 100, 100, 255), qRgba(100, 100, 100, 255), qRgba(0, 0, 0, 255)},
        {"subtract", qRgba(128, 128, 128, 255), qRgba(200, 200, 200, 255), qRgba(71, 71, 71, 255)},
    };
    for (const KyBlendCase& c : cases) {
        QImage dest = filled(4, 3, c.dest);
        kyMakeBlend(QLatin1String(c.mode))->blendImage(dest, filled(4, 3, c.src));
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(argb(dest.pixel(x, y)).toStdString(), argb(c.expected).toStdString())
                    << c.mode << " of " << argb(c.src).toStdString() << " onto " << argb(c.dest).toStdString();
        }
    }
}

TEST(KyImageBlends, OffsetsPlaceTheSource)
{
    // A source moved 10 to the left loses its leftmost 10 columns: dest columns 0..9 get source
    // columns 10..19, the rest of the dest stays.
    QImage src = randomImage(20, 5, 7);
    src.setOffset(QPoint(-10, 0));
    QImage dest = filled(30, 5, qRgba(1, 2, 3, 255));
    QImage opaque = src;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 20; ++x)
            opaque.setPixel(x, y, src.pixel(x, y) | 0xff000000u);
    KyAlphaBlend().blendImage(dest, opaque);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 30; ++x) {
            const QRgb expected = x < 10 ? opaque.pixel(x + 10, y) : qRgba(1, 2, 3, 255);
            ASSERT_EQ(dest.pixel(x, y), expected) << "at " << x << ", " << y;
        }
    }
    // Beyond the dest's width or height nothing changes, for every blend.
    for (const char* mode : {"alpha", "add", "subtract", "multiply"}) {
        for (const QPoint offset : {QPoint(30, 0), QPoint(-20, 0), QPoint(0, 5), QPoint(0, -5), QPoint(INT_MAX, INT_MIN)}) {
            QImage d = randomImage(30, 5, 3);
            const QImage before = d.copy();
            QImage s = randomImage(20, 5, 4);
            s.setOffset(offset);
            kyMakeBlend(QLatin1String(mode))->blendImage(d, s);
            EXPECT_EQ(d, before) << mode << " at " << offset.x() << ", " << offset.y();
        }
    }
}

TEST(KyImageBlends, RandomPairsMatchTheReference)
{
    // Sizes and offsets that cover a full overlap, clipping on every side and a smaller source.
    const QPoint offsets[] = {{0, 0}, {-10, 3}, {5, -7}, {-3, -2}, {40, 20}};
    QFile manifest(KyTestHome::path() + QStringLiteral("/blends.txt"));
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    int n = 0;
    for (const char* mode : {"alpha", "add", "subtract", "multiply"}) {
        for (const QPoint& offset : offsets) {
            ++n;
            QImage src = randomImage(37, 29, 100 + n);
            src.setOffset(offset);
            const QImage before = randomImage(45, 31, 200 + n);
            QImage after = before;
            kyMakeBlend(QLatin1String(mode))->blendImage(after, src);
            const QString base = QStringLiteral("blend%1").arg(n);
            const QString s = writeFile(base + QStringLiteral(".src"), rawPixels(src));
            const QString b = writeFile(base + QStringLiteral(".before"), rawPixels(before));
            const QString a = writeFile(base + QStringLiteral(".after"), rawPixels(after));
            manifest.write(QStringLiteral("%1 45 31 37 29 %2 %3 %4 %5 %6\n")
                               .arg(QLatin1String(mode)).arg(offset.x()).arg(offset.y()).arg(s, b, a)
                               .toUtf8());
        }
    }
    manifest.close();
    QString output;
    EXPECT_TRUE(runPython(QStringLiteral("blend_reference.py"), {manifest.fileName()}, &output)) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("%1 cases, 0 differ").arg(n))) << output.toStdString();
}

TEST(KyImageBlends, ImagesWithoutPixelsChangeNothing)
{
    for (const char* mode : {"alpha", "add", "subtract", "multiply"}) {
        QImage dest = randomImage(8, 8, 1);
        const QImage before = dest.copy();
        kyMakeBlend(QLatin1String(mode))->blendImage(dest, QImage());
        EXPECT_EQ(dest, before) << mode;
        QImage empty;
        kyMakeBlend(QLatin1String(mode))->blendImage(empty, before);
        EXPECT_TRUE(empty.isNull()) << mode;
    }
}

TEST(KyImageBlends, Descriptions)
{
    EXPECT_EQ(KyAlphaBlend().getDescription().toStdString(), "Alpha Channel Blend");
    EXPECT_EQ(KyAddBlend().getDescription().toStdString(), "Additive Blend");
    EXPECT_EQ(KySubtractBlend().getDescription().toStdString(), "Subtractive Blend");
    EXPECT_EQ(KyMultiplyBlend().getDescription().toStdString(), "Multiplicative Blend");
}
