// Reading style sources into the compiler's records: the elements, their attributes and flag
// lists, the pixmap resources with their images and crops, the references between them and the
// report of what the source leaves undefined.
#include "kymessagecatcher.h"
#include "kystyletest.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "style/kystyle.h"
#include "style/kystylenamemaps.h"
#include "style/kystylexmldefinition.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace {

// Turns small style sources into a KyStyleXMLDefinition and checks the records it then holds. Each
// test hands its text to parse(), which writes it to one file in the source folder, next to the
// two pictures SetUp() saves, and returns the parser's code, 0 for success. Results are read back
// through the definition's getters, with kyValue() turning a name into the value they take. What
// the parser complains about is read from a KyMessageCatcher, which has to exist before the parse
// whose messages it is to hold.
class KyStyleSource : public KyStyleTest::Fixture
{
protected:
    // A failed ASSERT in here makes GoogleTest skip the test body, so no test runs without its
    // pictures.
    void SetUp() override
    {
        KyStyleTest::Fixture::SetUp();
        folder = KyTestHome::path() + QStringLiteral("/source");
        QDir().mkpath(folder);
        // CropsCutTheLayerImage depends on this strip being 64 by 20 pixels, with red four times
        // the column and green twelve times the row. The largest values, 63 * 4 = 252 and 19 * 12
        // = 228, still fit a colour byte.
        const QImage image = KyStyleTest::sourceStrip();
        ASSERT_TRUE(image.save(folder + QStringLiteral("/strip.png")));
        // The 4 by 3 size differs from the strip's, so a test can tell by size which picture was
        // loaded.
        QImage icon(4, 3, QImage::Format_RGB32);
        icon.fill(qRgb(1, 2, 3));
        ASSERT_TRUE(icon.save(folder + QStringLiteral("/icon.png")));
        // Beside the source's folder, where no name of the source may reach.
        ASSERT_TRUE(icon.save(KyTestHome::path() + QStringLiteral("/outside.png")));
    }

    // The source written as it is into "test.ksx" and parsed.
    unsigned int parse(KyStyleXMLDefinition& definition, const QByteArray& text, KyMessageCatcher* catcher = nullptr)
    {
        // Kept in the member because tests need the same path after the parse, for xmllint and for
        // the messages that quote it. A second parse in one test overwrites the file.
        path = folder + QStringLiteral("/test.ksx");
        EXPECT_TRUE(KyTestHome::writeFile(path, text));
        // Cleared just before parsing, so a catcher shared by several parses holds the messages of
        // the latest one and checks that a message is absent stay meaningful.
        if (catcher)
            catcher->clear();
        return definition.parse(path);
    }
    // The body inside one root element.
    static QByteArray root(const char* body)
    {
        return QByteArray("<KavStudioStyle>\n") + body + "\n</KavStudioStyle>\n";
    }

    QString folder;
    // Empty until the first call of parse().
    QString path;
};

// Goes from the name to its row in the table and from there to the row's value. The getters of the
// definition take that value, not the row number.
unsigned int kyValue(KyStyleNameMaps::Table table, const char* name)
{
    return KyStyleNameMaps::rowValue(table, KyStyleNameMaps::findName(table, QString::fromLatin1(name)));
}

// Keeps the order of the lines, which the validation test needs when it looks at the first message
// reported.
QStringList kyStartingWith(const QStringList& lines, const QString& start)
{
    QStringList found;
    for (const QString& line : lines)
        if (line.startsWith(start))
            found << line;
    return found;
}

} // namespace

