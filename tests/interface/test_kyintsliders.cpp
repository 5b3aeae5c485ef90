// The integer sliders: the value, its range and text, typed arithmetic, the spinner drag's step,
// the labelled slider's range, and the enumeration slider over its items.
#include "interface/kyenumslider.h"
#include "interface/kyintslider.h"
#include "interface/kylabelledslider.h"
#include "interface/kyslideredit.h"

#include "kywidgettest.h"

#include <QtGui/QMouseEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <limits>

namespace {

// The protected steps of the spinner drag and the typed text, as the base calls them.
class KyTestIntSlider : public KyIntSlider
{
public:
    using KyIntSlider::dragSpinner;
    using KyIntSlider::endSpinnerDrag;
    using KyIntSlider::startSpinnerDrag;
    using KyIntSlider::textChanged;
};

// Each test gets a new slider, never shown unless the test shows it, and calls the protected steps
// through KyTestIntSlider in place of real mouse moves and typing.
class KyIntSliderTest : public KyWidgetTest
{
protected:
    void SetUp() override
    {
        KyWidgetTest::SetUp();
        slider = std::make_unique<KyTestIntSlider>();
        // The width of 200 matters to the spinner tests, which take x 0 and x 200 as the left and
        // right edges.
        slider->resize(200, slider->minimumHeight());
    }
    void TearDown() override
    {
        slider.reset();
        KyWidgetTest::TearDown();
    }

