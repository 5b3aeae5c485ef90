// The int editor: the slider merged over the properties (range, indeterminate text, nudge step,
// locking), each gesture as one undo step, the map button, and the properties it refuses.
#include "base/kytsharedpointer.h"
#include "interface/kyimagemenu.h"
#include "interface/kyintpropertyslider.h"
#include "interface/kyintpropertywgt.h"
#include "properties/kyenumproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyintproperty.h"
#include "render/kytexture.h"

#include "kyeditortest.h"
#include "kymessagecatcher.h"

#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <memory>
#include <vector>

namespace {

// The tests drive one KyIntPropertyWgt on screen, with integer properties that the fixture owns. A
// test makes properties with make() or three(), adds them to the editor, then acts through mouse
// events sent to the slider, signals emitted on it, or setValue() on the editor. It then reads the
// result back from the properties, the slider and the undo stack. The undo count is read after the
// properties are added, so the difference belongs to the gesture alone.
class KyIntPropertyWgtTest : public KyEditorTest
{
protected:
    // The editor goes before the properties it shows, so it is never left to react to their
    // destruction here, and both go before the base fixture is torn down.
    void TearDown() override
    {
        editor.reset();
        props.clear();
        KyEditorTest::TearDown();
    }
    // The range is set before the value, so the value meets its final limits. Without clamping,
    // min and max are ignored. The returned pointer is owned by props and is valid until props is
    // cleared.
    KyIntProperty* make(const QString& label, int value, bool clamped = false, int min = 0, int max = 0)
    {
        props.push_back(std::make_unique<KyIntProperty>(label, true, false, 0));
        KyIntProperty* prop = props.back().get();
        prop->setLabel(label);
        prop->setIsClamped(clamped);
        if (clamped)
            prop->setMinMax(min, max);
        prop->setValue(value);
        return prop;
    }
    // Gives three clamped properties on 0 to 100 with the same label and value, already added to
    // the editor, so a position on the bar reads nearly as a percentage.
    QList<KyIntProperty*> three(const QString& label, int value)
    {
        QList<KyIntProperty*> list;
        for (int i = 0; i < 3; ++i) {
            list.append(make(label, value, true, 0, 100));
            EXPECT_EQ(editor->addProperty(list.last()), 0u);
        }
        return list;
    }
    KyIntPropertySlider* slider() const { return editor->getSlider(); }
    // A mouse event straight to the slider, buttons held as given.
    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
    {
        // For a move the button is NoButton and only held names the pressed ones; for a release
        // held no longer includes the released button. sendEvent delivers at once, so the effect
        // can be checked on the next line.
        QMouseEvent event(type, pos, slider()->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(slider(), &event);
    }
    // A press on the bar of the clamped slider at the fraction, as the pointer gives it.
    QPoint onBar(float fraction) const
    {
        const QRect bar = slider()->getSliderRect();
        return QPoint(bar.left() + int(fraction * bar.width()), bar.center().y());
    }
    // The editor must have its size and be exposed before a test asks for the bar's rectangle or
    // global positions. A failed wait is fatal, and the test body is then not run.
    void SetUp() override
    {
        KyEditorTest::SetUp();
        editor = std::make_unique<KyIntPropertyWgt>();
        editor->resize(300, editor->sizeHint().height());
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }

    // The vector holds pointers, so the properties stay at their addresses as it grows and the
    // editor may keep referring to them.
    std::vector<std::unique_ptr<KyIntProperty>> props;
    std::unique_ptr<KyIntPropertyWgt> editor;
};

TEST_F(KyIntPropertyWgtTest, ClampedRangesAreIntersectedAndAnEmptyOneShowsTheIndeterminateText)
{
    // Row one: 0..10 and 5..20 overlap in 5..10, which holds 7. Row two has no overlap, so the
    // slider falls back to 0..1 with its value at the upper end. Row three overlaps fully but is
    // cut to 100000 on either side.
    const struct {
        int min1, max1, min2, max2;
        int min, max, value;
        bool indeterminate;
    } cases[] = {
        {0, 10, 5, 20, 5, 10, 7, false},
        {0, 10, 20, 30, 0, 1, 1, true},
        {-500000, 500000, -500000, 500000, -100000, 100000, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min1) + ".." + std::to_string(c.max2));
        // A new editor for each row, so no range or property of the row before enters the
        // intersection.
        KyIntPropertyWgt merged;
        ASSERT_EQ(merged.addProperty(make(QStringLiteral("Count"), 7, true, c.min1, c.max1)), 0u);
        ASSERT_EQ(merged.addProperty(make(QStringLiteral("Count"), 7, true, c.min2, c.max2)), 0u);
        KyIntPropertySlider* s = merged.getSlider();
        EXPECT_TRUE(s->isClamped());
        EXPECT_EQ(s->getMin(), c.min);
        EXPECT_EQ(s->getMax(), c.max);
        EXPECT_EQ(s->getValue(), c.value);
        EXPECT_EQ(s->getIndeterminate(), c.indeterminate);
        EXPECT_EQ(s->getText(), c.indeterminate ? QStringLiteral("<Multiple>") : QString::number(c.value));
    }
}

TEST_F(KyIntPropertyWgtTest, AnUnclampedHugeValueKeepsThePreviousRangeAndDifferentValuesShowSeveral)
{
    KyIntProperty* count = make(QStringLiteral("Count"), 4, true, 2, 8);
    ASSERT_EQ(editor->addProperty(count), 0u);
    EXPECT_EQ(slider()->getMin(), 2);
    EXPECT_EQ(slider()->getMax(), 8);
    // Clamping goes off before the new value, as 50000000 lies far outside 2..8.
    count->setIsClamped(false);
    count->setValue(50000000);
    // The editor follows the property from the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return slider()->getValue() == 50000000; }));
    EXPECT_FALSE(slider()->isClamped());
    EXPECT_EQ(slider()->getMin(), 2);
    EXPECT_EQ(slider()->getMax(), 8);
    EXPECT_EQ(slider()->getValue(), 50000000);
    EXPECT_EQ(slider()->getText(), QStringLiteral("50000000"));

    // The second property holds 3 against 50000000, so the text gives way to the indeterminate one
    // while the number underneath stays.
    ASSERT_EQ(editor->addProperty(make(QStringLiteral("Count"), 3)), 0u);
    EXPECT_EQ(slider()->getText(), QStringLiteral("<Multiple>"));
    EXPECT_EQ(slider()->getValue(), 50000000) << "the first property's value";
    // The label is the first property's.
    EXPECT_EQ(slider()->getLabel(), QStringLiteral("Count"));
}

TEST_F(KyIntPropertyWgtTest, TheNudgeStepIsTheTruncatedAverageSensitivityAndLockingAllDisables)
{
    KyIntProperty* a = make(QStringLiteral("Count"), 10);
    KyIntProperty* b = make(QStringLiteral("Count"), 10);
    a->setSensitivity(1);
    b->setSensitivity(2);
    ASSERT_EQ(editor->addProperty(a), 0u);
    ASSERT_EQ(editor->addProperty(b), 0u);
    // (1 + 2) / 2 is 1.5, cut to 1, so the nudge below takes both properties from 10 to 11.
    EXPECT_EQ(slider()->getSensitivity(), 1);
    slider()->step(true);
    EXPECT_EQ(a->getValue(), 11);
    EXPECT_EQ(b->getValue(), 11);

    a->lock(true);
    EXPECT_TRUE(slider()->isEnabled()) << "one of two locked";
    b->lock(true);
    EXPECT_FALSE(slider()->isEnabled());
    // One unlocked property is enough to enable the slider again, though a is still locked.
    b->lock(false);
    EXPECT_TRUE(slider()->isEnabled());
}

TEST_F(KyIntPropertyWgtTest, ADragOverThreePropertiesIsOneStepCaptionedWithTheLabel)
{
    QList<KyIntProperty*> list = three(QStringLiteral("Count"), 10);
    // Taken after three(), so whatever adding the properties does to the stack is not counted.
    const int steps = undoSteps();
    send(QEvent::MouseButtonPress, onBar(0.2f), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, onBar(0.5f), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, onBar(0.6f), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, onBar(0.6f), Qt::LeftButton, Qt::NoButton);
    // The exact number depends on the bar's width in pixels, so the test asks only that it left 10
    // and is the same in each property.
    const int dragged = list[0]->getValue();
    EXPECT_NE(dragged, 10);
    for (KyIntProperty* prop : list)
        EXPECT_EQ(prop->getValue(), dragged);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoCaption(), QStringLiteral("Count"));
    // A single undo must bring back the three values together, from before the press and not from
    // the last move.
    ASSERT_TRUE(kyUndoStack->undo());
    for (KyIntProperty* prop : list)
        EXPECT_EQ(prop->getValue(), 10);
}

