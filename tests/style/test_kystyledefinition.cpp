// Reading compiled style definitions that an independent python writer made, whole, refused and
// damaged, into a style.
#include "kymessagecatcher.h"
#include "kystyletest.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "style/kystyle.h"
#include "style/kystyledefinition.h"
#include "style/kystylenamemaps.h"

#include <QtCore/QFile>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleOption>

#include <gtest/gtest.h>

namespace {

// A style without definition whose loading a case drives.
class KyLoadingStyle : public KyStyle
{
public:
    // Passing nullptr keeps the constructor from naming a definition to load, and the
    // using-declaration makes loadStyleDefinition() callable from the cases. They can so check its
    // result code, which a style that loads in its constructor does not hand back.
    KyLoadingStyle() : KyStyle(nullptr) {}
    using KyStyle::loadStyleDefinition;
};

// Goes from the name to its row in the table, and from the row to the number that stands for it in
// a file. The description handed to the writer can so follow the table instead of repeating the
// number.
int kyFileId(KyStyleNameMaps::Table table, const char* name)
{
    return int(KyStyleNameMaps::rowFileId(table, KyStyleNameMaps::findName(table, QString::fromLatin1(name))));
}

// The colour a primitive paints at a point of a 30 x 12 rectangle.
QImage kyDrawn(const QStyle& style, QStyle::PrimitiveElement element, QStyle::State state, QSize size = {30, 12})
{
    // The image starts as zeros, so a pixel the style does not paint reads back as 0. The case
    // with the invalid colour depends on this to tell "painted in some colour" from "not painted".
    QImage image(size, QImage::Format_ARGB32);
    image.fill(0);
    QPainter painter(&image);
    QStyleOption option;
    // The rectangle covers the image exactly, so with the default size the right border is at x =
    // 29 and the bottom row at y = 11.
    option.rect = QRect(QPoint(0, 0), size);
    option.state = state;
    style.drawPrimitive(element, &option, &painter);
    return image;
}

QImage kyArgb(const QPixmap& pixmap)
{
    // A pixmap may keep its pixels premultiplied or in another format. Converting to plain ARGB32
    // lets them be compared with qRgba() values.
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Opaque pixels with red alone, among them the values on both sides of 128 and the two ends 0 and
// 255, where a blend is most likely to round differently. The array of reds in the first case
// repeats these numbers in the same order and must change with them.
const char* const kyLayerOne = R"({"w": 4, "h": 4, "alpha": true, "pixels": [
    [0,0,0,255], [60,0,0,255], [127,0,0,255], [128,0,0,255],
    [129,0,0,255], [200,0,0,255], [254,0,0,255], [255,0,0,255],
    [10,0,0,255], [20,0,0,255], [30,0,0,255], [40,0,0,255],
    [50,0,0,255], [70,0,0,255], [90,0,0,255], [110,0,0,255]]})";
// Three pixels cover the layer below: an opaque one at (0, 0), one of alpha 128 at (1, 1) and one
// of alpha 64 at (3, 3). Elsewhere the alpha is 0, so the first layer shows through. The first
// case sets the same three pixels by hand.
const char* const kyLayerTwo = R"({"w": 4, "h": 4, "alpha": true, "pixels": [
    [0,0,255,255], [0,0,0,0], [0,0,0,0], [0,0,0,0],
    [0,0,0,0], [9,99,199,128], [0,0,0,0], [0,0,0,0],
    [0,0,0,0], [0,0,0,0], [0,0,0,0], [0,0,0,0],
    [0,0,0,0], [0,0,0,0], [0,0,0,0], [255,255,255,64]]})";

