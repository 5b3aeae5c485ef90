// Render data: buckets from the cache and from images, copies into images and painters, sharing,
// and sizes that make no bucket.
#include "render/kyrendercache.h"
#include "render/kyrenderdata.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// RGBA bytes of a bucket whose every pixel tells where it lies: red the column, green the row.
std::vector<unsigned char> kyNumberedPixels(int w, int h)
{
    std::vector<unsigned char> bytes(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &bytes[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = (unsigned char)(x + 1);
            p[1] = (unsigned char)(y + 1);
            p[2] = 0x55;
            p[3] = 0xC0;
        }
    }
    return bytes;
}

QImage kyFilledImage(int w, int h, QRgb value)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(value);
    return image;
}

} // namespace

TEST(KyRenderData, ARedBucketSetsExactlyItsPixels)
{
    std::vector<unsigned char> bytes;
    for (int i = 0; i < 16 * 16; ++i)
        bytes.insert(bytes.end(), {255, 0, 0, 255});
    const KyRenderData data(5, 7, 16, 16, bytes.data());
    QImage image = kyFilledImage(40, 40, 0xFF0000FF);
    ASSERT_TRUE(data.copyToImage(image, 0, 0));
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 5 && x <= 20 && y >= 7 && y <= 22;
            ASSERT_EQ(image.pixel(x, y), inside ? 0xFFFF0000u : 0xFF0000FFu) << x << ", " << y;
        }
    }
}

// Buckets placed across every edge of the image, and beyond it: only the pixels inside are set,
// each from the bucket pixel at the same offset, rows advancing by the bucket's full width.
TEST(KyRenderData, ABucketAcrossTheEdgesCopiesOnlyWhatLiesInside)
{
    const int w = 8;
    const int h = 5;
    const std::vector<unsigned char> bytes = kyNumberedPixels(w, h);
    struct Case
    {
        int x, y, dx, dy;
    };
    const Case cases[] = {
        {28, 2, 0, 0},    // past the right edge
        {-3, 1, 0, 0},    // past the left edge
        {2, -2, 0, 0},    // past the top
        {27, 8, 0, 0},    // past the bottom right corner
        {20, 0, 6, 1},    // moved past the right edge by the offset
        {100, 3, 0, 0},   // wholly outside
        {INT_MAX - 2, 0, 5, 0}, // coordinates that overflow an int
    };
    for (const Case& c : cases) {
        const KyRenderData data(c.x, c.y, w, h, bytes.data());
        QImage image = kyFilledImage(32, 10, 0xFF000000);
        ASSERT_TRUE(data.copyToImage(image, c.dx, c.dy));
        const qint64 left = qint64(c.x) + c.dx;
        const qint64 top = qint64(c.y) + c.dy;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const qint64 bx = x - left;
                const qint64 by = y - top;
                QRgb expected = 0xFF000000;
                if (bx >= 0 && bx < w && by >= 0 && by < h)
                    expected = qRgba(int(bx) + 1, int(by) + 1, 0x55, 0xC0);
                ASSERT_EQ(image.pixel(x, y), expected) << "bucket at " << c.x << ", " << c.y << ": pixel " << x << ", " << y;
            }
        }
    }
}

TEST(KyRenderData, SizesThatMakeNoBucketLeaveTheHandleEmpty)
{
    struct Case
    {
        int w, h;
    };
    // Negative, or more bytes than an int holds.
    const Case bad[] = {{-1, 5}, {5, -1}, {70000, 70000}, {INT_MAX, 1}, {1 << 15, 1 << 14}};
    for (const Case& c : bad) {
        KyRenderData data;
        EXPECT_FALSE(data.create(c.w, c.h)) << c.w << " x " << c.h;
        EXPECT_EQ(data.data(), nullptr);
        EXPECT_EQ(data.getWidth(), 0);
        const KyRenderData made(1, 2, c.w, c.h);
        EXPECT_EQ(made.getWidth(), 0) << c.w << " x " << c.h;
        EXPECT_EQ(made.data(), nullptr);
        std::vector<unsigned char> none;
        const KyRenderData filled(1, 2, c.w, c.h, none.data());
        EXPECT_EQ(filled.getHeight(), 0);
    }
    KyRenderData data(3, 4, 2, 2);
    EXPECT_FALSE(data.create(0, 5)) << "no pixels make no bucket";
    EXPECT_EQ(data.getWidth(), 0);
    EXPECT_EQ(data.data(), nullptr) << "the old bucket is released";
    QImage image = kyFilledImage(4, 4, 0xFF000000);
    EXPECT_FALSE(data.copyToImage(image, 0, 0));
    QPainter painter(&image);
    EXPECT_FALSE(data.drawToPainter(painter, 0, 0, false));

    ASSERT_TRUE(data.create(3, 2));
    EXPECT_EQ(data.getX(), 0);
    EXPECT_EQ(data.getY(), 0);
    EXPECT_EQ(data.getWidth(), 3);
    EXPECT_EQ(data.getHeight(), 2);
    EXPECT_NE(data.data(), nullptr);
}

