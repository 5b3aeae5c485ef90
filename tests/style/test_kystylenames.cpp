// The name tables that tie the names of style sources, the values widgets pass and the ids of
// compiled files together.
#include "style/kystyle.h"
#include "style/kystylenamemaps.h"

#include <QtWidgets/QStyle>

#include <gtest/gtest.h>

namespace {

using Table = KyStyleNameMaps::Table;

// Walks the exported array itself up to the row with a null name, without asking KyStyleNameMaps
// for a count. The two counts can then check each other. An array that lacked the closing row
// would be read past its end.
int kyRowsUntilNull(Table table)
{
    int n = 0;
    // Each table is a separate global array, so the walk is written out per table. There is no
    // default: a compiler can warn about a table added to the enumeration but not here, and such a
    // table would count 0 rows.
    switch (table) {
    case KyStyleNameMaps::PixelMetrics:
        while (g_pixelMetricMap[n].name)
            ++n;
        break;
    case KyStyleNameMaps::StyleHints:
        while (g_styleHintMap[n].name)
            ++n;
        break;
    case KyStyleNameMaps::Primitives:
        while (g_primitiveMap[n].name)
            ++n;
        break;
    case KyStyleNameMaps::Pixmaps:
        while (g_pixmapMap[n].name)
            ++n;
        break;
    case KyStyleNameMaps::TextStyles:
        while (g_textStyleMap[n].name)
            ++n;
        break;
    }
    return n;
}

} // namespace

TEST(KyStyleNames, TheTablesHaveTheirRowsAndEndWithANullName)
{
    // The closing row is not part of these numbers: 135 rows means indexes 0 to 134, with the null
    // name at 135.
    const struct {
        Table table;
        int rows;
    } cases[] = {
        {KyStyleNameMaps::PixelMetrics, 135}, {KyStyleNameMaps::StyleHints, 51}, {KyStyleNameMaps::Primitives, 128},
        {KyStyleNameMaps::Pixmaps, 127},      {KyStyleNameMaps::TextStyles, 21},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KyStyleNameMaps::rowCount(c.table), c.rows) << c.table;
        EXPECT_EQ(kyRowsUntilNull(c.table), c.rows) << c.table;
        // The index just past the last row is still allowed for rowName() and gives the null name
        // of the closing row.
        EXPECT_EQ(KyStyleNameMaps::rowName(c.table, c.rows), nullptr);
        // No two rows share a name, a value or a file id.
        for (int i = 0; i < c.rows; ++i) {
            // Looking each key up again must lead back to the row it came from. If rows 3 and 9
            // shared a name, both searches would return the same index and one of the two would
            // fail; the same holds for values and file ids.
            const QString name = QString::fromLatin1(KyStyleNameMaps::rowName(c.table, i));
            EXPECT_EQ(KyStyleNameMaps::findName(c.table, name), i) << name.toStdString();
            EXPECT_EQ(KyStyleNameMaps::findValue(c.table, KyStyleNameMaps::rowValue(c.table, i)), i) << name.toStdString();
            EXPECT_EQ(KyStyleNameMaps::findFileId(c.table, KyStyleNameMaps::rowFileId(c.table, i)), i)
                << name.toStdString();
        }
    }
}

