// The slider base on its own: geometry from the style's sizes, the press on the bar of a clamped
// slider, the nudge caps with their repeat, the hover state and the shared inline editor.
#include "interface/kyslider.h"
#include "interface/kyslideredit.h"
#include "style/kystyle.h"

#include "kyinterfacetest.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleOptionComplex>

namespace {

// Exercises a slider shown alone at a width of 200 by sending it synthetic mouse, enter and leave
// events and reading back what the test slider recorded. Every test starts from a fresh slider
// made in the fixture's set-up, and the expected rectangles follow from that width and the style's
// sizes. One helper asks the style for a part's rectangle, another delivers the pointer events,
// and a third looks for the inline editor among the slider's children. The editor is shared and
// changes parent, so finding none means that this slider does not hold it, not that it is gone.
class KySliderTest : public KyInterfaceTest
{
protected:
    void SetUp() override
    {
        KyInterfaceTest::SetUp();
        slider = std::make_unique<KyTestSlider>();
        slider->resize(200, slider->minimumHeight());
        slider->show();
    }
    void TearDown() override
    {
        // The slider goes before the base fixture is torn down. Left to the member's own
        // destructor, it would outlive that step.
        slider.reset();
        KyInterfaceTest::TearDown();
    }

    // Delivery is synchronous, so a test can check the result on the next line without turning the
    // event loop. The position is in widget coordinates and may lie outside the widget.
    static void send(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // These are the buttons held after the event: the pressed one for a press, none for a
        // release. A move names no button of its own but keeps the held one, so the default
        // argument makes a drag and Qt::NoButton makes a hover.
        Qt::MouseButtons buttons = button;
        if (type == QEvent::MouseButtonRelease)
            buttons = Qt::NoButton;
        QMouseEvent event(type, pos, widget->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button,
                          buttons, modifiers);
        QApplication::sendEvent(widget, &event);
    }
    QRect part(unsigned int subControl) const
    {
        QStyleOptionComplex option;
        option.initFrom(slider.get());
        return slider->style()->subControlRect(QStyle::ComplexControl(KyStyle::CC_NumericSlider), &option,
                                               QStyle::SubControl(subControl), slider.get());
    }
    KySliderEdit* edit() const { return slider->findChild<KySliderEdit*>(); }

