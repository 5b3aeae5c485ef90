// Compiling style sources into compiled style files: the file read by an independent python
// reader and compared with the parsed records, read back into a style, written safely, and the
// compile reached from scripts and from loading a source by name.
#include "kymessagecatcher.h"
#include "kystyletest.h"
#include "kytesthome.h"
#include "kytreepaths.h"

#include "base/kyapp.h"
#include "general/kyscriptengine.h"
#include "style/kystyle.h"
#include "style/kystyledefinition.h"
#include "style/kystylenamemaps.h"
#include "style/kystyletemprecords.h"
#include "style/kystylexmldefinition.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtGui/QPainter>
#include <QtQml/QJSEngine>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

// Starts without a definition and makes loadStyleDefinition() callable from the tests. That way a
// test gets the error code of the load, which a constructor that takes the name cannot return.
class KyCompiledStyle : public KyStyle
{
public:
    KyCompiledStyle() : KyStyle(nullptr) {}
    using KyStyle::loadStyleDefinition;
};

// A source of every element and attribute, over two images beside it.
const char kyEverySource[] = R"k(<?xml version="1.0"?>
<KavStudioStyle>
  <Icon File="icon.png"/>
  <UserColor Name="Bar" Description="The bar" DefaultValue="RGB(10, 200, 30)"/>
  <UserColor Name="Face" Description="The face" DefaultValue="RGB(200, 100, 50)"/>
  <StyleColor Name="Edge" Value="Bar.dark(150)"/>
  <Color Role="Background" Value="Bar"/>
  <Color Role="Button" Value="RGB(1, 2, 3)"/>
  <Color Role="Text" Value="Face"/>
  <PixelMetric Name="GeneralMargin" Value="3"/>
  <PixelMetric Name="ScrollBarExtent" Value="14"/>
  <StyleHint Name="SliderHasIndicator" Value="0"/>
  <StyleHint Name="EtchDisabledText" Value="1"/>
  <PixmapResource Id="strip">
    <Layer><File>strip.png</File><Crop Width="16" Height="8"/><PixelOpBlend Method="RGBMult" Color="Bar"/></Layer>
    <Layer><File>icon.png</File><PixelOpBlend Method="RGBMid" Color="Edge"/><PixelOpBlend Method="RGBMult" Color="RGB(255, 255, 255)"/></Layer>
  </PixmapResource>
  <PixmapResource Id="icon"><Layer><File>icon.png</File></Layer></PixmapResource>
  <StylePixmap Name="LibraryFolder"><Pixmap Ref="strip" Flags="Enabled"/><Pixmap Ref="icon" Flags="Default"/></StylePixmap>
  <ActionIcon Action="Open"><Icon Ref="icon" State="Active,On"/><Icon Ref="strip"/></ActionIcon>
  <ActionIcon Action="Empty"/>
  <TextStyle Name="Slider">
    <Style Flags="Enabled" Color="Bar" Font="Sans" PointSize="10" Weight="Bold" Italic="yes"/>
    <Style Color="RGB(0, 0, 0)" Font="Sans" PixelSize="12" Weight="Light"/>
  </TextStyle>
  <Primitive Type="ButtonCommand">
    <DrawList Flags="Enabled,Sunken">
      <DrawFill Color="Edge" LeftMargin="1" TopMargin="2" RightMargin="3" BottomMargin="4" Style="Dense3Pattern"/>
      <DrawFill Color="Edge" Style="NoBrush"/>
      <DrawBorder Color="Bar" Width="2" Style="DashLine" CapStyle="SquareCap" JoinStyle="RoundJoin"/>
      <DrawBorder Color="Bar" Style="NoPen" CapStyle="FlatCap" JoinStyle="BevelJoin"/>
      <DrawVLine Color="Face" Width="3" Style="DotLine" CapStyle="RoundCap" Position="Left"/>
      <DrawHLine Color="Face" Position="Bottom" TopMargin="-1"/>
      <DrawPixmap Ref="icon" Position="BottomRight"/>
      <DrawTiledPixmap Ref="strip" LeftMargin="5"/>
      <DrawExtendedPixmap Ref="icon" RightMargin="6"/>
    </DrawList>
    <DrawList><DrawFill Color="Bar"/></DrawList>
  </Primitive>
</KavStudioStyle>
)k";

// Each test starts with a fresh source and its two images in one folder. The source names the
// images without a path, so they have to lie beside it, and a test that copies the source
// elsewhere must copy them too.
class KyStyleCompile : public KyStyleTest::Fixture
{
protected:
    void SetUp() override
    {
        KyStyleTest::Fixture::SetUp();
        folder = KyTestHome::path() + QStringLiteral("/source");
        QDir().mkpath(folder);
        const QImage strip = KyStyleTest::sourceStrip();
        ASSERT_TRUE(strip.save(folder + QStringLiteral("/strip.png")));
        // The size of 5 x 3 returns in the checks as the size of the preview and of the strip's
        // second layer. One colour everywhere keeps the file small, which the test of the failed
        // compile changes on purpose.
        QImage icon(5, 3, QImage::Format_ARGB32);
        icon.fill(qRgba(128, 20, 30, 200));
        ASSERT_TRUE(icon.save(folder + QStringLiteral("/icon.png")));
        source = folder + QStringLiteral("/every.ksx");
        ASSERT_TRUE(KyTestHome::writeFile(source, kyEverySource));
    }

