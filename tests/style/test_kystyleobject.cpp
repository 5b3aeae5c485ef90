// What the style object answers the toolkit, how it polishes widgets and tracks the mouse, and
// what it leaves to the base style when no definition loads.
#include "kymessagecatcher.h"
#include "kystyletest.h"
#include "kytesthome.h"
#include "kyteststyle.h"

#include "base/kyapp.h"
#include "opengl/kyviewportmgr.h"
#include "style/kystyle.h"
#include "style/kystylenamemaps.h"

#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// A style of a named definition whose hover mark a case reads.
class KyWatchedStyle : public KyStyle
{
public:
    // The using declaration below makes hoveredWidget public here, so a case can compare the mark
    // with a widget directly and not only through what is painted.
    explicit KyWatchedStyle(const QString& name) : KyStyle(name, nullptr) {}
    using KyStyle::hoveredWidget;
};

// The colour is opaque and in RGB form, as QColor's comparison also looks at the alpha and the
// kind of colour, not only at the three components.
QColor kyGrey(int v)
{
    return QColor(v, v, v);
}

// Each call paints the widget anew with the style and hover mark of that moment, so a case needs
// no wait for a repaint. The fixed format lets two grabs be compared as whole images.
QImage kyGrab(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Counts distinct pixel values, alpha included. A blank image gives 1 and an empty one 0, so the
// cases below take a count above 1 as proof that something was drawn.
int kyColours(const QImage& image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

} // namespace

class KyStyleObject : public KyStyleTest::Fixture
{
};

// Walks through the style's answers in turn: metrics, hints, sizes from contents, menu items, then
// sub-element rectangles. Expected values are literals where the style has its own answer and come
// from a live Fusion style where the base style must answer.
TEST_F(KyStyleObject, MetricsHintsAndSizesAnswerTheStylesTables)
{
    // A definition that sets a few values and leaves every other to the style's defaults; the size
    // rule turns a size of 0 into the toolkit's nearest metric but keeps a margin of 0.
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Plain"), R"({"blocks": [
        {"kind": "metric", "id": 53, "value": 0}, {"kind": "metric", "id": 52, "value": 0},
        {"kind": "metric", "id": 62, "value": -1}]})"),
              QString());
    // The name is checked right after construction because a failed load leaves it empty and falls
    // back to the base style; the numbers below would then say nothing about the definition.
    KyStyle style(QStringLiteral("Plain"), nullptr);
    ASSERT_EQ(style.getStyleDefinition(), QStringLiteral("Plain"));
    // Takes a plain unsigned number so that toolkit metrics, the style's own ones and numbers
    // outside both ranges go through the same pixelMetric call.
    const auto metric = [&style](unsigned int m) { return style.pixelMetric(QStyle::PixelMetric(m)); };
    EXPECT_EQ(metric(QStyle::PM_ButtonMargin), 5);
    EXPECT_EQ(metric(QStyle::PM_ScrollBarExtent), 9);
    EXPECT_EQ(metric(QStyle::PM_IndicatorWidth), 17);
    EXPECT_EQ(metric(QStyle::PM_MdiSubWindowMinimizedWidth), 196);
    EXPECT_EQ(metric(KyStyle::TreeStepSize), 10);
    EXPECT_EQ(metric(KyStyle::ButtonHeight), 15);
    // The extent was found to be 9 above, so the width set to 0 must come back as 9 too, while
    // GeneralMargin, also 0, must not be replaced.
    EXPECT_GT(metric(KyStyle::ScrollBarWidth), 0);
    EXPECT_EQ(metric(KyStyle::ScrollBarWidth), style.pixelMetric(QStyle::PM_ScrollBarExtent));
    EXPECT_EQ(metric(KyStyle::GeneralMargin), 0);
    // A metric the toolkit of today has and the tables have not is the base style's.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    EXPECT_EQ(metric(QStyle::PM_ToolBarIconSize), fusion->pixelMetric(QStyle::PM_ToolBarIconSize));
    {
        // 0xF000005B is the first number past the style's own metrics: it answers 0 and warns. The
        // inner scope ends this catcher before the next one starts, so the two do not share
        // messages.
        KyMessageCatcher catcher;
        EXPECT_EQ(metric(0xF000005B), 0);
        EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Index out of range in KyStyle::pixelMetric()")});
    }
    // 0xF000005A is the last number in range. It also answers 0, so only the missing warning tells
    // it from the one above.
    KyMessageCatcher quiet;
    EXPECT_EQ(metric(0xF000005A), 0);
    EXPECT_TRUE(quiet.isEmpty());

    // Toolkit hints and the style's own hints share one table, the latter cast to StyleHint. The
    // tool tip delay is read from Fusion, as that answer must be the base style's whatever it is.
    const struct {
        QStyle::StyleHint hint;
        int value;
    } hints[] = {
        {QStyle::SH_TabBar_SelectMouseType, 2}, {QStyle::SH_ListViewExpand_SelectMouseType, 2},
        {QStyle::SH_TabBar_Alignment, 1},       {QStyle::SH_ComboBox_Popup, 1},
        {QStyle::SH_TabBar_PreferNoArrows, 1},  {QStyle::SH_MainWindow_SpaceBelowMenuBar, 0},
        {QStyle::SH_Menu_Scrollable, 0},        {QStyle::StyleHint(KyStyle::PlayRangeFlags), 7},
        {QStyle::StyleHint(KyStyle::SliderHasIndicator), 1},
        {QStyle::SH_ToolTip_WakeUpDelay, fusion->styleHint(QStyle::SH_ToolTip_WakeUpDelay)},
    };
    for (const auto& h : hints)
        EXPECT_EQ(style.styleHint(h.hint), h.value) << h.hint;

    // The growth is not a fixed amount: a width of 40 gains 37 but one of 2 gains 28, and a height
    // of 14 gains 7 but one of 30 gains 6. Both cases are needed to pin the rule.
    QStyleOptionButton button;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_PushButton, &button, QSize(40, 14)), QSize(77, 21));
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_PushButton, &button, QSize(2, 30)), QSize(30, 36));
    // The answer may be smaller than the contents: 70 by 50 comes back as 32 by 32.
    QStyleOptionToolButton tool;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ToolButton, &tool, QSize(70, 50)), QSize(32, 32));
    // A tab gains 20 in width and 2 in height over its contents, 31 by 17 becoming 51 by 19.
    QStyleOptionTab tab;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_TabBarTab, &tab, QSize(31, 17)), QSize(51, 19));

    // Every menu keeps the column of check marks: an item of a menu without checkable items is
    // sized and drawn as the base style does one of a menu with them.
    QStyleOptionMenuItem item;
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.checkType = QStyleOptionMenuItem::NotCheckable;
    item.text = QStringLiteral("Open");
    item.rect = QRect(0, 0, 120, 22);
    item.state = QStyle::State_Enabled;
    item.palette = fusion->standardPalette();
    item.menuHasCheckableItems = false;
    // The two options differ in this one flag. KyStyle gets the item without it and Fusion the
    // item with it, so equal sizes mean that KyStyle treats the flag as set.
    QStyleOptionMenuItem checkable = item;
    checkable.menuHasCheckableItems = true;
    const QSize checkItem = fusion->sizeFromContents(QStyle::CT_MenuItem, &checkable, QSize(30, 16));
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuItem, &item, QSize(30, 16)), checkItem);
    // The image starts fully transparent, so every pixel with alpha above 0 was put there by the
    // style; the search for the text's left edge relies on that.
    const auto drawnItem = [](const QStyle& by, const QStyleOptionMenuItem& option) {
        QImage image(120, 22, QImage::Format_ARGB32);
        image.fill(0);
        QPainter painter(&image);
        by.drawControl(QStyle::CE_MenuItem, &option, &painter);
        return image;
    };
    // Makes sure that the base style draws such an item at all with this option and palette.
    const QImage checkDrawn = drawnItem(*fusion, checkable);
    EXPECT_GT(kyColours(checkDrawn), 1);
    // The definition draws the item; its text starts beyond the check column all the same.
    const QImage drawn = drawnItem(style, item);
    // Grows into the bounding box of all painted pixels, since uniting an empty rectangle with a
    // pixel gives just that pixel. If nothing is painted it stays invalid and the assertion below
    // stops the test.
    QRect ink;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qAlpha(drawn.pixel(x, y)) != 0)
                ink |= QRect(x, y, 1, 1);
    ASSERT_TRUE(ink.isValid());
    // Columns 0 to 24 must stay untouched, although the option says that the menu has no checkable
    // items.
    EXPECT_GE(ink.left(), 25);

    // The option takes its rectangle from the bar, 100 by 20. Contents and label are both inset by
    // 2 on each side, 100 - 4 = 96 and 20 - 4 = 16, so the label lies over the bar and not beside
    // it; the groove fills the whole widget.
    QProgressBar bar;
    bar.resize(100, 20);
    QStyleOptionProgressBar progress;
    progress.initFrom(&bar);
    EXPECT_EQ(style.subElementRect(QStyle::SE_ProgressBarContents, &progress, &bar), QRect(2, 2, 96, 16));
    EXPECT_EQ(style.subElementRect(QStyle::SE_ProgressBarLabel, &progress, &bar), QRect(2, 2, 96, 16));
    EXPECT_EQ(style.subElementRect(QStyle::SE_ProgressBarGroove, &progress, &bar), QRect(0, 0, 100, 20));
    // A push button's contents lie inside its frame, as the common style lays them out.
    button.rect = QRect(0, 0, 60, 20);
    EXPECT_EQ(style.subElementRect(QStyle::SE_PushButtonContents, &button), QRect(2, 2, 56, 16));
}