    std::unique_ptr<KyTestSlider> slider;
};

TEST_F(KySliderTest, AClampedSliderPlacesItsValueAlongTheBarBetweenTheCaps)
{
    slider->setTextVisible(false);
    slider->setClamped(true);
    // With the text hidden the caps and the bar share the whole width: 10 + 180 + 10 = 200.
    EXPECT_EQ(part(KyStyle::SC_NumericSliderBar), QRect(10, 0, 180, sliderThickness()));
    EXPECT_EQ(part(KyStyle::SC_NumericSliderNudgeLeft), QRect(0, 0, 10, sliderThickness()));
    EXPECT_EQ(part(KyStyle::SC_NumericSliderNudgeRight), QRect(190, 0, 10, sliderThickness()));
    EXPECT_TRUE(part(KyStyle::SC_NumericSliderText).isEmpty());

    QSignalSpy starts(slider.get(), &KySlider::editStart);
    QSignalSpy ends(slider.get(), &KySlider::editEnd);
    send(slider.get(), QEvent::MouseButtonPress, {10, 2});
    send(slider.get(), QEvent::MouseButtonRelease, {10, 2});
    send(slider.get(), QEvent::MouseButtonPress, {100, 2});
    send(slider.get(), QEvent::MouseMove, {-30, 2});
    send(slider.get(), QEvent::MouseButtonRelease, {-30, 2});
    // A position is (x - 10) / 180: x = 10 gives 0, x = 100 gives 90 / 180 = 0.5, and x = -30
    // gives -40 / 180. The last shows that a drag past the end is reported without being limited
    // to 0..1. The releases add no entry.
    EXPECT_EQ(slider->positions, (QList<float>{0.0f, 0.5f, -40.0f / 180.0f}));
    EXPECT_EQ(starts.count(), 2);
    EXPECT_EQ(ends.count(), 2);

    // A click with a modifier is left alone.
    send(slider.get(), QEvent::MouseButtonPress, {100, 2}, Qt::LeftButton, Qt::ShiftModifier);
    send(slider.get(), QEvent::MouseButtonRelease, {100, 2}, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(slider->positions.size(), 3);
    EXPECT_EQ(starts.count(), 2);
    EXPECT_EQ(ends.count(), 2);
}

TEST_F(KySliderTest, HoldingACapStepsAtOnceAndThenEvery200MsFollowingThePointer)
{
    slider->setTextVisible(false);
    QList<qint64> times;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(slider.get(), &KySlider::editStart, [&]() { times.clear(); });
    send(slider.get(), QEvent::MouseButtonPress, {3, 2});
    // The first step comes from the press itself, since no event loop has run yet.
    EXPECT_EQ(slider->steps, QStringList{QStringLiteral("down")});
    // The clock is read after the press was handled, so the measured span can fall a little short
    // of 400 ms; the bound of 380 allows for that.
    const qint64 pressed = clock.elapsed();
    ASSERT_TRUE(KyAppTest::waitFor([&]() { return slider->steps.size() >= 3; }, 5000));
    const qint64 third = clock.elapsed();
    // Two repeats of at least 200 ms each after the press.
    EXPECT_GE(third - pressed, 380);
    EXPECT_EQ(slider->steps, QStringList(3, QStringLiteral("down")));

    // The button is still held and x = 195 lies in the right cap (190 to 199), so stepping goes on
    // in the other direction without a new press.
    send(slider.get(), QEvent::MouseMove, {195, 2});
    ASSERT_TRUE(KyAppTest::waitFor([&]() { return slider->steps.size() >= 4; }, 5000));
    EXPECT_EQ(slider->steps.last(), QStringLiteral("up"));
    send(slider.get(), QEvent::MouseButtonRelease, {195, 2});
    const qsizetype released = slider->steps.size();
    // 450 ms spans two repeat periods, enough for a timer that outlived the release to show
    // itself.
    QTest::qWait(450);
    EXPECT_EQ(slider->steps.size(), released);
}

TEST_F(KySliderTest, ALabelRowPutsTheBarBelowItOverTheFullWidth)
{
    const int t = KyTestSizes::textHeight;
    const int m = KyTestSizes::margin;
    EXPECT_EQ(slider->minimumHeight(), std::max(sliderThickness(), t));
    EXPECT_EQ(slider->minimumWidth(), 3 * t);
    // The value text sits beside the bar without a label row.
    EXPECT_EQ(slider->getSliderRect(), QRect(0, 0, 200 - KyTestSizes::textArea - m, sliderThickness()));
    // The text's last column is 198, one short of the widget's edge at 199. The editor ends at the
    // same column but has a width of its own.
    EXPECT_EQ(slider->getTextRect(), QRect(200 - 1 - KyTestSizes::textArea, 0, KyTestSizes::textArea, t));
    EXPECT_EQ(slider->getEditRect(), QRect(200 - 1 - KyTestSizes::editArea, 0, KyTestSizes::editArea, t));

    slider->setShowLabel(true);
    // The label row and a margin now stack above the bar, where before the height was the larger
    // of text and bar.
    EXPECT_EQ(slider->minimumHeight(), t + m + sliderThickness());
    EXPECT_EQ(slider->getSliderRect(), QRect(0, t + m, 200, sliderThickness()));
    // The label stops short by the width of the value text, which no longer takes any from the
    // bar.
    EXPECT_EQ(slider->getLabelRect(), QRect(0, 0, 200 - KyTestSizes::textArea, t));
    EXPECT_EQ(part(KyStyle::SC_NumericSliderLabel), slider->getLabelRect());
}

TEST_F(KySliderTest, TheStateHoldsTheHoveredPartOnlyWhileThePointerIsInside)
{
    slider->setTextVisible(false);
    QEnterEvent enter(QPointF(100, 2), QPointF(100, 2), slider->mapToGlobal(QPointF(100, 2)));
    QApplication::sendEvent(slider.get(), &enter);
    // No button is held, so this move is a hover and starts no drag.
    send(slider.get(), QEvent::MouseMove, {100, 2}, Qt::NoButton);
    // Comparing the whole state, not one flag, also shows that no other part counts as hovered.
    EXPECT_EQ(slider->getState(), unsigned(KySlider::Mid));
    EXPECT_EQ(slider->cursor().shape(), Qt::SizeHorCursor);
    send(slider.get(), QEvent::MouseMove, {3, 2}, Qt::NoButton);
    EXPECT_TRUE(slider->isInState(KySlider::Left));
    EXPECT_NE(slider->cursor().shape(), Qt::SizeHorCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(slider.get(), &leave);
    EXPECT_EQ(slider->getState(), 0u);

    slider->setNoChange();
    // This flag does not depend on hovering: it is set although the pointer has left.
    EXPECT_EQ(slider->getState(), unsigned(KySlider::NoChange));
    EXPECT_TRUE(slider->isInState(KySlider::NoChange));
    slider->setNoChange(false);
    EXPECT_FALSE(slider->isInState(KySlider::NoChange));
}

TEST_F(KySliderTest, TheInlineEditorOpensOnlyOverAVisibleEditableText)
{
    slider->showText(QStringLiteral("1.5"));
    const QPoint onText = slider->getTextRect().center();
    // Visible but not editable.
    send(slider.get(), QEvent::MouseButtonPress, onText);
    send(slider.get(), QEvent::MouseButtonRelease, onText);
    EXPECT_EQ(edit(), nullptr);
    // Editable but hidden: the right end is a cap then.
    slider->setTextEditable(true);
    slider->setTextVisible(false);
    // x = 199 is the last column of the right cap.
    send(slider.get(), QEvent::MouseButtonPress, {199, 2});
    send(slider.get(), QEvent::MouseButtonRelease, {199, 2});
    EXPECT_EQ(edit(), nullptr);

    slider->setTextVisible(true);
    // Counting starts here, so the earlier presses do not matter; opening the editor must not
    // announce an edit by itself.
    QSignalSpy starts(slider.get(), &KySlider::editStart);
    send(slider.get(), QEvent::MouseButtonPress, onText);
    send(slider.get(), QEvent::MouseButtonRelease, onText);
    ASSERT_NE(edit(), nullptr);
    EXPECT_FALSE(edit()->isHidden());
    EXPECT_EQ(edit()->geometry(), slider->getEditRect());
    EXPECT_EQ(edit()->text(), QStringLiteral("1.5"));
    EXPECT_EQ(edit()->selectedText(), QStringLiteral("1.5"));
    EXPECT_EQ(edit()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(starts.count(), 0);
}

TEST_F(KySliderTest, EscapeAndAnUnchangedReturnLeaveTheValueAndReturnTakesATypedOne)
{
    slider->setTextEditable(true);
    slider->showText(QStringLiteral("1.5"));
    // An empty typed string means that Return is pressed on the untouched "1.5", which must not be
    // reported as a new value.
    const struct {
        const char* typed;
        Qt::Key key;
        QStringList expected;
    } cases[] = {
        {"42", Qt::Key_Escape, {}},
        {"", Qt::Key_Return, {}},
        {"42", Qt::Key_Return, {QStringLiteral("42")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(c.key));
        slider->typed.clear();
        slider->showText(QStringLiteral("1.5"));
        slider->openEdit();
        ASSERT_NE(edit(), nullptr);
        // The guarded pointer tells an editor that was only detached from one that was deleted;
        // the lookup through the slider returns null for both.
        QPointer<KySliderEdit> editor = edit();
        if (*c.typed)
            QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        QTest::keyClick(editor, c.key);
        EXPECT_EQ(edit(), nullptr);
        ASSERT_FALSE(editor.isNull());
        EXPECT_EQ(editor->parent(), nullptr);
        EXPECT_EQ(slider->typed, c.expected);
        // Typing replaces the old text, so the third case ends with "42" and not "1.542".
        EXPECT_EQ(slider->getText(), c.expected.isEmpty() ? QStringLiteral("1.5") : c.expected.first());
    }
}

TEST_F(KySliderTest, OneSharedEditorServesSlidersInTurnAndOutlivesTheHolder)
{
    slider->setTextEditable(true);
    auto second = std::make_unique<KyTestSlider>();
    second->setTextEditable(true);
    second->resize(200, second->minimumHeight());
    second->show();
    slider->openEdit();
    QPointer<KySliderEdit> editor = edit();
    ASSERT_FALSE(editor.isNull());
    // The first slider still has its editor open here, so this call has to take it over.
    second->openEdit();
    EXPECT_EQ(second->findChild<KySliderEdit*>(), editor.data());
    EXPECT_EQ(edit(), nullptr);
    // What the first held is taken as the focus loss would.
    EXPECT_TRUE(slider->typed.isEmpty());

    // A widget deletes its children, so the editor survives only if the dying slider lets go of it
    // first.
    second.reset();
    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(editor->parent(), nullptr);
    EXPECT_TRUE(editor->isHidden());
    slider->openEdit();
    // The same object is used again, not a new one.
    EXPECT_EQ(edit(), editor.data());
}

} // namespace