    // The compiled file as the python reader sees it; an empty object, with the failure, when it
    // cannot read it.
    static QJsonObject readBack(const QString& path)
    {
        // The failure is recorded with EXPECT and the function still returns, so callers that
        // index into the result assert first that it is not empty.
        QString error;
        const QString text = KyStyleTest::python(QStringLiteral("kystylereader.py"), {path}, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return QJsonDocument::fromJson(text.toUtf8()).object();
    }

    QString folder;
    QString source;
};

// Keeps the order of the file, which is what lets the tests use a table's row as the index into
// this list.
QList<QJsonObject> kyCompiledBlocks(const QJsonObject& file, const QString& kind)
{
    QList<QJsonObject> found;
    for (const QJsonValue& block : file.value(QStringLiteral("blocks")).toArray())
        if (block.toObject().value(QStringLiteral("kind")).toString() == kind)
            found << block.toObject();
    return found;
}

// A key that is absent reads as 0, just like a stored 0. kyJsonText() likewise gives an empty text
// for a missing key.
int kyJsonInt(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toInt();
}

QString kyJsonText(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// The file's byte codes of the toolkit values that the records hold.
int kyFileCapCode(int cap)
{
    // Worked out here instead of by calling KyStyleDefinition::capCode(), so the test does not
    // compare the writer with itself. For example 0x10 falls to the last branch and gives 1.
    return cap == 0x00 ? 0 : cap == 0x20 ? 2 : 1;
}

int kyFileJoinCode(int join)
{
    // 0x40 gives 1 and 0x80 gives 2; everything else, 0x00 included, gives 0.
    return join == 0x40 ? 1 : join == 0x80 ? 2 : 0;
}

QJSValue kyCompileScript(const QString& code)
{
    return kyScriptEngine->getInterpreter()->evaluate(code);
}

} // namespace

// Compiles the source once and parses it a second time into records of the test's own. The
// compiled file is read by the python reader, and block after block is compared with those
// records, so an error in the writer cannot be hidden by a matching error in the C++ reader.
TEST_F(KyStyleCompile, TheCompiledFileHoldsTheParsedRecordsInItsOrder)
{
    const QString output = folder + QStringLiteral("/every.style");
    {
        // The inner scope limits the catcher to the compile; messages of the second parse below
        // are not part of this check.
        KyMessageCatcher catcher;
        ASSERT_EQ(KyStyle::compileStyleDefinition(source, output), 0u);
        EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(QLatin1Char('\n')).toStdString();
    }
    // Log lines are held in a buffer, so they have to be flushed before the log is read back.
    kyApp->flushLogBuffer();
    const QStringList log = KyAppTest::logLines();
    EXPECT_GE(KyAppTest::findLine(log, QStringLiteral("Compiling style definition ") + source), 0);
    EXPECT_GE(KyAppTest::findLine(log, QStringLiteral("Parsing style definition ") + source), 0);

    KyStyleXMLDefinition records;
    // These records are the expected values for everything below. They come from the same source
    // but not from the compile call.
    ASSERT_EQ(records.parse(source), 0u);
    const QJsonObject file = readBack(output);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(file.value(QStringLiteral("id")).toInteger(), 0x4B595344);
    EXPECT_EQ(file.value(QStringLiteral("version")).toInteger(), 0x01050000);

    // The blocks in the writer's order, each kind together.
    QStringList order;
    // Only a change of kind is noted, so metric, metric, hint becomes metric, hint. A kind whose
    // blocks were split into two groups would appear twice and fail the comparison.
    for (const QJsonValue& block : file.value(QStringLiteral("blocks")).toArray()) {
        const QString kind = block.toObject().value(QStringLiteral("kind")).toString();
        if (order.isEmpty() || order.last() != kind)
            order << kind;
    }
    EXPECT_EQ(order, QStringList({"preview", "user", "style", "palette", "pixmap", "stylepixmap", "icon", "textstyle",
                                  "metric", "hint", "primitive"}));
    EXPECT_EQ(kyCompiledBlocks(file, QStringLiteral("preview")).first().value(QStringLiteral("size")).toArray(),
              QJsonArray({5, 3}));

    const QList<QJsonObject> users = kyCompiledBlocks(file, QStringLiteral("user"));
    // Asserted and not merely expected, because the loop uses the file's count to index the
    // records.
    ASSERT_EQ(users.size(), records.getNumUserColors());
    for (int i = 0; i < users.size(); ++i) {
        EXPECT_EQ(kyJsonText(users[i], "name"), records.getUserColor(i).name);
        EXPECT_EQ(kyJsonText(users[i], "description"), records.getUserColor(i).description);
        EXPECT_EQ(kyJsonText(users[i], "default"), records.getUserColor(i).defaultValue);
    }
    const QList<QJsonObject> styles = kyCompiledBlocks(file, QStringLiteral("style"));
    ASSERT_EQ(styles.size(), 1);
    EXPECT_EQ(kyJsonText(styles[0], "expr"), QStringLiteral("Bar.dark(150)"));
    const QList<QJsonObject> palette = kyCompiledBlocks(file, QStringLiteral("palette"));
    // The source sets three roles only, yet the file holds a block for each of the sixteen. The
    // loop compares the unset ones with whatever the records give for them.
    ASSERT_EQ(palette.size(), 16);
    for (int role = 0; role < 16; ++role) {
        EXPECT_EQ(kyJsonText(palette[role], "role"), KyStyleNameMaps::paletteRoleName(role));
        EXPECT_EQ(kyJsonText(palette[role], "expr"), records.getPaletteColor(role));
    }

    // Pixmaps by index, the crop applied, RGBMult written as 1 and RGBMid as 2.
    const QList<QJsonObject> pixmaps = kyCompiledBlocks(file, QStringLiteral("pixmap"));
    // The index follows the order of the resources in the source: "strip" is 0 and "icon" is 1.
    // The entries of style pixmaps and action icons refer to these numbers.
    ASSERT_EQ(pixmaps.size(), 2);
    EXPECT_EQ(kyJsonInt(pixmaps[0], "index"), 0);
    EXPECT_EQ(kyJsonInt(pixmaps[1], "index"), 1);
    const QJsonArray layers = pixmaps[0].value(QStringLiteral("layers")).toArray();
    ASSERT_EQ(layers.size(), 2);
    // The crop is applied when compiling, so the 64 x 20 strip is stored as 16 x 8. The second
    // layer keeps its own 5 x 3; fitting it to the first is left to the reading side.
    EXPECT_EQ(layers[0].toObject().value(QStringLiteral("size")).toArray(), QJsonArray({16, 8}));
    EXPECT_EQ(layers[1].toObject().value(QStringLiteral("size")).toArray(), QJsonArray({5, 3}));
    const QJsonArray ops = layers[1].toObject().value(QStringLiteral("ops")).toArray();
    // The operations of a layer are applied one after another, so their order in the file matters
    // as much as their content.
    ASSERT_EQ(ops.size(), 2);
    EXPECT_EQ(kyJsonInt(ops[0].toObject(), "method"), 2);
    EXPECT_EQ(kyJsonText(ops[0].toObject(), "expr"), QStringLiteral("Edge"));
    EXPECT_EQ(kyJsonInt(ops[1].toObject(), "method"), 1);

    // Every row of every table, in table order, with what the records hold.
    const struct
    {
        // The row counts are written out as numbers, so that a row lost from a table and from the
        // file alike still fails. Adding a row to a table means changing the count here and in the
        // test of the shipped definition.
        const char* kind;
        KyStyleNameMaps::Table table;
        int rows;
    } tables[] = {{"stylepixmap", KyStyleNameMaps::Pixmaps, 127},    {"textstyle", KyStyleNameMaps::TextStyles, 21},
                  {"metric", KyStyleNameMaps::PixelMetrics, 135},    {"hint", KyStyleNameMaps::StyleHints, 51},
                  {"primitive", KyStyleNameMaps::Primitives, 128}};
    for (const auto& t : tables) {
        const QList<QJsonObject> blocks = kyCompiledBlocks(file, QString::fromLatin1(t.kind));
        ASSERT_EQ(blocks.size(), t.rows) << t.kind;
        for (int row = 0; row < t.rows; ++row) {
            // Asserted because all that follows looks up the records by row. With the ids out of
            // step, each later comparison would set one entry against another.
            ASSERT_EQ(kyJsonInt(blocks[row], "id"), int(KyStyleNameMaps::rowFileId(t.table, row))) << t.kind << row;
            const unsigned int value = KyStyleNameMaps::rowValue(t.table, row);
            // Names the source leaves out are compared too, so what the file holds for an
            // undefined metric has to be what the records give for it.
            if (t.table == KyStyleNameMaps::PixelMetrics)
                EXPECT_EQ(kyJsonInt(blocks[row], "value"), records.getPixelMetric(value)) << row;
            if (t.table == KyStyleNameMaps::StyleHints)
                EXPECT_EQ(kyJsonInt(blocks[row], "value"), records.getStyleHint(value)) << row;
            // An entry in the file is a pair: the state flags first, the index of the pixmap
            // second.
            if (t.table == KyStyleNameMaps::Pixmaps) {
                const KyStylePixmapTemp* entries = records.getStylePixmap(value);
                const QJsonArray got = blocks[row].value(QStringLiteral("entries")).toArray();
                ASSERT_EQ(got.size(), entries->getNumPixmaps()) << row;
                for (int i = 0; i < got.size(); ++i) {
                    EXPECT_EQ(got[i].toArray()[0].toInt(), int(entries->getFlags(i)));
                    EXPECT_EQ(got[i].toArray()[1].toInt(), entries->getPixmapIdx(i));
                }
            }
            // Point size and pixel size are both stored, although the source gives only one of
            // them for each style. Comparing both shows that the one left out is carried over as
            // the records hold it.
            if (t.table == KyStyleNameMaps::TextStyles) {
                const KyTextStyleTemp* entries = records.getTextStyle(value);
                const QJsonArray got = blocks[row].value(QStringLiteral("entries")).toArray();
                ASSERT_EQ(got.size(), entries->getNumStyles()) << row;
                for (int i = 0; i < got.size(); ++i) {
                    const QJsonObject e = got[i].toObject();
                    EXPECT_EQ(kyJsonInt(e, "flags"), int(entries->getFlags(i)));
                    EXPECT_EQ(kyJsonText(e, "expr"), entries->getColor(i));
                    EXPECT_EQ(kyJsonText(e, "family"), entries->getFont(i));
                    EXPECT_EQ(kyJsonInt(e, "point"), entries->getPointSize(i));
                    EXPECT_EQ(kyJsonInt(e, "pixel"), entries->getPixelSize(i));
                    EXPECT_EQ(kyJsonInt(e, "weight"), entries->getWeight(i));
                    EXPECT_EQ(kyJsonInt(e, "italic"), entries->isItalic(i) ? 1 : 0);
                }
            }
            if (t.table == KyStyleNameMaps::Primitives) {
                const KyStylePrimitiveTemp* primitive = records.getPrimitive(value);
                const QJsonArray lists = blocks[row].value(QStringLiteral("lists")).toArray();
                ASSERT_EQ(lists.size(), primitive->getNumDrawLists()) << row;
                for (int l = 0; l < lists.size(); ++l) {
                    const KyStylePrimitiveDrawListTemp list = primitive->getDrawList(l);
                    EXPECT_EQ(kyJsonInt(lists[l].toObject(), "flags"), int(list.getFlags()));
                    const QJsonArray got = lists[l].toObject().value(QStringLiteral("ops")).toArray();
                    ASSERT_EQ(got.size(), list.getNumOperations());
                    // Indexed by the operation's type, so the order of these names must match the
                    // enumerators of KyStyleDrawTemp. The range checks below depend on that order
                    // as well: the four operations that draw with a colour come first, then the
                    // three that draw a pixmap.
                    static const char* const kinds[] = {"fill", "border", "vline", "hline", "pixmap", "tiled", "extended"};
                    for (int o = 0; o < got.size(); ++o) {
                        const QJsonObject op = got[o].toObject();
                        const KyStyleDrawTemp want = list.getOperation(o);
                        EXPECT_EQ(kyJsonText(op, "kind"), QString::fromLatin1(kinds[want.type])) << o;
                        EXPECT_EQ(op.value(QStringLiteral("margins")).toArray(),
                                  QJsonArray({want.leftMargin, want.topMargin, want.rightMargin, want.bottomMargin}))
                            << o;
                        // A field is compared only where the operation has a use for it. A fill
                        // has a colour and a style but no width, and a pixmap operation has an
                        // index in place of both.
                        if (want.type <= KyStyleDrawTemp::HLine) {
                            EXPECT_EQ(kyJsonText(op, "color"), want.color) << o;
                            EXPECT_EQ(kyJsonInt(op, "style"), want.style) << o;
                        }
                        if (want.type >= KyStyleDrawTemp::Border && want.type <= KyStyleDrawTemp::HLine) {
                            EXPECT_EQ(kyJsonInt(op, "width"), want.width) << o;
                            EXPECT_EQ(kyJsonInt(op, "cap"), kyFileCapCode(want.capStyle)) << o;
                        }
                        if (want.type == KyStyleDrawTemp::Border)
                            EXPECT_EQ(kyJsonInt(op, "join"), kyFileJoinCode(want.joinStyle)) << o;
                        // Position counts for the two lines and for the plain pixmap. A border, a
                        // fill and the tiled and extended pixmaps are left out.
                        if (want.type == KyStyleDrawTemp::VLine || want.type == KyStyleDrawTemp::HLine
                            || want.type == KyStyleDrawTemp::Pixmap)
                            EXPECT_EQ(kyJsonInt(op, "position"), want.position) << o;
                        if (want.type >= KyStyleDrawTemp::Pixmap)
                            EXPECT_EQ(kyJsonInt(op, "index"), want.pixmapIndex) << o;
                    }
                }
            }
        }
    }
    // The byte codes themselves, as the file states them.
    const unsigned int command = KyStyleNameMaps::rowValue(
        KyStyleNameMaps::Primitives, KyStyleNameMaps::findName(KyStyleNameMaps::Primitives, QStringLiteral("ButtonCommand")));
    // Goes from the name to its value and from the value to its row, which is also the place of
    // the block among the primitives. Element 0 of the lists is the one with the flags
    // "Enabled,Sunken".
    const QJsonArray commandOps =
        kyCompiledBlocks(file, QStringLiteral("primitive"))[KyStyleNameMaps::findValue(KyStyleNameMaps::Primitives, command)]
            .value(QStringLiteral("lists"))
            .toArray()[0]
            .toObject()
            .value(QStringLiteral("ops"))
            .toArray();
    // Two fills, two borders, a vertical and a horizontal line, and three pixmap operations, in
    // the order of the source. The indexes used below depend on it.
    ASSERT_EQ(commandOps.size(), 9);
    EXPECT_EQ(kyJsonInt(commandOps[0].toObject(), "style"), 4);  // Dense3Pattern
    EXPECT_EQ(kyJsonInt(commandOps[1].toObject(), "style"), 0);  // NoBrush
    EXPECT_EQ(kyJsonInt(commandOps[2].toObject(), "cap"), 1);    // SquareCap 0x10
    EXPECT_EQ(kyJsonInt(commandOps[2].toObject(), "join"), 2);   // RoundJoin 0x80
    EXPECT_EQ(kyJsonInt(commandOps[3].toObject(), "style"), 0);  // NoPen
    EXPECT_EQ(kyJsonInt(commandOps[3].toObject(), "cap"), 0);    // FlatCap
    EXPECT_EQ(kyJsonInt(commandOps[3].toObject(), "join"), 1);   // BevelJoin
    EXPECT_EQ(kyJsonInt(commandOps[4].toObject(), "cap"), 2);    // RoundCap
    // Positions of lines and of pixmaps are numbered separately: "Left" of a vertical line is 3
    // and "BottomRight" of a pixmap is 8.
    EXPECT_EQ(kyJsonInt(commandOps[4].toObject(), "position"), 3);
    EXPECT_EQ(kyJsonInt(commandOps[6].toObject(), "position"), 8);
    const QList<QJsonObject> icons = kyCompiledBlocks(file, QStringLiteral("icon"));
    ASSERT_EQ(icons.size(), 2);
    EXPECT_EQ(kyJsonText(icons[0], "action"), QStringLiteral("Open"));
    // Active and On combine to 2 | 4 = 6 with pixmap 1, the icon; the entry without a state has
    // flags 0 and pixmap 0, the strip. An action without icons is still written, with an empty
    // list.
    EXPECT_EQ(icons[0].value(QStringLiteral("entries")).toArray(), QJsonArray({QJsonArray({2 | 4, 1}), QJsonArray({0, 0})}));
    EXPECT_TRUE(icons[1].value(QStringLiteral("entries")).toArray().isEmpty());
}

// What a record holds that no byte code names: the parser never records such values, so the
// writer's mapping is asked directly.
TEST(KyStyleFileCodes, ValuesWithoutACodeAreWrittenAsTheFallbackByte)
{
    // The enumerators index the writers array below, so both have to be kept in the same order.
    enum Field { Brush, Pen, Cap, Join, LinePosition, PixmapPosition };
    // positionCode() also takes the highest position allowed, which the two lambdas fix at 4 for
    // lines and 8 for pixmaps. The value 5 therefore gives 0 for a line but 5 for a pixmap.
    const std::function<unsigned int(int)> writers[] = {
        KyStyleDefinition::brushCode, KyStyleDefinition::penCode, KyStyleDefinition::capCode,
        KyStyleDefinition::joinCode, [](int v) { return KyStyleDefinition::positionCode(v, 4); },
        [](int v) { return KyStyleDefinition::positionCode(v, 8); }};
    // The cases lie on and just beyond the edges of each range: brush 14 keeps its number and 15
    // becomes 0, pen 5 is kept and 6 becomes 0. The fallback is not the same everywhere. An
    // unknown cap such as 0x30 becomes 1, the code of the square cap, while an unknown join
    // becomes 0.
    struct Case
    {
        Field field;
        int value;
        unsigned int code;
    } const cases[] = {
        {Brush, 0, 0},           {Brush, 1, 1},         {Brush, 14, 14},        {Brush, 15, 0},
        {Brush, 24, 0},          {Brush, -1, 0},        {Pen, 0, 0},            {Pen, 1, 1},
        {Pen, 5, 5},             {Pen, 6, 0},           {Pen, -3, 0},           {Cap, 0x00, 0},
        {Cap, 0x10, 1},          {Cap, 0x20, 2},        {Cap, 0x30, 1},         {Cap, 1, 1},
        {Cap, -1, 1},            {Join, 0x00, 0},       {Join, 0x40, 1},        {Join, 0x80, 2},
        {Join, 0xC0, 0},         {Join, 7, 0},          {LinePosition, 0, 0},   {LinePosition, 1, 1},
        {LinePosition, 4, 4},    {LinePosition, 5, 0},  {LinePosition, -1, 0},  {PixmapPosition, 8, 8},
        {PixmapPosition, 5, 5},  {PixmapPosition, 9, 0}, {PixmapPosition, -2, 0},
    };
    for (const Case& c : cases) {
        const unsigned int code = writers[c.field](c.value);
        EXPECT_EQ(code, c.code) << "field " << int(c.field) << ", value " << c.value;
    }
}

// The counterpart of the comparison by python: here the application's own reader loads the file,
// and the values are asked for through the style's public methods.
TEST_F(KyStyleCompile, TheCompiledFileReadsBackIntoAStyle)
{
    // Written into the style folder because the load below takes only the name "Every" and has to
    // find the file from it.
    const QString output = KyStyleTest::styleFolder() + QStringLiteral("/Every.style");
    ASSERT_EQ(KyStyle::compileStyleDefinition(source, output), 0u);
    KyMessageCatcher catcher;
    KyCompiledStyle style;
    ASSERT_EQ(style.loadStyleDefinition(QStringLiteral("Every")), 0u);
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(QLatin1Char('\n')).toStdString();
    const QColor bar(10, 200, 30);
    // The source calls this role "Background"; it arrives as the palette's Window role.
    EXPECT_EQ(style.getColors().color(QPalette::Window), bar);
    EXPECT_EQ(style.getColors().color(QPalette::Button), QColor(1, 2, 3));
    EXPECT_EQ(style.getColors().color(QPalette::Text), QColor(200, 100, 50));
    ASSERT_EQ(style.getNumInterfaceColors(), 2);
    EXPECT_EQ(style.getInterfaceColorDescription(1), QStringLiteral("The face"));
    // The style's own metrics and hints lie outside the toolkit's enumerations and are passed
    // through the same methods by a cast.
    EXPECT_EQ(style.pixelMetric(QStyle::PixelMetric(KyStyle::GeneralMargin)), 3);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ScrollBarExtent), 14);
    EXPECT_EQ(style.styleHint(QStyle::StyleHint(KyStyle::SliderHasIndicator)), 0);
    // 0x1 is QStyle::State_Enabled, which the first text style asks for. With the state 0 further
    // down, that entry no longer fits and the one without flags is chosen.
    const KyTextStyle bold = style.textStyle(KyStyle::TextStyle::Slider, nullptr, 0x1);
    EXPECT_EQ(bold.font.pointSize(), 10);
    EXPECT_EQ(bold.font.weight(), QFont::Bold);
    EXPECT_TRUE(bold.font.italic());
    EXPECT_EQ(bold.color, bar);
    const KyTextStyle light = style.textStyle(KyStyle::TextStyle::Slider, nullptr, 0);
    EXPECT_EQ(light.font.pixelSize(), 12);
    EXPECT_EQ(light.font.weight(), QFont::Light);
    QStyleOption enabled;
    enabled.state = QStyle::State_Enabled;
    // The strip's pixmap is its cropped first layer with the second scaled over it.
    EXPECT_EQ(style.standardPixmap(QStyle::StandardPixmap(KyStyle::LibraryFolderPixmap), &enabled).size(), QSize(16, 8));
    EXPECT_FALSE(style.actionIcon(QStringLiteral("Open")).isNull());
    // The plain list of the command button fills with the bar colour.
    QImage image(30, 12, QImage::Format_ARGB32);
    image.fill(0);
    {
        // The painter's scope ends before the pixel is read, so the drawing is finished by then.
        QPainter painter(&image);
        QStyleOption option;
        option.rect = image.rect();
        // Enabled but not sunken: the first list of the primitive needs both, so the second one
        // applies, with its single fill in the bar colour.
        option.state = QStyle::State_Enabled;
        style.drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter);
    }
    EXPECT_EQ(image.pixel(15, 6), bar.rgb());
    // The preview is read from the compiled file directly, without loading a style.
    const QImage preview = KyStyleDefinition(output).readPreviewImage();
    EXPECT_EQ(preview.size(), QSize(5, 3));
}