// Returns the JSON the writer turns into a file with a block of each kind the first case checks.
// The refusal case and the cutting loop use the same description, so a changed value here has to
// be followed in their expectations too.
QByteArray kyFullDescription()
{
    // The literal needs its j delimiter because expressions such as "RGB(10, 200, 30)" contain a
    // bracket followed by a quote, which would end a plain raw string. The two layers are filled
    // in by one arg() call, so text from the first is not searched for the second's marker; the
    // later call then fills the remaining %3.
    return QString::fromUtf8(R"j({"blocks": [
        {"kind": "preview", "png": {"w": 5, "h": 3, "alpha": false, "fill": [1, 2, 3, 255]}},
        {"kind": "user", "name": "BarGreen", "description": "Bar green", "default": "RGB(10, 200, 30)"},
        {"kind": "style", "name": "Accent", "expr": "RGB(40, 50, 60)"},
        {"kind": "palette", "role": "Background", "expr": "BarGreen"},
        {"kind": "palette", "role": "Button", "expr": "RGB(1, 2, 3)"},
        {"kind": "palette", "role": "Text", "expr": ""},
        {"kind": "pixmap", "index": 0, "layers": [
            {"png": %1, "ops": [{"method": 1, "expr": "RGB(255, 128, 0)"}]},
            {"png": %2}]},
        {"kind": "stylepixmap", "id": 12, "entries": [[0, 0]]},
        {"kind": "icon", "action": "KyTestAction", "entries": [[0, 0]]},
        {"kind": "textstyle", "id": %3, "entries": [
            {"flags": 1, "expr": "BarGreen", "family": "Sans", "point": 10, "weight": 75, "italic": true},
            {"flags": 0, "expr": "RGB(0, 0, 0)", "family": "Sans", "pixel": 12}]},
        {"kind": "metric", "id": 52, "value": 3},
        {"kind": "metric", "id": 9, "value": 13},
        {"kind": "metric", "id": 53, "value": -1},
        {"kind": "hint", "id": 45, "value": 0},
        {"kind": "hint", "id": 46, "value": -1},
        {"kind": "primitive", "id": 1, "lists": [
            {"flags": 4, "ops": [
                {"type": "fill", "expr": "Accent.light(150)"},
                {"type": "border", "width": 1, "expr": "RGB(0, 0, 0)"},
                {"type": "hline", "width": 1, "expr": "RGB(9, 9, 9)", "position": 2, "margins": [1, 0, 1, 0]},
                {"type": "pixmap", "index": 0, "position": 5}]},
            {"flags": 0, "ops": [{"type": "fill", "expr": "BarGreen"}]}]}
        ]})j")
        .arg(QString::fromLatin1(kyLayerOne), QString::fromLatin1(kyLayerTwo))
        .arg(kyFileId(KyStyleNameMaps::TextStyles, "Slider"))
        .toUtf8();
}

} // namespace

// Adds nothing to the shared fixture and serves to group these cases in a suite of their own.
class KyStyleDefinitionFile : public KyStyleTest::Fixture
{
};

