// The draw operations of style primitives, painted into images, and the choice of draw lists,
// pixmaps and icon pictures by flags.
#include "kyapptestcore.h"
#include "kystyletest.h"

#include "style/kydrawborder.h"
#include "style/kydrawextendedpixmap.h"
#include "style/kydrawfill.h"
#include "style/kydrawhline.h"
#include "style/kydrawpixmap.h"
#include "style/kydrawtiledpixmap.h"
#include "style/kydrawvline.h"
#include "style/kystyle.h"
#include "style/kystyledrawlist.h"
#include "style/kystylenamemaps.h"
#include "style/kystyleicon.h"
#include "style/kystylepixmap.h"
#include "style/kystyleprimitive.h"
#include "style/kystyleprimitivedrawlist.h"
#include "style/kystyletextstyle.h"
#include "kymessagecatcher.h"

#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmapCache>
#include <QtWidgets/QStyleOption>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

namespace {

// The colours are compared for exact equality with what pixel() returns, as 0xAARRGGBB. Painted
// colours therefore need full alpha, and a pixel still equal to kyClear counts as untouched.
const QRgb kyClear = 0x00000000;
const QRgb kyRed = 0xffff0000;
const QRgb kyGreen = 0xff00ff00;
const QRgb kyBlue = 0xff0000ff;

// ARGB32 is not premultiplied, so an opaque colour painted here reads back with the same number.
QImage kyCanvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // The memory of a new QImage is uninitialised; without this fill, leftover bits would count as
    // painted.
    image.fill(kyClear);
    return image;
}

// The bounding box of the pixels that are not clear; null when there are none.
QRect kyPainted(const QImage& image)
{
    // A null rectangle united with another gives the other one, so the box starts at the first
    // painted pixel and stays null if there is none. Holes inside the box do not show, which is
    // why the tests pair it with kyCount().
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kyClear)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Counts exact matches: each comparison adds 0 or 1. A blended or slightly different colour is not
// counted.
int kyCount(const QImage& image, QRgb color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == color;
    return n;
}

// One margin serves all four sides: a positive one shrinks the filled area, a negative one grows
// it. The caller owns the operation and may pass it on as a KyStyleDraw or release() it into a
// draw list.
std::unique_ptr<KyDrawFill> kyFill(QRgb color, int margin = 0)
{
    auto fill = std::make_unique<KyDrawFill>();
    fill->setColor(QColor::fromRgba(color));
    fill->setMargins(margin, margin, margin, margin);
    return fill;
}

// Each call makes a pixmap with a cacheKey() of its own, even for equal size and colour. The tests
// use that key to tell pixmaps apart.
QPixmap kySolid(int w, int h, QRgb color)
{
    QPixmap pixmap(w, h);
    pixmap.fill(QColor::fromRgba(color));
    return pixmap;
}

} // namespace

// Adds nothing to the base fixture; it gives the tests below a suite name of their own.
class KyStyleDrawing : public KyStyleTest::Fixture
{
};

