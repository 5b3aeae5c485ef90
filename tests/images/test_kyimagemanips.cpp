// The six manipulators: their pixel work, their setters' signals and their elements of the
// layered-image file, the elements of older files included.
#include "kyapptestcore.h"
#include "kyimagetestsupport.h"

#include "render/kyflipmanip.h"
#include "render/kyinvertmanip.h"
#include "render/kyoffsetmanip.h"
#include "render/kyopacitymanip.h"
#include "render/kyrotatemanip.h"
#include "render/kyscalemanip.h"

#include <QtXml/QDomDocument>

#include <gtest/gtest.h>

using namespace KyImageTest;

namespace {

// Applies each manipulator to small images, counts the change signals of its setters, and passes
// its settings through XML in both directions. One helper parses a string into the test's
// document, replacing what it held, and returns the root for loadFromDOM(); the other writes a
// manipulator into a new element and returns the text, so the two together make a round trip.
// There is no fixture: the tests that read or write elements start an application core themselves,
// while the pixel and signal tests run without one. The last two tests fix how bad values are
// handled, which differs between child elements and attributes on the root.
QDomElement kyElement(QDomDocument& doc, const QString& xml)
{
    EXPECT_TRUE(doc.setContent(xml)) << xml.toStdString();
    return doc.documentElement();
}

// Returns the manipulator's element as text. writeToDOM() fills an element that it is given, so
// the element is created here and named after the object's real class.
QString kyWritten(const KyImageManip& manip)
{
    QDomDocument doc;
    QDomElement element = doc.createElement(QString::fromLatin1(manip.metaObject()->className()));
    doc.appendChild(element);
    manip.writeToDOM(doc, element);
    // An indent of -1 makes Qt add no whitespace at all, which keeps the text on one line.
    return doc.toString(-1);
}

} // namespace

TEST(KyImageManips, OpacityScalesAlpha)
{
    struct Case
    {
        float opacity;
        int alpha;
        int expected;
    };
    // The product is cut, not rounded: 255 x 0.5 = 127.5 gives 127. An opacity that is not a
    // number acts like 0.
    const Case cases[] = {{0.5f, 255, 127}, {0.5f, 100, 50}, {0.0f, 255, 0}, {0.0f, 1, 0},
                          // Outside 0..1 the opacity is held to the range instead of wrapping.
                          {2.0f, 200, 200}, {-1.0f, 200, 0}, {std::nanf(""), 200, 0}};
    for (const Case& c : cases) {
        QImage image = filled(3, 2, qRgba(10, 20, 30, c.alpha));
        KyOpacityManip(c.opacity).manipulate(image);
        EXPECT_EQ(image.format(), QImage::Format_ARGB32);
        EXPECT_EQ(argb(image.pixel(2, 1)).toStdString(), argb(qRgba(10, 20, 30, c.expected)).toStdString())
            << "opacity " << c.opacity << ", alpha " << c.alpha;
    }
    // An RGB32 image has its alpha switched on, pixels unchanged: opaque alpha bytes scale.
    QImage rgb = filled(2, 2, qRgb(1, 2, 3), QImage::Format_RGB32);
    // The format must change, because in RGB32 the alpha byte is ignored. The bytes hold 255, so
    // half opacity leaves 127.
    KyOpacityManip(0.5f).manipulate(rgb);
    EXPECT_EQ(rgb.format(), QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(rgb.pixel(0, 0)), 127);
    // At exactly 1 nothing happens, the format included.
    QImage untouched = filled(2, 2, qRgb(1, 2, 3), QImage::Format_RGB32);
    // Compare the format with the case above: a full opacity returns before the switch to ARGB32.
    KyOpacityManip(1.0f).manipulate(untouched);
    EXPECT_EQ(untouched.format(), QImage::Format_RGB32);
}