TEST_F(KyStyleDefinitionFile, AFileOfEveryBlockKindLoadsInFull)
{
    // The writer returns its error text, so an empty string means the file was written. The
    // assertion ends the case here, since the later checks would say nothing useful without the
    // file.
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Full"), kyFullDescription()), QString());
    // The catcher has to exist before the style, because the style loads its definition while it
    // is constructed and the warnings would come then.
    KyMessageCatcher catcher;
    KyStyle style(QStringLiteral("Full"), nullptr);
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(style.getStyleDefinition(), QStringLiteral("Full"));
    // Log lines are buffered, so they are flushed before the log is searched. findLine() gives the
    // position of the line, and 0 or more means it was found.
    kyApp->flushLogBuffer();
    EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(),
                                  QStringLiteral("Reading style definition ") + KyStyleTest::styleFolder()
                                      + QStringLiteral("/Full.style")),
              0);

    // Metrics and hints; those the file leaves undefined keep their defaults.
    EXPECT_EQ(style.pixelMetric(QStyle::PixelMetric(KyStyle::GeneralMargin)), 3);
    // The file gives metric 9 the value 13 and metric 52, the general margin above, the value 3.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ScrollBarExtent), 13);
    // Metric 53 is in the file with the value -1, which counts as undefined, so the default of 9
    // stays. Hint 46 is treated the same way below: it holds -1 and stays at 1, while the 0 of
    // hint 45 is a real value and is taken.
    EXPECT_EQ(style.pixelMetric(QStyle::PixelMetric(KyStyle::ScrollBarWidth)), 9);
    EXPECT_EQ(style.styleHint(QStyle::StyleHint(KyStyle::SliderHasIndicator)), 0);
    EXPECT_EQ(style.styleHint(QStyle::StyleHint(KyStyle::InfSliderHasIndicator)), 1);

    // The palette roles, and a role the file leaves without an expression keeps its grey.
    const QColor green(10, 200, 30);
    // The file calls this role "Background", which is QPalette::Window here. Its expression is the
    // name of the user colour, so the role shows that names are resolved and not just RGB()
    // values.
    EXPECT_EQ(style.getColors().color(QPalette::Window), green);
    EXPECT_EQ(style.getColors().color(QPalette::Button), QColor(1, 2, 3));
    EXPECT_EQ(style.getColors().color(QPalette::Text), QColor(0, 0, 0));
    // Loading also sets the palette of the application, not just the one the style hands out. The
    // refusal case therefore compares both.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), green);

    // The user colour.
    ASSERT_EQ(style.getNumInterfaceColors(), 1);
    // Only the "user" block counts as an interface colour; the "style" block named Accent does
    // not, which is why the number above is 1.
    EXPECT_EQ(style.getInterfaceColorDescription(0), QStringLiteral("Bar green"));
    EXPECT_EQ(style.getInterfaceColorDefault(0), green);
    // With no value of the user's own set, the current colour equals the default.
    EXPECT_EQ(style.getInterfaceColor(0), green);

    // The pixmap of two layers: the first blended with RGBMult, the second over it, as the numpy
    // reference makes it from the same layers.
    const QString folder = KyTestHome::path();
    // The layers are built again as images for the reference, apart from the JSON, so a mistake in
    // reading the compiled file cannot enter both sides of the comparison.
    QImage one(4, 4, QImage::Format_ARGB32);
    // Row by row from the top left: index 5 is x = 5 % 4 = 1 and y = 5 / 4 = 1, with a red of 200.
    const int reds[16] = {0, 60, 127, 128, 129, 200, 254, 255, 10, 20, 30, 40, 50, 70, 90, 110};
    for (int i = 0; i < 16; ++i)
        one.setPixel(i % 4, i / 4, qRgba(reds[i], 0, 0, 255));
    QImage two(4, 4, QImage::Format_ARGB32);
    two.fill(0);
    two.setPixel(0, 0, qRgba(0, 0, 255, 255));
    two.setPixel(1, 1, qRgba(9, 99, 199, 128));
    two.setPixel(3, 3, qRgba(255, 255, 255, 64));
    ASSERT_TRUE(KyStyleTest::saveRaw(one, folder + QStringLiteral("/one.raw")));
    ASSERT_TRUE(KyStyleTest::saveRaw(two, folder + QStringLiteral("/two.raw")));
    QString error;
    // The two reference runs depend on their order: this one writes blended.raw, which the next
    // one reads as its lower layer.
    const QImage blended = KyStyleTest::pixelReference(
        {QStringLiteral("mult"), folder + QStringLiteral("/one.raw"), QStringLiteral("255,128,0")},
        folder + QStringLiteral("/blended.raw"), &error);
    ASSERT_FALSE(blended.isNull()) << error.toStdString();
    const QImage expected = KyStyleTest::pixelReference(
        {QStringLiteral("composite"), folder + QStringLiteral("/blended.raw"), folder + QStringLiteral("/two.raw")},
        folder + QStringLiteral("/expected.raw"), &error);
    ASSERT_FALSE(expected.isNull()) << error.toStdString();
    // The style pixmap's one entry has flags 0, which asks for no state, so it matches an enabled
    // option.
    QStyleOption enabled;
    enabled.state = QStyle::State_Enabled;
    const QPixmap folderPixmap = style.standardPixmap(QStyle::StandardPixmap(KyStyle::LibraryFolderPixmap), &enabled);
    ASSERT_EQ(folderPixmap.size(), QSize(4, 4));
    // Opaque pixels are compared exactly; the one of half alpha within the rounding of the
    // toolkit's premultiplied pixmaps.
    const QImage got = kyArgb(folderPixmap);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Where the reference pixel is not fully opaque, the differences of red, green and
            // blue are added up and may reach 3 together, not 3 for each channel.
            const QRgb a = got.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            if (qAlpha(b) == 255)
                EXPECT_EQ(a, b) << x << "," << y;
            else
                EXPECT_LE(std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)), 3);
        }
    // The opaque blue of the second layer hides the first one here.
    EXPECT_EQ(got.pixel(0, 0), qRgba(0, 0, 255, 255));
    // The second layer is transparent at this point, so this is the blend alone. A red of 127
    // scales the colour RGB(255, 128, 0): 127 * 255 / 256 gives 126 and 127 * 128 / 256 gives 63,
    // both rounded down.
    EXPECT_EQ(got.pixel(2, 0), qRgba(127 * 255 / 256, 127 * 128 / 256, 0, 255));

    // The action icon and the text style of two entries.
    EXPECT_FALSE(style.actionIcon(QStringLiteral("KyTestAction")).isNull());
    // Action names are matched with their case, so the lower-case spelling finds no icon.
    EXPECT_TRUE(style.actionIcon(QStringLiteral("kytestaction")).isNull());
    // State 0x1 matches the entry with flags 1, which stands first in the file. With state 0 that
    // entry does not match and the search goes on to the one with flags 0.
    const KyTextStyle bold = style.textStyle(KyStyle::TextStyle::Slider, nullptr, 0x1);
    EXPECT_EQ(bold.font.pointSize(), 10);
    // The file holds the weight as 75, and the style has to hand it back as QFont::Bold, whatever
    // number the toolkit uses for that.
    EXPECT_EQ(bold.font.weight(), QFont::Bold);
    EXPECT_TRUE(bold.font.italic());
    EXPECT_EQ(bold.color, green);
    const KyTextStyle pixels = style.textStyle(KyStyle::TextStyle::Slider, nullptr, 0);
    // This entry gives its size in pixels and not in points, so it is read back with pixelSize().
    EXPECT_EQ(pixels.font.pixelSize(), 12);
    EXPECT_FALSE(pixels.font.italic());

    // The primitive of two draw lists: fill, border, line and pixmap while sunken, else a fill of
    // the user colour.
    const QImage sunken = kyDrawn(style, QStyle::PE_PanelButtonCommand, QStyle::State_Enabled | QStyle::State_Sunken);
    // State_Sunken is 4, the flags of the first list. The point lies clear of border, line and
    // pixmap, so it shows the fill: light(150) in an expression has to equal QColor::lighter(150).
    EXPECT_EQ(sunken.pixel(15, 5), QColor(40, 50, 60).lighter(150).rgb());
    EXPECT_EQ(sunken.pixel(29, 5), qRgb(0, 0, 0));
    // The line at position 2 runs along the bottom row, y = 11, and is drawn after the border, so
    // it covers it.
    EXPECT_EQ(sunken.pixel(15, 11), qRgb(9, 9, 9));
    // The line's margins of 1 at left and right leave the corner pixel in the black of the border.
    EXPECT_EQ(sunken.pixel(0, 11), qRgb(0, 0, 0));
    // The pixmap comes last in the list and starts at the top left corner, so it covers the border
    // there. Its pixel (2, 0) lands on (2, 0) of the rectangle.
    EXPECT_EQ(sunken.pixel(0, 0), qRgba(0, 0, 255, 255));
    EXPECT_EQ(sunken.pixel(2, 0), got.pixel(2, 0));
    // Without the sunken bit the first list does not match, and the second, with flags 0, fills
    // the whole rectangle up to the corner.
    const QImage raised = kyDrawn(style, QStyle::PE_PanelButtonCommand, QStyle::State_Enabled);
    EXPECT_EQ(raised.pixel(15, 5), green.rgb());
    EXPECT_EQ(raised.pixel(0, 0), green.rgb());

    // The preview picture.
    const QImage preview = KyStyleDefinition(KyStyleTest::styleFolder() + QStringLiteral("/Full.style")).readPreviewImage();
    ASSERT_EQ(preview.size(), QSize(5, 3));
    EXPECT_EQ(preview.pixel(4, 2), qRgb(1, 2, 3));
}

