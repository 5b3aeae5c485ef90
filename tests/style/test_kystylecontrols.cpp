// The toolkit's and the system's controls as a definition composes them, drawn into offscreen
// images by a definition whose every part fills in a colour of its own.
#include "kymessagecatcher.h"
#include "kystyletest.h"
#include "kyteststyle.h"

#include "interface/kydividerbar.h"
#include "interface/kydockwindow.h"
#include "interface/kydockwindowtitlebar.h"
#include "interface/kyintslider.h"
#include "interface/kywidgetgroupbar.h"
#include "style/kystyle.h"

#include <QtGui/QBitmap>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace {

class KyControlsStyle : public KyStyle
{
public:
    KyControlsStyle() : KyStyle(nullptr) {}
    using KyStyle::drawClearBevel;
    using KyStyle::loadStyleDefinition;
};

const QRgb kyAddLine = qRgb(0, 200, 0);
const QRgb kySubLine = qRgb(0, 0, 200);
const QRgb kyAddPage = qRgb(100, 0, 0);
const QRgb kySubPage = qRgb(0, 100, 0);
const QRgb kySlider = qRgb(220, 0, 0);
const QRgb kySliderDisabled = qRgb(90, 0, 0);
const QRgb kyChunk = qRgb(200, 0, 200);
const QRgb kyHandle = qRgb(220, 220, 0);
const QRgb kyHandleEdge = qRgb(0, 0, 0);
const QRgb kyToggle = qRgb(0, 220, 220);
const QRgb kyCommand = qRgb(180, 180, 180);
const QRgb kyDefaultButton = qRgb(120, 160, 240);
const QRgb kyArrow = qRgb(250, 140, 0);
const QRgb kyExpanderOpen = qRgb(10, 60, 110);
const QRgb kyExpanderClosed = qRgb(110, 60, 10);
const QRgb kyBranchAcross = qRgb(30, 130, 30);
const QRgb kyBranchDotted = qRgb(130, 30, 130);
const QRgb kyBranchPlain = qRgb(30, 30, 130);
const QRgb kyCheckIndicator = qRgb(200, 100, 50);
const QRgb kyRadioIndicator = qRgb(50, 100, 200);
const QRgb kyGrip = qRgb(140, 200, 60);
const QRgb kyClose = qRgb(60, 200, 140);
const QRgb kyMenuItem = qRgb(240, 230, 200);
const QRgb kyArrowRight = qRgb(20, 90, 160);
const QRgb kyComboArrow = qRgb(160, 90, 20);
const QRgb kyOptionsButton = qRgb(70, 140, 210);
const QRgb kyOptionsButtonOver = qRgb(210, 140, 70);
const QRgb kySliderInfinite = qRgb(40, 160, 80);
const QRgb kySliderFull = qRgb(160, 40, 80);
const QRgb kySliderEmpty = qRgb(80, 40, 160);
const QRgb kySliderIndicator = qRgb(250, 250, 10);
const QRgb kySliderIndicatorInf = qRgb(10, 250, 250);
const QRgb kyGroupBar = qRgb(230, 230, 250);

