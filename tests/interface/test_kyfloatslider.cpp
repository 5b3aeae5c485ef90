// The float slider: its value text, range and clamping, the spinner drag's step and indicator,
// and typed text worked out as arithmetic apart from the application's scripts.
#include "interface/kyfloatslider.h"
#include "base/kyapp.h"
#include "general/kyscript.h"
#include "general/kyscriptengine.h"
#include "properties/kynumericexpressionengine.h"

#include "kywidgettest.h"

#include <QtCore/QElapsedTimer>
#include <QtQml/QJSEngine>
#include <QtTest/QSignalSpy>

namespace {

// The drag and typing entries the base class calls, opened for the tests.
class KyOpenFloatSlider : public KyFloatSlider
{
public:
    // The width is part of the expected numbers: the spinner's step depends on where the press
    // falls across the bar, and at 400 pixels the presses at 100, 200 and 300 used below are its
    // quarters.
    KyOpenFloatSlider() { resize(400, 20); }
    using KyFloatSlider::dragSpinner;
    using KyFloatSlider::endSpinnerDrag;
    using KyFloatSlider::startSpinnerDrag;
    using KyFloatSlider::textChanged;
};

class KyFloatSliderTest : public KyWidgetTest
{
};

TEST_F(KyFloatSliderTest, ANewSliderShowsZeroOnTheUnitRangeAndRestsInTheMiddle)
{
    KyFloatSlider slider;
    EXPECT_EQ(slider.getText(), QStringLiteral("0.00"));
    EXPECT_EQ(slider.getMin(), 0.0f);
    EXPECT_EQ(slider.getMax(), 1.0f);
    EXPECT_EQ(slider.getSensitivity(), 0.01f);
    EXPECT_FALSE(slider.isClamped());
    // The value is 0 and the range starts at 0, yet the position is the middle. While the slider
    // is unclamped, the position comes from the resting spinner and not from the value.
    EXPECT_EQ(slider.getPosition(), 0.5f);
    EXPECT_EQ(slider.getScaleFactor(), 1.0f);
    EXPECT_EQ(slider.focusPolicy(), Qt::StrongFocus);
}

TEST_F(KyFloatSliderTest, TheValueTextTakesMoreDecimalsForSmallerValues)
{
    struct Case {
        float value;
        bool percent;
        const char* text;
    };
    // The cases keep at least two decimals for plain values and one for percentages, and two
    // significant digits once the shown number gets small. So 0.1 gives "0.10" and 0.05 gives
    // "0.050". A percentage is judged after the multiplication by 100: 0.005 becomes 0.5 and shows
    // "0.50%", while 0.01 becomes 1 and shows "1.0%".
    const Case cases[] = {
        {1.0f, false, "1.00"},     {0.05f, false, "0.050"}, {0.005f, false, "0.0050"}, {-0.1f, false, "-0.10"},
        {0.0f, false, "0.00"},     {0.1f, false, "0.10"},   {0.01f, false, "0.010"},   {12.5f, false, "12.50"},
        {0.5f, true, "50.0%"},     {0.005f, true, "0.50%"}, {0.0005f, true, "0.050%"}, {0.0f, true, "0.0%"},
        {0.01f, true, "1.0%"},     {0.001f, true, "0.10%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KyFloatSlider slider;
        slider.setDisplayAsPercent(c.percent);
        slider.setValue(c.value);
        EXPECT_EQ(slider.getText(), QLatin1String(c.text));
    }
}

TEST_F(KyFloatSliderTest, IndeterminateShowsItsTextKeepsTheValueAndEmitsNothing)
{
    KyFloatSlider slider;
    slider.setValue(0.5f);
    // The spy starts after the first setValue, so a count of 0 at the end covers just the switches
    // into and out of the indeterminate state.
    QSignalSpy values(&slider, &KyFloatSlider::valueChanged);
    slider.setIndeterminate(true);
    EXPECT_EQ(slider.getText(), QStringLiteral("<Multiple>"));
    slider.setIndeterminate(true, QStringLiteral("<Empty Range>"));
    EXPECT_EQ(slider.getText(), QStringLiteral("<Empty Range>"));
    // Leaving the state brings the value's own text back. The empty string passed here does not
    // wipe the stored "<Empty Range>", which the next switch shows again.
    slider.setIndeterminate(false, QString());
    EXPECT_EQ(slider.getText(), QStringLiteral("0.50"));
    // An empty text keeps the last one given.
    slider.setIndeterminate(true, QString());
    EXPECT_TRUE(slider.getIndeterminate());
    EXPECT_EQ(slider.getText(), QStringLiteral("<Empty Range>"));
    EXPECT_EQ(slider.getValue(), 0.5f);
    EXPECT_EQ(values.count(), 0);
}

TEST_F(KyFloatSliderTest, RangeSettersOrderTheirEndsIgnoreEmptyRangesAndLeaveTheValue)
{
    struct Case {
        const char* what;
        std::function<void(KyFloatSlider&)> change;
        float min;
        float max;
    };
    // Each case starts from the range 0 to 1. setMinMax swaps ends given the wrong way round, so
    // (5, 2) becomes 2 to 5, and it accepts equal ends such as (3, 3). The single setters differ:
    // setMin(1) or setMax(0) would leave a range of no width, so the call is ignored and 0 to 1
    // stays.
    const Case cases[] = {
        {"setMinMax(5, 2)", [](KyFloatSlider& s) { s.setMinMax(5, 2); }, 2, 5},
        {"setMinMax(3, 3)", [](KyFloatSlider& s) { s.setMinMax(3, 3); }, 3, 3},
        {"setMinMax(1, 0)", [](KyFloatSlider& s) { s.setMinMax(1, 0); }, 0, 1},
        {"setMinMax(-2, 4)", [](KyFloatSlider& s) { s.setMinMax(-2, 4); }, -2, 4},
        {"setMin(1)", [](KyFloatSlider& s) { s.setMin(1.0f); }, 0, 1},
        {"setMin(-1)", [](KyFloatSlider& s) { s.setMin(-1.0f); }, -1, 1},
        {"setMax(0)", [](KyFloatSlider& s) { s.setMax(0.0f); }, 0, 1},
        {"setMax(7)", [](KyFloatSlider& s) { s.setMax(7.0f); }, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KyFloatSlider slider;
        // Clamping is on to show that it acts when a value is set and not when the range changes:
        // after setMinMax(5, 2) the stored 0.5 lies outside 2 to 5 and still stays, without a
        // signal.
        slider.setClamped(true);
        slider.setValue(0.5f);
        QSignalSpy values(&slider, &KyFloatSlider::valueChanged);
        c.change(slider);
        EXPECT_EQ(slider.getMin(), c.min);
        EXPECT_EQ(slider.getMax(), c.max);
        EXPECT_EQ(slider.getValue(), 0.5f);
        EXPECT_EQ(values.count(), 0);
    }
}

TEST_F(KyFloatSliderTest, AClampedSliderStoresTheNearestEndAndAnUnclampedOneTheValue)
{
    KyFloatSlider clamped;
    clamped.setClamped(true);
    QSignalSpy values(&clamped, &KyFloatSlider::valueChanged);
    clamped.setValue(2.5f);
    EXPECT_EQ(clamped.getValue(), 1.0f);
    ASSERT_EQ(values.count(), 1);
    // The signal carries the stored value, 1.0, and not the 2.5 that was asked for, so listeners
    // never see a number that getValue would contradict.
    EXPECT_EQ(values.at(0).at(0).toFloat(), 1.0f);
    clamped.setValue(-3.0f);
    EXPECT_EQ(clamped.getValue(), 0.0f);
    EXPECT_EQ(clamped.getText(), QStringLiteral("0.00"));

    KyFloatSlider free;
    // The same 2.5 on the same default range of 0 to 1 is kept whole, because without clamping the
    // range does not limit the value.
    free.setValue(2.5f);
    EXPECT_EQ(free.getValue(), 2.5f);
    EXPECT_EQ(free.getText(), QStringLiteral("2.50"));
}

TEST_F(KyFloatSliderTest, TheCurrentValueEmitsNothingUnlessTheSliderIsIndeterminate)
{
    KyFloatSlider slider;
    slider.setValue(0.3f);
    QSignalSpy values(&slider, &KyFloatSlider::valueChanged);
    slider.setValue(0.3f);
    EXPECT_EQ(values.count(), 0);
    slider.setIndeterminate(true);
    // An indeterminate slider may stand for several differing values, so setting the number it
    // already holds still has to reach its listeners. Setting a value does not end the state
    // either: the second call emits again, which makes two signals, and the text stays
    // "<Multiple>".
    slider.setValue(0.3f);
    slider.setValue(0.3f);
    EXPECT_EQ(values.count(), 2);
    EXPECT_EQ(slider.getText(), QStringLiteral("<Multiple>"));
}

TEST_F(KyFloatSliderTest, APositionIsTheFractionOfTheRangeOnlyWhileClampedOverARange)
{
    KyOpenFloatSlider slider;
    slider.setValue(0.25f);
    EXPECT_EQ(slider.getPosition(), 0.5f);
    slider.setClamped(true);
    EXPECT_FLOAT_EQ(slider.getPosition(), 0.25f);
    // With clamping on and the range 0 to 1, setPosition is the inverse of getPosition: 0 + 0.75 *
    // (1 - 0) gives the value 0.75.
    slider.setPosition(0.75f);
    EXPECT_FLOAT_EQ(slider.getValue(), 0.75f);
    // Without a range the spinner's position stands in, also the one of a drag.
    slider.setMinMax(3, 3);
    EXPECT_EQ(slider.getPosition(), 0.5f);
    slider.startSpinnerDrag(200);
    // Ten pixels are one decade, which moves the indicator from 0.5 to 0.6. A fraction of the
    // range cannot be worked out here, since its width of 0 would be the divisor.
    slider.dragSpinner(10);
    EXPECT_FLOAT_EQ(slider.getPosition(), 0.6f);
    slider.endSpinnerDrag();
    EXPECT_EQ(slider.getPosition(), 0.5f);
}

TEST_F(KyFloatSliderTest, ANudgeStepsByTheSensitivity)
{
    KyFloatSlider slider;
    slider.setSensitivity(0.25f);
    // From 0, two steps up of 0.25 give 0.5, and the step down afterwards gives 0.25.
    slider.step(true);
    slider.step(true);
    EXPECT_FLOAT_EQ(slider.getValue(), 0.5f);
    slider.step(false);
    EXPECT_FLOAT_EQ(slider.getValue(), 0.25f);
}

TEST_F(KyFloatSliderTest, TheSpinnerStepFollowsThePressAlongASineSquare)
{
    // The expected steps lie on 0.0001 + 0.0099 * sin²(90° * x / 400), which runs from 0.0001 at
    // the left edge to 0.01 at the right. For x = 100 the square is about 0.1464, so the step is
    // about 0.00155; for x = 200 it is 0.5, which gives 0.00505.
    const struct {
        int x;
        float step;
    } cases[] = {{0, 0.0001f}, {100, 0.00155f}, {200, 0.00505f}, {300, 0.00855f}, {400, 0.01f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        KyOpenFloatSlider slider;
        ASSERT_EQ(slider.width(), 400);
        slider.startSpinnerDrag(c.x);
        // While a drag runs, getScaleFactor returns the value change per pixel; on a new slider it
        // is 1.
        EXPECT_NEAR(slider.getScaleFactor(), c.step, 1e-6);
    }
    KyOpenFloatSlider slider;
    slider.startSpinnerDrag(200);
    slider.dragSpinner(20);
    // The press in the middle gives 0.00505 per pixel, so 20 pixels from the value 0 make 0.101.
    EXPECT_NEAR(slider.getValue(), 0.101, 1e-5);
}

TEST_F(KyFloatSliderTest, TheIndicatorMovesATenthOfTheBarPerDecadeOfPixels)
{
    // The position is 0.5 plus or minus a tenth of the decimal logarithm of the pixels moved, held
    // within 0 and 1. One pixel has the logarithm 0 and leaves the middle, 100 pixels give 0.7,
    // and 100000 reach 1.0 exactly. A million to the left would give -0.1 and stops at 0.0.
    const struct {
        int total;
        float position;
    } cases[] = {{1, 0.5f}, {10, 0.6f}, {100, 0.7f}, {-10, 0.4f}, {-100, 0.3f}, {100000, 1.0f}, {-1000000, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        KyOpenFloatSlider slider;
        slider.startSpinnerDrag(200);
        slider.dragSpinner(c.total);
        EXPECT_NEAR(slider.getPosition(), c.position, 1e-6);
        // Ending the drag sends the indicator back to the middle, however far it had gone.
        slider.endSpinnerDrag();
        EXPECT_EQ(slider.getPosition(), 0.5f);
    }
}

TEST_F(KyFloatSliderTest, EveryMoveIsRecomputedFromTheValueTheDragStartedAt)
{
    KyOpenFloatSlider many;
    KyOpenFloatSlider one;
    for (KyOpenFloatSlider* slider : {&many, &one}) {
        slider->setValue(0.3f);
        // A press at 137 gives a step of about 0.0027, so 1000 pixels take the value from 0.3 to
        // about 3.0. The sliders are unclamped, which lets the value pass the range's end at 1 and
        // keeps the comparison meaningful.
        slider->startSpinnerDrag(137);
    }
    for (int i = 0; i < 1000; ++i)
        many.dragSpinner(1);
    one.dragSpinner(1000);
    // Equality is exact on purpose. dragSpinner takes the pixels since the last move, and the
    // value is worked out from the start value and their sum. Adding a float step to the value
    // 1000 times would pile up rounding and end on a slightly different number.
    EXPECT_EQ(many.getValue(), one.getValue());
    EXPECT_NEAR(one.getValue(), 0.3f + 1000 * one.getScaleFactor(), 1e-5);
    // A move that ends where the last one did changes nothing.
    QSignalSpy values(&one, &KyFloatSlider::valueChanged);
    one.dragSpinner(0);
    EXPECT_EQ(values.count(), 0);
}

TEST_F(KyFloatSliderTest, TypedTextIsWorkedOutAsArithmetic)
{
    struct Case {
        const char* text;
        bool percent;
        bool clamped;
        float value;
    };
    // A percent sign divides by 100 only while the slider displays percentages: "25%" gives 0.25
    // there and 25 otherwise, which clamping then cuts to 1. On a percent slider the bare "50" and
    // "50%" both mean 0.5, so the sign is not applied twice.
    const Case cases[] = {
        {"25%", true, false, 0.25f},      {"25%", false, false, 25.0f}, {"25%", false, true, 1.0f},
        {"50", true, false, 0.5f},        {"50%", true, false, 0.5f},   {"2*0.25", false, false, 0.5f},
        {"Math.sqrt(16)", false, false, 4.0f}, {" -3 + 1 ", false, false, -2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KyOpenFloatSlider slider;
        slider.setDisplayAsPercent(c.percent);
        slider.setClamped(c.clamped);
        QSignalSpy values(&slider, &KyFloatSlider::valueChanged);
        slider.textChanged(QLatin1String(c.text));
        EXPECT_FLOAT_EQ(slider.getValue(), c.value);
        // However the text was worked out, listeners hear of one change, with no signal for a
        // value in between.
        EXPECT_EQ(values.count(), 1);
    }
}

TEST_F(KyFloatSliderTest, TypedTextThatIsNoFiniteFloatLeavesTheValueAndTheText)
{
    // Several texts would turn into numbers under JavaScript's own conversion: "[2]" into 2,
    // "true" into 1 and an empty string into 0. They are refused because their result is not
    // itself a number. "1e39" is finite as a double but above the largest float, about 3.4e38, so
    // the check has to be made for float.
    const char* const texts[] = {"1/0", "NaN", "'abc'", "App.quit()", "Scene", "UndoStack", "MainWindow",
                                 "OpenGL", "1e39", "({})", "[2]", "", "1 +", "true", "while(true){}"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        KyOpenFloatSlider slider;
        slider.setValue(0.5f);
        QSignalSpy values(&slider, &KyFloatSlider::valueChanged);
        QElapsedTimer clock;
        clock.start();
        slider.textChanged(QLatin1String(text));
        // The bound matters for the endless loop at the end of the list; the extra second leaves
        // room for a slow machine.
        EXPECT_LT(clock.elapsed(), KyNumericExpressionEngine::arithmeticTimeLimitMs + 1000);
        EXPECT_EQ(slider.getValue(), 0.5f);
        EXPECT_EQ(slider.getText(), QStringLiteral("0.50"));
        EXPECT_EQ(values.count(), 0);
    }
}

TEST_F(KyFloatSliderTest, AnEndlessLoopIsStoppedAtItsTimeLimitAndLogged)
{
    KyOpenFloatSlider slider;
    slider.setValue(0.5f);
    QElapsedTimer clock;
    clock.start();
    slider.textChanged(QStringLiteral("while(true){}"));
    // The lower bound shows that the loop really ran until its limit and was not refused at once;
    // the 5 ms allow for timer rounding.
    EXPECT_GE(clock.elapsed(), KyNumericExpressionEngine::arithmeticTimeLimitMs - 5);
    EXPECT_LT(clock.elapsed(), KyNumericExpressionEngine::arithmeticTimeLimitMs + 1000);
    // The next text runs as usual.
    slider.textChanged(QStringLiteral("0.75"));
    // Stopping one script must not leave the engine in a stopped state, or each later entry would
    // fail too.
    EXPECT_FLOAT_EQ(slider.getValue(), 0.75f);
    // Warnings are written through at once, so the buffer may hold nothing more.
    core->app().flushLogBuffer();
    EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(), QStringLiteral("Unhandled error while evaluating KAV Script.")),
              0);
}

TEST_F(KyFloatSliderTest, TypedTextSeesNoScriptGlobalsAndChangesNothingContentExpressionsSee)
{
    ASSERT_NE(kyScriptEngine, nullptr);
    kyScriptEngine->getInterpreter()->globalObject().setProperty(QStringLiteral("kyTypedProbe"), 0.75);
    // The probe is first shown to be visible to ordinary scripts. Without this check, the
    // unchanged value below could just mean that the property was never set.
    ASSERT_EQ(KyScript::evaluate(QStringLiteral("kyTypedProbe")).toNumber(), 0.75);
    KyOpenFloatSlider slider;
    slider.setValue(0.5f);
    slider.textChanged(QStringLiteral("kyTypedProbe"));
    EXPECT_EQ(slider.getValue(), 0.5f);

    // This text tries to replace a built-in function and then ends in 0.25, the value of its last
    // expression, which the slider takes.
    slider.textChanged(QStringLiteral("Math.floor = function () { return 42; }; 0.25"));
    EXPECT_FLOAT_EQ(slider.getValue(), 0.25f);
    const std::shared_ptr<KyNumericExpressionEngine> content = KyNumericExpressionEngine::acquire();
    QString error;
    // compile hands back a function that works on a variable named value, and run writes the
    // result back into the double passed to it. Had the replacement from the typed text leaked
    // into this engine, the result would be 42 and not floor(2.5) = 2.
    const QJSValue function = content->compile(QStringLiteral("value = Math.floor(value);"), error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    double value = 2.5;
    ASSERT_TRUE(content->run(function, value, 0, error)) << error.toStdString();
    EXPECT_EQ(value, 2.0);
}

} // namespace