    std::unique_ptr<KyTestIntSlider> slider;
};

TEST_F(KyIntSliderTest, ANewSliderShowsZeroOnTheRangeZeroToOneWithSensitivityOne)
{
    EXPECT_EQ(slider->getText(), QStringLiteral("0"));
    EXPECT_EQ(slider->getValue(), 0);
    EXPECT_EQ(slider->getMin(), 0);
    EXPECT_EQ(slider->getMax(), 1);
    EXPECT_EQ(slider->getSensitivity(), 1);
    EXPECT_FALSE(slider->isClamped());
    EXPECT_EQ(slider->getScaleFactor(), 1);
}

TEST_F(KyIntSliderTest, TypedTextIsArithmeticTruncatedTowardZero)
{
    // The range is set but not clamped yet, so 1e20 runs to the largest int and not to 100.
    slider->setMinMax(-100, 100);
    // The rows depend on their order: the last three are rejected and expect the smallest int only
    // because "-1e20" left it there.
    const struct {
        const char* typed;
        int expected;
    } cases[] = {
        {"75%", 75}, {"2.9", 2}, {"-2.9", -2}, {"10*3", 30}, {"1e20", std::numeric_limits<int>::max()},
        {"-1e20", std::numeric_limits<int>::min()},
        // Not a finite number: the value stays.
        {"1/0", std::numeric_limits<int>::min()}, {"'abc'", std::numeric_limits<int>::min()},
        {"Math.sqrt(-1)", std::numeric_limits<int>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        slider->textChanged(QString::fromLatin1(c.typed));
        EXPECT_EQ(slider->getValue(), c.expected);
        EXPECT_EQ(slider->getText(), QString::number(c.expected));
    }
    // Percent display shows the value itself with the sign, and a typed number is not divided.
    slider->setValue(50);
    slider->setDisplayAsPercent(true);
    EXPECT_EQ(slider->getText(), QStringLiteral("50%"));
    slider->textChanged(QStringLiteral("75%"));
    EXPECT_EQ(slider->getValue(), 75);
    EXPECT_EQ(slider->getText(), QStringLiteral("75%"));
    // Clamped, a typed value stays in the range.
    slider->setClamped(true);
    // The limit of 100 is the maximum set at the top of the test, which takes effect only now that
    // the slider is clamped.
    slider->textChanged(QStringLiteral("500"));
    EXPECT_EQ(slider->getValue(), 100);
}

TEST_F(KyIntSliderTest, TheInlineEditorHandsTheTypedTextToTheSlider)
{
    // Text editing must be on before the press, which opens the inline editor as a child of the
    // slider; findChild looks for it afterwards.
    slider->setTextEditable(true);
    slider->show();
    const QPoint onText = slider->getTextRect().center();
    QMouseEvent press(QEvent::MouseButtonPress, onText, slider->mapToGlobal(onText), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider.get(), &press);
    auto* edit = slider->findChild<KySliderEdit*>();
    ASSERT_NE(edit, nullptr);
    // The spy starts after the press and expects one signal: the three typed characters change
    // nothing until Return hands over the whole text.
    QSignalSpy values(slider.get(), &KyIntSlider::valueChanged);
    QTest::keyClicks(edit, QStringLiteral("6*7"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(slider->getValue(), 42);
    ASSERT_EQ(values.count(), 1);
    EXPECT_EQ(values.first().first().toInt(), 42);
}

TEST_F(KyIntSliderTest, PositionsRoundToTheNearestValueAndAnUnclampedSliderStaysInTheMiddle)
{
    slider->setMinMax(0, 3);
    slider->setClamped(true);
    slider->setPosition(0.5f);
    EXPECT_EQ(slider->getValue(), 2) << "1.5 + 0.5 truncated";
    // The position is worked out from the stored integer, so 0.5 does not come back: value 2 on
    // 0..3 gives two thirds.
    EXPECT_FLOAT_EQ(slider->getPosition(), 2.0f / 3.0f);
    slider->setPosition(-0.4f);
    EXPECT_EQ(slider->getValue(), 0) << "clamped to the range";

    slider->setClamped(false);
    // The value is 0, the low end of the range, yet the position is the middle, because an
    // unclamped slider's range does not bound it.
    EXPECT_FLOAT_EQ(slider->getPosition(), 0.5f);
    // Grabbed at the right edge, where the step is largest, so the value really moves through the
    // four drags while the position must not.
    slider->startSpinnerDrag(slider->width());
    for (int i = 0; i < 4; ++i) {
        slider->dragSpinner(40);
        EXPECT_FLOAT_EQ(slider->getPosition(), 0.5f);
    }
    slider->endSpinnerDrag();
    EXPECT_FLOAT_EQ(slider->getPosition(), 0.5f);
    // A clamped slider whose ends meet has no fraction to report.
    slider->setMinMax(4, 4);
    slider->setClamped(true);
    EXPECT_FLOAT_EQ(slider->getPosition(), 0.5f);
}

TEST_F(KyIntSliderTest, TheSpinnerStepRunsFromAHundredthAtTheLeftEdgeToTheWholeSensitivityAtTheRight)
{
    // x is where the spinner is grabbed, pixels the total move, change the expected difference
    // from 10. The scale is reported as an int, so the hundredth at the left edge reads 0 although
    // the drag still moves. For -250 pixels, 10 - 2.5 is 7.5, cut to 7, hence -3.
    const struct {
        int x;
        int pixels;
        int change;
        int scale;
    } cases[] = {
        {200, 1, 1, 1},     // the right edge: one per pixel
        {200, 37, 37, 1},
        {0, 99, 0, 0},      // the left edge: one per hundred pixels
        {0, 100, 1, 0},
        {0, -250, -3, 0},   // 7.5 truncated toward zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.pixels));
        // Set before the drag starts, since the drag counts from the value it finds.
        slider->setValue(10);
        slider->startSpinnerDrag(c.x);
        EXPECT_EQ(slider->getScaleFactor(), c.scale);
        // One move at a time, as the base reports them.
        const int step = c.pixels < 0 ? -1 : 1;
        // Single pixels show that fractions are carried from move to move: at the left edge each
        // adds 0.01, and if the value were cut to an int every time, 100 moves would never reach
        // 1.
        for (int i = 0; i != c.pixels; i += step)
            slider->dragSpinner(step);
        EXPECT_EQ(slider->getValue(), 10 + c.change);
        slider->endSpinnerDrag();
    }
    // The sensitivity scales the step: 5 at the right edge.
    slider->setSensitivity(5);
    slider->setValue(0);
    slider->startSpinnerDrag(200);
    EXPECT_EQ(slider->getScaleFactor(), 5);
    // Three pixels at five each make 15.
    slider->dragSpinner(3);
    EXPECT_EQ(slider->getValue(), 15);
}

TEST_F(KyIntSliderTest, RangeSettersKeepMinBelowMaxAndLeaveTheValue)
{
    slider->setValue(7);
    // Max is 1, so a min of 1 would close the range; the call is refused and does not push max up.
    slider->setMin(1);
    EXPECT_EQ(slider->getMin(), 0) << "not below max";
    slider->setMax(-3);
    EXPECT_EQ(slider->getMax(), 1) << "not above min";
    // Given the wrong way round, the two ends are swapped, unlike the single setters above, which
    // refuse.
    slider->setMinMax(5, 2);
    EXPECT_EQ(slider->getMin(), 2);
    EXPECT_EQ(slider->getMax(), 5);
    // The slider is not clamped, so 7 may stay outside 2..5.
    EXPECT_EQ(slider->getValue(), 7);
    // Nudges step by the sensitivity and stop at the ends of the int range.
    slider->setSensitivity(3);
    slider->step(true);
    EXPECT_EQ(slider->getValue(), 10);
    // One below the largest int, a step of 3 would overflow; the value has to stop at the limit
    // and not wrap round to a negative number.
    slider->setValue(std::numeric_limits<int>::max() - 1);
    slider->step(true);
    EXPECT_EQ(slider->getValue(), std::numeric_limits<int>::max());
}

TEST_F(KyIntSliderTest, AnIndeterminateSliderShowsItsTextAndReEmitsEveryValue)
{
    QSignalSpy values(slider.get(), &KyIntSlider::valueChanged);
    slider->setValue(0);
    EXPECT_EQ(values.count(), 0) << "the same value";
    slider->setIndeterminate(true);
    EXPECT_EQ(slider->getText(), QStringLiteral("<Multiple>"));
    // The value underneath is already 0, yet both calls emit. Otherwise a listener would not hear
    // of a choice that equals the hidden value.
    slider->setValue(0);
    slider->setValue(0);
    EXPECT_EQ(values.count(), 2);
    EXPECT_EQ(slider->getText(), QStringLiteral("<Multiple>"));
    slider->setIndeterminate(true, QStringLiteral("<Mixed>"));
    EXPECT_EQ(slider->getText(), QStringLiteral("<Mixed>"));
    // Setting values did not end the indeterminate state; only this call does, and the text given
    // before is kept for the next time.
    slider->setIndeterminate(false);
    EXPECT_EQ(slider->getText(), QStringLiteral("0"));
    EXPECT_EQ(slider->getIndeterminateText(), QStringLiteral("<Mixed>"));
}

TEST_F(KyIntSliderTest, ALabelledSliderRangesOverTheIndexesOfItsLabels)
{
    // Three labels give the indexes 0 to 2. With none the last index is -1, below the first, and
    // the range reads -1 to 0.
    const struct {
        QStringList labels;
        int min;
        int max;
    } cases[] = {
        {{QStringLiteral("Low"), QStringLiteral("Mid"), QStringLiteral("High")}, 0, 2},
        {{}, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.labels.join(QLatin1Char(',')).toStdString());
        KyLabelledSlider labelled(c.labels, Qt::Horizontal);
        EXPECT_EQ(labelled.getMin(), c.min);
        EXPECT_EQ(labelled.getMax(), c.max);
        labelled.setValue(c.max);
        EXPECT_EQ(labelled.getText(), QString::number(c.max)) << "the label's number";
    }
}

// Each test starts with a slider that has no items; addThree() fills it and items() reads the
// order back for comparison.
class KyEnumSliderTest : public KyWidgetTest
{
protected:
    void SetUp() override
    {
        KyWidgetTest::SetUp();
        slider = std::make_unique<KyEnumSlider>();
    }
    void TearDown() override
    {
        slider.reset();
        KyWidgetTest::TearDown();
    }
    // Flat, Smooth and Rough get the indexes 0, 1 and 2, which the tests count on.
    void addThree()
    {
        for (const char* item : {"Flat", "Smooth", "Rough"})
            slider->addItem(QString::fromLatin1(item));
    }
    QStringList items() const
    {
        QStringList list;
        for (int i = 0; i < slider->getNumValues(); ++i)
            list.append(slider->getItem(i));
        return list;
    }

    std::unique_ptr<KyEnumSlider> slider;
};

TEST_F(KyEnumSliderTest, TheRangeFollowsTheItemsButStaysZeroToOneBelowTwo)
{
    EXPECT_TRUE(slider->isClamped());
    EXPECT_EQ(slider->getText(), QStringLiteral("0")) << "the integer text until the first item";
    // Setting a value refreshes the text, and without an item at index 1 the "0" turns into
    // nothing.
    slider->setValue(1);
    EXPECT_EQ(slider->getText(), QString()) << "no items";

    EXPECT_EQ(slider->addItem(QStringLiteral("Flat")), 0);
    EXPECT_EQ(slider->getText(), QStringLiteral("Flat")) << "the first item shows at once, whatever the value";
    // One item alone would give 0..0; the range is kept at 0..1, which is why index 1 can be
    // chosen below without having a text.
    EXPECT_EQ(slider->getMax(), 1);
    slider->setValue(0);
    EXPECT_EQ(slider->getText(), QStringLiteral("Flat"));
    slider->setValue(1);
    EXPECT_EQ(slider->getValue(), 1);
    EXPECT_EQ(slider->getText(), QString()) << "one item: index 1 has no text";

    EXPECT_EQ(slider->addItem(QStringLiteral("Smooth")), 1);
    EXPECT_EQ(slider->addItem(QStringLiteral("Rough")), 2);
    EXPECT_EQ(slider->getMin(), 0);
    EXPECT_EQ(slider->getMax(), 2);
    // The slider is clamped from the start, so 9 is held to the last index.
    slider->setValue(9);
    EXPECT_EQ(slider->getValue(), 2);
    EXPECT_EQ(slider->getText(), QStringLiteral("Rough"));
}

TEST_F(KyEnumSliderTest, RemovingMovingAndRenamingItemsKeepTheChoiceOnAnItem)
{
    addThree();
    slider->setValue(2);
    slider->removeItem(2);
    EXPECT_EQ(slider->getValue(), 1) << "the new last item";
    EXPECT_EQ(slider->getText(), QStringLiteral("Smooth"));
    EXPECT_EQ(slider->getMax(), 1);
    // The order is again Flat, Smooth, Rough with Smooth chosen, which is where the moves below
    // begin.
    slider->addItem(QStringLiteral("Rough"));

    // Each move starts from the order the one before left. Targets beyond the ends are held to the
    // first or last index, so 10 means 2 and -5 means 0. The moved item becomes the chosen one:
    // the first row moves Flat while Smooth is chosen, and the value ends at 2, on Flat.
    const struct {
        int from;
        int to;
        QStringList order;
        int value;
    } moves[] = {
        {0, 10, {QStringLiteral("Smooth"), QStringLiteral("Rough"), QStringLiteral("Flat")}, 2},
        {2, -5, {QStringLiteral("Flat"), QStringLiteral("Smooth"), QStringLiteral("Rough")}, 0},
        {1, 0, {QStringLiteral("Smooth"), QStringLiteral("Flat"), QStringLiteral("Rough")}, 0},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(std::to_string(m.from) + " to " + std::to_string(m.to));
        slider->moveItem(m.from, m.to);
        EXPECT_EQ(items(), m.order);
        EXPECT_EQ(slider->getValue(), m.value);
        EXPECT_EQ(slider->getText(), m.order.at(m.value));
    }
    // Item 0 is the chosen one after the last move, so its new name must show at once.
    slider->renameItem(0, QStringLiteral("Soft"));
    EXPECT_EQ(slider->getText(), QStringLiteral("Soft"));

    // Indexes out of range change nothing.
    const QStringList before = items();
    slider->setValue(1);
    // The indexes just outside 0..2 on either side. For the move only the source is out of range,
    // as the target 0 is valid.
    for (const int index : {-1, 3}) {
        slider->removeItem(index);
        slider->renameItem(index, QStringLiteral("X"));
        slider->moveItem(index, 0);
    }
    EXPECT_EQ(items(), before);
    EXPECT_EQ(slider->getValue(), 1);
    EXPECT_EQ(slider->getMax(), 2);
}

TEST_F(KyEnumSliderTest, ClearKeepsTheValueShowsNothingAndLeavesAClampedZeroToOne)
{
    addThree();
    slider->setValue(1);
    // Switched off so that the check after clear() proves clamping was turned on again and not
    // merely left alone.
    slider->setClamped(false);
    slider->clear();
    EXPECT_EQ(slider->getNumValues(), 0);
    // The value outlives its item: 1 stays, being within 0..1, but has no text.
    EXPECT_EQ(slider->getValue(), 1);
    EXPECT_EQ(slider->getText(), QString());
    EXPECT_EQ(slider->getMin(), 0);
    EXPECT_EQ(slider->getMax(), 1);
    EXPECT_TRUE(slider->isClamped());
    // The indeterminate text wins over the items.
    slider->addItem(QStringLiteral("Flat"));
    slider->setIndeterminate(true);
    EXPECT_EQ(slider->getText(), QStringLiteral("<Multiple>"));
}

} // namespace