QString kyRgb(QRgb c)
{
    return QStringLiteral("RGB(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

QByteArray kyControlsDefinition()
{
    QByteArray blocks = "{\"blocks\": [";
    const auto metric = [&](int id, int value) {
        blocks += QStringLiteral(R"({"kind": "metric", "id": %1, "value": %2}, )").arg(id).arg(value).toUtf8();
    };
    // ScrollBarWidth, ScrollBarSubLineLength, ScrollBarAddLineLength, ScrollBarSliderOverlap,
    // ScrollBarSliderMin, ButtonHeight and the three grip lengths.
    metric(53, 16);
    metric(54, 16);
    metric(55, 16);
    metric(56, 0);
    metric(10, 8);
    metric(62, 20);
    metric(67, 30);
    metric(68, 20);
    metric(69, 10);
    metric(3, 12); // MenuButtonIndicator
    // The check box's and radio button's indicators, and the dock title's close button.
    metric(27, 13);
    metric(28, 13);
    metric(29, 11);
    metric(30, 9);
    metric(71, 14);
    // The numeric slider: its caps, its indicator and its thickness, with an indicator shown.
    metric(57, 10);
    metric(58, 4);
    metric(11, 12);
    blocks += R"({"kind": "hint", "id": 45, "value": 1}, )";
    // The push buttons' and the widget group bars' text in black.
    for (int id : {2, 3, 15})
        blocks += QStringLiteral(R"j({"kind": "textstyle", "id": %1, "entries": [
            {"flags": 0, "expr": "RGB(0, 0, 0)", "family": "Sans", "point": 10, "weight": 50}]}, )j")
                      .arg(id)
                      .toUtf8();
    for (const auto& [id, colour] : {std::pair{38, kyAddLine}, std::pair{39, kySubLine}, std::pair{40, kyAddPage},
                                     std::pair{41, kySubPage}, std::pair{86, kyChunk}, std::pair{57, kyToggle},
                                     std::pair{59, qRgb(1, 2, 3)}, std::pair{61, qRgb(4, 5, 6)},
                                     std::pair{58, qRgb(7, 8, 9)}, std::pair{60, qRgb(10, 11, 12)},
                                     std::pair{1, kyCommand}, std::pair{2, kyDefaultButton}, std::pair{8, kyArrow},
                                     std::pair{15, kyCheckIndicator}, std::pair{17, kyRadioIndicator},
                                     std::pair{62, kyGrip}, std::pair{63, kyClose}, std::pair{84, kyMenuItem},
                                     std::pair{9, kyArrowRight}, std::pair{111, kyComboArrow},
                                     std::pair{76, kySliderInfinite}, std::pair{77, kySliderFull},
                                     std::pair{78, kySliderEmpty}, std::pair{79, kySliderIndicator},
                                     std::pair{80, kySliderIndicatorInf}, std::pair{105, kyGroupBar}})
        blocks += KyStyleTest::fillPrimitive(id, kyRgb(colour)) + ", ";
    // The slider drawn one way while enabled and another without; the handle with its edge.
    blocks += QStringLiteral(R"({"kind": "primitive", "id": 42, "lists": [
        {"flags": 1, "ops": [{"type": "fill", "expr": "%1"}]}, {"flags": 0, "ops": [{"type": "fill", "expr": "%2"}]}]}, )")
                  .arg(kyRgb(kySlider), kyRgb(kySliderDisabled))
                  .toUtf8();
    // The expander by its open (Off) and closed (On) state; the branch lines across, and down by parity.
    blocks += QStringLiteral(R"({"kind": "primitive", "id": 54, "lists": [
        {"flags": 32, "ops": [{"type": "fill", "expr": "%1"}]}, {"flags": 8, "ops": [{"type": "fill", "expr": "%2"}]}]}, )")
                  .arg(kyRgb(kyExpanderClosed), kyRgb(kyExpanderOpen))
                  .toUtf8();
    blocks += QStringLiteral(R"({"kind": "primitive", "id": 55, "lists": [
        {"flags": 128, "ops": [{"type": "fill", "expr": "%1"}]}, {"flags": 16, "ops": [{"type": "fill", "expr": "%2"}]},
        {"flags": 0, "ops": [{"type": "fill", "expr": "%3"}]}]}, )")
                  .arg(kyRgb(kyBranchAcross), kyRgb(kyBranchDotted), kyRgb(kyBranchPlain))
                  .toUtf8();
    // The pane's options button one way hovered (MouseOver) and another not.
    blocks += QStringLiteral(R"({"kind": "primitive", "id": 96, "lists": [
        {"flags": 8192, "ops": [{"type": "fill", "expr": "%1"}]}, {"flags": 0, "ops": [{"type": "fill", "expr": "%2"}]}]}, )")
                  .arg(kyRgb(kyOptionsButtonOver), kyRgb(kyOptionsButton))
                  .toUtf8();
    blocks += QStringLiteral(R"({"kind": "primitive", "id": 56, "lists": [{"flags": 0, "ops": [
        {"type": "fill", "expr": "%1"}, {"type": "border", "expr": "%2"}]}]}]})")
                  .arg(kyRgb(kyHandle), kyRgb(kyHandleEdge))
                  .toUtf8();
    return blocks;
}

class KyStyleControls : public KyStyleTest::Fixture
{
protected:
    void SetUp() override
    {
        KyStyleTest::Fixture::SetUp();
        ASSERT_EQ(KyStyleTest::writeNamedStyle(QStringLiteral("Controls"), kyControlsDefinition()), QString());
        ASSERT_EQ(style.loadStyleDefinition(QStringLiteral("Controls")), 0u);
    }

    QImage draw(QStyle::ComplexControl control, const QStyleOptionComplex& option, const QWidget* widget)
    {
        QImage image(option.rect.size(), QImage::Format_RGB32);
        image.fill(qRgb(255, 255, 255));
        QPainter painter(&image);
        style.drawComplexControl(control, &option, &painter, widget);
        return image;
    }

    QImage drawElement(int element, const QStyleOption& option, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(qRgb(255, 255, 255));
        QPainter painter(&image);
        style.drawControl(QStyle::ControlElement(element), &option, &painter, nullptr);
        return image;
    }

    KyControlsStyle style;
};

QStyleOptionSlider kyScrollBar(const QScrollBar& bar, int minimum, int maximum, int page, int position)
{
    QStyleOptionSlider option;
    option.rect = bar.rect();
    option.orientation = bar.orientation();
    option.minimum = minimum;
    option.maximum = maximum;
    option.pageStep = page;
    option.sliderPosition = position;
    option.sliderValue = position;
    option.subControls = QStyle::SC_All;
    option.state = QStyle::State_Enabled;
    return option;
}

int kyCountOnRow(const QImage& image, int y, QRgb colour)
{
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
        n += image.pixel(x, y) == colour;
    return n;
}

// The bounding box of the pixels darker than mid grey: the drawn text.
QRect kyInk(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST_F(KyStyleControls, AScrollBarIsLaidOutByTheDefinitionsMetrics)
{
    QScrollBar bar(Qt::Vertical);
    bar.resize(16, 200);
    const QStyleOptionSlider option = kyScrollBar(bar, 0, 100, 20, 0);
    const auto rect = [&](QStyle::SubControl sub) {
        return style.subControlRect(QStyle::CC_ScrollBar, &option, sub, &bar);
    };
    // A groove of 200 - 16 - 16; the slider 20 * 168 / 120 long; both line buttons at the far end.
    EXPECT_EQ(rect(QStyle::SC_ScrollBarGroove), QRect(0, 0, 16, 168));
    EXPECT_EQ(rect(QStyle::SC_ScrollBarSlider), QRect(0, 0, 16, 28));
    EXPECT_EQ(rect(QStyle::SC_ScrollBarSubLine), QRect(0, 168, 16, 16));
    EXPECT_EQ(rect(QStyle::SC_ScrollBarAddLine), QRect(0, 184, 16, 16));
    EXPECT_EQ(rect(QStyle::SC_ScrollBarSubPage), QRect(0, 0, 16, 0));
    EXPECT_EQ(rect(QStyle::SC_ScrollBarAddPage), QRect(0, 27, 16, 141));
    const QImage image = draw(QStyle::CC_ScrollBar, option, &bar);
    EXPECT_EQ(image.pixel(8, 10), kySlider);
    EXPECT_EQ(image.pixel(8, 100), kyAddPage);
    EXPECT_EQ(image.pixel(8, 175), kySubLine);
    EXPECT_EQ(image.pixel(8, 190), kyAddLine);

    // At the end of its range the slider sits at the groove's end.
    const QStyleOptionSlider end = kyScrollBar(bar, 0, 100, 20, 100);
    EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &end, QStyle::SC_ScrollBarSlider, &bar), QRect(0, 140, 16, 28));
    // No scroll bar widget: no layout.
    EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, nullptr), QRect());
}