// An unopenable file and malformed XML have separate codes, 0x200 and 0x204, and each leaves one
// kind of debug message. The malformed source closes Primitive with a misspelt tag on its fourth
// line.
TEST_F(KyStyleSource, FilesThatCannotBeReadOrAreNoXmlFailWithTheirCodes)
{
    KyMessageCatcher catcher;
    {
        KyStyleXMLDefinition definition;
        const QString missing = folder + QStringLiteral("/missing.ksx");
        EXPECT_EQ(definition.parse(missing), 0x200u);
        EXPECT_TRUE(catcher.hasDebug(QStringLiteral("Could not open style definition file: ") + missing));
    }
    // The line of the fault is the one xmllint names for the same file.
    const QByteArray broken = "<KavStudioStyle>\n  <PixelMetric Name=\"GeneralMargin\" Value=\"3\"/>\n"
                              "  <Primitive Type=\"Panel\">\n  </Primitve>\n</KavStudioStyle>\n";
    KyStyleXMLDefinition definition;
    EXPECT_EQ(parse(definition, broken, &catcher), 0x204u);
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    // The exit code is not looked at, since xmllint is expected to fail on this file. The wait
    // returns false when the tool could not be started.
    ASSERT_TRUE(lint.waitForFinished(30000));
    const QString lintText = QString::fromLocal8Bit(lint.readAllStandardError());
    // The path is escaped because characters such as its dots have a meaning of their own in a
    // pattern. The first match is the first fault xmllint names.
    const QRegularExpressionMatch lintLine =
        QRegularExpression(QRegularExpression::escape(path) + QStringLiteral(":(\\d+):")).match(lintText);
    ASSERT_TRUE(lintLine.hasMatch()) << lintText.toStdString();
    const QStringList errors = kyStartingWith(catcher.debugs(), QStringLiteral("Error reading style definition file: "));
    ASSERT_EQ(errors.size(), 1) << catcher.all().join(QLatin1Char('\n')).toStdString();
    // Captures line and column, but the comparison below uses the line; the column merely has to
    // be a number.
    const QRegularExpressionMatch ours =
        QRegularExpression(QStringLiteral("^Error reading style definition file: ") + QRegularExpression::escape(path)
                           + QStringLiteral(" \\((\\d+):(\\d+)\\) .+$"))
            .match(errors.first());
    ASSERT_TRUE(ours.hasMatch()) << errors.first().toStdString();
    EXPECT_EQ(ours.captured(1), lintLine.captured(1));
    // Nothing of a broken file is kept.
    EXPECT_EQ(definition.getPixelMetric(kyValue(KyStyleNameMaps::PixelMetrics, "GeneralMargin")), -1);
}

