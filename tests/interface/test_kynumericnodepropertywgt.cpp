// The numeric-node property editor: the slider's range, value and sensitivity merged over the
// properties, the rows each display mode shows, a drag and a chosen node as one undo step each,
// and the refresh 100 ms after the last of a burst of changes.
#include "interface/kyfloatslider.h"
#include "interface/kynodebtn.h"
#include "interface/kynumericnodepropertywgt.h"
#include "interface/kyslideredit.h"
#include "interface/kytiewgt.h"
#include "base/kyundostack.h"
#include "elements/kyscene.h"
#include "properties/kynumericnodeproperty.h"

#include "kyeditortest.h"
#include "kymessagecatcher.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtTest/QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Counts the refreshes and when the first came.
class KyCountingNumericNodeWgt : public KyNumericNodePropertyWgt
{
public:
    // Notes the time on the first call after updates was reset, and just if the clock is already
    // running. A refresh that comes before the clock starts uses up that first call, so
    // firstAfterMs stays -1 and a later refresh cannot hide it. The base call keeps the editor
    // working as usual.
    void updateValue() override
    {
        if (updates++ == 0 && clock.isValid())
            firstAfterMs = clock.elapsed();
        KyNumericNodePropertyWgt::updateValue();
    }
    int updates = 0;
    QElapsedTimer clock;
    // Stays -1 until a first refresh is timed, which makes a missing or too early one fail a lower
    // bound.
    qint64 firstAfterMs = -1;
};

// The two limits count only when clamped is true; make() ignores them otherwise.
struct KyRange
{
    bool clamped;
    float min;
    float max;
};

class KyNumericNodeEditorTest : public KyEditorTest
{
protected:
    // The properties are deleted before the base fixture takes down what it set up.
    void TearDown() override
    {
        props.clear();
        KyEditorTest::TearDown();
    }
    // The value goes in through the constructor, then the limits are set before clamping is
    // switched on, so the property is not clamped to limits it is about to lose. Without clamping,
    // setMinMax() is not called and the property keeps the limits it was built with. The pointer
    // stays owned by props.
    KyNumericNodeProperty* make(const QString& label, float value, KyRange range = {false, 0.0f, 0.0f})
    {
        props.push_back(std::make_unique<KyNumericNodeProperty>(QStringLiteral("pointAt"), true, false, value));
        KyNumericNodeProperty* prop = props.back().get();
        prop->setLabel(label);
        if (range.clamped)
            prop->setMinMax(range.min, range.max);
        prop->setIsClamped(range.clamped);
        return prop;
    }
    // Slider, button, tie: which of them the editor shows.
    static QString rows(const KyNumericNodePropertyWgt& editor)
    {
        // isHidden() is used because most of these editors are never shown, and isVisible() is
        // false for any child of a window that is not shown. An editor with just its node button
        // gives "-B-".
        return QStringLiteral("%1%2%3")
            .arg(editor.getSlider()->isHidden() ? '-' : 'S')
            .arg(editor.getNodeButton()->isHidden() ? '-' : 'B')
            .arg(editor.getTie()->isHidden() ? '-' : 'T');
    }

    std::vector<std::unique_ptr<KyNumericNodeProperty>> props;
};

TEST_F(KyNumericNodeEditorTest, TheSliderTakesTheRangeTheClampedPropertiesShare)
{
    // In the first row 0 to 10 and 5 to 20 overlap in 5 to 10, and 7 fits. In the second, 0 to 1
    // and 2 to 3 share nothing, so the first range stays, the slider shows its top, 1, and counts
    // as mixed. In the third the unclamped property has no say and 0 to 10 remains.
    const struct
    {
        KyRange first;
        KyRange second;
        bool clamped;
        float min;
        float max;
        bool mixed;
        float shown;
    } cases[] = {
        {{true, 0, 10}, {true, 5, 20}, true, 5, 10, false, 7},
        {{true, 0, 1}, {true, 2, 3}, true, 0, 1, true, 1},
        {{true, 0, 10}, {false, 0, 0}, true, 0, 10, false, 7},
    };
    for (const auto& c : cases) {
        KyNumericNodePropertyWgt editor;
        ASSERT_EQ(editor.addProperty(make(QStringLiteral("Strength"), 7.0f, c.first)), 0u);
        ASSERT_EQ(editor.addProperty(make(QStringLiteral("Strength"), 7.0f, c.second)), 0u);
        const KyFloatSlider* slider = editor.getSlider();
        EXPECT_EQ(slider->isClamped(), c.clamped) << c.first.max << c.second.max;
        EXPECT_EQ(slider->getMin(), c.min) << c.first.max << c.second.max;
        EXPECT_EQ(slider->getMax(), c.max) << c.first.max << c.second.max;
        EXPECT_EQ(slider->getIndeterminate(), c.mixed) << c.first.max << c.second.max;
        EXPECT_EQ(slider->getValue(), c.shown) << c.first.max << c.second.max;
    }
}