TEST(KyImageManips, QuarterTurnsAndHalfTurn)
{
    // The sides differ, so a quarter turn must swap them and a wrong size is noticed.
    const QImage source = randomImage(100, 50, 11);
    QImage turned = source;
    KyRotateManip(KyRotateManip::Rot90).manipulate(turned);
    ASSERT_EQ(turned.size(), QSize(50, 100));
    // The turned image keeps the alpha bytes but says they do not count.
    EXPECT_EQ(turned.format(), QImage::Format_RGB32);
    // Reads the stored 32 bits directly. QImage::pixel() reports alpha 255 for RGB32, which would
    // hide whether the turned image kept its alpha bytes.
    const auto word = [](const QImage& image, int x, int y) {
        return reinterpret_cast<const quint32*>(image.constScanLine(y))[x];
    };
    EXPECT_EQ(word(turned, 49, 0), word(source, 0, 0)) << "top-left ends top-right";
    QImage back = source;
    KyRotateManip(KyRotateManip::Rot270).manipulate(back);
    QImage half = source;
    KyRotateManip(KyRotateManip::Rot180).manipulate(half);
    ASSERT_EQ(back.size(), QSize(50, 100));
    ASSERT_EQ(half.size(), source.size());
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 100; ++x) {
            // Where source pixel (x, y) must land in the 50 x 100 results: a turn by 90 puts it at
            // (49 - y, x), a turn by 270 at (y, 99 - x). For the top-left pixel that means (49,
            // 0), the top right, and (0, 99), the bottom left.
            ASSERT_EQ(word(turned, 49 - y, x), word(source, x, y));
            ASSERT_EQ(word(back, y, 99 - x), word(source, x, y));
            // The half turn keeps the size and mirrors both axes, so (0, 0) lands at (99, 49).
            ASSERT_EQ(word(half, 99 - x, 49 - y), word(source, x, y));
        }
    }
    QImage none = source;
    KyRotateManip().manipulate(none);
    EXPECT_EQ(none, source);
}

TEST(KyImageManips, ScaleFlipInvertOffset)
{
    QImage scaled = randomImage(101, 51, 1);
    KyScaleManip(0.5f, 0.5f).manipulate(scaled);
    // Fractions are cut: 101 x 0.5 = 50.5 gives 50 and 51 x 0.5 = 25.5 gives 25.
    EXPECT_EQ(scaled.size(), QSize(50, 25));
    // A factor that leaves no pixel, or more than an image file may hold, changes nothing.
    for (const auto& f : {std::pair{0.0f, 1.0f}, std::pair{1.0f, -2.0f}, std::pair{0.001f, 0.5f}, std::pair{1.0e5f, 1.0e5f}}) {
        QImage image = randomImage(101, 51, 1);
        KyScaleManip(f.first, f.second).manipulate(image);
        EXPECT_EQ(image.size(), QSize(101, 51)) << f.first << " x " << f.second;
    }

    const QImage source = randomImage(7, 5, 2);
    QImage flipped = source;
    KyFlipManip(true, false).manipulate(flipped);
    // In a row of 7 the last column, 6, comes first; the vertical flip below does the same with
    // row 4 of 5.
    EXPECT_EQ(flipped.pixel(0, 0), source.pixel(6, 0));
    flipped = source;
    KyFlipManip(false, true).manipulate(flipped);
    EXPECT_EQ(flipped.pixel(0, 0), source.pixel(0, 4));
    flipped = source;
    KyFlipManip().manipulate(flipped);
    EXPECT_EQ(flipped, source);

    QImage inverted = filled(2, 2, qRgba(10, 200, 255, 77));
    KyInvertManip(true).manipulate(inverted);
    // Each colour becomes 255 minus itself, so 10, 200, 255 turn into 245, 55, 0. Alpha 77 is left
    // out of it.
    EXPECT_EQ(argb(inverted.pixel(1, 1)).toStdString(), argb(qRgba(245, 55, 0, 77)).toStdString());
    QImage notInverted = filled(2, 2, qRgba(10, 200, 255, 77));
    KyInvertManip(false).manipulate(notInverted);
    EXPECT_EQ(notInverted.pixel(0, 0), qRgba(10, 200, 255, 77));

    QImage moved = source;
    KyOffsetManip(-4, 9).manipulate(moved);
    // The move is only recorded in the image's offset. QImage's comparison does not look at the
    // offset, so the image still equals its source.
    EXPECT_EQ(moved.offset(), QPoint(-4, 9));
    EXPECT_EQ(moved, source) << "no pixel moves";
}

TEST(KyImageManips, SettersSignalOnlyChanges)
{
    KyRotateManip rotate;
    int rotated = 0;
    QObject::connect(&rotate, &KyImageManip::manipulationChanged, [&] { ++rotated; });
    // 45 is no quarter turn: the setter ignores it, and a call that changes nothing sends no
    // signal.
    rotate.setDegrees(45);
    EXPECT_EQ(rotated, 0);
    EXPECT_EQ(rotate.getRotation(), KyRotateManip::RotNone);
    rotate.setDegrees(270);
    rotate.setDegrees(270);
    // Only the first of the two equal calls changes the rotation.
    EXPECT_EQ(rotated, 1);
    EXPECT_EQ(rotate.getDegrees(), 270);

    KyOffsetManip offset;
    int moved = 0;
    QObject::connect(&offset, &KyImageManip::manipulationChanged, [&] { ++moved; });
    offset.setOffset(0, 0);
    offset.setOffset(3, 4);
    offset.setXOffset(3);
    offset.setYOffset(5);
    // (0, 0) is the starting value and x is already 3, so only the calls with (3, 4) and with y =
    // 5 count.
    EXPECT_EQ(moved, 2);

    KyScaleManip scale;
    int scaled = 0;
    QObject::connect(&scale, &KyImageManip::manipulationChanged, [&] { ++scaled; });
    scale.setScale(1.0f, 1.0f);
    scale.setScale(2.0f, 1.0f);
    scale.setHeightScale(1.0f);
    // Both factors start at 1, so only the call that sets the width to 2 is a change.
    EXPECT_EQ(scaled, 1);
}