// The first definition of a name wins and later ones are warned about and ignored. None of these
// faults fails the parse: it returns 0 and the rest of the source is read.
TEST_F(KyStyleSource, ElementsAndAttributesFillTheRecords)
{
    KyMessageCatcher catcher;
    KyStyleXMLDefinition definition;
    ASSERT_EQ(parse(definition, root(R"k(
  <PixelMetric Name="GeneralMargin"/>
  <PixelMetric Name="GeneralMargin" Value="7"/>
  <PixelMetric Name="ScrollBarWidth" Value="-1"/>
  <PixelMetric Name="ButtonHeight" Value="abc"/>
  <PixelMetric Name="NoSuchMetric" Value="3"/>
  <StyleHint Name="SliderHasIndicator" Value="1"/>
  <StyleHint Name="SliderHasIndicator" Value="0"/>
  <Color Role="Button" Value="RGB(1, 2, 3)"/>
  <Color Role="Button" Value="RGB(4, 5, 6)"/>
  <Color Role="Foo" Value="RGB(4, 5, 6)"/>
  <Color Role="Text" Value=""/>
  <UserColor Name="x" Description="First" DefaultValue="RGB(9, 9, 9)"/>
  <UserColor Name="x" Description="Second" DefaultValue="RGB(8, 8, 8)"/>
  <StyleColor Name="edge" Value="x.dark(120)"/>
  <StyleColor Name="edge" Value="x"/>
  <TextStyle Name="Default">
    <Style Flags="Enabled,Sunken" PointSize="10" Weight="DemiBold" Italic="yes" Font="Sans" Color="x"/>
    <Style Flags="Enabled, Sunken" PixelSize="12" Italic="no"/>
    <Style Weight="300" PointSize="260"/>
    <Other/>
  </TextStyle>
  <Foo/>
)k"),
                    &catcher),
              0u);
    const unsigned int margin = kyValue(KyStyleNameMaps::PixelMetrics, "GeneralMargin");
    // An element without Value stores 0 and counts as defined, so the later 7 is a duplicate and
    // is ignored.
    EXPECT_EQ(definition.getPixelMetric(margin), 0);
    EXPECT_EQ(definition.getPixelMetric(kyValue(KyStyleNameMaps::PixelMetrics, "ScrollBarWidth")), -1);
    // Text that is no number reads as 0, not as an undefined metric.
    EXPECT_EQ(definition.getPixelMetric(kyValue(KyStyleNameMaps::PixelMetrics, "ButtonHeight")), 0);
    EXPECT_EQ(definition.getStyleHint(kyValue(KyStyleNameMaps::StyleHints, "SliderHasIndicator")), 1);
    const QStringList warnings = catcher.warnings();
    for (const char* expected : {
             "PixelMetric \"GeneralMargin\" already defined in style definition.",
             "Unrecognized PixelMetric in Style Definition: NoSuchMetric",
             "StyleHint \"SliderHasIndicator\" already defined in style definition.",
             "Button color already defined in style definition.",
             "Unrecognized color in style definition: Foo",
             "User Color \"x\" already defined.",
             "Style Color \"edge\" already defined.",
             "Unrecognized style flag in style definition file:  Sunken",
             "Unrecognized element in style definition: Foo",
         })
        EXPECT_TRUE(warnings.contains(QString::fromLatin1(expected))) << expected;
    // The value reported missing is the one the source gave as -1.
    EXPECT_TRUE(catcher.hasDebug(QStringLiteral("PixelMetric \"ScrollBarWidth\" not found in style definition.")));
    // A stored 0 is a definition; -1 is what marks a metric as missing.
    EXPECT_FALSE(catcher.hasDebug(QStringLiteral("PixelMetric \"GeneralMargin\" not found in style definition.")));

    EXPECT_EQ(definition.getPaletteColor(KyStyleNameMaps::paletteRole(QStringLiteral("Button"))),
              QStringLiteral("RGB(1, 2, 3)"));
    // QString() compares equal to an empty string, so this holds whether the stored value is null
    // or empty.
    EXPECT_EQ(definition.getPaletteColor(KyStyleNameMaps::paletteRole(QStringLiteral("Text"))), QString());
    ASSERT_EQ(definition.getNumUserColors(), 1);
    EXPECT_EQ(definition.getUserColor(0).description, QStringLiteral("First"));
    ASSERT_EQ(definition.getNumStyleColors(), 1);
    EXPECT_EQ(definition.getStyleColor(0).value, QStringLiteral("x.dark(120)"));

    const KyTextStyleTemp* text = definition.getTextStyle(kyValue(KyStyleNameMaps::TextStyles, "Default"));
    ASSERT_NE(text, nullptr);
    // The unknown child element adds no style, so the three Style elements have the indexes 0 to
    // 2.
    ASSERT_EQ(text->getNumStyles(), 3);
    // Enabled is 1 and Sunken is 4, together 5. In the second style the blank after the comma
    // belongs to the name, so " Sunken" is unknown and just the 1 remains.
    EXPECT_EQ(text->getFlags(0), 5u);
    EXPECT_EQ(text->getFlags(1), 1u);
    EXPECT_EQ(text->getPointSize(0), 10);
    // An attribute a Style leaves out is taken from the Style before it: the point size 10 and the
    // weight 63 carry over to the second, the pixel size 12 and the cleared italic to the third. A
    // style can therefore hold a point size and a pixel size at once.
    EXPECT_EQ(text->getPointSize(1), 10);
    EXPECT_EQ(text->getPixelSize(0), 0);
    EXPECT_EQ(text->getPixelSize(1), 12);
    EXPECT_EQ(text->getPixelSize(2), 12);
    EXPECT_EQ(text->getWeight(0), 63);
    EXPECT_EQ(text->getWeight(1), 63);
    EXPECT_TRUE(text->isItalic(0));
    EXPECT_FALSE(text->isItalic(1));
    EXPECT_FALSE(text->isItalic(2));
    EXPECT_EQ(text->getFont(0), QStringLiteral("Sans"));
    EXPECT_EQ(text->getColor(0), QStringLiteral("x"));
    // Bytes wrap as the compiled file stores them.
    EXPECT_EQ(text->getWeight(2), 300 % 256);
    // 300 becomes 44 and 260 becomes 4.
    EXPECT_EQ(text->getPointSize(2), 260 % 256);
    // The parse left warnings of its own; without clearing them the comparison with a list of one
    // would fail.
    catcher.clear();
    EXPECT_EQ(text->getWeight(3), 0);
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Index out of range in KyTextStyleTemp::getWeight()")});
}