TEST_F(KyStyleDefinitionFile, RefusedFilesLeaveTheStyleAsItWas)
{
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Full"), kyFullDescription()), QString());
    // The writer puts another version number in this file while its block is an ordinary one, so
    // the version alone is the reason for the refusal. The value 7 for metric 52 would show up in
    // the margin check if the block were read all the same.
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Old"), R"({"version": 17039360, "blocks": [{"kind": "metric", "id": 52, "value": 7}]})"),
              QString());
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Picture"), R"({"png": {"w": 2, "h": 2, "fill": [5, 5, 5, 255]}})"),
              QString());
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Other"), R"({"outer": "KAVB", "blocks": [{"kind": "metric", "id": 52, "value": 7}]})"),
              QString());
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Short"), R"({"cut": 6})"), QString());
    KyLoadingStyle style;
    // A full definition is loaded first, so that there is something a refused file could spoil.
    ASSERT_EQ(style.loadStyleDefinition(QStringLiteral("Full")), 0u);
    // Both palettes are taken after the load and before the loop, as the state that every refusal
    // has to leave in place.
    const QPalette palette = QApplication::palette();
    const QPalette colors = style.getColors();
    // A refused version gives 0x203, a file that is no style definition 0x204 and a missing one
    // 0x200. Only the files refused with 0x204 are expected to leave the "Invalid file type" line
    // in the log.
    const struct {
        const char* name;
        unsigned int result;
        bool logsInvalid;
    } cases[] = {
        {"Old", 0x203, false},     {"Picture", 0x204, true}, {"Other", 0x204, true},
        {"Short", 0x204, true},    {"Missing", 0x200, false},
    };
    for (const auto& c : cases) {
        const QString path = KyStyleTest::styleFolder() + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".style");
        kyApp->flushLogBuffer();
        // The log goes on growing over the passes, so the lines are counted before and after and
        // the difference is checked.
        const qsizetype invalidBefore = KyAppTest::logLines().count(QStringLiteral("Invalid file type for style definition."));
        KyMessageCatcher catcher;
        // The file is read twice, once directly and once by name through the style. That is why a
        // file with an invalid type is expected to add two lines to the log and not one.
        EXPECT_EQ(KyStyleDefinition(path).loadFromFile(&style), c.result) << c.name;
        EXPECT_EQ(style.loadStyleDefinition(QString::fromLatin1(c.name)), c.result) << c.name;
        // Refusals at this level are not warnings: they show in the result code and, for an
        // invalid type, in the log.
        EXPECT_TRUE(catcher.warnings().isEmpty()) << c.name;
        kyApp->flushLogBuffer();
        const QStringList lines = KyAppTest::logLines();
        EXPECT_EQ(lines.count(QStringLiteral("Invalid file type for style definition.")) - invalidBefore,
                  c.logsInvalid ? 2 : 0)
            << c.name;
        EXPECT_EQ(style.getStyleDefinition(), QStringLiteral("Full")) << c.name;
        EXPECT_EQ(style.pixelMetric(QStyle::PixelMetric(KyStyle::GeneralMargin)), 3) << c.name;
        EXPECT_EQ(style.getNumInterfaceColors(), 1) << c.name;
        EXPECT_FALSE(style.actionIcon(QStringLiteral("KyTestAction")).isNull()) << c.name;
        EXPECT_EQ(QApplication::palette(), palette) << c.name;
        EXPECT_EQ(style.getColors(), colors) << c.name;
        // The fill of a raised button is the user colour of "Full", so this shows that the draw
        // lists and the colours they refer to both survived.
        EXPECT_EQ(kyDrawn(style, QStyle::PE_PanelButtonCommand, QStyle::State_Enabled).pixel(15, 5), qRgb(10, 200, 30))
            << c.name;
    }
    // No style to read into.
    KyMessageCatcher catcher;
    // The file is a good one, so the missing style is the one possible cause of the code 0x60 and
    // of the warning.
    EXPECT_EQ(KyStyleDefinition(KyStyleTest::styleFolder() + QStringLiteral("/Full.style")).loadFromFile(nullptr), 0x60u);
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("NULL pointer passed to KyStyleDefinition::loadFromFile()")});
    // Loading the loaded name again reads nothing and changes nothing.
    QApplication::setPalette(QPalette(Qt::magenta));
    EXPECT_EQ(style.loadStyleDefinition(QStringLiteral("Full")), 0u);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QPalette(Qt::magenta).color(QPalette::Window));
    // A source that does not compile gives the compiler's code and leaves the style.
    KyTestHome::writeFile(KyStyleTest::styleFolder() + QStringLiteral("/Source.ksx"), "<KavStudioStyle>");
    EXPECT_EQ(style.loadStyleDefinition(QStringLiteral("Source.ksx")), 0x204u);
    EXPECT_EQ(style.getStyleDefinition(), QStringLiteral("Full"));
    // An empty name gives 0x60, the same code as a null style, and not the 0x200 of a missing
    // file.
    EXPECT_EQ(style.loadStyleDefinition(QString()), 0x60u);
}