TEST_F(KyNumericNodeEditorTest, UnclampedTheSliderKeepsItsRangeAndTakesTheMeanSensitivity)
{
    KyNumericNodePropertyWgt editor;
    KyNumericNodeProperty* clamped = make(QStringLiteral("Strength"), 2.0f, {true, 1, 4});
    ASSERT_EQ(editor.addProperty(clamped), 0u);
    ASSERT_EQ(editor.getSlider()->getMax(), 4.0f);
    // The slider has already taken 1 to 4 from this property. With clamping off in both properties
    // there is no range to merge, and the old limits must survive rather than fall back to
    // something else.
    clamped->setIsClamped(false);
    KyNumericNodeProperty* other = make(QStringLiteral("Strength"), 2.0f);
    clamped->setSensitivity(1.0f);
    other->setSensitivity(3.0f);
    other->setDisplayAsPercent(true);
    // Sensitivities of 1 and 3 must give 2. The percent display is set on this property alone, so
    // one that asks for it is enough.
    ASSERT_EQ(editor.addProperty(other), 0u);
    const KyFloatSlider* slider = editor.getSlider();
    EXPECT_FALSE(slider->isClamped());
    EXPECT_EQ(slider->getMin(), 1.0f);
    EXPECT_EQ(slider->getMax(), 4.0f);
    EXPECT_EQ(slider->getSensitivity(), 2.0f);
    EXPECT_TRUE(slider->getDisplayAsPercent());
    EXPECT_FALSE(slider->getIndeterminate());

    // A value that is no number differs from every value.
    other->setValue(std::numeric_limits<float>::quiet_NaN());
    // Re-adding in the other order puts the NaN first, so it is the value the others are compared
    // with. NaN is unequal to everything, itself included, hence the mixed state. The property
    // must also still hold its NaN afterwards: showing it may not write a replacement back.
    editor.removeAllProperties();
    ASSERT_EQ(editor.addProperty(other), 0u);
    ASSERT_EQ(editor.addProperty(clamped), 0u);
    EXPECT_TRUE(std::isnan(other->getValue()));
    EXPECT_TRUE(slider->getIndeterminate());
}

TEST_F(KyNumericNodeEditorTest, TheRowsFollowTheDisplayModeAndWhetherAValueNeedsANode)
{
    KyNumericNodePropertyWgt editor;
    KyNumericNodeProperty* first = make(QStringLiteral("PointAt"), 1.0f);
    KyNumericNodeProperty* second = make(QStringLiteral("PointAt"), 1.0f);
    first->setMustHaveNode(true);
    second->setMustHaveNode(true);
    ASSERT_EQ(editor.addProperty(first), 0u);
    ASSERT_EQ(editor.addProperty(second), 0u);
    EXPECT_EQ(editor.getNodeDisplay(), KyNumericNodePropertyWgt::NodeAuto);
    // Each mode is tried twice, first with no node in either property and then with a node in one.
    // Where the two strings are equal, the mode ignores the node.
    const struct
    {
        KyNumericNodePropertyWgt::NodeDisplay mode;
        const char* withoutNode;
        const char* withNode;
    } cases[] = {
        {KyNumericNodePropertyWgt::NodeAuto, "-B-", "SBT"},
        {KyNumericNodePropertyWgt::NodeAlways, "SBT", "SBT"},
        {KyNumericNodePropertyWgt::NodeNever, "S--", "S--"},
    };
    for (const auto& c : cases) {
        // The previous row left a node on the first property, so it is taken away before the mode
        // changes. Emptying and refilling the editor then makes it merge from scratch, without
        // waiting for a delayed refresh.
        first->setNode(nullptr);
        editor.setNodeDisplay(c.mode);
        editor.removeAllProperties();
        ASSERT_EQ(editor.addProperty(first), 0u);
        ASSERT_EQ(editor.addProperty(second), 0u);
        EXPECT_EQ(editor.getNodeDisplay(), c.mode);
        EXPECT_EQ(rows(editor), QLatin1String(c.withoutNode)) << c.mode;
        // One bound property is enough: the second still has no node, yet NodeAuto must bring back
        // the slider and the tie.
        first->setNode(node);
        // A property's change may reach the rows by the delayed refresh, so this polls for up to
        // two seconds instead of checking once. In the modes whose rows do not change, the
        // condition holds straight away.
        ASSERT_TRUE(KyAppTest::waitFor([&] { return rows(editor) == QLatin1String(c.withNode); }, 2000))
            << c.mode << " shows " << rows(editor).toStdString();
    }
    // A value that means something without a node shows both rows.
    second->setMustHaveNode(false);
    first->setNode(nullptr);
    // The rows are read right after this call without waiting, so setting the mode has to arrange
    // them at once.
    editor.setNodeDisplay(KyNumericNodePropertyWgt::NodeAuto);
    EXPECT_EQ(rows(editor), QStringLiteral("SBT"));
}