TEST_F(KyStyleControls, AScrollBarWithoutRangeOrPageFillsItsGroove)
{
    QScrollBar bar(Qt::Horizontal);
    bar.resize(200, 16);
    struct Case
    {
        int minimum, maximum, page;
        QRgb slider;
    } const cases[] = {
        {5, 5, 10, kySliderDisabled}, // an empty range is drawn without Style_Enabled
        {0, 100, -120, kySlider},     // a divisor of 0 or below: no division
        {0, 100, -100, kySlider},
        {0, 100, 0, kySlider},
    };
    for (const Case& c : cases) {
        const QStyleOptionSlider option = kyScrollBar(bar, c.minimum, c.maximum, c.page, c.minimum);
        EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar),
                  QRect(0, 0, 168, 16))
            << c.page;
        const QImage image = draw(QStyle::CC_ScrollBar, option, &bar);
        EXPECT_EQ(image.pixel(100, 8), c.slider) << c.page;
    }
}

TEST_F(KyStyleControls, AProgressBarsChunkFollowsItsProgress)
{
    QStyleOptionProgressBar option;
    option.rect = QRect(0, 0, 500, 20);
    option.state = QStyle::State_Enabled;
    option.minimum = 0;
    const QRect contents = style.subElementRect(QStyle::SE_ProgressBarContents, &option, nullptr);
    ASSERT_GT(contents.width(), 100);
    struct Case
    {
        int maximum, progress;
        int expected; // columns of the chunk on the middle row
    } const cases[] = {
        {1000, 0, 0},
        {1000, 1, 0},
        {1000, 500, contents.width() / 2},
        {1000, 1000, contents.width()},
        {1000, 5000, contents.width()},
        {0, 300, 2 * 20 + 1}, // busy: from progress - 2 x ButtonHeight to progress
    };
    for (const Case& c : cases) {
        option.maximum = c.maximum;
        option.progress = c.progress;
        QImage image(option.rect.size(), QImage::Format_RGB32);
        image.fill(qRgb(255, 255, 255));
        {
            QPainter painter(&image);
            style.drawControl(QStyle::CE_ProgressBarContents, &option, &painter, nullptr);
        }
        EXPECT_EQ(kyCountOnRow(image, 10, kyChunk), c.expected) << c.maximum << " " << c.progress;
        if (c.maximum == 0) {
            EXPECT_EQ(image.pixel(259, 10), qRgb(255, 255, 255));
            EXPECT_EQ(image.pixel(260, 10), kyChunk);
            EXPECT_EQ(image.pixel(300, 10), kyChunk);
        }
    }
}

TEST_F(KyStyleControls, ADividerBarDrawsItsHandleAroundTheToggle)
{
    QWidget parent;
    KyDividerBar bar(&parent, Qt::Vertical, "bar");
    QStyleOptionComplex option;
    option.state = QStyle::State_Enabled;
    option.subControls = QStyle::SubControls(KyStyle::SC_DividerBarToggle);
    const QStyle::ComplexControl divider = QStyle::ComplexControl(KyStyle::CC_DividerBar);

    // Longer than the grip: handle, the toggle of length 30 in the middle, handle again.
    option.rect = QRect(0, 0, 8, 100);
    QImage image = draw(divider, option, &bar);
    EXPECT_EQ(image.pixel(4, 50), kyToggle);
    EXPECT_EQ(image.pixel(4, 35), kyToggle);
    EXPECT_EQ(image.pixel(4, 64), kyToggle);
    EXPECT_EQ(image.pixel(4, 20), kyHandle);
    EXPECT_EQ(image.pixel(4, 80), kyHandle);
    // Each side is a handle of its own, with its own edge next to the toggle.
    EXPECT_EQ(image.pixel(4, 34), kyHandleEdge);
    EXPECT_EQ(image.pixel(4, 65), kyHandleEdge);
    EXPECT_EQ(style.subControlRect(divider, &option, QStyle::SubControl(KyStyle::SC_DividerBarToggle), &bar),
              QRect(0, 35, 8, 30));

    // Not longer than the grip: the toggle alone.
    option.rect = QRect(0, 0, 8, 30);
    image = draw(divider, option, &bar);
    EXPECT_EQ(image.pixel(4, 0), kyToggle);
    EXPECT_EQ(image.pixel(4, 29), kyToggle);

    // Without its toggle: the handle over the whole bar.
    option.rect = QRect(0, 0, 8, 100);
    option.subControls = QStyle::SC_None;
    image = draw(divider, option, &bar);
    EXPECT_EQ(image.pixel(4, 50), kyHandle);
    EXPECT_EQ(image.pixel(4, 0), kyHandleEdge);
    EXPECT_EQ(image.pixel(4, 99), kyHandleEdge);

    // The bar styles choose their primitives and grip lengths.
    option.subControls = QStyle::SubControls(KyStyle::SC_DividerBarToggle);
    KyDividerBar semi(&parent, Qt::Vertical, "semi", KyDividerBar::Semi);
    image = draw(divider, option, &semi);
    EXPECT_EQ(image.pixel(4, 50), qRgb(1, 2, 3));
    EXPECT_EQ(image.pixel(4, 20), qRgb(7, 8, 9));
    EXPECT_EQ(image.pixel(4, 39), qRgb(7, 8, 9));
    EXPECT_EQ(image.pixel(4, 40), qRgb(1, 2, 3));
    KyDividerBar thin(&parent, Qt::Vertical, "thin", KyDividerBar::Thin);
    image = draw(divider, option, &thin);
    EXPECT_EQ(image.pixel(4, 50), qRgb(4, 5, 6));
    EXPECT_EQ(image.pixel(4, 44), qRgb(10, 11, 12));
    EXPECT_EQ(image.pixel(4, 45), qRgb(4, 5, 6));
}