TEST(KyRenderData, AnImageBucketCopiesItsWordsAsTheyAre)
{
    QImage source(3, 2, QImage::Format_ARGB32);
    const QRgb words[6] = {0x80112233, 0x00FFFFFF, 0xFF000000, 0x12345678, 0x9ABCDEF0, 0x7F7F7F7F};
    for (int i = 0; i < 6; ++i)
        source.setPixel(i % 3, i / 3, words[i]);
    const KyRenderData data(1, 1, source);
    EXPECT_EQ(data.getWidth(), 3);
    EXPECT_EQ(data.getHeight(), 2);
    QImage image = kyFilledImage(5, 4, 0xFFFFFFFF);
    ASSERT_TRUE(data.copyToImage(image, 0, 1));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(image.pixel(1 + i % 3, 2 + i / 3), words[i]) << i;
    EXPECT_EQ(image.pixel(0, 0), 0xFFFFFFFFu);

    // An image of another depth is read as words of its own colours, never past its end.
    QImage grey(3, 2, QImage::Format_Grayscale8);
    grey.fill(0x40);
    const KyRenderData greyData(0, 0, grey);
    QImage target = kyFilledImage(3, 2, 0);
    ASSERT_TRUE(greyData.copyToImage(target, 0, 0));
    EXPECT_EQ(target.pixel(2, 1), 0xFF404040u);
}

TEST(KyRenderData, PaintedBucketsAreOpaque)
{
    // Half transparent and fully transparent pixels over white: drawn, they replace it.
    const unsigned char bytes[8] = {0x80, 0x40, 0x20, 0x00, 0x10, 0x20, 0x30, 0x7F};
    const KyRenderData data(1, 0, 2, 1, bytes);
    QImage image = kyFilledImage(4, 2, 0xFFFFFFFF);
    {
        QPainter painter(&image);
        ASSERT_TRUE(data.drawToPainter(painter, 1, 1, false));
    }
    EXPECT_EQ(image.pixel(2, 1), 0xFF804020u);
    EXPECT_EQ(image.pixel(3, 1), 0xFF102030u);
    EXPECT_EQ(image.pixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(2, 0), 0xFFFFFFFFu);

    const KyRenderData imageData(0, 0, kyFilledImage(1, 1, 0x00336699));
    {
        QPainter painter(&image);
        ASSERT_TRUE(imageData.drawToPainter(painter, 0, 0, false));
    }
    EXPECT_EQ(image.pixel(0, 0), 0xFF336699u);
}

TEST(KyRenderData, CopiesShareOneBucketAndTheLastReturnsItsPixels)
{
    KyRenderCache& cache = KyRenderCache::instance();
    ASSERT_EQ(cache.getNumUsedUnits(), 0);
    {
        auto* first = new KyRenderData(0, 0, 16, 16);
        EXPECT_EQ(cache.getNumUsedUnits(), 4) << "1 KB is four units";
        KyRenderData copy(*first);
        KyRenderData assigned;
        assigned = copy;
        EXPECT_EQ(copy.data(), first->data());
        EXPECT_EQ(assigned.data(), first->data());
        copy.setPos(9, 10);
        EXPECT_EQ(first->getX(), 9) << "one bucket, moved for all";
        EXPECT_EQ(assigned.getY(), 10);
        assigned = assigned;
        EXPECT_EQ(assigned.data(), first->data()) << "assigned to itself, it keeps its bucket";
        delete first;
        EXPECT_EQ(cache.getNumUsedUnits(), 4);
        KyRenderData moved(std::move(copy));
        EXPECT_EQ(copy.data(), nullptr);
        EXPECT_EQ(moved.data(), assigned.data());
        assigned = KyRenderData();
        EXPECT_EQ(cache.getNumUsedUnits(), 4);
    }
    EXPECT_EQ(cache.getNumUsedUnits(), 0) << "the last handle gave the pixels back";

    // Larger than a block: from the heap, the cache untouched.
    {
        KyRenderData big(0, 0, 300, 300);
        EXPECT_NE(big.data(), nullptr);
        big.data()[300 * 300 * 4 - 1] = 1;
        EXPECT_EQ(cache.getNumUsedUnits(), 0);
    }
}
