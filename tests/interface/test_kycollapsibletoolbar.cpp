// The collapsible tool bar: its lengths from the anchor in each direction, the three-step fold
// and unfold with the widgets hidden only at the end of a fold, the toggle's presses and its
// drawing.
#include "interface/kycollapsibletoggle.h"
#include "interface/kycollapsibletoolbar.h"
#include "style/kystyle.h"

#include "kywidgettest.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QSet>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOption>

namespace {

constexpr int kyToggle = 8;  // ToggleThickness

class KyTestBar : public KyCollapsibleToolBar
{
public:
    using KyCollapsibleToolBar::KyCollapsibleToolBar;
    using KyCollapsibleToolBar::updateExtent;
};

// What one change of the bar's geometry showed: its rectangle, whether its first widget was
// visible then, and when it came.
struct KyBarStep
{
    QRect rect;
    bool widgetsShown;
    qint64 at;
};

class KyBarWatch : public QObject
{
public:
    KyBarWatch(QWidget* bar, QWidget* widget)
        : m_bar(bar)
        , m_widget(widget)
    {
        bar->installEventFilter(this);
        clock.start();
    }
    void restart()
    {
        steps.clear();
        clock.restart();
    }
    // Lets the animation run until the bar has kept still for a while.
    void settle()
    {
        for (int quiet = 0; quiet < 4;) {
            const size_t before = steps.size();
            QTest::qWait(50);
            quiet = steps.size() == before ? quiet + 1 : 0;
        }
    }
    QList<int> lengths(bool horizontal = true) const
    {
        QList<int> found;
        for (const KyBarStep& step : steps)
            found << (horizontal ? step.rect.width() : step.rect.height());
        return found;
    }

    std::vector<KyBarStep> steps;
    QElapsedTimer clock;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
            const QRect now = m_bar->geometry();
            if (steps.empty() || steps.back().rect != now)
                steps.push_back({now, m_widget && !m_widget->isHidden(), clock.elapsed()});
        }
        return false;
    }

private:
    QWidget* m_bar;
    QWidget* m_widget;
};

// Records the toggle strips the style is asked for.
class KyToggleStyle : public KyTestStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override
    {
        if (static_cast<unsigned int>(element) == KyStyle::ToggleBar)
            drawn.push_back({option->rect, static_cast<unsigned int>(option->state)});
        KyTestStyle::drawPrimitive(element, option, painter, widget);
    }
    mutable std::vector<std::pair<QRect, unsigned int>> drawn;
};

class KyCollapsibleToolBarTest : public KyWidgetTest
{
protected:
    void SetUp() override
    {
        KyWidgetTest::SetUp();
        style->setPixelMetric(KyStyle::ToggleThickness, kyToggle);
        parent = std::make_unique<QWidget>();
        parent->resize(300, 200);
    }
    void TearDown() override
    {
        parent.reset();
        KyWidgetTest::TearDown();
    }
    // A bar of the direction with three 20-pixel buttons, anchored and shown.
    KyTestBar* makeBar(int direction, QPoint anchor)
    {
        auto* bar = new KyTestBar(parent.get(), direction, "Bar");
        for (int i = 0; i < 3; ++i) {
            auto* button = new QPushButton(QString::number(i));
            button->setFixedSize(20, 20);
            bar->addWidget(button);
            buttons.push_back(button);
        }
        bar->setAnchorPos(anchor);
        bar->show();
        parent->show();
        return bar;
    }

    std::unique_ptr<QWidget> parent;
    std::vector<QPushButton*> buttons;
};