TEST_F(KyStyleDefinitionFile, UnknownBlocksAndIdsAreWarnedAboutAndPassedOver)
{
    // The blocks with unknown ids come first and a known metric stands last, so its value of 6
    // arrives only if reading went on past them. The id 305419896 is 0x12345678 in the warning.
    const QByteArray description = QString::fromUtf8(R"j({"blocks": [
        {"kind": "raw", "id": 305419896, "hex": "00112233"},
        {"kind": "metric", "id": 200, "value": 9},
        {"kind": "hint", "id": 99, "value": 9},
        {"kind": "stylepixmap", "id": 200, "entries": [[0, 0]]},
        {"kind": "textstyle", "id": 99, "entries": [{"expr": "RGB(1, 1, 1)"}]},
        {"kind": "primitive", "id": 99, "lists": []},
        {"kind": "primitive", "id": 1, "lists": [{"flags": 0, "ops": [{"type": "fill", "expr": "RGB(1, 2, 3)"}]},
            {"flags": 0, "ops": []}]},
        {"kind": "primitive", "id": 2, "lists": [{"flags": 0, "ops": [{"type": "fill", "expr": "Nope"}]}]},
        {"kind": "metric", "id": 52, "value": 6}
        ]})j").toUtf8();
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Unknown"), description), QString());
    KyMessageCatcher catcher;
    KyLoadingStyle style;
    EXPECT_EQ(style.loadStyleDefinition(QStringLiteral("Unknown")), 0u);
    // The complete list is compared, so an extra warning or another order fails too. The ids are
    // printed in hexadecimal: 200 appears as c8 and 99 as 63. The text style of id 99 is passed
    // over without a warning.
    EXPECT_EQ(catcher.warnings(),
              QStringList({QStringLiteral("Unrecognized block ID in style definition file: 0x12345678"),
                           QStringLiteral("Unrecognized PixelMetric in Style Definition: c8"),
                           QStringLiteral("Unrecognized StyleHint in Style Definition: 63"),
                           QStringLiteral("Unrecognized StylePixmap in Style Definition: c8"),
                           QStringLiteral("Unrecognized Primitive in Style Definition: 63"),
                           QStringLiteral("Invalid colour expression in style definition: \"Nope\" (an unknown name)")}));
    EXPECT_EQ(style.pixelMetric(QStyle::PixelMetric(KyStyle::GeneralMargin)), 6);
    // Both lists of this primitive have flags 0 and match. The first one wins, otherwise the empty
    // second list would leave the pixel unpainted.
    EXPECT_EQ(kyDrawn(style, QStyle::PE_PanelButtonCommand, QStyle::State_Enabled).pixel(3, 3), qRgb(1, 2, 3));
    // An invalid colour is used as it is.
    EXPECT_NE(kyDrawn(style, QStyle::PE_FrameDefaultButton, QStyle::State_Enabled).pixel(3, 3), 0u);
}