TEST_F(KyStyleDrawing, OperationsPaintWhereTheirRulesPlaceThem)
{
    // Width, colour and dash pattern all differ from a default pen, so an operation that leaves
    // its own pen, or a fresh one, in the painter is noticed.
    const QPen pen(QColor(1, 2, 3), 3, Qt::DashLine);
    struct Case
    {
        // The name is more than a label: a name that begins with "border" switches off the pixel
        // count at the end of the test.
        const char* name;
        QSize canvas;
        QRect rect;
        // A factory rather than an object, because a unique_ptr cannot be copied out of the const
        // table; the operation is built when its case runs.
        std::function<std::unique_ptr<KyStyleDraw>()> make;
        QRect painted; // null: nothing
    };
    // A QRect made of two points includes both corners, so (0, 0) to (9, 9) is 10 x 10. Margins of
    // 2 then give 0 + 2 = 2 to 9 - 2 = 7, and margins of -1 turn 3 to 5 into 2 to 6. The canvas is
    // larger than the rectangle, so that paint outside it shows.
    const Case cases[] = {
        {"fill with margins 2", {12, 12}, QRect(QPoint(0, 0), QPoint(9, 9)), [] { return kyFill(kyRed, 2); },
         QRect(QPoint(2, 2), QPoint(7, 7))},
        {"fill with negative margins", {12, 12}, QRect(QPoint(3, 3), QPoint(5, 5)), [] { return kyFill(kyRed, -1); },
         QRect(QPoint(2, 2), QPoint(6, 6))},
        {"border of width 0", {12, 12}, QRect(0, 0, 10, 10),
         [] {
             auto border = std::make_unique<KyDrawBorder>();
             border->setColor(Qt::red);
             // A QPen of width 0 is a cosmetic pen that still draws one pixel, so a width of 0 has
             // to be handled before it reaches the painter.
             border->setWidth(0);
             return std::unique_ptr<KyStyleDraw>(std::move(border));
         },
         QRect()},
        {"border of width 1", {12, 12}, QRect(QPoint(1, 1), QPoint(8, 6)),
         [] {
             // No width is set, so this also relies on the default of 1. The stroke lies on the
             // outermost pixels of the rectangle, not half outside it.
             auto border = std::make_unique<KyDrawBorder>();
             border->setColor(Qt::red);
             return std::unique_ptr<KyStyleDraw>(std::move(border));
         },
         QRect(QPoint(1, 1), QPoint(8, 6))},
        // Margins are any 32-bit number: the corners stay within reach, the sums never overflow.
        {"fill with the smallest margins", {12, 12}, QRect(QPoint(0, 0), QPoint(9, 9)),
         [] { return kyFill(kyRed, std::numeric_limits<int>::min()); }, QRect(0, 0, 12, 12)},
        // Corners that cross each other fill between them, as the toolkit fills such a rectangle.
        {"fill with the largest margins", {12, 12}, QRect(QPoint(0, 0), QPoint(9, 9)),
         [] { return kyFill(kyRed, std::numeric_limits<int>::max()); }, QRect(0, 0, 12, 12)},
        {"vertical line of width 0", {12, 12}, QRect(0, 0, 10, 10),
         [] {
             auto line = std::make_unique<KyDrawVLine>();
             line->setColor(Qt::red);
             // As with the border, 0 means no line at all rather than the thinnest one.
             line->setWidth(0);
             return std::unique_ptr<KyStyleDraw>(std::move(line));
         },
         QRect()},
        {"horizontal line of width 0", {12, 12}, QRect(0, 0, 10, 10),
         [] {
             auto line = std::make_unique<KyDrawHLine>();
             line->setColor(Qt::red);
             line->setWidth(0);
             return std::unique_ptr<KyStyleDraw>(std::move(line));
         },
         QRect()},
        // Position 1 (top) is no place of a vertical line: it runs through the middle.
        {"vertical line at position 1", {12, 12}, QRect(QPoint(2, 1), QPoint(9, 8)),
         [] {
             // The middle column is (2 + 9) / 2 = 5, rounded down, and the line spans the full
             // height from 1 to 8.
             auto line = std::make_unique<KyDrawVLine>();
             line->setColor(Qt::red);
             line->setPosition(1);
             return std::unique_ptr<KyStyleDraw>(std::move(line));
         },
         QRect(QPoint(5, 1), QPoint(5, 8))},
        {"vertical line at the right", {12, 12}, QRect(QPoint(2, 1), QPoint(9, 8)),
         [] {
             auto line = std::make_unique<KyDrawVLine>();
             line->setColor(Qt::red);
             // The line lies inside the rectangle, on its last column, 9, and not on the one after
             // it.
             line->setPosition(4);
             return std::unique_ptr<KyStyleDraw>(std::move(line));
         },
         QRect(QPoint(9, 1), QPoint(9, 8))},
        {"horizontal line at position 2", {12, 12}, QRect(QPoint(2, 1), QPoint(9, 8)),
         [] {
             auto line = std::make_unique<KyDrawHLine>();
             line->setColor(Qt::red);
             // Position 2 is the bottom: the line takes the last row, 8, and runs from 2 to 9.
             line->setPosition(2);
             return std::unique_ptr<KyStyleDraw>(std::move(line));
         },
         QRect(QPoint(2, 8), QPoint(9, 8))},
        {"horizontal line at the centre", {12, 12}, QRect(QPoint(2, 1), QPoint(9, 8)),
         [] {
             // Without a position the line is centred, on row (1 + 8) / 2 = 4.
             auto line = std::make_unique<KyDrawHLine>();
             line->setColor(Qt::red);
             return std::unique_ptr<KyStyleDraw>(std::move(line));
         },
         QRect(QPoint(2, 4), QPoint(9, 4))},
        // (x2 - w - x1 + 1) / 2 = -10 / 2: the pixmap starts 5 before the rectangle.
        {"placed pixmap wider than the rectangle", {40, 12}, QRect(QPoint(10, 2), QPoint(19, 9)),
         [] {
             auto pixmap = std::make_unique<KyDrawPixmap>();
             // Down the other axis the pixmap fits: (9 - 4 - 2 + 1) / 2 = 2, so it starts at row 2
             // + 2 = 4. It is neither scaled nor cut to the rectangle, hence the full 20 pixels of
             // width.
             pixmap->setPixmap(kySolid(20, 4, kyRed));
             return std::unique_ptr<KyStyleDraw>(std::move(pixmap));
         },
         QRect(5, 4, 20, 4)},
        {"placed pixmap at the bottom right", {40, 12}, QRect(QPoint(10, 2), QPoint(19, 9)),
         [] {
             auto pixmap = std::make_unique<KyDrawPixmap>();
             pixmap->setPixmap(kySolid(3, 2, kyRed));
             // Flush with the last column and row: 19 - 3 + 1 = 17 and 9 - 2 + 1 = 8.
             pixmap->setPosition(8);
             return std::unique_ptr<KyStyleDraw>(std::move(pixmap));
         },
         QRect(17, 8, 3, 2)},
        {"placed pixmap at an unknown position", {40, 12}, QRect(QPoint(10, 2), QPoint(19, 9)),
         [] {
             auto pixmap = std::make_unique<KyDrawPixmap>();
             pixmap->setPixmap(kySolid(4, 2, kyRed));
             // An unknown number falls back to the centre: (19 - 4 - 10 + 1) / 2 = 3 gives column
             // 13, and (9 - 2 - 2 + 1) / 2 = 3 gives row 5.
             pixmap->setPosition(42);
             return std::unique_ptr<KyStyleDraw>(std::move(pixmap));
         },
         QRect(13, 5, 4, 2)},
        {"placed null pixmap", {40, 12}, QRect(0, 0, 10, 10), [] { return std::make_unique<KyDrawPixmap>(); }, QRect()},
        {"tiled pixmap", {40, 12}, QRect(QPoint(3, 2), QPoint(12, 6)),
         [] {
             auto pixmap = std::make_unique<KyDrawTiledPixmap>();
             // The 10 x 5 area is no multiple of the 3 x 3 tile: the last column of tiles keeps 1
             // pixel and the last row 2, so the tiles must be cut at the rectangle.
             pixmap->setPixmap(kySolid(3, 3, kyRed));
             return std::unique_ptr<KyStyleDraw>(std::move(pixmap));
         },
         QRect(QPoint(3, 2), QPoint(12, 6))},
    };
    for (const Case& c : cases) {
        QImage image = kyCanvas(c.canvas.width(), c.canvas.height());
        const std::unique_ptr<KyStyleDraw> operation = c.make();
        QPainter painter(&image);
        painter.setPen(pen);
        operation->draw(&painter, c.rect, QPalette());
        // The painter's pen is the caller's again.
        EXPECT_EQ(painter.pen(), pen) << c.name;
        // Ends the painting before the image is examined; the painter itself lives on until the
        // end of the iteration.
        painter.end();
        EXPECT_EQ(kyPainted(image), c.painted) << c.name;
        // The box alone would accept a fill with holes, so the red pixels must also number its
        // whole area. A border is hollow and cannot pass that; rfind() from position 0 is true
        // just for names that start with "border".
        if (!c.painted.isNull() && std::string(c.name).rfind("border", 0) != 0)
            EXPECT_EQ(kyCount(image, kyRed), c.painted.width() * c.painted.height()) << c.name;
    }
}