// Covers the colours before and after a definition sets them, then the two global places they
// reach: the application palette and the colour dialog.
TEST_F(KyStyleObject, TheColoursAreGreysUntilADefinitionSetsThemAndThenThePalette)
{
    KyTestStyle bare;
    const QPalette greys = bare.getColors();
    EXPECT_EQ(greys.color(QPalette::Button), kyGrey(255));
    EXPECT_EQ(greys.color(QPalette::Dark), kyGrey(98));
    EXPECT_EQ(greys.color(QPalette::HighlightedText), kyGrey(74));
    EXPECT_EQ(greys.color(QPalette::LinkVisited), kyGrey(45));
    EXPECT_EQ(greys.color(QPalette::Midlight), kyGrey(195));
    EXPECT_EQ(greys.color(QPalette::WindowText), kyGrey(0));

    // Highlight is written in terms of Dark, which the block before sets. It must therefore start
    // from (20, 30, 40) and come out near (40, 60, 80), not start from the default grey of 98.
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Coloured"), R"j({"blocks": [
        {"kind": "palette", "role": "Dark", "expr": "RGB(20, 30, 40)"},
        {"kind": "palette", "role": "Highlight", "expr": "Dark.light(200)"}]})j"),
              QString());
    KyStyle style(QStringLiteral("Coloured"), nullptr);
    ASSERT_EQ(style.getStyleDefinition(), QStringLiteral("Coloured"));
    const QPalette colours = style.getColors();
    EXPECT_EQ(colours.color(QPalette::Dark), QColor(20, 30, 40));
    EXPECT_EQ(colours.color(QPalette::Highlight), QColor(20, 30, 40).lighter(200));
    // A role that the definition does not name keeps its grey.
    EXPECT_EQ(colours.color(QPalette::Button), kyGrey(255));
    // This case never calls setStyle, so the application palette must have been set by the style
    // itself while it was constructed.
    const QPalette application = QApplication::palette();
    // Roles 0 to 15 run from WindowText to LinkVisited. The style's colour is read without a group
    // and compared with all three, so disabled and inactive widgets get the same colours as active
    // ones.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < 16; ++role)
            EXPECT_EQ(application.color(group, QPalette::ColorRole(role)), colours.color(QPalette::ColorRole(role)))
                << group << " " << role;

    // The colour dialog's standard colours.
    EXPECT_EQ(QColorDialog::standardColor(0).rgb(), 0xffff8080u);
    // These colours are static and can be read without opening a dialog. Entries 40 and 41 hold
    // the same colour, so the repeated value is expected.
    EXPECT_EQ(QColorDialog::standardColor(40).rgb(), 0xff400040u);
    EXPECT_EQ(QColorDialog::standardColor(41).rgb(), 0xff400040u);
    EXPECT_EQ(QColorDialog::standardColor(47).rgb(), 0xffffffffu);
    EXPECT_EQ(QColorDialog::standardColor(35).rgb(), 0xffc0c0c0u);
}