TEST_F(KyStyleDefinitionFile, PixmapIndexesAndLayersThatNameNothingGiveNullPixmaps)
{
    const QByteArray solid = R"({"w": 2, "h": 2, "alpha": true, "fill": [200, 100, 50, 255]})";
    // The stored indexes are 0, 1, 5 and 6, so the list of pixmaps has 7 places, of which 2, 3 and
    // 4 stay empty. An entry of the style pixmap is a state flag followed by the pixmap index to
    // use for it.
    const QByteArray description = "{\"blocks\": ["
        "{\"kind\": \"pixmap\", \"index\": 0, \"layers\": [{\"png\": " + solid + "}]},"
        "{\"kind\": \"pixmap\", \"index\": 1, \"layers\": [{\"png\": " + solid + "}]},"
        "{\"kind\": \"pixmap\", \"index\": 5, \"layers\": [{\"png\": " + solid
        + ", \"ops\": [{\"method\": 0, \"expr\": \"RGB(255, 0, 0)\"}]}]},"
        "{\"kind\": \"pixmap\", \"index\": 6, \"layers\": [{\"png\": {\"raw\": \"0000000a789c\"}}]},"
        "{\"kind\": \"stylepixmap\", \"id\": 12, \"entries\": [[1, 2], [4, 3], [32, 5], [16, 4], [2, 9], [8, 6], [65536, -1]]}"
        "]}";
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Indexes"), description), QString());
    KyLoadingStyle style;
    KyMessageCatcher catcher;
    ASSERT_EQ(style.loadStyleDefinition(QStringLiteral("Indexes")), 0u);
    // A layer that cannot be read costs its own pixmap and a warning; the load as a whole still
    // returned 0.
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Unreadable pixmap layer in style definition: pixmap 6 not stored")));
    // Each state here is a single flag, so it picks at most one entry of the file: State_On is 32
    // and leads to [32, 5], the pixmap that was stored. Indexes outside the list have to give a
    // null pixmap and not fall back to another one.
    const struct {
        QStyle::State state;
        bool null;
    } cases[] = {
        {QStyle::State_Enabled, true},   // index 2, left empty when 5 was stored
        {QStyle::State_Sunken, true},    // index 3
        {QStyle::State_NoChange, true},  // index 4
        {QStyle::State_On, false},       // index 5
        {QStyle::State_Raised, true},    // index 9 of 7
        {QStyle::State_Off, true},       // index 6, whose layer did not unpack
        {QStyle::State_Active, true},    // index -1
        {QStyle::State_HasFocus, true},  // no entry matches
    };
    for (const auto& c : cases) {
        QStyleOption option;
        option.state = c.state;
        EXPECT_EQ(style.standardPixmap(QStyle::StandardPixmap(KyStyle::LibraryFolderPixmap), &option).isNull(), c.null)
            << std::hex << unsigned(c.state);
    }
    // A pixel operation of method 0 leaves its layer as it was.
    QStyleOption on;
    on.state = QStyle::State_On;
    const QImage five = kyArgb(style.standardPixmap(QStyle::StandardPixmap(KyStyle::LibraryFolderPixmap), &on));
    // The operation names RGB(255, 0, 0), which would have changed the colour had it been applied.
    EXPECT_EQ(five.pixel(1, 1), qRgba(200, 100, 50, 255));
    // A style pixmap the file names no entries for keeps the built-in picture.
    EXPECT_FALSE(style.standardPixmap(QStyle::StandardPixmap(KyStyle::TimePlayPixmap), &on).isNull());
}