// Compiles once successfully, then again over the same output in a process that cannot write
// enough. The old file has to survive unchanged, and no partial file may remain. Two further
// failures check the error codes for an output that cannot be opened and for a broken source.
TEST_F(KyStyleCompile, AFailedCompileKeepsTheFileThereWas)
{
    // Noise does not compress: the compiled file grows well past the limit below.
    QImage noise = KyStyleTest::randomImage(96, 96, true, 7);
    // Replaces the one-coloured icon that the source refers to. Its 96 x 96 pixels hold 36864
    // bytes of colour data, against 60 for the 5 x 3 icon.
    ASSERT_TRUE(noise.save(folder + QStringLiteral("/icon.png")));
    const QString output = folder + QStringLiteral("/kept.style");
    ASSERT_EQ(KyStyle::compileStyleDefinition(source, output), 0u);
    QFile before(output);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray old = before.readAll();
    before.close();
    // Makes sure the test means something: the file is more than twice the limit of 8192 bytes, so
    // the second compile is bound to hit it.
    ASSERT_GT(old.size(), 16384);

    // The compiler in a process of its own whose files may not grow past 8 KB.
    QProcess compiler;
    // Runs in the child between fork and exec, so the limit binds the compiler and not the test
    // itself.
    compiler.setChildProcessModifier([] {
        // Going past the limit raises SIGXFSZ, which by default ends the process. An ignored
        // signal stays ignored across exec, so the write fails with an error that the compiler can
        // report.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {8192, 8192};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    compiler.start(QString::fromUtf8(KY_STYLE_COMPILE), {source, output});
    ASSERT_TRUE(compiler.waitForFinished(60000));
    // An ordinary exit with code 1 shows that the compiler noticed the failed write and ended by
    // itself instead of being stopped by the signal.
    EXPECT_EQ(compiler.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(compiler.readAllStandardError()).contains(QStringLiteral("(error 0x62)")));
    QFile after(output);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE so that a difference does not print thousands of binary bytes.
    EXPECT_TRUE(after.readAll() == old);
    // Nothing of the failed write is left beside it.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("kept.style*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("kept.style")});

    // An output folder that cannot be written, and a source that does not parse.
    const QString nowhere = folder + QStringLiteral("/no/such/folder/out.style");
    // The folder is missing, so the output cannot be opened. This has a code of its own, different
    // from the 0x204 that a source that does not parse gives further down.
    EXPECT_EQ(KyStyle::compileStyleDefinition(source, nowhere), 0x200u);
    kyApp->flushLogBuffer();
    EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(),
                                  QStringLiteral("Could not open style definition file for writing: ") + nowhere),
              0);
    // The text breaks off inside a tag, so it is not well-formed XML.
    ASSERT_TRUE(KyTestHome::writeFile(folder + QStringLiteral("/broken.ksx"), "<KavStudioStyle><Icon"));
    const QString unwritten = folder + QStringLiteral("/unwritten.style");
    EXPECT_EQ(KyStyle::compileStyleDefinition(folder + QStringLiteral("/broken.ksx"), unwritten), 0x204u);
    // A source that fails to parse must not leave even an empty output file.
    EXPECT_FALSE(QFile::exists(unwritten));
}