// Names are matched with their case and blanks. An unknown name is warned about and skipped while
// the others still count, and Default adds no bit.
TEST_F(KyStyleSource, FlagListsAreExactNamesBetweenBareCommas)
{
    struct Case
    {
        const char* text;
        unsigned int style;
        // Null where the list must be read without any warning. In the message with two blanks
        // before Sunken, the second one is part of the rejected name.
        const char* warning;
    } const cases[] = {
        {"", 0, nullptr},
        {"Default", 0, nullptr},
        {"Enabled", 1, nullptr},
        {"Enabled,Sunken", 5, nullptr},
        {"Enabled, Sunken", 1, "Unrecognized style flag in style definition file:  Sunken"},
        {"enabled", 0, "Unrecognized style flag in style definition file: enabled"},
        {"Minor,Default", 0x200000, nullptr},
    };
    for (const Case& c : cases) {
        // A new catcher for each case, since the whole list of warnings is compared.
        KyMessageCatcher catcher;
        EXPECT_EQ(KyStyleXMLDefinition::parseStyleFlags(QString::fromLatin1(c.text)), c.style) << c.text;
        EXPECT_EQ(catcher.warnings(), c.warning ? QStringList{QString::fromLatin1(c.warning)} : QStringList()) << c.text;
    }
    KyMessageCatcher catcher;
    // State flags have names of their own: On is known here, Off is not. The second list therefore
    // yields the 2 of Active alone.
    EXPECT_EQ(KyStyleXMLDefinition::parseStateFlags(QStringLiteral("Disabled,On")), 5u);
    EXPECT_EQ(KyStyleXMLDefinition::parseStateFlags(QStringLiteral("Active,Off")), 2u);
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Unrecognized state flag in style definition file: Off")});
}

// A missing icon file name or action stops the reading of the root element and gives a code other
// than 0. What was read before that point stays, unlike after malformed XML.
TEST_F(KyStyleSource, AnIconWithoutFileEndsItsRoot)
{
    KyMessageCatcher catcher;
    const unsigned int panel = kyValue(KyStyleNameMaps::Primitives, "Panel");
    const char* stopped = R"k(
  <Icon/>
  <Primitive Type="Panel"><DrawList><DrawFill Color="RGB(1, 1, 1)"/></DrawList></Primitive>
)k";
    {
        KyStyleXMLDefinition definition;
        EXPECT_NE(parse(definition, root(stopped), &catcher), 0u);
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("No filename specified for style definition icon")));
        // The Panel element comes after the faulty Icon and is not read. The getter still gives a
        // record for it, one without draw lists.
        EXPECT_EQ(definition.getPrimitive(panel)->getNumDrawLists(), 0);
    }
    {
        // An XML document has one top-level element, so a stopped root is the whole source. An
        // action icon without action stops it as well.
        KyStyleXMLDefinition definition;
        EXPECT_NE(parse(definition, root(R"k(<Icon File="icon.png"/><ActionIcon/><PixelMetric Name="GeneralMargin" Value="2"/>)k"),
                        &catcher),
                  0u);
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("No action specified for ActionPixmap in Style Definition")));
        EXPECT_EQ(definition.getPixelMetric(kyValue(KyStyleNameMaps::PixelMetrics, "GeneralMargin")), -1);
        // The icon was loaded before the ActionIcon stopped the root, so it is kept, while the
        // metric after it is not.
        EXPECT_EQ(definition.getIcon().size(), QSize(4, 3));
        EXPECT_FALSE(catcher.hasDebug(QStringLiteral("No icon was specified for the style definition.")));
    }
    KyStyleXMLDefinition none;
    // A well-formed document with another root element is refused as well.
    EXPECT_NE(parse(none, "<Other><PixelMetric Name=\"GeneralMargin\" Value=\"2\"/></Other>\n", &catcher), 0u);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Unrecognized element in style definition file: Other")));
}