TEST_F(KyNumericNodeEditorTest, ADragIsOneUndoStepAndAStaleEditIsCancelled)
{
    KyNumericNodePropertyWgt editor;
    KyNumericNodeProperty* first = make(QStringLiteral("Strength"), 1.0f);
    KyNumericNodeProperty* second = make(QStringLiteral("Strength"), 1.0f);
    ASSERT_EQ(editor.addProperty(first), 0u);
    ASSERT_EQ(editor.addProperty(second), 0u);
    KyFloatSlider* slider = editor.getSlider();
    const int steps = undoSteps();
    // The signals are emitted by hand to mark the start and end of a drag. Both values in between
    // must fall into one step, and they reach the properties at once, before editEnd().
    emit slider->editStart();
    slider->setValue(3.0f);
    slider->setValue(4.0f);
    EXPECT_EQ(first->getValue(), 4.0);
    EXPECT_EQ(second->getValue(), 4.0);
    emit slider->editEnd();
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoCaption(), QStringLiteral("Strength"));

    // An edit that never ended is dropped, with what it changed, when the next one starts.
    emit slider->editStart();
    slider->setValue(9.0f);
    // Created just before the second start, which is the call that has to warn.
    KyMessageCatcher catcher;
    emit slider->editStart();
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Undo Stack already being held in KyNumericNodePropertyWgt::startEdit()!")))
        << catcher.all().join(QLatin1Char('\n')).toStdString();
    // The 9 is gone and the value from the last finished edit is back, so the cancelled edit was
    // rolled back and not committed.
    EXPECT_EQ(first->getValue(), 4.0);
    first->setLabel(QString());
    slider->setValue(6.0f);
    emit slider->editEnd();
    EXPECT_EQ(second->getValue(), 6.0);
    // One step for the first drag and one for the edit to 6; the dropped edit adds none. The undo
    // below then goes from 6 straight to 4, never through 9.
    EXPECT_EQ(undoSteps(), steps + 2);
    EXPECT_EQ(undoCaption(), QStringLiteral("Unnamed"));
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(first->getValue(), 4.0);
    EXPECT_EQ(second->getValue(), 4.0);
}