TEST_F(KyIntPropertyWgtTest, ATypedValueIsOneStepAndAnEmptyLabelIsUnnamed)
{
    const struct {
        const char* label;
        const char* caption;
    } cases[] = {{"Count", "Count"}, {"", "Unnamed"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // The properties of the case before stay alive in props but leave the editor, so the new
        // value and its step concern only the three made next.
        editor->removeAllProperties();
        QList<KyIntProperty*> list = three(QString::fromLatin1(c.label), 10);
        const int steps = undoSteps();
        // Set without a press or a start signal: the editor has to make the step by itself,
        // covering the three properties.
        editor->setValue(42);
        for (KyIntProperty* prop : list)
            EXPECT_EQ(prop->getValue(), 42);
        EXPECT_EQ(undoSteps(), steps + 1);
        EXPECT_EQ(undoCaption(), QString::fromLatin1(c.caption));
        EXPECT_EQ(slider()->getValue(), 42);
    }
}

TEST_F(KyIntPropertyWgtTest, ARightClickDuringADragRestoresTheValuesAndLeavesNoStep)
{
    QList<KyIntProperty*> list = three(QStringLiteral("Count"), 10);
    const int steps = undoSteps();
    send(QEvent::MouseButtonPress, onBar(0.7f), Qt::LeftButton, Qt::LeftButton);
    // The press alone already writes a value, near 70 at 0.7 of the bar, so there is something for
    // the right click to restore.
    EXPECT_NE(list[1]->getValue(), 10);
    send(QEvent::MouseButtonPress, onBar(0.7f), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    send(QEvent::MouseButtonRelease, onBar(0.7f), Qt::RightButton, Qt::LeftButton);
    // The left button comes up after the cancel, and this late release must neither write the
    // value again nor close a step.
    send(QEvent::MouseButtonRelease, onBar(0.7f), Qt::LeftButton, Qt::NoButton);
    for (KyIntProperty* prop : list)
        EXPECT_EQ(prop->getValue(), 10);
    EXPECT_EQ(undoSteps(), steps);
}

TEST_F(KyIntPropertyWgtTest, ASecondStartWarnsAndCancelsTheOpenEdit)
{
    QList<KyIntProperty*> list = three(QStringLiteral("Count"), 10);
    const int steps = undoSteps();
    KyMessageCatcher catcher;
    // The signals are emitted directly, as no mouse gesture here would start twice without an end
    // between.
    emit slider()->editStart();
    emit slider()->editStart();
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Undo Stack already being held in KyIntPropertyWgt::startEdit()!")});
    slider()->setValue(30);
    emit slider()->editEnd();
    // Two starts and one end give one step: the first edit is dropped and the second carries the
    // change to 30.
    EXPECT_EQ(undoSteps(), steps + 1);
    for (KyIntProperty* prop : list)
        EXPECT_EQ(prop->getValue(), 30);
}

TEST_F(KyIntPropertyWgtTest, TheMapButtonShowsThePropertiesMapAndAPickIsOneStep)
{
    KyTSharedPointer<KyTexture> first(new KyTexture(QStringLiteral("/maps/first.png")));
    KyTSharedPointer<KyTexture> second(new KyTexture(QStringLiteral("/maps/second.png")));
    KyIntProperty* a = make(QStringLiteral("Count"), 1);
    KyIntProperty* b = make(QStringLiteral("Count"), 1);
    for (KyIntProperty* prop : {a, b}) {
        // Made mappable and given the map before being added, since the layout and the menu's
        // image are checked straight after.
        prop->setIsMappable(true);
        prop->setMap(first);
        ASSERT_EQ(editor->addProperty(prop), 0u);
    }
    EXPECT_EQ(slider()->getLayout(), int(KyNumericPropertyWgt::ValueAndMap));
    KyImageMenu* menu = slider()->getImageMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->currentImage(), first.getPointer());

    const int steps = undoSteps();
    // Stands for a pick in the menu. Both properties take the texture within one step, whose
    // caption is fixed and not the label.
    emit menu->selectionChanged(second);
    EXPECT_EQ(a->getMapValue(), second.getPointer());
    EXPECT_EQ(b->getMapValue(), second.getPointer());
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoCaption(), QStringLiteral("Set Image Map"));
    EXPECT_EQ(menu->currentImage(), second.getPointer());
    // The editor lets go of the properties before they are destroyed, and both happen while first
    // and second still hold their textures.
    editor->removeAllProperties();
    props.clear();
}