TEST_F(KyStyleControls, PushButtonsDrawTheirPrimitiveAndPlaceTheirLabel)
{
    QStyleOptionButton option;
    option.rect = QRect(0, 0, 100, 30);
    option.state = QStyle::State_Enabled;
    const auto paint = [&](QStyle::ControlElement element, const QStyleOptionButton& button) {
        QImage image(button.rect.size(), QImage::Format_RGB32);
        image.fill(qRgb(255, 255, 255));
        QPainter painter(&image);
        style.drawControl(element, &button, &painter, nullptr);
        return image;
    };
    EXPECT_EQ(paint(QStyle::CE_PushButtonBevel, option).pixel(50, 15), kyCommand);
    QStyleOptionButton byDefault = option;
    byDefault.features = QStyleOptionButton::DefaultButton;
    EXPECT_EQ(paint(QStyle::CE_PushButtonBevel, byDefault).pixel(50, 15), kyDefaultButton);

    // Text that fits is centred; pressed, it moves by one pixel each way.
    option.text = QStringLiteral("OK");
    const QRect centred = kyInk(paint(QStyle::CE_PushButtonLabel, option));
    ASSERT_TRUE(centred.isValid());
    EXPECT_LE(std::abs(centred.center().x() - 50), 2) << centred.left() << " " << centred.right();
    EXPECT_LE(std::abs(centred.center().y() - 15), 3) << centred.top() << " " << centred.bottom();
    for (QStyle::State pressed : {QStyle::State_Sunken, QStyle::State_On}) {
        QStyleOptionButton down = option;
        down.state |= pressed;
        EXPECT_EQ(kyInk(paint(QStyle::CE_PushButtonLabel, down)), centred.translated(1, 1));
    }
    // Text that does not fit starts at the left of the label, half a button height in, at the top.
    option.text = QStringLiteral("A label far too long for its button");
    const QRect left = kyInk(paint(QStyle::CE_PushButtonLabel, option));
    ASSERT_TRUE(left.isValid());
    EXPECT_LE(std::abs(left.left() - 10), 2) << left.left();
    EXPECT_LE(left.top(), 6) << left.top();

    // A menu button's arrow at (right - d, top + 2) to (right - 5, bottom - 2).
    QStyleOptionButton menu = option;
    menu.text.clear();
    menu.features = QStyleOptionButton::HasMenu;
    const QImage arrow = paint(QStyle::CE_PushButtonLabel, menu);
    EXPECT_EQ(arrow.pixel(99 - 12, 2), kyArrow);
    EXPECT_EQ(arrow.pixel(94, 27), kyArrow);
    EXPECT_NE(arrow.pixel(99 - 13, 2), kyArrow);
    EXPECT_NE(arrow.pixel(95, 27), kyArrow);
    EXPECT_NE(arrow.pixel(99 - 12, 1), kyArrow);
}

TEST_F(KyStyleControls, TreeBranchesDrawTheExpanderAndLinesByParity)
{
    const auto paint = [&](const QRect& rect, QStyle::State state) {
        QStyleOption option;
        option.rect = rect;
        option.state = QStyle::State_Enabled | state;
        QImage image(20, 24, QImage::Format_RGB32);
        image.fill(qRgb(255, 255, 255));
        QPainter painter(&image);
        style.drawPrimitive(QStyle::PE_IndicatorBranch, &option, &painter, nullptr);
        return image;
    };
    const QStyle::State parent = QStyle::State_Item | QStyle::State_Sibling | QStyle::State_Children;
    // The expander is 9 x 9 round the centre (10, 10): Off while open, On while closed.
    for (const auto& [open, colour] : {std::pair{true, kyExpanderOpen}, std::pair{false, kyExpanderClosed}}) {
        const QImage image = paint(QRect(0, 0, 20, 20), parent | (open ? QStyle::State_Open : QStyle::State_None));
        EXPECT_EQ(image.pixel(6, 6), colour) << open;
        EXPECT_EQ(image.pixel(14, 14), colour) << open;
        EXPECT_EQ(image.pixel(5, 10), qRgb(255, 255, 255)) << open;
        // The line to the item starts beside the box; the line up ends a pixel above it, the one
        // down starts right below it, on an odd row.
        EXPECT_EQ(image.pixel(15, 10), kyBranchAcross) << open;
        EXPECT_EQ(image.pixel(19, 10), kyBranchAcross) << open;
        EXPECT_EQ(image.pixel(10, 0), kyBranchDotted) << open;
        EXPECT_EQ(image.pixel(10, 4), kyBranchDotted) << open;
        EXPECT_EQ(image.pixel(10, 5), qRgb(255, 255, 255)) << open;
        EXPECT_EQ(image.pixel(10, 15), kyBranchPlain) << open;
        EXPECT_EQ(image.pixel(10, 19), kyBranchPlain) << open;
    }
    // A leaf: the line down to its middle and across; a row that starts on an odd line is drawn
    // without NoChange.
    QImage leaf = paint(QRect(0, 0, 20, 20), QStyle::State_Item);
    EXPECT_EQ(leaf.pixel(10, 0), kyBranchDotted);
    EXPECT_EQ(leaf.pixel(10, 9), kyBranchDotted);
    EXPECT_EQ(leaf.pixel(10, 11), qRgb(255, 255, 255));
    EXPECT_EQ(leaf.pixel(11, 10), kyBranchAcross);
    EXPECT_EQ(leaf.pixel(6, 6), qRgb(255, 255, 255));
    leaf = paint(QRect(0, 1, 20, 20), QStyle::State_Sibling);
    EXPECT_EQ(leaf.pixel(10, 1), kyBranchPlain);
    EXPECT_EQ(leaf.pixel(10, 20), kyBranchPlain);
    EXPECT_EQ(leaf.pixel(11, 11), qRgb(255, 255, 255));
    // An empty rectangle draws nothing.
    leaf = paint(QRect(5, 5, 0, 0), parent);
    EXPECT_EQ(leaf.pixel(5, 5), qRgb(255, 255, 255));
}