TEST_F(KyStyleObject, OnlyTheEnabledControlUnderTheMouseIsDrawnHovered)
{
    // The command button is red while hovered, else green.
    // TreeStepSize is 13.
    ASSERT_EQ(KyStyleNameMaps::rowFileId(KyStyleNameMaps::PixelMetrics,
                                         KyStyleNameMaps::findValue(KyStyleNameMaps::PixelMetrics, KyStyle::TreeStepSize)),
              109u);
    // Id 109 is the file id just confirmed for TreeStepSize. If the name maps change, that
    // assertion fails first and shows that the number here must follow. The palette colours are
    // arbitrary but distinct, so that the tool tip check can tell the two roles apart.
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Hover"), R"j({"blocks": [
        {"kind": "metric", "id": 109, "value": 13},
        {"kind": "primitive", "id": 1, "lists": [
            {"flags": 8192, "ops": [{"type": "fill", "expr": "RGB(255, 0, 0)"}]},
            {"flags": 0, "ops": [{"type": "fill", "expr": "RGB(0, 255, 0)"}]}]},
        {"kind": "palette", "role": "Text", "expr": "RGB(1, 2, 3)"},
        {"kind": "palette", "role": "Background", "expr": "RGB(4, 5, 6)"}]})j"),
              QString());
    // The application takes ownership in setStyle, so the style is not deleted here. The pointer
    // stays usable for reading the mark as long as no other style is set.
    auto* style = new KyWatchedStyle(QStringLiteral("Hover"));
    ASSERT_EQ(style->getStyleDefinition(), QStringLiteral("Hover"));
    QApplication::setStyle(style);
    QWidget window;
    // The geometry leaves free space on the right: the points (300, 60) and (300, 180) used below
    // lie on the window itself, outside both buttons and the tab bar.
    window.resize(400, 200);
    auto* a = new QPushButton(&window);
    auto* b = new QPushButton(&window);
    auto* tabs = new QTabBar(&window);
    a->setGeometry(10, 10, 60, 30);
    b->setGeometry(100, 10, 60, 30);
    tabs->addTab(QStringLiteral("One"));
    tabs->addTab(QStringLiteral("Two"));
    tabs->setGeometry(10, 100, 200, 30);
    window.show();
    // The simulated mouse needs a window that is really on screen to produce enter and leave
    // events.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRgb red = qRgb(255, 0, 0);
    const QRgb green = qRgb(0, 255, 0);
    // The buttons carry no text, so the middle pixel is the plain fill of the definition.
    const auto centre = [](QWidget* w) { return kyGrab(w).pixel(w->width() / 2, w->height() / 2); };

    // The mouse visits the first button before the second, so the mark has to move on: the first
    // must turn green again and not merely the second turn red.
    QTest::mouseMove(a);
    QTest::mouseMove(b);
    EXPECT_EQ(style->hoveredWidget(), b);
    EXPECT_EQ(centre(a), green);
    EXPECT_EQ(centre(b), red);
    // Leaving clears the mark.
    QTest::mouseMove(&window, QPoint(300, 60));
    EXPECT_EQ(style->hoveredWidget(), nullptr);
    EXPECT_EQ(centre(b), green);
    // A disabled button never gets it.
    b->setEnabled(false);
    QTest::mouseMove(b);
    EXPECT_EQ(style->hoveredWidget(), nullptr);
    EXPECT_EQ(centre(b), green);
    // The button is enabled again while the mouse is still over it; moving to the other one then
    // shows that the mark works normally after a refused widget.
    b->setEnabled(true);
    QTest::mouseMove(a);
    EXPECT_EQ(centre(a), red);

    // A tab bar is hovered while the mouse is over it and loses the mark on leave.
    QTest::mouseMove(tabs, QPoint(10, 10));
    EXPECT_EQ(style->hoveredWidget(), tabs);
    QTest::mouseMove(&window, QPoint(300, 180));
    EXPECT_EQ(style->hoveredWidget(), nullptr);
    // This button was red until the tab bar took the mark, so green shows that it was released and
    // not just hidden.
    EXPECT_EQ(centre(a), green);

    // Tool tips show the text colour behind the background colour.
    QToolTip::showText(window.mapToGlobal(QPoint(20, 20)), QStringLiteral("tip"), &window);
    QWidget* tip = nullptr;
    // The tip's class is private to the toolkit, so its widget can only be found by class name
    // among the top-level windows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel"))
            tip = w;
    ASSERT_NE(tip, nullptr);
    // Polishing is what applies the swapped palette. Forcing it here keeps the check independent
    // of when the tip is shown.
    tip->ensurePolished();
    EXPECT_EQ(tip->palette().color(QPalette::Window), QColor(1, 2, 3));
    EXPECT_EQ(tip->palette().color(QPalette::WindowText), QColor(4, 5, 6));
    QToolTip::hideText();

    // Tree views step by the style's TreeStepSize.
    QTreeView tree;
    // The tree is never shown, so polishing is forced. The 13 comes from the definition; without
    // it TreeStepSize would be 10.
    tree.ensurePolished();
    EXPECT_EQ(tree.indentation(), 13);
}