TEST_F(KyIntPropertyWgtTest, NullAndWrongPropertiesAreRefusedAndEnumerationsPass)
{
    KyFloatProperty scale(QStringLiteral("Scale"), true, false, 1.0f);
    const struct {
        KyProperty* prop;
        const char* warning;
    } cases[] = {
        {nullptr, "NULL pointer passed to KyIntPropertyWgt::addProperty()"},
        {&scale, "Illegal property type passed to KyIntPropertyWgt::addProperty()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        KyMessageCatcher catcher;
        // Both refusals return the same code, so only the warning tells a null pointer from a
        // wrong type.
        EXPECT_EQ(editor->addProperty(c.prop), 0x60u);
        EXPECT_EQ(catcher.warnings(), QStringList{QString::fromLatin1(c.warning)});
        EXPECT_EQ(editor->getNumProperties(), 0);
    }
    KyEnumProperty mode(QStringLiteral("Mode"), false, false);
    EXPECT_EQ(editor->addProperty(&mode), 0u);
    // Adding the same property twice has a code of its own, different from the refusals above.
    EXPECT_EQ(editor->addProperty(&mode), 0x50u);
    editor->removeAllProperties();
    // Without properties the editor's gestures are safe.
    emit slider()->editStart();
    emit slider()->editEnd();
    editor->setValue(3);
    // A property destroyed while shown leaves the editor.
    ASSERT_EQ(editor->addProperty(make(QStringLiteral("Count"), 1)), 0u);
    props.clear();
    EXPECT_EQ(editor->getNumProperties(), 0);
}

} // namespace