// On a tree view: a row whose children are all hidden has no expander, a row with a child shown
// has one, and a row that says it has children not made yet keeps its expander.
TEST_F(KyStyleControls, ATreeRowGetsItsExpanderOnlyForChildrenTheViewShows)
{
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    tree.resize(200, 120);
    auto* hidden = new QTreeWidgetItem(&tree, {QStringLiteral("Body")});
    new QTreeWidgetItem(hidden, {QStringLiteral("Hip")});
    auto* shown = new QTreeWidgetItem(&tree, {QStringLiteral("Camera")});
    new QTreeWidgetItem(shown, {QStringLiteral("Lens")});
    auto* later = new QTreeWidgetItem(&tree, {QStringLiteral("Lights")});
    later->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    hidden->child(0)->setHidden(true);
    KyTestStyle::setTreeStyle(&tree, &style);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    const QImage image = tree.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto expanderPixels = [&](QTreeWidgetItem* item) {
        const QRect row = tree.visualItemRect(item);
        int n = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = 0; x < row.left(); ++x)
                n += image.pixel(x, y) == kyExpanderClosed;
        return n;
    };
    EXPECT_EQ(expanderPixels(hidden), 0);
    // The closed expander, 9 x 9 but for what the branch lines cross.
    EXPECT_GE(expanderPixels(shown), 40);
    EXPECT_GE(expanderPixels(later), 40);
}

// A disabled item's picture shows its shape in the pen colour: a picture with a shape of its own
// (an alpha channel, or a one-bit picture, which is its own shape) turns into that shape, and a
// colour picture without one is shown as it is. Enabled, a colour picture shows its own colours.
TEST_F(KyStyleControls, ADisabledItemShowsItsPicturesShapeInThePenColour)
{
    const QRgb pen = qRgb(200, 30, 30);
    const QRgb blue = qRgb(0, 0, 255);
    const QRgb green = qRgb(0, 160, 0);
    QImage masked(12, 12, QImage::Format_ARGB32);
    masked.fill(Qt::transparent);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 6; ++x)
            masked.setPixel(x, y, blue);
    QImage opaque(12, 12, QImage::Format_RGB32);
    opaque.fill(green);
    QImage bits(12, 12, QImage::Format_MonoLSB);
    bits.setColorCount(2);
    bits.setColor(0, qRgb(255, 255, 255));
    bits.setColor(1, qRgb(0, 0, 0));
    bits.fill(0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 6; ++x)
            bits.setPixel(x, y, 1);
    const QPixmap oneBit = QBitmap::fromImage(bits);
    ASSERT_EQ(oneBit.depth(), 1);
    const QRgb white = qRgb(255, 255, 255);
    const struct
    {
        const char* name;
        QPixmap picture;
        bool enabled;
        QRgb left;
        QRgb right;
    } cases[] = {
        {"masked, disabled", QPixmap::fromImage(masked), false, pen, white},
        {"masked, enabled", QPixmap::fromImage(masked), true, blue, white},
        {"opaque, disabled", QPixmap::fromImage(opaque), false, green, green},
        {"one bit, disabled", oneBit, false, pen, white},
        // The toolkit draws a one-bit picture in the pen colour whichever the state.
        {"one bit, enabled", oneBit, true, pen, white},
    };
    for (const auto& c : cases) {
        QCheckBox button;
        button.setIcon(QIcon(c.picture));
        button.setIconSize(QSize(12, 12));
        button.setEnabled(c.enabled);
        QPalette palette = button.palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Window, Qt::white);
            palette.setColor(group, QPalette::WindowText, pen);
        }
        button.setPalette(palette);
        button.setStyle(&style);
        button.resize(120, 24);
        const QImage image = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The picture starts 7 pixels beyond the 13-pixel indicator, centred from top to bottom.
        EXPECT_EQ(image.pixel(22, 12), c.left) << c.name;
        EXPECT_EQ(image.pixel(29, 12), c.right) << c.name;
        EXPECT_EQ(image.pixel(40, 12), white) << c.name;
        button.setStyle(nullptr);
    }
}