TEST_F(KyStyleDrawing, TheTypesAreTheNumbersOfTheFiles)
{
    // The numbers are literals on purpose: an operation slipped in between two others would shift
    // the later types and fail here.
    EXPECT_EQ(KyDrawFill().getType(), 0);
    EXPECT_EQ(KyDrawBorder().getType(), 1);
    EXPECT_EQ(KyDrawVLine().getType(), 2);
    EXPECT_EQ(KyDrawHLine().getType(), 3);
    EXPECT_EQ(KyDrawPixmap().getType(), 4);
    EXPECT_EQ(KyDrawTiledPixmap().getType(), 5);
    EXPECT_EQ(KyDrawExtendedPixmap().getType(), 6);
    // The defaults of a border.
    const KyDrawBorder border;
    EXPECT_EQ(border.getWidth(), 1);
    // An invalid colour means that none was set, which differs from black.
    EXPECT_FALSE(border.getColor().isValid());
    EXPECT_EQ(border.getPenStyle(), Qt::SolidLine);
    EXPECT_EQ(border.getCapStyle(), Qt::SquareCap);
    EXPECT_EQ(border.getJoinStyle(), Qt::MiterJoin);
    EXPECT_EQ(KyDrawFill().getBrushStyle(), Qt::SolidPattern);
    KyDrawExtendedPixmap nine;
    EXPECT_EQ(nine.getMiddleWidth(), 1);
    // A negative size of the middle is held at 0 instead of being stored.
    nine.setMiddleWidth(-3);
    EXPECT_EQ(nine.getMiddleWidth(), 0);
}