TEST_F(KyStyleSource, CropsCutTheLayerImage)
{
    // A crop with a size but no corner is centred, rounding down: 16 by 8 in 64 by 20 starts at
    // (24, 6), and so does 15 by 7. A corner without a size runs to the far edges, 64 - 3 = 61 by
    // 20 - 2 = 18. A width alone changes nothing, and empty attributes count as absent.
    struct Case
    {
        const char* crop;
        QRect expected; // null: the whole image; empty: no layer
    } const cases[] = {
        {"", QRect(0, 0, 64, 20)},
        {R"k(<Crop Width="16"/>)k", QRect(0, 0, 64, 20)},
        {R"k(<Crop Width="16" Height="8"/>)k", QRect(24, 6, 16, 8)},
        {R"k(<Crop Left="3" Top="2"/>)k", QRect(3, 2, 61, 18)},
        {R"k(<Crop Left="3" Top="2" Width="5" Height="4"/>)k", QRect(3, 2, 5, 4)},
        {R"k(<Crop Left="" Top="" Width="" Height=""/>)k", QRect(0, 0, 64, 20)},
        {R"k(<Crop Width="15" Height="7"/>)k", QRect(24, 6, 15, 7)},
        {R"k(<Crop Left="70" Top="0"/>)k", QRect()},
        {R"k(<Crop Left="0" Top="0" Width="100000" Height="100000"/>)k", QRect()},
    };
    for (const Case& c : cases) {
        KyStyleXMLDefinition definition;
        ASSERT_EQ(parse(definition, root(QByteArray(R"k(<PixmapResource Id="p"><Layer><File>strip.png</File>)k") + c.crop
                                         + "</Layer></PixmapResource>")),
                  0u);
        ASSERT_EQ(definition.getNumPixmaps(), 1);
        // The layer exists even when its crop lies outside the image; the crop shows its effect in
        // croppedImage().
        ASSERT_EQ(definition.getPixmap(0).getNumLayers(), 1) << c.crop;
        const QImage cropped = definition.getPixmap(0).getLayer(0).croppedImage();
        // A null rectangle marks a crop that does not fit: it begins past the right edge at 70 or
        // is larger than the image. Such a crop is not trimmed to fit but gives a null image.
        if (c.expected.isNull()) {
            EXPECT_TRUE(cropped.isNull()) << c.crop;
            continue;
        }
        ASSERT_EQ(cropped.size(), c.expected.size()) << c.crop;
        // The corner pixel names the column and row it came from.
        const QRgb corner = cropped.pixel(0, 0);
        // With the size already compared, the corner fixes the place of the crop: a left of 24
        // gives red 96 and a top of 6 gives green 72.
        EXPECT_EQ(qRed(corner), c.expected.left() * 4) << c.crop;
        EXPECT_EQ(qGreen(corner), c.expected.top() * 12) << c.crop;
    }
}