TEST_F(KyStyleControls, CheckBoxesAndRadioButtonsPaintTheirIndicatorAndLabel)
{
    for (const bool radio : {false, true}) {
        std::unique_ptr<QAbstractButton> button;
        if (radio)
            button = std::make_unique<QRadioButton>(QStringLiteral("&Choice"));
        else
            button = std::make_unique<QCheckBox>(QStringLiteral("&Choice"));
        button->setStyle(&style);
        QPalette palette = button->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        button->setPalette(palette);
        button->resize(120, 24);
        button->setChecked(true);
        const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QSize size = radio ? QSize(11, 9) : QSize(13, 13);
        const QFontMetrics metrics(button->font());
        const int top = (24 - size.height() + metrics.height() - metrics.size(Qt::TextShowMnemonic, button->text()).height()) / 2;
        const QRgb colour = radio ? kyRadioIndicator : kyCheckIndicator;
        EXPECT_EQ(image.pixel(0, top), colour) << radio;
        EXPECT_EQ(image.pixel(size.width() - 1, top + size.height() - 1), colour) << radio;
        EXPECT_NE(image.pixel(size.width(), top), colour) << radio;
        EXPECT_NE(image.pixel(0, top + size.height()), colour) << radio;
        // The label starts 7 pixels beyond the indicator and is centred from top to bottom.
        QImage label = image.copy(size.width(), 0, 120 - size.width(), 24);
        const QRect ink = kyInk(label).translated(size.width(), 0);
        ASSERT_TRUE(ink.isValid()) << radio;
        EXPECT_GE(ink.left(), size.width() + 7) << radio;
        EXPECT_LE(ink.left(), size.width() + 9) << radio;
        EXPECT_LE(std::abs(ink.center().y() - 12), 3) << radio;
        button->setStyle(nullptr);
    }
}

TEST_F(KyStyleControls, TheDockWindowTitlePutsGripAndCloseButtonSideBySide)
{
    QStyleOption option;
    option.rect = QRect(0, 0, 100, 16);
    option.state = QStyle::State_Enabled;
    const QImage image = drawElement(KyStyle::CE_DockWindowTitle, option, QSize(100, 16));
    // t = 14: the grip over 0..85, the close button over 85..98, the last column untouched.
    EXPECT_EQ(image.pixel(0, 8), kyGrip);
    EXPECT_EQ(image.pixel(84, 8), kyGrip);
    EXPECT_EQ(image.pixel(85, 8), kyClose);
    EXPECT_EQ(image.pixel(98, 15), kyClose);
    EXPECT_EQ(image.pixel(99, 8), qRgb(255, 255, 255));
}

// The close button a dock window's title shows is the one a click closes it by: its drawn columns
// are the title's close rectangle, a click on either edge column closes the window, and a click
// on the grip just beside it does not.
TEST_F(KyStyleControls, AClickOnTheDrawnCloseButtonOfADockTitleClosesItsWindow)
{
    KyDockWindow dock(nullptr, QStringLiteral("Pane"));
    KyTestStyle::setTreeStyle(&dock, &style);
    dock.resize(160, 90);
    dock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock));
    auto* title = dock.findChild<KyDockWindowTitleBar*>(QStringLiteral("PaneTitleBar"));
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->isVisible());
    const int middle = title->height() / 2;
    const QImage image = title->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, middle) == kyClose) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    // t = 14, one pixel in from the right end.
    ASSERT_EQ(first, title->width() - 15);
    EXPECT_EQ(last, title->width() - 2);
    EXPECT_EQ(title->closeRect(), QRect(first, 0, last - first + 1, title->height()));
    EXPECT_EQ(image.pixel(first - 1, middle), kyGrip);

    const struct
    {
        int x;
        bool closes;
    } clicks[] = {{first, true}, {last, true}, {first - 1, false}};
    for (const auto& click : clicks) {
        dock.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock));
        QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(click.x, middle));
        EXPECT_EQ(dock.isVisible(), !click.closes) << click.x;
    }
}

TEST_F(KyStyleControls, TheTabOptionsButtonDrawsItsPrimitiveHoveredOnlyWhileEnabled)
{
    const struct
    {
        QStyle::State state;
        QRgb colour;
    } cases[] = {
        {QStyle::State_Enabled, kyOptionsButton},
        {QStyle::State_Enabled | QStyle::State_MouseOver, kyOptionsButtonOver},
        {QStyle::State_MouseOver, kyOptionsButton},
        {QStyle::State_None, kyOptionsButton},
    };
    for (const auto& c : cases) {
        QStyleOption option;
        option.rect = QRect(3, 2, 13, 13);
        option.state = c.state;
        const QImage image = drawElement(KyStyle::CE_TabOptionsButton, option, QSize(20, 18));
        // The primitive fills the option's rectangle and nothing beside it.
        EXPECT_EQ(image.pixel(3, 2), c.colour) << int(c.state);
        EXPECT_EQ(image.pixel(15, 14), c.colour) << int(c.state);
        EXPECT_EQ(image.pixel(2, 8), qRgb(255, 255, 255)) << int(c.state);
        EXPECT_EQ(image.pixel(16, 8), qRgb(255, 255, 255)) << int(c.state);
        EXPECT_EQ(image.pixel(9, 15), qRgb(255, 255, 255)) << int(c.state);
    }
    // An empty rectangle draws nothing.
    QStyleOption option;
    option.rect = QRect(5, 5, 0, 0);
    option.state = QStyle::State_Enabled;
    const QImage image = drawElement(KyStyle::CE_TabOptionsButton, option, QSize(20, 18));
    for (int y = 0; y < image.height(); ++y)
        EXPECT_EQ(kyCountOnRow(image, y, qRgb(255, 255, 255)), image.width()) << y;
}