TEST_F(KyStyleCompile, ASourceLoadsByNameAndCompilesFromScripts)
{
    // Loading a source compiles it into the temporary "user.style" and reads that.
    QFile::copy(folder + QStringLiteral("/strip.png"), KyStyleTest::styleFolder() + QStringLiteral("/strip.png"));
    // The images go into the style folder along with the source, since the source names them
    // without a path.
    QFile::copy(folder + QStringLiteral("/icon.png"), KyStyleTest::styleFolder() + QStringLiteral("/icon.png"));
    ASSERT_TRUE(KyTestHome::writeFile(KyStyleTest::styleFolder() + QStringLiteral("/Test.ksx"), kyEverySource));
    const QString temporary = kyApp->getTempPath() + QStringLiteral("/user.style");
    // Taken away first, so that its presence after the load proves that this load has written it.
    QFile::remove(temporary);
    {
        KyCompiledStyle style;
        // The name carries its extension here, which is what tells a source from a compiled style.
        // The style keeps the full name, "Test.ksx", as its definition.
        ASSERT_EQ(style.loadStyleDefinition(QStringLiteral("Test.ksx")), 0u);
        EXPECT_EQ(style.getStyleDefinition(), QStringLiteral("Test.ksx"));
        EXPECT_EQ(style.pixelMetric(QStyle::PM_ScrollBarExtent), 14);
        EXPECT_TRUE(QFile::exists(temporary));
        kyApp->flushLogBuffer();
        EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(), QStringLiteral("Reading style definition ")
                                                                 + KyStyleTest::styleFolder() + QStringLiteral("/Test.ksx")),
                  0);
    }

    // The script slot and the static form give the same codes.
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Plain"), R"({"blocks": []})"), QString());
    // The scripts below reach the compile through App.getStyle(), so a style has to be installed
    // first. An empty one is enough, because the compile takes everything from its arguments.
    ASSERT_TRUE(core->setStyleDefinition(QStringLiteral("Plain")));
    const QString broken = folder + QStringLiteral("/broken.ksx");
    ASSERT_TRUE(KyTestHome::writeFile(broken, "<KavStudioStyle>"));
    const QString good = folder + QStringLiteral("/script.style");
    // The paths are placed between single quotes in the script, so they must not contain a quote
    // or a backslash. Passing both to one arg() call fills the two places together, so a "%2"
    // inside the first path would not be replaced.
    const QJSValue ok = kyCompileScript(QStringLiteral("App.getStyle().compileStyleDefinition('%1', '%2')").arg(source, good));
    // Checked before the value: an error thrown by the script would also convert to 0 and look
    // like a successful compile.
    EXPECT_TRUE(ok.isNumber()) << ok.toString().toStdString();
    EXPECT_EQ(ok.toUInt(), 0u);
    EXPECT_TRUE(QFile::exists(good));
    const QJSValue bad = kyCompileScript(
        QStringLiteral("App.getStyle().compileStyleDefinition('%1', '%2')").arg(broken, folder + QStringLiteral("/x.style")));
    EXPECT_EQ(bad.toUInt(), 0x204u);
    // The same broken source through the static method, which must give the same code as the
    // script call above.
    EXPECT_EQ(KyStyle::compileStyleDefinition(broken, folder + QStringLiteral("/x.style")), 0x204u);
    EXPECT_EQ(KyStyle::compileStyleDefinition(source, good), 0u);
}