TEST_F(KyStyleDefinitionFile, ThePreviewIsTheFilesPictureOrNull)
{
    // The preview block stands behind a metric here, so it has to be searched for and not just
    // taken from the start of the file.
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Preview"),
                                           R"({"blocks": [{"kind": "metric", "id": 52, "value": 1}, {"kind": "preview", "png": {"w": 3, "h": 2, "fill": [9, 8, 7, 255]}}]})"),
              QString());
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("NoPreview"), R"({"blocks": [{"kind": "metric", "id": 52, "value": 1}]})"),
              QString());
    // This file does hold a preview block, but its version is refused, and that goes for the
    // preview as well.
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("OldPreview"),
                                           R"({"version": 17039360, "blocks": [{"kind": "preview", "png": {"w": 3, "h": 2}}]})"),
              QString());
    const QString folder = KyStyleTest::styleFolder() + QLatin1Char('/');
    const QImage preview = KyStyleDefinition(folder + QStringLiteral("Preview.style")).readPreviewImage();
    ASSERT_EQ(preview.size(), QSize(3, 2));
    EXPECT_EQ(preview.pixel(2, 1), qRgba(9, 8, 7, 255));
    // A null image is the answer to three different causes: no such block, a refused version and
    // no file.
    for (const char* name : {"NoPreview.style", "OldPreview.style", "Missing.style"})
        EXPECT_TRUE(KyStyleDefinition(folder + QLatin1String(name)).readPreviewImage().isNull()) << name;
}

TEST_F(KyStyleDefinitionFile, NamesAreResolvedInsideTheStyleFolder)
{
    const QString folder = KyStyleTest::styleFolder();
    EXPECT_EQ(KyStyle::definitionFilePath(QStringLiteral("Default")), folder + QStringLiteral("/Default.style"));
    // A name that already ends in .style or, in whichever case, .ksx is kept as it is. Another
    // ending counts as part of the name, so "x.png" gets .style added.
    EXPECT_EQ(KyStyle::definitionFilePath(QStringLiteral("x.style")), folder + QStringLiteral("/x.style"));
    EXPECT_EQ(KyStyle::definitionFilePath(QStringLiteral("x.KSX")), folder + QStringLiteral("/x.KSX"));
    EXPECT_EQ(KyStyle::definitionFilePath(QStringLiteral("x.png")), folder + QStringLiteral("/x.png.style"));
    // A name that leads out of the style folder gives an empty path.
    EXPECT_TRUE(KyStyle::definitionFilePath(QStringLiteral("../x")).isEmpty());

    // An empty name goes to the default definition without a path being tried for it.
    kyApp->flushLogBuffer();
    // Remembers the length of the log, so that the search below looks only at the lines this style
    // adds.
    const qsizetype before = KyAppTest::logLines().size();
    {
        KyMessageCatcher catcher;
        KyStyle style(QString(), nullptr);
        // The fallback definition is missing from the folder too, so the second warning follows
        // the first.
        EXPECT_EQ(catcher.warnings(),
                  QStringList({QStringLiteral("Failed to load style definition file \"\". Loading default style..."),
                               QStringLiteral("Failed to load style definition file!")}));
        EXPECT_EQ(style.getStyleDefinition(), QString());
    }
    kyApp->flushLogBuffer();
    QStringList reads;
    for (const QString& line : KyAppTest::logLines().mid(before))
        if (line.startsWith(QStringLiteral("Reading style definition ")))
            reads << line;
    // The one path tried is that of the fallback. A second line would mean that the empty name had
    // been made into a path.
    EXPECT_EQ(reads, QStringList{QStringLiteral("Reading style definition ") + folder + QStringLiteral("/Nouveau.style")});

    // A missing "Default" and no "Nouveau": two warnings, and no definition.
    KyMessageCatcher catcher;
    KyStyle missing(QStringLiteral("Default"), nullptr);
    EXPECT_EQ(catcher.warnings(),
              QStringList({QStringLiteral("Failed to load style definition file \"Default\". Loading default style..."),
                           QStringLiteral("Failed to load style definition file!")}));
    EXPECT_EQ(missing.getStyleDefinition(), QString());
    // "x.style" is read as it is named.
    ASSERT_EQ(KyStyleTest::writeStyle(folder + QStringLiteral("/x.style"), R"({"blocks": []})"), QString());
    KyStyle named(QStringLiteral("x.style"), nullptr);
    // The style keeps the name as it was given, with its ending.
    EXPECT_EQ(named.getStyleDefinition(), QStringLiteral("x.style"));
}