TEST_F(KyStyleControls, AClearBevelHasOpenCornersBlendedEdgesAndKeepsThePen)
{
    const QColor c(100, 150, 200);
    const QColor bg(20, 40, 60);
    QImage image(12, 10, QImage::Format_RGB32);
    image.fill(bg);
    QPainter painter(&image);
    painter.setPen(Qt::red);
    style.drawClearBevel(&painter, 0, 0, 12, 10, c, bg);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
    painter.end();
    const QColor outline = c.darker(130);
    const QRgb blend = qRgb(outline.red() / 2 + bg.red() / 2, outline.green() / 2 + bg.green() / 2,
                            outline.blue() / 2 + bg.blue() / 2);
    const struct
    {
        int x, y;
        QRgb expected;
    } cases[] = {
        {0, 0, bg.rgb()},   {11, 0, bg.rgb()},  {0, 9, bg.rgb()},   {11, 9, bg.rgb()},
        {1, 0, blend},      {0, 1, blend},      {10, 0, blend},     {11, 1, blend},
        {1, 9, blend},      {0, 8, blend},      {10, 9, blend},     {11, 8, blend},
        {5, 0, outline.rgb()}, {0, 5, outline.rgb()}, {11, 5, outline.rgb()}, {5, 9, outline.rgb()},
        {5, 1, c.lighter(105).rgb()}, {5, 2, c.lighter(105).rgb()},
        {5, 7, c.lighter(110).rgb()}, {5, 8, c.lighter(110).rgb()},
        {1, 4, c.rgb()},    {10, 5, c.rgb()},   {5, 4, bg.rgb()},
    };
    for (const auto& at : cases)
        EXPECT_EQ(image.pixel(at.x, at.y), at.expected) << at.x << ", " << at.y;
}

TEST_F(KyStyleControls, MenuItemsDrawTheirBackgroundSeparatorAndSubMenuArrow)
{
    const auto paint = [&](const QStyleOption& option) {
        QImage image(option.rect.size(), QImage::Format_RGB32);
        image.fill(qRgb(255, 255, 255));
        QPainter painter(&image);
        style.drawControl(QStyle::CE_MenuItem, &option, &painter, nullptr);
        return image;
    };
    // An option without a menu item: only the background.
    QStyleOption empty;
    empty.rect = QRect(0, 0, 100, 20);
    empty.state = QStyle::State_Enabled;
    QImage image = paint(empty);
    int background = 0;
    for (int y = 0; y < 20; ++y)
        background += kyCountOnRow(image, y, kyMenuItem);
    EXPECT_EQ(background, 100 * 20);

    QStyleOptionMenuItem separator;
    separator.rect = QRect(0, 0, 100, 6);
    separator.menuItemType = QStyleOptionMenuItem::Separator;
    const QColor button(100, 120, 140);
    separator.palette.setColor(QPalette::Button, button);
    image = paint(separator);
    EXPECT_EQ(image.pixel(50, 0), button.darker(130).rgb());
    EXPECT_EQ(image.pixel(50, 1), button.lighter(120).rgb());
    EXPECT_EQ(image.pixel(50, 2), qRgb(255, 255, 255));

    // A sub-menu's arrow is a square of (h - 4) / 2 at x + w - 8 - d, centred up and down.
    QStyleOptionMenuItem sub;
    sub.rect = QRect(0, 0, 100, 24);
    sub.state = QStyle::State_Enabled;
    sub.menuItemType = QStyleOptionMenuItem::SubMenu;
    sub.text = QStringLiteral("More");
    image = paint(sub);
    EXPECT_EQ(image.pixel(82, 7), kyArrowRight);
    EXPECT_EQ(image.pixel(91, 16), kyArrowRight);
    EXPECT_NE(image.pixel(81, 7), kyArrowRight);
    EXPECT_NE(image.pixel(92, 16), kyArrowRight);
    EXPECT_NE(image.pixel(82, 6), kyArrowRight);
    // Its text starts beyond the check column.
    const QRect ink = kyInk(image);
    ASSERT_TRUE(ink.isValid());
    EXPECT_GE(ink.left(), 25);
}

TEST_F(KyStyleControls, ComboBoxesPlaceTheirEditFieldAndArrow)
{
    QStyleOptionComboBox option;
    option.rect = QRect(0, 0, 120, 24);
    option.state = QStyle::State_Enabled;
    option.subControls = QStyle::SC_All;
    EXPECT_EQ(style.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, nullptr),
              QRect(QPoint(9, 3), QPoint(101, 20)));
    const QImage image = draw(QStyle::CC_ComboBox, option, nullptr);
    // a = 24 / 3 = 8, at (120 - 8 - 8, (24 - 8) / 2).
    EXPECT_EQ(image.pixel(104, 8), kyComboArrow);
    EXPECT_EQ(image.pixel(111, 15), kyComboArrow);
    EXPECT_EQ(image.pixel(103, 8), kyCommand);
    EXPECT_EQ(image.pixel(112, 15), kyCommand);
    EXPECT_EQ(image.pixel(104, 7), kyCommand);
}