// The order of elements in this source matters, because a reference is resolved when it is read.
// Panel asks for "b" before it is defined and gets nothing, while LibraryFolder asks afterwards
// and finds it.
TEST_F(KyStyleSource, PixmapResourcesAndTheirReferences)
{
    KyMessageCatcher catcher;
    KyStyleXMLDefinition definition;
    ASSERT_EQ(parse(definition, root(R"k(
  <PixmapResource Id="a">
    <Layer><File>strip.png</File><PixelOpBlend Method="RGBMid" Color="x"/><PixelOpBlend Method="Add" Color="y"/></Layer>
    <Frame/>
  </PixmapResource>
  <Primitive Type="Panel">
    <DrawList Flags="Enabled">
      <DrawPixmap Ref="b" Position="TopRight"/>
      <DrawTiledPixmap Ref="a"/>
      <DrawExtendedPixmap Ref=""/>
      <DrawHLine Position="TopLeft" Style="DotLine" CapStyle="RoundCap"/>
      <DrawBorder Style="Wavy" JoinStyle="RoundJoin" Width="3"/>
      <DrawFill Style="CrossPattern" LeftMargin="2" TopMargin="" Color="RGB(1, 2, 3)"/>
      <DrawCircle/>
    </DrawList>
  </Primitive>
  <PixmapResource Id="b"><Layer><File>icon.png</File></Layer></PixmapResource>
  <PixmapResource Id="a"><Layer><File>icon.png</File><Crop Width="2" Height="2"/></Layer></PixmapResource>
  <PixmapResource Id="empty"><Layer><File>nothing.png</File></Layer><Layer><File></File></Layer></PixmapResource>
  <PixmapResource Id="outside"><Layer><File>../outside.png</File></Layer></PixmapResource>
  <StylePixmap Name="LibraryFolder"><Pixmap Ref="b" Flags="Enabled,On"/><Pixmap Ref="zz"/><Other/></StylePixmap>
  <StylePixmap Name="LibraryFolder"><Pixmap Ref="a"/></StylePixmap>
  <ActionIcon Action="Open"><Icon Ref="a" State="Active"/><Icon Ref=""/><Icon Ref="q"/></ActionIcon>
)k"),
                    &catcher),
              0u);
    const QStringList warnings = catcher.warnings();
    for (const QString& expected : {
             QStringLiteral("Unrecognized blending method \"Add\""),
             QStringLiteral("Unrecognized element in Pixmap definition: \"Frame\""),
             QStringLiteral("Pixmap Reference \"b\" not found in style definition."),
             QStringLiteral("No Pixmap Reference for DrawPixmap in style definition."),
             QStringLiteral("Invalid Position for DrawLine in style definition: \"TopLeft\""),
             QStringLiteral("Invalid Style for DrawBorder in style definition: \"Wavy\""),
             QStringLiteral("Pixmap already defined for \"a\"."),
             QStringLiteral("Unable to load file \"") + folder + QStringLiteral("/nothing.png\" for pixmap."),
             QStringLiteral("No source file specified for pixmap \"empty\"."),
             QStringLiteral("No data for pixmap \"empty\"."),
             QStringLiteral("No data for pixmap \"outside\"."),
             QStringLiteral("Pixmap Reference \"zz\" not found in style definition."),
             QStringLiteral("StylePixmap \"LibraryFolder\" already defined in style definition."),
             QStringLiteral("No pixmap resource specified for Icon in Style Definition."),
             QStringLiteral("Pixmap Reference \"q\" not found in style definition."),
         })
        EXPECT_TRUE(warnings.contains(expected)) << expected.toStdString();

    // The second "a" added its layer to the first, whose index stays 0.
    ASSERT_EQ(definition.getNumPixmaps(), 4);
    const KyPixmapTemp a = definition.getPixmap(0);
    ASSERT_EQ(a.getNumLayers(), 2);
    EXPECT_EQ(a.getLayer(1).croppedImage().size(), QSize(2, 2));
    ASSERT_EQ(a.getNumPixelOps(0), 2);
    EXPECT_EQ(a.getPixelOp(0, 0).method, 1);
    // The unknown method "Add" does not remove the operation; it stays in its place with method 0.
    EXPECT_EQ(a.getPixelOp(0, 1).method, 0);
    EXPECT_EQ(a.getPixelOp(0, 0).color, QStringLiteral("x"));
    // Both layers failed to load, yet the resource keeps its index, so those after it do not
    // shift.
    EXPECT_EQ(definition.getPixmap(2).getNumLayers(), 0);

    const KyStylePrimitiveTemp* panel = definition.getPrimitive(kyValue(KyStyleNameMaps::Primitives, "Panel"));
    ASSERT_EQ(panel->getNumDrawLists(), 1);
    const KyStylePrimitiveDrawListTemp list = panel->getDrawList(0);
    EXPECT_EQ(list.getFlags(), 1u);
    // Seven elements give six operations: DrawCircle is unknown and adds none, while operations
    // with a bad reference or attribute are kept.
    ASSERT_EQ(list.getNumOperations(), 6);
    // A reference to a resource defined later resolves to nothing.
    EXPECT_EQ(list.getOperation(0).type, int(KyStyleDrawTemp::Pixmap));
    EXPECT_EQ(list.getOperation(0).pixmapIndex, -1);
    EXPECT_EQ(list.getOperation(0).position, 6);
    EXPECT_EQ(list.getOperation(1).pixmapIndex, 0);
    EXPECT_EQ(list.getOperation(2).pixmapIndex, -1);
    // TopLeft is no valid position for a line, so it is warned about and 0 is stored.
    EXPECT_EQ(list.getOperation(3).position, 0);
    // Line, cap, join and fill styles are stored as Qt's own enum values: DotLine 3, RoundCap
    // 0x20, RoundJoin 0x80, CrossPattern 11. The unknown "Wavy" leaves 1, which is Qt::SolidLine.
    EXPECT_EQ(list.getOperation(3).style, 3);
    EXPECT_EQ(list.getOperation(3).capStyle, 0x20);
    EXPECT_EQ(list.getOperation(4).style, 1);
    EXPECT_EQ(list.getOperation(4).joinStyle, 0x80);
    EXPECT_EQ(list.getOperation(4).width, 3);
    EXPECT_EQ(list.getOperation(4).capStyle, 0x10);
    EXPECT_EQ(list.getOperation(5).style, 11);
    EXPECT_EQ(list.getOperation(5).leftMargin, 2);
    EXPECT_EQ(list.getOperation(5).topMargin, 0);

    const KyStylePixmapTemp* folderPixmap = definition.getStylePixmap(kyValue(KyStyleNameMaps::Pixmaps, "LibraryFolder"));
    // Here an unresolved reference drops the entry, where a draw operation would keep it with
    // index -1. The second LibraryFolder element is ignored whole.
    ASSERT_EQ(folderPixmap->getNumPixmaps(), 1);
    EXPECT_EQ(folderPixmap->getPixmapIdx(0), 1);
    EXPECT_EQ(folderPixmap->getFlags(0), unsigned(KyStyleNameMaps::styleFlag(QStringLiteral("Enabled")) | KyStyleNameMaps::styleFlag(QStringLiteral("On"))));
    ASSERT_EQ(definition.getNumActionIcons(), 1);
    EXPECT_EQ(definition.getActionIcon(0).action, QStringLiteral("Open"));
    // The two lists run in parallel, one state for each index. The icons with an empty or unknown
    // reference enter neither.
    EXPECT_EQ(definition.getActionIcon(0).pixmapIndexes, QList<int>{0});
    EXPECT_EQ(definition.getActionIcon(0).states, QList<unsigned int>{2u});
    // The valid indexes are 0 to 3 for pixmaps and 0 for action icons, so 4 and -1 lie just
    // outside. The parse's own warnings are cleared first for the exact comparison.
    catcher.clear();
    (void)definition.getPixmap(4);
    (void)definition.getActionIcon(-1);
    EXPECT_EQ(catcher.warnings(), QStringList({QStringLiteral("Index out of range in KyStyleXMLDefinition::getPixmap()"),
                                               QStringLiteral("Index out of range in KyStyleXMLDefinition::getActionIcon()")}));
}