// Checks the shipped source in three steps: the XML by itself, the compile with its messages and
// records, and then the file in the build's home. That file has to be complete in itself, with
// every pixmap index it uses defined, and equal to what the compile here writes.
TEST_F(KyStyleCompile, TheShippedDefaultDefinitionCompilesCleanAndTheBuildHoldsItWhole)
{
    const QString shipped = QString::fromUtf8(kySourcePath("home/styles/Default/Default.ksx"));
    QProcess lint;
    // A separate XML tool judges whether the source is well-formed. It has to be installed, or the
    // assertion on the next line fails.
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), shipped});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

    // It compiles without a warning, and what it leaves undefined is only what has no name.
    const QString output = folder + QStringLiteral("/Default.style");
    {
        KyMessageCatcher catcher;
        ASSERT_EQ(KyStyle::compileStyleDefinition(shipped, output), 0u);
        EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(QLatin1Char('\n')).toStdString();
        // Metrics and hints that have a name must all be defined, so the only such message allowed
        // is the one about the metric called "Unknown".
        for (const QString& line : catcher.debugs())
            if (line.startsWith(QStringLiteral("PixelMetric \"")) || line.startsWith(QStringLiteral("StyleHint \"")))
                EXPECT_EQ(line, QStringLiteral("PixelMetric \"Unknown\" not found in style definition."));
        EXPECT_FALSE(catcher.hasDebug(QStringLiteral("No icon was specified for the style definition.")));
    }
    KyStyleXMLDefinition records;
    ASSERT_EQ(records.parse(shipped), 0u);
    for (int role = 0; role < 16; ++role)
        EXPECT_FALSE(records.getPaletteColor(role).isEmpty()) << role;
    // The palette is made of the interface colours the colours dialog offers.
    ASSERT_GE(records.getNumUserColors(), 3);
    QStringList names;
    for (int i = 0; i < records.getNumUserColors(); ++i)
        names << records.getUserColor(i).name;
    // These three expressions have to begin with the name of an interface colour, as
    // "Bar.dark(150)" begins with "Bar". A fixed RGB() value here would cut the palette off from
    // the colours a user can change.
    for (int role : {KyStyleNameMaps::paletteRole(QStringLiteral("Background")),
                     KyStyleNameMaps::paletteRole(QStringLiteral("Button")),
                     KyStyleNameMaps::paletteRole(QStringLiteral("Text"))}) {
        const QString expression = records.getPaletteColor(role);
        EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                                [&](const QString& name) { return expression.startsWith(name); }))
            << expression.toStdString();
    }

    // The file the build made, read whole by the independent reader.
    const QString built = KyTestHome::buildHome() + QStringLiteral("/resources/style/Default.style");
    // The test needs a finished build: this file comes from the build's home and is not made by
    // the test.
    ASSERT_TRUE(QFile::exists(built));
    const QJsonObject file = readBack(built);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(file.value(QStringLiteral("id")).toInteger(), 0x4B595344);
    EXPECT_EQ(file.value(QStringLiteral("version")).toInteger(), 0x01050000);
    const struct
    {
        const char* kind;
        int count;
    } counts[] = {{"stylepixmap", 127}, {"textstyle", 21}, {"metric", 135}, {"hint", 51}, {"primitive", 128},
                  {"palette", 16}};
    for (const auto& c : counts)
        EXPECT_EQ(kyCompiledBlocks(file, QString::fromLatin1(c.kind)).size(), c.count) << c.kind;
    // Every pixmap index a block names is there, and the toolkit's pictures are all drawn.
    QSet<int> present;
    // Collected in full before any reference is checked, so the checks below can look up every
    // index that the file defines. A pixmap without layers would be an index that leads to
    // nothing.
    for (const QJsonObject& pixmap : kyCompiledBlocks(file, QStringLiteral("pixmap"))) {
        EXPECT_FALSE(pixmap.value(QStringLiteral("layers")).toArray().isEmpty()) << kyJsonInt(pixmap, "index");
        present.insert(kyJsonInt(pixmap, "index"));
    }
    const QList<QJsonObject> stylePixmaps = kyCompiledBlocks(file, QStringLiteral("stylepixmap"));
    for (const QJsonObject& block : stylePixmaps)
        for (const QJsonValue& entry : block.value(QStringLiteral("entries")).toArray())
            EXPECT_TRUE(present.contains(entry.toArray()[1].toInt())) << kyJsonInt(block, "id");
    // The first eleven rows of the pixmap table are the toolkit's own; each needs at least one
    // picture.
    for (int row = 0; row < 11; ++row)
        EXPECT_FALSE(stylePixmaps[row].value(QStringLiteral("entries")).toArray().isEmpty())
            << KyStyleNameMaps::rowName(KyStyleNameMaps::Pixmaps, row);
    // Every style pixmap the source gives pictures (all that the system draws, as the recording
    // checks find) has them in the file.
    QHash<int, int> entriesById;
    // Keyed by the file id, so the comparison below does not depend on the order of the blocks.
    for (const QJsonObject& block : stylePixmaps)
        entriesById.insert(kyJsonInt(block, "id"), int(block.value(QStringLiteral("entries")).toArray().size()));
    int drawn = 0;
    for (int row = 0; row < KyStyleNameMaps::rowCount(KyStyleNameMaps::Pixmaps); ++row) {
        // This local name hides the fixture's source path inside the loop.
        const KyStylePixmapTemp* source = records.getStylePixmap(KyStyleNameMaps::rowValue(KyStyleNameMaps::Pixmaps, row));
        if (!source || source->getNumPixmaps() == 0)
            continue;
        ++drawn;
        // An id missing from the file reads as 0 entries. Rows without pictures have been skipped,
        // so the expected count is at least 1 and a missing block fails.
        EXPECT_EQ(entriesById.value(int(KyStyleNameMaps::rowFileId(KyStyleNameMaps::Pixmaps, row))),
                  source->getNumPixmaps())
            << KyStyleNameMaps::rowName(KyStyleNameMaps::Pixmaps, row);
    }
    // The system's own pictures among them, beyond the toolkit's eleven.
    EXPECT_GT(drawn, 11);
    // Only operations that draw a pixmap carry an "index" key; fills, borders and lines are passed
    // over.
    for (const QJsonObject& primitive : kyCompiledBlocks(file, QStringLiteral("primitive")))
        for (const QJsonValue& list : primitive.value(QStringLiteral("lists")).toArray())
            for (const QJsonValue& op : list.toObject().value(QStringLiteral("ops")).toArray())
                if (op.toObject().contains(QStringLiteral("index")))
                    EXPECT_TRUE(present.contains(kyJsonInt(op.toObject(), "index"))) << kyJsonInt(primitive, "id");
    // The compile here and the build's give the same file.
    QFile mine(output);
    QFile theirs(built);
    // Equal bytes mean that the output depends on the source alone. Anything that differs from run
    // to run, such as a time or the path of the output, would break this.
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly) && theirs.open(QIODevice::ReadOnly));
    EXPECT_TRUE(mine.readAll() == theirs.readAll());
}