TEST_F(KyCollapsibleToolBarTest, TheLengthIsTheToggleAndTheWidgetsFromTheAnchor)
{
    KyTestBar empty(parent.get(), 0, "Empty");
    EXPECT_EQ(empty.getFullLength(), 4);
    empty.updateExtent();
    EXPECT_EQ(empty.getFullLength(), kyToggle);
    EXPECT_EQ(empty.width(), kyToggle);

    const struct
    {
        int direction;
        QPoint anchor;
        QRect expanded;
        QRect collapsed;
    } cases[] = {
        {0, {10, 10}, {10, 10, 68, 20}, {10, 10, 8, 20}},
        // Right to left: x 132 to 199, folded 192 to 199.
        {1, {200, 10}, {132, 10, 68, 20}, {192, 10, 8, 20}},
        {2, {10, 20}, {10, 20, 20, 68}, {10, 20, 20, 8}},
        // Bottom to top: upward from the anchor.
        {3, {50, 150}, {50, 82, 20, 68}, {50, 142, 20, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        buttons.clear();
        KyTestBar* bar = makeBar(c.direction, QPoint(0, 0));
        // Across its direction the bar keeps the size it is given.
        if (c.direction < 2)
            bar->resize(bar->width(), 20);
        else
            bar->resize(20, bar->height());
        bar->setAnchorPos(c.anchor);
        EXPECT_EQ(bar->getFullLength(), 68);
        EXPECT_EQ(bar->geometry(), c.expanded);
        bar->collapse(false);
        EXPECT_TRUE(bar->isCollapsed());
        EXPECT_EQ(bar->geometry(), c.collapsed);
        for (QPushButton* button : buttons)
            EXPECT_TRUE(button->isHidden());
        // The anchor moves the bar at once, with the length it has now.
        bar->setAnchorPos(c.anchor + QPoint(5, 5));
        EXPECT_EQ(bar->geometry(), c.collapsed.translated(5, 5));
        bar->expand(false);
        EXPECT_EQ(bar->geometry(), c.expanded.translated(5, 5));
        for (QPushButton* button : buttons)
            EXPECT_FALSE(button->isHidden());
        delete bar;
    }
}

TEST_F(KyCollapsibleToolBarTest, FoldingTakesThreeStepsOf50MsAndHidesTheWidgetsOnlyAtTheEnd)
{
    KyTestBar* bar = makeBar(0, QPoint(10, 10));
    KyBarWatch watch(bar, buttons[0]);
    bar->collapse(true);
    EXPECT_TRUE(bar->isCollapsed());
    EXPECT_FALSE(buttons[0]->isHidden());
    watch.settle();
    EXPECT_EQ(watch.lengths(), QList<int>({48, 28, 8}));
    ASSERT_EQ(watch.steps.size(), 3u);
    EXPECT_TRUE(watch.steps[0].widgetsShown);
    EXPECT_TRUE(watch.steps[1].widgetsShown);
    EXPECT_FALSE(watch.steps[2].widgetsShown);
    // Near 50, 100 and 150 ms; timers never come early.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_GE(watch.steps[i].at, qint64(50 * (i + 1)) - 5) << i;
    EXPECT_EQ(bar->x(), 10);

    // Folding a folded bar changes nothing.
    watch.restart();
    bar->collapse(true);
    watch.settle();
    EXPECT_TRUE(watch.steps.empty());

    // Unfolding shows the widgets at once and grows back in the same steps.
    watch.restart();
    bar->expand(true);
    EXPECT_FALSE(bar->isCollapsed());
    for (QPushButton* button : buttons)
        EXPECT_FALSE(button->isHidden());
    watch.settle();
    EXPECT_EQ(watch.lengths(), QList<int>({28, 48, 68}));
    for (const KyBarStep& step : watch.steps)
        EXPECT_TRUE(step.widgetsShown);

    watch.restart();
    bar->expand(true);
    watch.settle();
    EXPECT_TRUE(watch.steps.empty());
}

TEST_F(KyCollapsibleToolBarTest, AnyButtonOnTheToggleSwitchesTheBarAndASwitchMidwayEndsRight)
{
    KyTestBar* bar = makeBar(0, QPoint(10, 10));
    auto* toggle = bar->findChild<KyCollapsibleToggle*>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getBar(), bar);
    EXPECT_EQ(toggle->width(), kyToggle);
    KyBarWatch watch(bar, buttons[0]);
    bool collapsed = false;
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(int(button));
        QTest::mousePress(toggle, button, {}, QPoint(2, 5));
        QTest::mouseRelease(toggle, button, {}, QPoint(2, 5));
        collapsed = !collapsed;
        EXPECT_EQ(bar->isCollapsed(), collapsed);
        watch.settle();
        EXPECT_EQ(bar->width(), collapsed ? kyToggle : 68);
        EXPECT_EQ(buttons[0]->isHidden(), collapsed);
    }
    ASSERT_TRUE(collapsed);

    // Switched back and forth in the middle of an animation: the bar ends as the last switch
    // says, never beyond its ends, and no widget stays shown on a folded bar.
    for (int switches : {1, 2}) {
        SCOPED_TRACE(switches);
        watch.restart();
        bar->toggle(true);
        QTest::qWait(60);
        for (int i = 0; i < switches; ++i)
            bar->toggle(true);
        watch.settle();
        const bool folded = bar->isCollapsed();
        EXPECT_EQ(folded, switches % 2 == 1 ? collapsed : !collapsed);
        EXPECT_EQ(bar->width(), folded ? kyToggle : 68);
        for (QPushButton* button : buttons)
            EXPECT_EQ(button->isHidden(), folded);
        for (const KyBarStep& step : watch.steps) {
            EXPECT_GE(step.rect.width(), kyToggle);
            EXPECT_LE(step.rect.width(), 68);
        }
        collapsed = folded;
    }
}

TEST_F(KyCollapsibleToolBarTest, TheToggleIsDrawnByTheStyleFlaggedHorizontalOnAVerticalBar)
{
    auto* recorder = new KyToggleStyle;
    recorder->setPixelMetric(KyStyle::ToggleThickness, kyToggle);
    QApplication::setStyle(recorder);
    for (int direction : {0, 1, 2, 3}) {
        SCOPED_TRACE(direction);
        buttons.clear();
        KyTestBar* bar = makeBar(direction, QPoint(100, 100));
        auto* toggle = bar->findChild<KyCollapsibleToggle*>();
        ASSERT_NE(toggle, nullptr);
        const bool vertical = direction >= 2;
        EXPECT_EQ(vertical ? toggle->height() : toggle->width(), kyToggle);
        recorder->drawn.clear();
        QPixmap target(toggle->size());
        toggle->render(&target);
        ASSERT_EQ(recorder->drawn.size(), 1u);
        EXPECT_EQ(recorder->drawn[0].first, toggle->rect());
        EXPECT_EQ(bool(recorder->drawn[0].second & QStyle::State_Horizontal), vertical);
        delete bar;
    }
}

TEST_F(KyCollapsibleToolBarTest, TheBuiltInLookDrawsTheToggleWithAGrip)
{
    KyTestBar* bar = makeBar(0, QPoint(10, 10));
    bar->resize(bar->width(), 20);
    auto* toggle = bar->findChild<KyCollapsibleToggle*>();
    ASSERT_NE(toggle, nullptr);
    const QImage strip = toggle->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            colours.insert(strip.pixel(x, y));
    // A fill, a frame and a grip at least.
    EXPECT_GE(colours.size(), 2);
    // The grip's lines stand one pixel either side of the middle, across the bar's direction.
    const QPoint middle = strip.rect().center();
    EXPECT_NE(strip.pixel(middle.x() - 1, middle.y()), strip.pixel(middle.x() - 1, 2));
    EXPECT_EQ(strip.pixel(middle.x() - 1, middle.y()), strip.pixel(middle.x() + 1, middle.y()));
}

} // namespace