// An empty root is a valid source. What it leaves undefined is reported in debug messages, with no
// warning and a code of 0.
TEST_F(KyStyleSource, TheValidationReportsWhatIsLeftUndefined)
{
    KyMessageCatcher catcher;
    KyStyleXMLDefinition definition;
    ASSERT_EQ(parse(definition, root(""), &catcher), 0u);
    const QStringList debugs = catcher.debugs();
    EXPECT_TRUE(debugs.contains(QStringLiteral("No icon was specified for the style definition.")));
    // Slots without a name of their own are all reported as "Unknown", one message each, so the
    // same text comes several times.
    EXPECT_EQ(debugs.count(QStringLiteral("PixelMetric \"Unknown\" not found in style definition.")), 7);
    EXPECT_EQ(debugs.count(QStringLiteral("No draw lists specified for Primitive \"Unknown\" in style definition.")), 9);
    // Counted by the start of the message, so the seven "Unknown" ones are part of this total, as
    // the nine are of the primitives' total below.
    EXPECT_EQ(kyStartingWith(debugs, QStringLiteral("PixelMetric \"")).size(), 91 + 51);
    EXPECT_EQ(kyStartingWith(debugs, QStringLiteral("No draw lists specified for Primitive")).size(), 84 + 53);
    // Only the style's own hints are reported.
    EXPECT_EQ(kyStartingWith(debugs, QStringLiteral("StyleHint \"")).size(), 7);
    EXPECT_EQ(kyStartingWith(debugs, QStringLiteral("No pixmaps specified for StylePixmap")).size(), 127);
    EXPECT_EQ(kyStartingWith(debugs, QStringLiteral("No styles specified for TextStyle")).size(), 21);
    // In slot order: the style's own metrics first.
    EXPECT_EQ(kyStartingWith(debugs, QStringLiteral("PixelMetric \"")).first(),
              QStringLiteral("PixelMetric \"GeneralMargin\" not found in style definition."));
    EXPECT_TRUE(catcher.warnings().isEmpty());
    // The log is written through a buffer, which has to be flushed before its lines are searched.
    kyApp->flushLogBuffer();
    EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(), QStringLiteral("Parsing style definition ") + path), 0);
}