TEST_F(KyStyleDrawing, ANinePartPixmapKeepsItsCornersAndRepeatsItsMiddle)
{
    // Nine regions of distinct colours: columns and rows 0-3, 4, 5-8.
    const QRgb colours[3][3] = {{0xff100000, 0xff200000, 0xff300000},
                                {0xff001000, 0xff002000, 0xff003000},
                                {0xff000010, 0xff000020, 0xff000030}};
    QImage source(9, 9, QImage::Format_ARGB32);
    // With the default middle of 1 pixel, a source of 9 has (9 - 1) / 2 = 4 pixels on either side.
    // Indexes 0 to 3 map to 0, 4 to 1 and 5 to 8 to 2.
    const auto band = [](int v) { return v < 4 ? 0 : v == 4 ? 1 : 2; };
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            source.setPixel(x, y, colours[band(y)][band(x)]);
    KyDrawExtendedPixmap nine;
    nine.setPixmap(QPixmap::fromImage(source));
    // Leaves free columns left and right of the rectangle and free rows above and below, so that
    // parts drawn too far out are seen.
    QImage image = kyCanvas(24, 34);
    QPainter painter(&image);
    nine.draw(&painter, QRect(2, 3, 20, 30), QPalette());
    painter.end();
    // Corners 4 x 4, top and bottom edges 12 x 4, side edges 4 x 22, the centre 12 x 22.
    const int expected[3][3] = {{16, 48, 16}, {88, 264, 88}, {16, 48, 16}};
    // The nine expected counts add up to 600 = 20 x 30, so no pixel of the rectangle is left over
    // for a wrong colour.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(kyCount(image, colours[r][c]), expected[r][c]) << r << "," << c;
    EXPECT_EQ(kyPainted(image), QRect(2, 3, 20, 30));
    // Counts do not tell where a part lies, so these pixels straddle the seams. Across, the top
    // edge runs from offset 4 to 15 and the right corner starts at 4 + 12 = 16; down, the left
    // edge ends at 25 and the bottom corner starts at 4 + 22 = 26.
    EXPECT_EQ(image.pixel(2 + 4, 3), colours[0][1]);
    EXPECT_EQ(image.pixel(2 + 15, 3 + 3), colours[0][1]);
    EXPECT_EQ(image.pixel(2 + 16, 3 + 3), colours[0][2]);
    EXPECT_EQ(image.pixel(2, 3 + 25), colours[1][0]);
    EXPECT_EQ(image.pixel(2, 3 + 26), colours[2][0]);

    // A rectangle smaller than the corners still gets whole corners and no edges.
    QImage small = kyCanvas(24, 34);
    QPainter smallPainter(&small);
    // Two corners of 4 need 8 pixels but get 6, so they overlap: the right ones start at 6 - 4 =
    // 2. The centre would be 6 - 8 = -2 wide and must be skipped.
    nine.draw(&smallPainter, QRect(0, 0, 6, 6), QPalette());
    smallPainter.end();
    EXPECT_EQ(kyCount(small, colours[1][1]), 0);
    EXPECT_EQ(kyPainted(small), QRect(0, 0, 6, 6));
}