TEST(KyStyleNames, NamesValuesAndFileIdsAreThoseOfTheCompiledFiles)
{
    // Three numbers of a row are kept apart: its index, the value widgets pass and the id in
    // compiled files. None can be computed from another in general: ButtonMargin has value 0 and
    // id 1, but TitleBarHeight has 26 and 51. The style's own values start at 0xF0000000, for
    // primitives at 0x0F000000.
    const struct {
        Table table;
        const char* name;
        unsigned int value;
        int fileId; // -1: not checked
    } cases[] = {
        {KyStyleNameMaps::PixelMetrics, "SliderLength", 12, -1},
        {KyStyleNameMaps::PixelMetrics, "SliderControlThickness", 11, -1},
        {KyStyleNameMaps::PixelMetrics, "SplitterWidth", 25, -1},
        {KyStyleNameMaps::PixelMetrics, "TitleBarHeight", 26, 51},
        {KyStyleNameMaps::PixelMetrics, "ButtonMargin", 0, 1},
        {KyStyleNameMaps::PixelMetrics, "ToolBarItemSpacing", 50, 50},
        {KyStyleNameMaps::PixelMetrics, "GeneralMargin", 0xF0000000, 52},
        {KyStyleNameMaps::PixelMetrics, "DividerGripLength", 0xF000000C, -1},
        {KyStyleNameMaps::PixelMetrics, "DividerThickness", 0xF000000F, -1},
        {KyStyleNameMaps::PixelMetrics, "DividerThicknessThin", 0xF0000011, -1},
        {KyStyleNameMaps::PixelMetrics, "DockWindowToggleLength", 0xF0000012, -1},
        {KyStyleNameMaps::PixelMetrics, "TreeStepSize", 0xF0000039, -1},
        {KyStyleNameMaps::PixelMetrics, "DockAreaHighlightSize", 0xF0000053, 135},
        {KyStyleNameMaps::StyleHints, "EtchDisabledText", 0, 1},
        {KyStyleNameMaps::StyleHints, "ToolButton_Uses3D", 43, 44},
        {KyStyleNameMaps::StyleHints, "SliderHasIndicator", 0xF0000000, 45},
        {KyStyleNameMaps::StyleHints, "MaskAHButton", 0xF0000006, 51},
        {KyStyleNameMaps::Primitives, "ButtonCommand", 0, 1},
        {KyStyleNameMaps::Primitives, "RubberBand", 52, 53},
        {KyStyleNameMaps::Primitives, "ListViewExpander", 0x0F000000, 54},
        {KyStyleNameMaps::Primitives, "PlayRange", 0x0F00002C, 98},
        {KyStyleNameMaps::Primitives, "PlayHead", 0x0F00002D, 100},
        {KyStyleNameMaps::Primitives, "AHTab", 0x0F000042, 121},
        {KyStyleNameMaps::Primitives, "AHLeftButton", 0x0F000046, 122},
        {KyStyleNameMaps::Primitives, "AHRightButton", 0x0F000045, 123},
        {KyStyleNameMaps::Primitives, "AHFirstPreTab", 0x0F000049, 128},
        {KyStyleNameMaps::Primitives, "ContentCategoryTextBox", 0x0F000053, 138},
        {KyStyleNameMaps::Pixmaps, "TitleBarMinButton", 0, 1},
        {KyStyleNameMaps::Pixmaps, "MessageBoxInformation", 7, 7},
        {KyStyleNameMaps::Pixmaps, "DockWindowCloseButton", 6, 11},
        {KyStyleNameMaps::Pixmaps, "LibraryFolder", 0xF0000000, 12},
        {KyStyleNameMaps::Pixmaps, "BoolOff", 0xF0000073, 127},
        {KyStyleNameMaps::TextStyles, "Default", 0, 1},
        {KyStyleNameMaps::TextStyles, "ListViewItem", 7, 8},
        {KyStyleNameMaps::TextStyles, "ActivityTabBarTab", 0xF0000000, 9},
        {KyStyleNameMaps::TextStyles, "ContentCategory", 0xF000000C, 21},
    };
    for (const auto& c : cases) {
        const int row = KyStyleNameMaps::findName(c.table, QString::fromLatin1(c.name));
        // An unknown name gives -1, which must not be used as a row index below, so the test stops
        // here.
        ASSERT_GE(row, 0) << c.name;
        EXPECT_EQ(KyStyleNameMaps::rowValue(c.table, row), c.value) << c.name;
        // Rows marked -1 skip this check; the cast to unsigned would otherwise turn -1 into a huge
        // id.
        if (c.fileId >= 0)
            EXPECT_EQ(KyStyleNameMaps::rowFileId(c.table, row), unsigned(c.fileId)) << c.name;
    }
    // AHLeftButton stands before AHRightButton though its value is the larger.
    EXPECT_LT(KyStyleNameMaps::findName(KyStyleNameMaps::Primitives, QStringLiteral("AHLeftButton")),
              KyStyleNameMaps::findName(KyStyleNameMaps::Primitives, QStringLiteral("AHRightButton")));
    // The file ids of primitives have gaps: PlayRange is 98 and PlayHead 100. An unused id between
    // them gives -1, not a neighbouring row.
    EXPECT_EQ(KyStyleNameMaps::findFileId(KyStyleNameMaps::Primitives, 99), -1);
    // The exported tables are the same rows.
    EXPECT_STREQ(g_pixelMetricMap[51].name, "GeneralMargin");
    // Rows count from 0 and ids from 1, so row 98 would have id 99 without the gap; it has 100.
    // The indexes 126 and 20 below are the last rows of tables with 127 and 21.
    EXPECT_EQ(g_primitiveMap[98].fileId, 100u);
    EXPECT_EQ(g_pixmapMap[126].value, 0xF0000073u);
    EXPECT_EQ(g_textStyleMap[20].value, 0xF000000Cu);
    EXPECT_EQ(g_styleHintMap[44].value, 0xF0000000u);
    // The style's own values are the ones its enumerations give every widget.
    EXPECT_EQ(KyStyleNameMaps::rowValue(KyStyleNameMaps::Primitives,
                                        KyStyleNameMaps::findName(KyStyleNameMaps::Primitives, QStringLiteral("ViewPaletteMin"))),
              unsigned(KyStyle::ViewPaletteMin));
    // Row names and enumerators need not be spelled alike: the row TimePlay belongs to the
    // enumerator TimePlayPixmap.
    EXPECT_EQ(KyStyleNameMaps::rowValue(KyStyleNameMaps::Pixmaps,
                                        KyStyleNameMaps::findName(KyStyleNameMaps::Pixmaps, QStringLiteral("TimePlay"))),
              unsigned(KyStyle::TimePlayPixmap));
}