TEST(KyImageManips, ElementsWrittenAndRead)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    struct Case
    {
        // Borrowed: points at one of the local manipulators below, which outlive the table.
        KyImageManip* manip;
        const char* written;
    };
    KyFlipManip flip(true, false);
    KyInvertManip invert(true);
    KyOffsetManip offset(-3, 12);
    KyOpacityManip opacity(0.123456789f);
    KyRotateManip rotate(KyRotateManip::Rot180);
    KyScaleManip scale(0.5f, 2.25f);
    const Case cases[] = {
        {&flip, "<KyFlipManip><Flip Horiz=\"yes\" Vert=\"no\"/></KyFlipManip>"},
        {&invert, "<KyInvertManip><On>yes</On></KyInvertManip>"},
        {&offset, "<KyOffsetManip><Pos X=\"-3\" Y=\"12\"/></KyOffsetManip>"},
        {&opacity, "<KyOpacityManip><Value>0.123457</Value></KyOpacityManip>"},
        {&rotate, "<KyRotateManip><Rotate>180</Rotate></KyRotateManip>"},
        {&scale, "<KyScaleManip><Scale H=\"2.25\" W=\"0.5\"/></KyScaleManip>"},
    };
    for (const Case& c : cases) {
        const QString written = kyWritten(*c.manip);
        // Attribute order carries no meaning.
        QDomDocument a, b;
        // Both texts are parsed and compared in canonical form, so a different attribute order, as
        // in the scale element, is no failure.
        ASSERT_TRUE(a.setContent(written));
        ASSERT_TRUE(b.setContent(QString::fromLatin1(c.written)));
        EXPECT_EQ(canonicalXml(a.documentElement()).toStdString(), canonicalXml(b.documentElement()).toStdString());
    }
    // Reading back through each class.
    QDomDocument doc;
    KyFlipManip f;
    ASSERT_TRUE(f.loadFromDOM(kyElement(doc, kyWritten(flip))));
    EXPECT_TRUE(f.flipHorizontal());
    EXPECT_FALSE(f.flipVertical());
    KyOpacityManip o;
    ASSERT_TRUE(o.loadFromDOM(kyElement(doc, kyWritten(opacity))));
    // The text carries six significant digits, so 0.123456789 comes back as 0.123457; a round trip
    // loses precision.
    EXPECT_FLOAT_EQ(o.getOpacity(), 0.123457f);
    KyScaleManip s;
    ASSERT_TRUE(s.loadFromDOM(kyElement(doc, kyWritten(scale))));
    EXPECT_FLOAT_EQ(s.getWidthScale(), 0.5f);
    EXPECT_FLOAT_EQ(s.getHeightScale(), 2.25f);
    KyOffsetManip p;
    ASSERT_TRUE(p.loadFromDOM(kyElement(doc, kyWritten(offset))));
    EXPECT_EQ(p.getXOffset(), -3);
    EXPECT_EQ(p.getYOffset(), 12);
    KyRotateManip r;
    ASSERT_TRUE(r.loadFromDOM(kyElement(doc, kyWritten(rotate))));
    EXPECT_EQ(r.getRotation(), KyRotateManip::Rot180);
    KyInvertManip i;
    ASSERT_TRUE(i.loadFromDOM(kyElement(doc, kyWritten(invert))));
    EXPECT_TRUE(i.isOn());
}