TEST_F(KyStyleControls, ANumericSliderFillsItsBarUpToTheIndicatorOrShowsItUnbounded)
{
    KyIntSlider slider;
    slider.setStyle(&style);
    slider.setTextVisible(false);
    slider.setMinMax(0, 100);
    slider.resize(200, std::max(12, slider.minimumHeight()));
    slider.show();
    QCoreApplication::processEvents();
    QStyleOptionComplex option;
    option.initFrom(&slider);
    option.subControls = QStyle::SC_All;
    const auto sub = [&](unsigned int part) {
        return style.subControlRect(QStyle::ComplexControl(KyStyle::CC_NumericSlider), &option,
                                    QStyle::SubControl(part), &slider);
    };
    // The caps are SliderEndWidth wide, and every part is SliderThickness high.
    const QRect r = slider.getSliderRect();
    ASSERT_TRUE(r.isValid());
    ASSERT_LE(r.right(), slider.width() - 1) << r.width() << " in " << slider.width();
    const QRect bar = sub(KyStyle::SC_NumericSliderBar);
    EXPECT_EQ(bar, QRect(r.left() + 10, r.top(), r.width() - 20, 12));
    EXPECT_EQ(sub(KyStyle::SC_NumericSliderNudgeLeft), QRect(r.left(), r.top(), 10, 12));
    EXPECT_EQ(sub(KyStyle::SC_NumericSliderNudgeRight), QRect(r.right() - 9, r.top(), 10, 12));
    const int room = bar.width() - 4;
    ASSERT_GT(room, 100);

    struct Case
    {
        bool clamped;
        int value;
        // Columns of each part along the bar's middle row.
        int full, indicator, empty, infinite, indicatorInf;
    } const cases[] = {
        {true, 100, room, 4, 0, 0, 0}, // at position 1 the empty part is 0 wide
        {true, 0, 0, 4, room, 0, 0},
        {true, 50, room / 2, 4, room - room / 2, 0, 0},
        {false, 100, 0, 0, 0, room, 4}, // unclamped: the unbounded bar and its own indicator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.clamped ? "clamped " : "unclamped ") << c.value);
        slider.setClamped(c.clamped);
        slider.setValue(c.value);
        option.initFrom(&slider);
        option.subControls = QStyle::SC_All;
        QImage image(slider.size(), QImage::Format_RGB32);
        image.fill(qRgb(255, 255, 255));
        {
            QPainter painter(&image);
            style.drawComplexControl(QStyle::ComplexControl(KyStyle::CC_NumericSlider), &option, &painter, &slider);
        }
        const int y = bar.center().y();
        const QImage row = image.copy(bar.left(), y, bar.width(), 1);
        EXPECT_EQ(kyCountOnRow(row, 0, kySliderFull), c.full);
        EXPECT_EQ(kyCountOnRow(row, 0, kySliderIndicator), c.indicator);
        EXPECT_EQ(kyCountOnRow(row, 0, kySliderEmpty), c.empty);
        EXPECT_EQ(kyCountOnRow(row, 0, kySliderIndicatorInf), c.indicatorInf);
        // The unbounded bar lies under its indicator, which covers 4 of its columns.
        EXPECT_EQ(kyCountOnRow(row, 0, kySliderInfinite), c.infinite);
        const int at = std::clamp(int(float(room) * slider.getPosition()), 0, room);
        const QRgb marker = c.clamped ? kySliderIndicator : kySliderIndicatorInf;
        EXPECT_EQ(image.pixel(bar.left() + at, y), marker);
        EXPECT_EQ(image.pixel(bar.left() + at + 3, y), marker);
        if (c.clamped && at > 0)
            EXPECT_EQ(image.pixel(bar.left() + at - 1, y), kySliderFull);
        if (c.clamped && at < room)
            EXPECT_EQ(image.pixel(bar.left() + at + 4, y), kySliderEmpty);
    }
}

TEST_F(KyStyleControls, AWidgetGroupBarPutsItsArrowAfterTheIndentAndItsTextAfterTheArrow)
{
    struct Case
    {
        int indent;
        bool open;
        QRgb arrow;
    } const cases[] = {
        {0, true, kyArrow}, // ArrowDown while open
        {6, true, kyArrow},
        {13, false, kyArrowRight}, // ArrowRight while closed
    };
    const int h = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.indent);
        KyWidgetGroupBar bar(QStringLiteral("Group"), nullptr, c.indent);
        if (bar.isOpen() != c.open)
            bar.toggle();
        bar.resize(200, h);
        QStyleOption option;
        option.initFrom(&bar);
        option.rect = bar.rect();
        QImage image(bar.size(), QImage::Format_RGB32);
        image.fill(qRgb(255, 255, 255));
        {
            QPainter painter(&image);
            style.drawControl(QStyle::ControlElement(KyStyle::CE_WidgetGroupBar), &option, &painter, &bar);
        }
        // The arrow fills the square (indent, 0, h, h); the bar's primitive the rest.
        for (int y : {0, h / 2, h - 1}) {
            EXPECT_EQ(kyCountOnRow(image.copy(c.indent, 0, h, h), y, c.arrow), h) << y;
            if (c.indent > 0)
                EXPECT_EQ(image.pixel(c.indent - 1, y), kyGroupBar) << y;
            EXPECT_EQ(image.pixel(c.indent + h, y), kyGroupBar) << y;
        }
        // The text starts at h + indent + 2, less nothing and plus at most a glyph's bearing.
        const QImage after = image.copy(c.indent + h, 0, image.width() - c.indent - h, h);
        const QRect ink = kyInk(after).translated(c.indent + h, 0);
        ASSERT_TRUE(ink.isValid());
        EXPECT_GE(ink.left(), h + c.indent + 2);
        EXPECT_LE(ink.left(), h + c.indent + 2 + 3);
        EXPECT_LE(std::abs(ink.center().y() - h / 2), 3);
    }
}