TEST(KyStyleNames, UnknownNamesRolesAndFlags)
{
    // Names are exact: a letter's case matters.
    for (Table table : {KyStyleNameMaps::PixelMetrics, KyStyleNameMaps::StyleHints, KyStyleNameMaps::Primitives,
                        KyStyleNameMaps::Pixmaps, KyStyleNameMaps::TextStyles})
        EXPECT_EQ(KyStyleNameMaps::findName(table, QStringLiteral("generalMargin")), -1) << table;
    // The table does hold PlayHead; lower case alone makes the search fail.
    EXPECT_EQ(KyStyleNameMaps::findName(KyStyleNameMaps::Primitives, QStringLiteral("playhead")), -1);

    // An unknown name, a name in the wrong case and an empty one all give -1. That cannot be
    // confused with a role, since roles start at 0 with Foreground.
    const struct {
        const char* name;
        int role;
    } roles[] = {{"Foreground", 0}, {"Button", 1}, {"Midlight", 3}, {"Dark", 4}, {"Background", 10},
                 {"HighlightedText", 13}, {"LinkVisited", 15}, {"Foo", -1}, {"button", -1}, {"", -1}};
    for (const auto& r : roles) {
        EXPECT_EQ(KyStyleNameMaps::paletteRole(QString::fromLatin1(r.name)), r.role) << r.name;
        // The way back gives the name used in style sources, so role 0 is Foreground here and not
        // WindowText. It is tried for valid roles only.
        if (r.role >= 0)
            EXPECT_EQ(KyStyleNameMaps::paletteRoleName(r.role), QString::fromLatin1(r.name));
    }
    // The roles are the toolkit's of today.
    EXPECT_EQ(KyStyleNameMaps::paletteRole(QStringLiteral("Foreground")), int(QPalette::WindowText));
    EXPECT_EQ(KyStyleNameMaps::paletteRole(QStringLiteral("Background")), int(QPalette::Window));
    EXPECT_EQ(KyStyleNameMaps::paletteRole(QStringLiteral("LinkVisited")), int(QPalette::LinkVisited));

    // One name can stand for two different bits: On is 0x20 as a style flag and 0x4 as a state
    // flag. Enabled exists only among the former and Disabled only among the latter, both as 0x1.
    // Default is a known name that requires nothing, so 0 must stay distinct from -1, which means
    // unknown.
    const struct {
        const char* name;
        // Wider than 32 bits, so that -1 stays apart from any unsigned 32-bit flag word.
        long long style;
        long long state;
    } flags[] = {
        {"Default", 0, 0},           {"Enabled", 0x1, -1},       {"Disabled", -1, 0x1},
        {"Active", 0x10000, 0x2},    {"On", 0x20, 0x4},          {"MouseOver", 0x2000, -1},
        {"ButtonDefault", 0x20000, -1}, {"Left", 0x40000, -1},   {"Minor", 0x200000, -1},
        {"Sunken", 0x4, -1},         {"sunken", -1, -1},
    };
    for (const auto& f : flags) {
        EXPECT_EQ(KyStyleNameMaps::styleFlag(QString::fromLatin1(f.name)), f.style) << f.name;
        EXPECT_EQ(KyStyleNameMaps::stateFlag(QString::fromLatin1(f.name)), f.state) << f.name;
    }
}