TEST_F(KyStyleDrawing, ANinePartPixmapFarLargerThanTheDeviceDrawsWhatTheDeviceShows)
{
    // A middle of 3 x 3 distinct colours: the repeated centre shows where its tiles start.
    const auto middle = [](int column, int row) { return qRgb(10 + column * 20, 10 + row * 20, 77); };
    QImage source(9, 9, QImage::Format_RGB32);
    // Corners and edges get one colour that no middle pixel has, so a wrongly placed corner or
    // edge cannot pass for the centre.
    source.fill(qRgb(1, 1, 1));
    for (int y = 3; y < 6; ++y)
        for (int x = 3; x < 6; ++x)
            source.setPixel(x, y, middle(x, y));
    KyDrawExtendedPixmap nine;
    nine.setPixmap(QPixmap::fromImage(source));
    // A middle of 3 in a source of 9 leaves corners of 3, which matches the columns and rows 3 to
    // 5 coloured above.
    nine.setMiddleWidth(3);
    nine.setMiddleHeight(3);
    // The centre's tiles are 32 x 32, repeating the middle from the centre's corner.
    const auto expected = [&middle](int x, int y, int left, int top) {
        // 32 is no multiple of 3, so the pattern breaks at each tile seam: offset 31 gives 31 % 3
        // = 1, source column 4, and offset 32 starts again at column 3. A tile begun at the wrong
        // place therefore shows. The formula needs x >= left and y >= top, as % would otherwise
        // turn negative.
        return middle(3 + (x - left) % 32 % 3, 3 + (y - top) % 32 % 3);
    };
    const int far = std::numeric_limits<int>::min();
    // In all three cases the device lies wholly inside the centre, so one formula covers every
    // visible pixel. In the first, the centre starts at -61 + 3 = -58; pixel 0 has offset 58, 58 %
    // 32 = 26 and 26 % 3 = 2, hence source column 5.
    const struct {
        const char* name;
        int margin;
        QRect rect;
        QPoint shift;
        QRect clip; // null: none
    } cases[] = {
        {"an area a little past the device", 0, QRect(-61, -45, 200, 150), {}, {}},
        {"an area of the farthest margins", far, QRect(0, 0, 40, 30), {}, {}},
        {"a moved painter with a clip", far, QRect(0, 0, 40, 30), {5, 7}, QRect(-2, -3, 20, 11)},
    };
    for (const auto& c : cases) {
        // The operation is shared by the cases; setting all four margins anew keeps one case from
        // leaking into the next.
        nine.setMargins(c.margin, c.margin, c.margin, c.margin);
        QImage image = kyCanvas(40, 30);
        QPainter painter(&image);
        // The translation comes before the clip, because setClipRect() takes logical coordinates.
        // With a shift of (5, 7), the clip from (-2, -3) covers the device from (3, 4).
        painter.translate(c.shift);
        if (!c.clip.isNull())
            painter.setClipRect(c.clip);
        nine.draw(&painter, c.rect, QPalette());
        painter.end();
        // The corner of the centre: the rectangle's, moved by the margins (held at 2^24) and the
        // corner pixels.
        const int left = (c.margin == far ? -(1 << 24) : c.rect.left()) + 3;
        // For the farthest margins the origin is -16777216 + 3 = -16777213. The offset of pixel 0
        // is then 16777213, which still fits an int, and 16777213 % 32 = 29.
        const int top = (c.margin == far ? -(1 << 24) : c.rect.top()) + 3;
        // Mismatches are summed so that a failure reports one number instead of up to 1200 lines.
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QPoint logical = QPoint(x, y) - c.shift;
                const bool shown = c.clip.isNull() || c.clip.contains(logical);
                // Outside the clip the canvas must stay clear, so painting too much fails as well
                // as painting too little.
                const QRgb want = shown ? expected(logical.x(), logical.y(), left, top) : kyClear;
                wrong += image.pixel(x, y) != want;
            }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

TEST_F(KyStyleDrawing, TilesArePowersOfTwoSharedThroughThePixmapCache)
{
    // The cache is global to the process; emptying it makes the tiles come from this test.
    QPixmapCache::clear();
    const QPixmap strip = kySolid(9, 9, kyBlue);
    // Each side of a tile is the smallest power of two that holds both the area, counted as at
    // most 32, and the source: 100 gives 32, 10 gives 16, 3 gives 4. An area of 5 with a source of
    // 9 gives 16, since a tile holds at least one whole source.
    const struct {
        int areaWidth;
        int areaHeight;
        int sourceWidth;
        int sourceHeight;
        QSize tile;
    } cases[] = {
        {100, 4, 1, 4, {32, 4}}, {10, 4, 1, 4, {16, 4}}, {1, 1, 1, 1, {1, 1}}, {3, 70, 1, 1, {4, 32}},
        {5, 5, 9, 7, {16, 8}},
    };
    for (const auto& c : cases) {
        // The part name and the pixmap are the same in all cases; the five tile sizes differ, and
        // so do their cache keys.
        const QPixmap tile = KyDrawExtendedPixmap::getTile(QStringLiteral("Top"), c.areaWidth, c.areaHeight, strip, 0, 0,
                                                           c.sourceWidth, c.sourceHeight);
        EXPECT_EQ(tile.size(), c.tile) << c.areaWidth << "x" << c.areaHeight;
        // The tile must be filled up to its edges, also where the source does not divide it
        // evenly, as 9 in 16.
        EXPECT_EQ(kyCount(tile.toImage().convertToFormat(QImage::Format_ARGB32), kyBlue),
                  tile.width() * tile.height());
    }

    // Two operations of one pixmap over areas of one size draw from one entry of the cache.
    QPixmapCache::clear();
    const QPixmap source = kySolid(9, 9, kyGreen);
    KyDrawExtendedPixmap first;
    KyDrawExtendedPixmap second;
    // Copies of a QPixmap keep its cacheKey(), so both operations arrive at the same tile key.
    first.setPixmap(source);
    second.setPixmap(source);
    QImage a = kyCanvas(120, 30);
    QImage b = kyCanvas(120, 30);
    QPainter pa(&a);
    first.draw(&pa, QRect(0, 0, 100, 20), QPalette());
    pa.end();
    // The corners take 4 on each side, so the centre is 100 - 8 = 92 by 20 - 8 = 12, and its tile
    // 32 x 16. The key joins the pixmap's own key, the part and the tile size.
    const QString key = QStringLiteral("TileCache_%1Center_32x16").arg(source.cacheKey());
    EXPECT_EQ(KyDrawExtendedPixmap::tileKey(source, QStringLiteral("Center"), 32, 16), key);
    QPixmap cached;
    ASSERT_TRUE(QPixmapCache::find(key, &cached));
    // Identifies the tile itself: had the second drawing stored a new one under the same name,
    // this number would change.
    const qint64 tileKey = cached.cacheKey();
    QPainter pb(&b);
    second.draw(&pb, QRect(0, 0, 100, 20), QPalette());
    pb.end();
    QPixmap again;
    ASSERT_TRUE(QPixmapCache::find(key, &again));
    EXPECT_EQ(again.cacheKey(), tileKey);
    EXPECT_EQ(a, b);
    EXPECT_EQ(kyCount(a, kyGreen), 100 * 20);
}

TEST_F(KyStyleDrawing, ListsAreChosenByTheFlagsTheyRequire)
{
    // The same bits as QStyle::State_Enabled and QStyle::State_Sunken.
    enum : unsigned int { Enabled = 0x1, Sunken = 0x4 };
    KyStylePrimitive both;
    auto* sunken = new KyStylePrimitiveDrawList(Sunken);
    // release() hands the operation over to the list; the test keeps no claim to it and never
    // deletes it, nor the lists made with new.
    sunken->getDrawList()->addOperation(kyFill(kyRed).release());
    both.addDrawList(sunken);
    // A list that requires 0 suits any flags. It is added after the more demanding one: for
    // Enabled | Sunken both fit, and the red list added first is expected.
    auto* fallback = new KyStylePrimitiveDrawList(0);
    fallback->getDrawList()->addOperation(kyFill(kyGreen).release());
    both.addDrawList(fallback);
    KyStylePrimitive onlySunken;
    auto* alone = new KyStylePrimitiveDrawList(Sunken);
    alone->getDrawList()->addOperation(kyFill(kyRed).release());
    onlySunken.addDrawList(alone);

    // A list fits when all its required bits are set, and further bits such as 0x80000 do not
    // disturb it. With no fitting list and none that requires 0, nothing is painted.
    const struct {
        const KyStylePrimitive* primitive;
        unsigned int flags;
        QRgb colour; // clear: nothing drawn
    } cases[] = {
        {&both, Enabled | Sunken, kyRed},
        {&both, Enabled, kyGreen},
        {&both, 0, kyGreen},
        {&onlySunken, Enabled, kyClear},
        {&onlySunken, Sunken | 0x80000, kyRed},
    };
    for (const auto& c : cases) {
        QImage image = kyCanvas(4, 4);
        QPainter painter(&image);
        c.primitive->draw(&painter, QRect(0, 0, 4, 4), QPalette(), c.flags);
        painter.end();
        EXPECT_EQ(image.pixel(1, 1), c.colour) << std::hex << c.flags;
    }

    // Indexes out of range warn and give nothing.
    KyMessageCatcher catcher;
    // Two lists were added, so 2 is the first index past the end; the next call tries the other
    // side with -1.
    EXPECT_EQ(both.getDrawList(2), nullptr);
    EXPECT_EQ(sunken->getDrawList()->getOperation(-1), nullptr);
    KyStylePixmap pixmaps;
    EXPECT_TRUE(pixmaps.getPixmap(0).isNull());
    KyStyleIcon icon;
    EXPECT_TRUE(icon.getPixmap(3).isNull());
    KyStyleTextStyle texts;
    // One entry makes index 0 valid and 1 the first invalid one. The invalid index yields a style
    // without a colour, so the red of entry 0 must not show up.
    texts.addTextStyle(0, KyTextStyle{QFont(QStringLiteral("Sans"), 31), Qt::red});
    EXPECT_FALSE(texts.getTextStyle(1).color.isValid());
    // The whole list is compared, so each of the five calls must warn exactly once, in this order.
    EXPECT_EQ(catcher.warnings(), QStringList({QStringLiteral("Index out of range in KyStylePrimitive::getDrawList()"),
                                               QStringLiteral("Index out of range in KyStyleDrawList::getOperation()"),
                                               QStringLiteral("Index out of range in KyStylePixmap::getPixmap()"),
                                               QStringLiteral("Index out of range in KyStyleIcon::getPixmap()"),
                                               QStringLiteral("Index out of range in KyStyleTextStyle::getTextStyle()")}));
    // Starts at a value other than the expected 0, which proves that the call writes the flags.
    unsigned int textFlags = 9;
    EXPECT_EQ(texts.getTextStyle(0, &textFlags).font.pointSize(), 31);
    EXPECT_EQ(textFlags, 0u);
    // Comes last because the checks above still use the lists.
    both.clear();
    EXPECT_EQ(both.getNumDrawLists(), 0);
}

TEST_F(KyStyleDrawing, PixmapsAndIconsAreFoundByTheirFlags)
{
    enum : unsigned int { Enabled = 0x1, Sunken = 0x4, On = 0x20 };
    const QPixmap red = kySolid(2, 2, kyRed);
    const QPixmap green = kySolid(3, 3, kyGreen);
    KyStylePixmap pixmap;
    // Red needs Sunken alone; green needs Enabled and On together. Sunken | Enabled thus finds
    // red, as On is missing for green, and Enabled by itself satisfies neither.
    pixmap.addPixmap(Sunken, red);
    pixmap.addPixmap(Enabled | On, green);
    EXPECT_EQ(pixmap.findPixmap(Sunken | Enabled).cacheKey(), red.cacheKey());
    EXPECT_EQ(pixmap.findPixmap(Enabled | On).cacheKey(), green.cacheKey());
    // No entry matches and none requires nothing: a null pixmap.
    EXPECT_TRUE(pixmap.findPixmap(Enabled).isNull());
    unsigned int flags = 0;
    EXPECT_EQ(pixmap.getPixmap(1, &flags).cacheKey(), green.cacheKey());
    EXPECT_EQ(flags, Enabled | On);

    // An icon of one normal picture shows it in every mode and state.
    KyStyleIcon icon;
    icon.addPixmap(0, red);
    const QIcon set = icon.iconSet();
    ASSERT_FALSE(set.isNull());
    // QIcon by default derives a greyed picture for Disabled from the normal one. The comparison
    // with the unchanged red shows that this must not happen here.
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active})
        for (QIcon::State state : {QIcon::Off, QIcon::On})
            EXPECT_EQ(set.pixmap(QSize(2, 2), mode, state).toImage().convertToFormat(QImage::Format_ARGB32),
                      red.toImage().convertToFormat(QImage::Format_ARGB32))
                << mode << state;
    // Pictures of their own for a state are found first.
    KyStyleIcon states;
    // An icon's flags are not those of a primitive: 0x1 means Disabled here, while it is Enabled
    // for draw lists. The picture that requires 0 serves the remaining modes.
    states.addPixmap(0x1, green);
    states.addPixmap(0, red);
    const QIcon both = states.iconSet();
    // Each request uses the size of the picture it expects, and pixel (1, 1) lies inside both the
    // 2 x 2 and the 3 x 3 one.
    EXPECT_EQ(both.pixmap(QSize(3, 3), QIcon::Disabled, QIcon::Off).toImage().pixel(1, 1), kyGreen);
    EXPECT_EQ(both.pixmap(QSize(2, 2), QIcon::Normal, QIcon::Off).toImage().pixel(1, 1), kyRed);
}