// Compares two ways to the same icon, the static iconSet and the virtual standardIcon, over six
// combinations of mode and state.
TEST_F(KyStyleObject, IconsOfStylePixmapsHoldAPictureForEachModeAndState)
{
    // The folder pixmap is red while enabled, green when on, blue else.
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Icons"), R"({"blocks": [
        {"kind": "pixmap", "index": 0, "layers": [{"png": {"w": 4, "h": 4, "fill": [255, 0, 0, 255]}}]},
        {"kind": "pixmap", "index": 1, "layers": [{"png": {"w": 4, "h": 4, "fill": [0, 255, 0, 255]}}]},
        {"kind": "pixmap", "index": 2, "layers": [{"png": {"w": 4, "h": 4, "fill": [0, 0, 255, 255]}}]},
        {"kind": "stylepixmap", "id": 12, "entries": [[32, 1], [1, 0], [0, 2]]}]})"),
              QString());
    auto* style = new KyStyle(QStringLiteral("Icons"), nullptr);
    ASSERT_EQ(style->getStyleDefinition(), QStringLiteral("Icons"));
    // Must come before iconSet below, which is static and is given no style to ask.
    QApplication::setStyle(style);
    const QRgb red = qRgb(255, 0, 0);
    const QRgb green = qRgb(0, 255, 0);
    const QRgb blue = qRgb(0, 0, 255);
    // Normal with On fits both the enabled and the on entry and is expected green, so the on entry
    // listed first decides. Active with Off is expected blue like Disabled, so of the three modes
    // only Normal counts as enabled.
    const struct {
        QIcon::Mode mode;
        QIcon::State state;
        QRgb colour;
    } cases[] = {
        {QIcon::Normal, QIcon::Off, red},   {QIcon::Normal, QIcon::On, green},   {QIcon::Disabled, QIcon::Off, blue},
        {QIcon::Disabled, QIcon::On, green}, {QIcon::Active, QIcon::Off, blue}, {QIcon::Active, QIcon::On, green},
    };
    const QIcon set = KyStyle::iconSet(QStyle::StandardPixmap(KyStyle::LibraryFolderPixmap));
    const QIcon standard = style->standardIcon(QStyle::StandardPixmap(KyStyle::LibraryFolderPixmap));
    // The requested size equals that of the pictures, so no scaling mixes colours, and the mask
    // drops the alpha from the comparison.
    for (const auto& c : cases) {
        EXPECT_EQ(set.pixmap(QSize(4, 4), c.mode, c.state).toImage().pixel(1, 1) & 0xffffff, c.colour & 0xffffff)
            << c.mode << c.state;
        EXPECT_EQ(standard.pixmap(QSize(4, 4), c.mode, c.state).toImage().pixel(1, 1) & 0xffffff, c.colour & 0xffffff)
            << c.mode << c.state;
    }
    // A pixmap tinted with a role of the style's colours: the red component times the role's.
    QPixmap mask(2, 2);
    // The definition sets no palette, so Dark is the default grey of 98. The result is one lower:
    // 255 * 98 / 256 is 97.6, cut to 97.
    mask.fill(QColor(255, 255, 255));
    KyStyle::adjustHSV(mask, QPalette::Dark);
    EXPECT_EQ(mask.toImage().pixel(0, 0), qRgb(97, 97, 97));
    // The caller owns the returned pixmap. The source image's pixels are never initialised, so
    // only the size can be checked.
    std::unique_ptr<QPixmap> made(KyStyle::adjustHSV(QImage(1, 1, QImage::Format_RGB32), Qt::red, Qt::black, false));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->size(), QSize(1, 1));
}