TEST(KyStyleNames, TheToolkitOfTodayReachesTheRowsOfTheOlderNames)
{
    // The enumerations of the toolkit overlap as plain integers, so each case carries the lookup
    // that suits its kind.
    const struct {
        int (*lookup)(int);
        // The result is the value of a row, neither its index nor its file id:
        // SP_DockWidgetCloseButton gives 6, the value of DockWindowCloseButton, whose file id is
        // 11. Some control elements lead to primitives, as CE_RubberBand to 52, the value of
        // RubberBand. An element without a row gives -1, so callers must test for it before
        // searching the table.
        int qt;
        int value;
    } cases[] = {
        {KyStyleNameMaps::toolkitPrimitive, QStyle::PE_PanelButtonCommand, 0},
        {KyStyleNameMaps::toolkitPrimitive, QStyle::PE_IndicatorCheckBox, 14},
        {KyStyleNameMaps::toolkitPrimitive, QStyle::PE_IndicatorArrowRight, 8},
        {KyStyleNameMaps::toolkitPrimitive, QStyle::PE_FrameTabBarBase, 26},
        {KyStyleNameMaps::toolkitPrimitive, QStyle::PE_IndicatorBranch, -1},
        {KyStyleNameMaps::toolkitControlPrimitive, QStyle::CE_ScrollBarAddLine, 37},
        {KyStyleNameMaps::toolkitControlPrimitive, QStyle::CE_RubberBand, 52},
        {KyStyleNameMaps::toolkitControlPrimitive, QStyle::CE_PushButton, -1},
        {KyStyleNameMaps::toolkitPixelMetric, QStyle::PM_DockWidgetHandleExtent, 16},
        {KyStyleNameMaps::toolkitPixelMetric, QStyle::PM_ScrollBarExtent, 8},
        {KyStyleNameMaps::toolkitPixelMetric, QStyle::PM_TitleBarHeight, 26},
        {KyStyleNameMaps::toolkitPixelMetric, QStyle::PM_ToolBarIconSize, -1},
        {KyStyleNameMaps::toolkitStyleHint, QStyle::SH_Menu_Scrollable, 31},
        {KyStyleNameMaps::toolkitStyleHint, QStyle::SH_UnderlineShortcut, 42},
        {KyStyleNameMaps::toolkitStyleHint, QStyle::SH_ToolTip_Mask, -1},
        {KyStyleNameMaps::toolkitPixmap, QStyle::SP_MessageBoxInformation, 7},
        {KyStyleNameMaps::toolkitPixmap, QStyle::SP_DockWidgetCloseButton, 6},
        {KyStyleNameMaps::toolkitPixmap, QStyle::SP_DirIcon, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.lookup(c.qt), c.value) << c.qt;
}