// What the shipped definition leaves empty is what nothing draws with it: the masks, which only a
// hint the definition leaves at 0 would ask for, the vertical divider of a button bar, which no bar
// has, and the slots no code of the system names. Its validation reports exactly those, beside the
// unnamed slots it always reports.
TEST_F(KyStyleCompile, TheShippedDefaultDefinitionLeavesEmptyOnlyWhatNothingDraws)
{
    const QString shipped = QString::fromUtf8(kySourcePath("home/styles/Default/Default.ksx"));
    KyStyleXMLDefinition records;
    QStringList reported;
    {
        KyMessageCatcher catcher;
        // Only this parse is heard by the catcher, and its debug messages are copied out before
        // the scope ends. They are the report that the rest of the test compares.
        ASSERT_EQ(records.parse(shipped), 0u);
        EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(QLatin1Char('\n')).toStdString();
        reported = catcher.debugs();
    }
    // The masks may stay empty only while these hints are 0. Setting one of them in the definition
    // means giving its mask something to draw and taking it off the list below.
    for (unsigned int hint : {unsigned(KyStyle::MaskButtonBar), unsigned(KyStyle::MaskTabOptionsButton),
                              unsigned(KyStyle::MaskAHButton)})
        EXPECT_EQ(records.getStyleHint(hint), 0) << std::hex << hint;

    QStringList expected;
    // The unnamed slots all give the same text, so it is the number of repeats that counts: seven
    // metrics here and nine primitives below. Naming a slot in a table lowers the number.
    for (int i = 0; i < 7; ++i)
        expected << QStringLiteral("PixelMetric \"Unknown\" not found in style definition.");
    // The list is exact in both directions. Giving one of these primitives a draw list makes its
    // message disappear, and the name must then be removed here; a newly added primitive left
    // empty has to be entered.
    const QStringList primitives = {
        // Named by the system's code, drawn only when a hint enables them or by a bar nobody makes.
        QStringLiteral("ButtonBarMask"), QStringLiteral("TabOptionsButtonMask"), QStringLiteral("AHButtonMask"),
        QStringLiteral("ButtonBarVerDiv"),
        // Named by no code of the system.
        QStringLiteral("TabBarTab"), QStringLiteral("LibraryIcon"), QStringLiteral("LibraryIconTextBox"),
        QStringLiteral("SplashImageFrame"), QStringLiteral("ContentSearchBar"), QStringLiteral("PoseDot"),
        QStringLiteral("PoseControlPoint"), QStringLiteral("ContentCategoryTextBox")};
    for (int i = 0; i < 9; ++i)
        expected << QStringLiteral("No draw lists specified for Primitive \"Unknown\" in style definition.");
    for (const QString& name : primitives)
        expected << QStringLiteral("No draw lists specified for Primitive \"%1\" in style definition.").arg(name);
    // The pictures no code of the system asks for.
    const QStringList pixmaps = QStringLiteral(
        "LeftArrow RightArrow UpArrow NoObject Object Unlocked DirUpArrow AddToLibrary RemoveFromLibrary PoseButton "
        "PoseTranslate PosePin PoseFreePin PoseMorphButton PoseGroupButton PosePlus PoseRotate PoseTrans "
        "PoseFreeRotate PinButton MouseNoBtn MouseRBtn MouseRBtnHoriz MouseRBtnVert MouseMBtn MouseMBtnHoriz "
        "MouseMBtnVert MouseLBtn MouseLBtnHoriz MouseLBtnVert SaveImage AddToAlbum CopyImage PasteImage "
        "ContentSearchBtn BoolOn BoolOff").split(QLatin1Char(' '));
    // Each name stands for one message, so the rule for the primitives holds here too: a picture
    // added to the definition has to leave this list.
    for (const QString& name : pixmaps)
        expected << QStringLiteral("No pixmaps specified for StylePixmap \"%1\" in style definition.").arg(name);
    // Sorting both sides makes the order of the messages irrelevant while repeats still count.
    reported.sort();
    expected.sort();
    // Joined into one text, so that a failure shows the lines that differ.
    EXPECT_EQ(reported.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    // The two the system draws in states of its own are among the defined ones.
    EXPECT_GT(records.getPrimitive(KyStyle::PropertyTieIndicator)->getNumDrawLists(), 0);
    EXPECT_GT(records.getStylePixmap(KyStyle::ReturnToCirranePixmap)->getNumPixmaps(), 0);
}

// Every file of the shipped definition is one the repository's script writes: run again into a
// folder of the test's, it writes the same files, byte for byte, and no other.
TEST_F(KyStyleCompile, EveryFileOfTheShippedDefinitionIsWrittenByTheRepositorysScript)
{
    const QString shipped = QString::fromUtf8(kySourcePath("home/styles/Default"));
    // The folder is not made here; the script is given the path and has to create it.
    const QString regenerated = folder + QStringLiteral("/regenerated");
    QProcess script;
    script.start(QStringLiteral("/usr/bin/python3"), {QString::fromUtf8(kySourcePath("tools/kydefaultstyle.py")), regenerated});
    ASSERT_TRUE(script.waitForFinished(120000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    // Both listings are sorted by name, so comparing them finds missing files as well as extra
    // ones.
    const QStringList files = QDir(shipped).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(QDir(regenerated).entryList(QDir::Files, QDir::Name), files);
    EXPECT_TRUE(files.contains(QStringLiteral("Default.ksx")));
    int images = 0;
    for (const QString& name : files) {
        QFile mine(regenerated + QLatin1Char('/') + name);
        QFile committed(shipped + QLatin1Char('/') + name);
        // A file that exists on one side only has already been reported by the comparison of the
        // lists; the assertion stops at the one that cannot be opened.
        ASSERT_TRUE(mine.open(QIODevice::ReadOnly)) << name.toStdString();
        ASSERT_TRUE(committed.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_TRUE(mine.readAll() == committed.readAll()) << name.toStdString();
        // The bool counts as 0 or 1. The total makes sure that the comparison has covered images
        // and not only the source.
        images += name.endsWith(QStringLiteral(".png"));
    }
    EXPECT_GT(images, 0);
    // Every image the source names is among them.
    QFile source(shipped + QStringLiteral("/Default.ksx"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(source.readAll());
    // Matches both ways of naming a file. A File element such as <File>strip.png</File> fills the
    // first group, and an attribute such as File="icon.png" fills the second.
    QRegularExpression named(QStringLiteral("<File>([^<]+)</File>|File=\"([^\"]+)\""));
    int references = 0;
    for (auto it = named.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Only one of the two groups is filled in a match, and neither can match an empty name, so
        // an empty first group means that the name is in the second.
        const QString file = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        EXPECT_TRUE(files.contains(file)) << file.toStdString();
        ++references;
    }
    // Guards against an expression that matches nothing, in which case the loop would pass without
    // having checked a name.
    EXPECT_GT(references, 0);
}

namespace {

// A small window of the standard controls: a button, a field with text, a list with a selected
// row, over the window's background.
QImage kyControlsShot()
{
    // Built anew for every picture, so its controls take the style and palette installed at that
    // moment. The window owns the controls through its layout, and they go with it at the end of
    // the function.
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->addWidget(new QPushButton(QStringLiteral("Button")));
    auto* field = new QLineEdit(QStringLiteral("Some text"));
    column->addWidget(field);
    auto* list = new QListWidget;
    list->addItems({QStringLiteral("First"), QStringLiteral("Second")});
    // A selected row brings the highlight into the picture, so a colour used only for selections
    // can show as well.
    list->setCurrentRow(0);
    column->addWidget(list);
    // A fixed size makes two pictures comparable pixel by pixel.
    window.resize(200, 200);
    window.show();
    QCoreApplication::processEvents();
    // Converting to RGB32 drops the alpha channel, so two pictures differ only where their colours
    // do.
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// The shipped definition's colours are expressions of its interface colours: changing any one of
// them changes how the standard controls look.
TEST_F(KyStyleCompile, ChangingOneInterfaceColourOfTheShippedDefinitionChangesTheLook)
{
    const QString built = KyTestHome::buildHome() + QStringLiteral("/resources/style/Default.style");
    const QString copy = KyStyleTest::styleFolder() + QStringLiteral("/Default.style");
    // QFile::copy() does not overwrite, so a copy that is already there would make the next line
    // fail.
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(built, copy));
    ASSERT_TRUE(core->setStyleDefinition(QStringLiteral("Default")));
    const int colours = core->getStyle()->getNumInterfaceColors();
    // With no colours the loop below would not run and the test would pass without checking
    // anything.
    ASSERT_GE(colours, 3);
    const QImage before = kyControlsShot();
    for (int i = 0; i < colours; ++i) {
        // Fetched again in each round, because every change of a colour replaces the style object.
        KyStyle* style = core->getStyle();
        const QString name = style->getInterfaceColorDescription(i);
        SCOPED_TRACE(name.toStdString());
        const QColor was = style->getInterfaceColor(i);
        // Far from every default, which are greys and one blue.
        style->setInterfaceColor(i, QColor(250, 30, 160));
        // The rebuild is only posted by the setter. Without this the picture below would still be
        // taken with the old style, which the next assertion rules out.
        QCoreApplication::sendPostedEvents();
        ASSERT_NE(core->getStyle(), style);
        const QImage after = kyControlsShot();
        ASSERT_EQ(after.size(), before.size());
        int changed = 0;
        // Each comparison adds 0 or 1, giving the number of pixels that differ. The threshold of
        // 20 is small beside the 200 x 200 = 40000 of the window, so a colour used only for a thin
        // line can still pass.
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                changed += after.pixel(x, y) != before.pixel(x, y);
        EXPECT_GE(changed, 20);
        // Goes through the application's current style, since the one held in this round has been
        // replaced by the rebuild.
        core->getStyle()->setInterfaceColor(i, was);
        QCoreApplication::sendPostedEvents();
        // The picture has to return exactly to the first one. This shows that the change can be
        // undone, and it lets the next round measure its own colour alone.
        EXPECT_EQ(kyControlsShot(), before);
    }
}