TEST(KyImageManips, ReadingIsLenient)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    QDomDocument doc;
    // A flip element without attributes clears both flags.
    KyFlipManip flip(true, true);
    ASSERT_TRUE(flip.loadFromDOM(kyElement(doc, QStringLiteral("<KyFlipManip><Flip/></KyFlipManip>"))));
    EXPECT_FALSE(flip.flipHorizontal());
    EXPECT_FALSE(flip.flipVertical());
    // Numbers that do not parse: the value stays (opacity, rotation) or becomes what the reader
    // gives for them (offset 0, scale 0); missing scale attributes read as 1.
    KyOpacityManip opacity(0.25f);
    ASSERT_TRUE(opacity.loadFromDOM(kyElement(doc, QStringLiteral("<KyOpacityManip><Value>half</Value></KyOpacityManip>"))));
    EXPECT_FLOAT_EQ(opacity.getOpacity(), 0.25f);
    KyRotateManip rotate(KyRotateManip::Rot90);
    // 45 as a child's text leaves the old turn in place. The same number in the old attribute form
    // resets the rotation, as the next test shows.
    ASSERT_TRUE(rotate.loadFromDOM(kyElement(doc, QStringLiteral("<KyRotateManip><Rotate>45</Rotate></KyRotateManip>"))));
    EXPECT_EQ(rotate.getRotation(), KyRotateManip::Rot90);
    KyOffsetManip offset(5, 5);
    // Both coordinates are replaced even though only X is given: "x" reads as 0 and the missing Y
    // as 0, so neither 5 survives.
    ASSERT_TRUE(offset.loadFromDOM(kyElement(doc, QStringLiteral("<KyOffsetManip><Pos X=\"x\"/></KyOffsetManip>"))));
    EXPECT_EQ(offset.getXOffset(), 0);
    EXPECT_EQ(offset.getYOffset(), 0);
    KyScaleManip scale(3.0f, 3.0f);
    // The unparsable W becomes 0, while the missing H becomes 1 and does not stay at 3.
    ASSERT_TRUE(scale.loadFromDOM(kyElement(doc, QStringLiteral("<KyScaleManip><Scale W=\"w\"/></KyScaleManip>"))));
    EXPECT_FLOAT_EQ(scale.getWidthScale(), 0.0f);
    EXPECT_FLOAT_EQ(scale.getHeightScale(), 1.0f);

    // An unknown child is logged and skipped.
    const qsizetype from = mark();
    KyInvertManip invert;
    // The unknown child comes first, so the test also shows that reading goes on to the elements
    // after it.
    ASSERT_TRUE(invert.loadFromDOM(kyElement(doc, QStringLiteral("<KyInvertManip><Bogus/><On>yes</On></KyInvertManip>"))));
    EXPECT_TRUE(invert.isOn());
    EXPECT_EQ(count(since(from), QStringLiteral("Unrecognized element in Image Manip settings: Bogus")), 1);
}

TEST(KyImageManips, LegacyAttributesComeAfterTheChildren)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    QDomDocument doc;
    // The attribute wins over the child read before it; missing or unparsable ones change nothing.
    KyFlipManip flip;
    // The child sets horizontal and clears vertical; then the root's own Vert turns vertical on
    // again. The root has no Horiz, so the child's value for it remains.
    ASSERT_TRUE(flip.loadFromDOM(kyElement(doc, QStringLiteral("<Flip Vert=\"yes\"><Flip Horiz=\"yes\" Vert=\"no\"/></Flip>"))));
    EXPECT_TRUE(flip.flipHorizontal());
    EXPECT_TRUE(flip.flipVertical());
    KyScaleManip scale;
    // The child gives 2 and 3. The root's W then replaces the 2 with 0.5, while "big" is no number
    // and leaves the 3.
    ASSERT_TRUE(scale.loadFromDOM(kyElement(doc, QStringLiteral("<Scale W=\"0.5\" H=\"big\"><Scale W=\"2\" H=\"3\"/></Scale>"))));
    EXPECT_FLOAT_EQ(scale.getWidthScale(), 0.5f);
    EXPECT_FLOAT_EQ(scale.getHeightScale(), 3.0f);
    KyOffsetManip offset;
    // Only Y is present, so X keeps its starting value of 0.
    ASSERT_TRUE(offset.loadFromDOM(kyElement(doc, QStringLiteral("<Offset Y=\"-8\"/>"))));
    EXPECT_EQ(offset.getXOffset(), 0);
    EXPECT_EQ(offset.getYOffset(), -8);
    KyRotateManip rotate(KyRotateManip::Rot90);
    // Unlike the child form, the attribute takes 45 as a value and maps it to no rotation,
    // replacing the quarter turn set before.
    ASSERT_TRUE(rotate.loadFromDOM(kyElement(doc, QStringLiteral("<Rotate Rotation=\"45\"/>"))));
    EXPECT_EQ(rotate.getRotation(), KyRotateManip::RotNone) << "a number that names no turn is none";
    KyRotateManip kept(KyRotateManip::Rot90);
    // A text that is no number is skipped instead, so the quarter turn stays.
    ASSERT_TRUE(kept.loadFromDOM(kyElement(doc, QStringLiteral("<Rotate Rotation=\"ninety\"/>"))));
    EXPECT_EQ(kept.getRotation(), KyRotateManip::Rot90);
    KyInvertManip invert(true);
    // The manipulator starts switched on, so the result shows that a present attribute with
    // another spelling clears the flag and is not just ignored.
    ASSERT_TRUE(invert.loadFromDOM(kyElement(doc, QStringLiteral("<Invert On=\"Yes\"/>"))));
    EXPECT_FALSE(invert.isOn()) << "only \"yes\" sets";
}