TEST_F(KyNumericNodeEditorTest, ARightClickDuringADragRestoresEveryValueAndLeavesNoStep)
{
    KyNumericNodePropertyWgt editor;
    // Different starting values, 2 and 3, so that a cancel which wrote one common value to both
    // would be caught.
    KyNumericNodeProperty* first = make(QStringLiteral("Strength"), 2.0f, {true, 0.0f, 10.0f});
    KyNumericNodeProperty* second = make(QStringLiteral("Strength"), 3.0f, {true, 0.0f, 10.0f});
    ASSERT_EQ(editor.addProperty(first), 0u);
    ASSERT_EQ(editor.addProperty(second), 0u);
    editor.setNodeDisplay(KyNumericNodePropertyWgt::NodeNever);
    editor.resize(320, 80);
    // The bar's rectangle is read below, so the editor is sized and shown first to have its layout
    // done.
    editor.show();
    KyFloatSlider* slider = editor.getSlider();
    const QRect bar = slider->getSliderRect();
    // Turns a fraction of the bar into a point on its middle line: with a bar starting at 10 and
    // 200 wide, 0.5 gives x = 110.
    const auto at = [&](float fraction) {
        return QPoint(bar.left() + int(fraction * float(bar.width())), bar.center().y());
    };
    // sendEvent() delivers before it returns, so the values can be checked on the next line. By
    // Qt's rule, buttons holds the state after the event: a press includes its own button, a
    // release leaves it out.
    const auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(pos), slider->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(slider, &event);
    };
    const int steps = undoSteps();
    send(QEvent::MouseButtonPress, at(0.5f), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, at(0.95f), Qt::NoButton, Qt::LeftButton);
    // At 0.95 of the range 0 to 10 the value is about 9.5; the bound of 8 leaves room for rounding
    // to pixels. Both properties now share the dragged value, so their own 2 and 3 have to come
    // from the undo data.
    ASSERT_GT(first->getValue(), 8.0);
    ASSERT_EQ(second->getValue(), first->getValue());
    send(QEvent::MouseButtonPress, at(0.95f), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    send(QEvent::MouseButtonRelease, at(0.95f), Qt::RightButton, Qt::LeftButton);
    // The left button comes up after the cancel. This release must not end the edit a second time
    // and commit something.
    send(QEvent::MouseButtonRelease, at(0.95f), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(first->getValue(), 2.0);
    EXPECT_EQ(second->getValue(), 3.0);
    EXPECT_EQ(undoSteps(), steps);
    // Nothing is left held: a typed value afterwards is a step of its own.
    ASSERT_TRUE(typeIntoSlider(slider, QStringLiteral("3*1.5")));
    EXPECT_EQ(first->getValue(), 4.5);
    EXPECT_EQ(second->getValue(), 4.5);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoCaption(), QStringLiteral("Strength"));
    // Undoing the typed 4.5 gives 2 and 3 again, each property its own value, so nothing from the
    // cancelled drag had got into this step.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(first->getValue(), 2.0);
    EXPECT_EQ(second->getValue(), 3.0);
}

TEST_F(KyNumericNodeEditorTest, AChosenNodeBindsEveryPropertyInOneStep)
{
    KyNumericNodePropertyWgt editor;
    KyNumericNodeProperty* first = make(QStringLiteral("PointAt"), 1.0f);
    KyNumericNodeProperty* second = make(QStringLiteral("PointAt"), 1.0f);
    ASSERT_EQ(editor.addProperty(first), 0u);
    ASSERT_EQ(editor.addProperty(second), 0u);
    const int steps = undoSteps();
    // Goes through the button as a user's choice would. Both properties take the node in a single
    // step, and the one undo below has to unbind both.
    editor.getNodeButton()->setNode(node);
    EXPECT_EQ(first->getNode(), node);
    EXPECT_EQ(second->getNode(), node);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoCaption(), QStringLiteral("PointAt"));
    EXPECT_EQ(editor.getNodeButton()->getNode(), node);
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(first->getNode(), nullptr);
    EXPECT_EQ(second->getNode(), nullptr);
}

TEST_F(KyNumericNodeEditorTest, ABurstOfValueChangesRefreshesOnce100MsAfterTheLast)
{
    KyCountingNumericNodeWgt editor;
    KyNumericNodeProperty* prop = make(QStringLiteral("Strength"), 0.0f);
    ASSERT_EQ(editor.addProperty(prop), 0u);
    // Adding the property may already have refreshed the editor, so counting starts again from
    // zero.
    editor.updates = 0;
    // Events are processed after each change, so a refresh whose delay was not restarted by the
    // next change would get its chance to fire within the burst.
    for (int i = 1; i <= 10; ++i) {
        // The delay counts from the last change, not from after the events it posted.
        if (i == 10)
            editor.clock.start();
        prop->setValue(float(i));
        QCoreApplication::processEvents();
    }
    // The first refresh's time says it all: none came during the burst (that leaves no time) and
    // none before the quiet time after the last change. A coarse timer may fire up to 5 % early,
    // and whole milliseconds read 95 as 94; a loaded machine makes it later, never earlier. (Counting
    // refreshes at a fixed moment instead fails when one turn of the events overruns that moment.)
    ASSERT_TRUE(KyAppTest::waitFor([&] { return editor.updates > 0; }, 2000));
    EXPECT_GE(editor.firstAfterMs, 94);
    const qint64 settled = editor.clock.elapsed();
    // Keeps handling events for another 200 ms, twice the delay, so that a second refresh left
    // over from the burst would be counted.
    while (editor.clock.elapsed() < settled + 200)
        QCoreApplication::processEvents();
    EXPECT_EQ(editor.updates, 1);
    // The single refresh has to show the last value of the burst, not the one that started the
    // delay.
    EXPECT_EQ(editor.getSlider()->getValue(), 10.0f);
}

} // namespace