TEST_F(KyStyleDefinitionFile, DamagedFilesAreReadAsFarAsTheyHoldTogether)
{
    // Each damaged block stands between two metrics: the one after it shows that reading went on.
    const struct {
        const char* name;
        const char* block;
        bool readsOn;
        const char* warning; // one of the warnings, or null
    } cases[] = {
        {"a count of draw lists past the data",
         R"j({"kind": "primitive", "id": 1, "count": 4000000000, "lists": [{"flags": 0, "ops": [{"type": "fill", "expr": "RGB(1, 2, 3)"}]}]})j",
         true, nullptr},
        {"a count of operations past the data",
         R"j({"kind": "primitive", "id": 1, "lists": [{"flags": 0, "count": 65535, "ops": [{"type": "fill", "expr": "RGB(1, 2, 3)"}]}]})j",
         true, nullptr},
        {"a count of entries past the data", R"({"kind": "raw", "id": 301989887, "hex": "0cff0000000000000000"})", true,
         nullptr},
        {"a text style whose entries stop short", R"({"kind": "raw", "id": 2717908991, "hex": "0c05000000010003"})", true,
         nullptr},
        {"a string past its block", R"({"kind": "raw", "id": 1660944383, "hex": "ffff414243"})", true, nullptr},
        {"a packed image that claims 4 GB",
         R"({"kind": "pixmap", "index": 0, "layers": [{"png": {"w": 2, "h": 2, "declared": 4294967295}}]})", true,
         "Packed image of 4294967295 bytes refused in style definition"},
        {"a packed image that is no PNG",
         R"({"kind": "pixmap", "index": 0, "layers": [{"png": {"raw": "00000007789ccbcb2f492cc84b07000bfe02f8"}}]})",
         true, "Unreadable pixmap layer in style definition: pixmap 0 not stored"},
        {"a pixmap of more layers than it holds",
         R"({"kind": "raw", "id": 2181038079, "hex": "0000ff"})", true, nullptr},
        {"a nested block past its parent", R"({"kind": "raw", "id": 570425343, "hex": "010000000131ffffff7fffffff00000000"})",
         true, nullptr},
        {"a block past the file", R"({"kind": "raw", "id": 305419896, "size": 4000000000, "hex": "00"})", false,
         "Unrecognized block ID in style definition file: 0x12345678"},
        {"a block of id 0", R"({"kind": "raw", "id": 0, "hex": "0011"})", false, nullptr},
    };
    for (const auto& c : cases) {
        // Puts the block between metric 52 with the value 4 and metric 53 with the value 21. If
        // reading stops at the block, the second one is not reached and the scroll bar width stays
        // at its default of 9.
        const QByteArray description = QByteArray(R"({"blocks": [{"kind": "metric", "id": 52, "value": 4}, )") + c.block
                                       + R"(, {"kind": "metric", "id": 53, "value": 21}]})";
        ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Damaged"), description), QString()) << c.name;
        KyMessageCatcher catcher;
        KyLoadingStyle style;
        // Damage inside the blocks does not make the load fail; what could be read is kept and the
        // result is 0.
        EXPECT_EQ(style.loadStyleDefinition(QStringLiteral("Damaged")), 0u) << c.name;
        EXPECT_EQ(style.pixelMetric(QStyle::PixelMetric(KyStyle::GeneralMargin)), 4) << c.name;
        EXPECT_EQ(style.pixelMetric(QStyle::PixelMetric(KyStyle::ScrollBarWidth)), c.readsOn ? 21 : 9) << c.name;
        // Looks for the one warning named in the table and lets others pass. A null entry means
        // that warnings are not checked for that block.
        if (c.warning)
            EXPECT_TRUE(catcher.hasWarning(QString::fromLatin1(c.warning)))
                << c.name << ": " << catcher.warnings().join(QLatin1Char('\n')).toStdString();
    }

    // The whole file cut anywhere after its version still loads what it holds.
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Whole"), kyFullDescription()), QString());
    const QByteArray whole = KyTestHome::readFile(KyStyleTest::styleFolder() + QStringLiteral("/Whole.style"));
    // Makes sure that the loop below has a real file to cut, and does not pass because it ran few
    // times or not at all.
    ASSERT_GT(whole.size(), 200);
    // Starts at 12 bytes, the shortest length tried that still has to load, and goes on to 19, 26
    // and so on. The step of 7 lets the cuts fall at differing places within the fields without
    // loading the file once for every byte.
    for (qsizetype length = 12; length < whole.size(); length += 7) {
        KyTestHome::writeFile(KyStyleTest::styleFolder() + QStringLiteral("/Cut.style"), whole.left(length));
        KyMessageCatcher catcher;
        // A new style for each length is needed: one that already holds "Cut" would return 0 for
        // the same name without reading the file.
        KyLoadingStyle style;
        EXPECT_EQ(style.loadStyleDefinition(QStringLiteral("Cut")), 0u) << length;
    }
    // Cut inside the version, it is no style definition.
    KyTestHome::writeFile(KyStyleTest::styleFolder() + QStringLiteral("/Cut.style"), whole.left(10));
    // Also a new style, for the same reason: the refusal has to come from reading the 10 bytes.
    KyLoadingStyle style;
    EXPECT_EQ(style.loadStyleDefinition(QStringLiteral("Cut")), 0x204u);
}