// The style is installed before the viewport manager is created, and ensurePolished stands in for
// showing it. The host is its parent and deletes it at the end of the lambda.
TEST_F(KyStyleObject, TheViewportHolderGetsTheDarkBackground)
{
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Plain"), R"({"blocks": []})"), QString());
    ASSERT_TRUE(core.run([]() {
        QApplication::setStyle(new KyStyle(QStringLiteral("Plain"), nullptr));
        QWidget host;
        host.resize(200, 100);
        auto* mgr = new KyViewportMgr(&host);
        mgr->ensurePolished();
        EXPECT_EQ(mgr->backgroundRole(), QPalette::Dark);
        EXPECT_TRUE(mgr->autoFillBackground());
    }));
}

// Three ways to fail must end alike: a name for which this case writes no definition, one with
// unusable content and one with another version. Each must give the same two warnings, an empty
// definition name and the base style's drawing.
TEST_F(KyStyleObject, AStyleThatFailsToLoadLeavesTheStandardControlsDrawn)
{
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Broken"), R"({"png": {"w": 4, "h": 4}})"), QString());
    ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Older"), R"({"version": 17039360})"), QString());
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette palette = fusion->standardPalette();
    for (const char* name : {"Default", "Broken", "Older"}) {
        // The catcher has to exist before the style, as the warnings come from the constructor.
        // The first names the requested definition and the second reports that the default one
        // failed as well.
        KyMessageCatcher catcher;
        auto* style = new KyStyle(QString::fromLatin1(name), nullptr);
        EXPECT_EQ(catcher.warnings(),
                  QStringList({QStringLiteral("Failed to load style definition file \"%1\". Loading default style...")
                                   .arg(QLatin1String(name)),
                               QStringLiteral("Failed to load style definition file!")}))
            << name;
        EXPECT_EQ(style->getStyleDefinition(), QString()) << name;
        // Replacing the application style also deletes the one from the previous round, so each
        // style is used only within its own pass.
        QApplication::setStyle(style);

        // The standard controls, each as the bare base style draws it with the same palette.
        const auto make = [](int kind) -> QWidget* {
            switch (kind) {
            case 0:
                return new QPushButton(QStringLiteral("Push"));
            case 1: {
                auto* box = new QCheckBox(QStringLiteral("Check"));
                box->setChecked(true);
                return box;
            }
            case 2: {
                auto* bar = new QScrollBar(Qt::Horizontal);
                bar->setRange(0, 100);
                bar->setValue(30);
                return bar;
            }
            case 3: {
                auto* combo = new QComboBox;
                combo->addItems({QStringLiteral("One"), QStringLiteral("Two")});
                return combo;
            }
            case 4: {
                auto* menus = new QMenuBar;
                menus->addMenu(QStringLiteral("File"));
                menus->addMenu(QStringLiteral("Edit"));
                return menus;
            }
            default: {
                auto* tabs = new QTabBar;
                tabs->addTab(QStringLiteral("First"));
                tabs->addTab(QStringLiteral("Second"));
                return tabs;
            }
            }
        };
        // Kinds 0 to 4 have their own case and 5 falls to the default, the tab bar. A new kind
        // needs this bound raised too.
        for (int kind = 0; kind < 6; ++kind) {
            std::unique_ptr<QWidget> styled(make(kind));
            std::unique_ptr<QWidget> bare(make(kind));
            // Setting a style on a single widget does not pass ownership. Fusion must outlive the
            // widget, which holds because it is declared outside the loops.
            bare->setStyle(fusion.get());
            // Palette and size are set on both, so neither the application palette nor a size hint
            // can cause a difference.
            for (QWidget* w : {styled.get(), bare.get()}) {
                w->setPalette(palette);
                w->resize(160, 28);
            }
            const QImage a = kyGrab(styled.get());
            const QImage b = kyGrab(bare.get());
            EXPECT_EQ(a, b) << name << " widget " << kind;
            // Equal images could both be empty; more than two colours shows that a control was
            // really drawn.
            EXPECT_GT(kyColours(a), 2) << name << " widget " << kind;
        }

        // The style's own primitives and pixmaps keep their built-in look.
        QImage head(7, 17, QImage::Format_ARGB32);
        // Starting transparent makes any painted pixel count as a second colour in the check
        // below.
        head.fill(0);
        QPainter painter(&head);
        QStyleOption option;
        option.rect = head.rect();
        option.state = QStyle::State_Enabled;
        option.palette = palette;
        style->drawPrimitive(QStyle::PrimitiveElement(KyStyle::PlayHead), &option, &painter);
        // Painting is finished before the image is read.
        painter.end();
        EXPECT_GT(kyColours(head), 1) << name;
        // Walks the enum by number, so every value between these two must be a pixmap that the
        // style can draw without a definition.
        for (unsigned int pixmap = KyStyle::TimeLoopPixmap; pixmap <= KyStyle::TimeAddKeyPixmap; ++pixmap) {
            const QImage icon = style->standardPixmap(QStyle::StandardPixmap(pixmap), &option).toImage();
            EXPECT_FALSE(icon.isNull()) << std::hex << pixmap;
            EXPECT_GT(kyColours(icon.convertToFormat(QImage::Format_ARGB32)), 1) << std::hex << pixmap;
        }
    }
}