TEST_F(KyStyleDrawing, AStyleChoosesByTheStateBitsEachKindOfPrimitiveHas)
{
    // ButtonCommand (file id 1) red with Left (0x40000), else blue; AnimRange green with Left only.
    const int animRange = int(KyStyleNameMaps::rowFileId(
        KyStyleNameMaps::Primitives, KyStyleNameMaps::findName(KyStyleNameMaps::Primitives, QStringLiteral("AnimRange"))));
    // The raw strings need the delimiter j because the JSON contains a parenthesis followed by a
    // quote, which would end a plain raw string. 262144 is 0x40000, and %1 takes the second
    // primitive block.
    const QByteArray description =
        QString::fromUtf8(R"j({"blocks": [{"kind": "primitive", "id": 1, "lists": [)j"
                          R"j({"flags": 262144, "ops": [{"type": "fill", "expr": "RGB(255, 0, 0)"}]},)j"
                          R"j({"flags": 0, "ops": [{"type": "fill", "expr": "RGB(0, 0, 255)"}]}]}, %1]})j")
            .arg(QString::fromUtf8(KyStyleTest::fillPrimitive(animRange, QStringLiteral("RGB(0, 255, 0)"), 0x40000)))
            .toUtf8();
    // The definition must be written before the style is built, since the style finds it by name.
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Flags"), description), QString());
    KyStyle style(QStringLiteral("Flags"), nullptr);
    // The colours below hold for this definition alone, so the test stops if the style took
    // another.
    ASSERT_EQ(style.getStyleDefinition(), QStringLiteral("Flags"));
    // Primitives are kept as unsigned because the style's own values lie beyond the toolkit's
    // enumeration. State_Children is 0x80000, another bit the blue fallback must not react to.
    const struct {
        unsigned int primitive;
        unsigned int state;
        QRgb colour;
    } cases[] = {
        // A toolkit primitive: State_Open shares the bit of Left and is no flag of a definition.
        {QStyle::PE_PanelButtonCommand, QStyle::State_Enabled | QStyle::State_Open, kyBlue},
        {QStyle::PE_PanelButtonCommand, QStyle::State_Enabled | QStyle::State_Children, kyBlue},
        // The style's own primitive: the bit is the time line's Left as it passes it.
        {KyStyle::AnimRange, unsigned(QStyle::State_Enabled) | unsigned(KyStyle::State_Left), kyGreen},
        {KyStyle::AnimRange, unsigned(QStyle::State_Enabled) | unsigned(KyStyle::State_Right), kyClear},
    };
    for (const auto& c : cases) {
        QImage image = kyCanvas(6, 6);
        QPainter painter(&image);
        QStyleOption option;
        option.rect = QRect(0, 0, 6, 6);
        option.state = QStyle::State(c.state);
        style.drawPrimitive(QStyle::PrimitiveElement(c.primitive), &option, &painter);
        // A rectangle whose right lies left of its left draws nothing.
        option.rect = QRect(QPoint(4, 0), QPoint(1, 5));
        // The width is 1 - 4 + 1 = -2. The painter and canvas are the same as before, so this call
        // must leave the first result as it is.
        style.drawPrimitive(QStyle::PrimitiveElement(c.primitive), &option, &painter);
        painter.end();
        EXPECT_EQ(image.pixel(3, 3), c.colour) << std::hex << c.primitive << " " << c.state;
    }
    // A stray fill in the same colour would be invisible over the first drawing, so the inverted
    // rectangle is repeated on an empty canvas. Blue requires no flags and would show if anything
    // were painted.
    QImage inverted = kyCanvas(6, 6);
    QPainter painter(&inverted);
    QStyleOption option;
    option.rect = QRect(QPoint(4, 0), QPoint(1, 5));
    option.state = QStyle::State_Enabled;
    style.drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter);
    painter.end();
    EXPECT_EQ(kyPainted(inverted), QRect());
}
