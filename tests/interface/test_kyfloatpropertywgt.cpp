// The float property editor: how it merges several properties into one slider, the undo steps
// of drags, nudges and typed values, the coalesced refresh, and the rows of its slider.
#include "interface/kyfloatpropertywgt.h"
#include "interface/kyfloatpropertyslider.h"
#include "interface/kyimagemenu.h"
#include "interface/kyslideredit.h"
#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyguid.h"
#include "base/kytsharedpointer.h"
#include "base/kyundostack.h"
#include "properties/kyimageproperty.h"
#include "render/kytexture.h"

#include "kywidgettest.h"
#include "kymessagecatcher.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleOption>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

// The row sizes of these tests: a, b and c of the slider's geometry.
constexpr int kyA = 18;
// The three sizes differ from each other, so the row tests can tell which one a rectangle was
// built from. A label row over a bar row, for instance, is 2 * 18 + 4 = 40 high.
constexpr int kyB = 4;
constexpr int kyC = 6;

// Records the state the slider control and the label are drawn with.
class KyFloatRecordingStyle : public KyTestStyle
{
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        // The control number belongs to KyStyle and not to Qt's own ComplexControl values, so both
        // sides are compared as plain integers.
        if (static_cast<unsigned int>(control) == KyStyle::CC_NumericSlider)
            sliderStates.append(option->state);
        // The call is passed on after recording, so the widget is still painted and grab() returns
        // real pixels. The lock test compares those pixels.
        KyTestStyle::drawComplexControl(control, option, painter, widget);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (static_cast<unsigned int>(element) == KyStyle::PropertyLabel)
            labelStates.append(option->state);
        KyTestStyle::drawPrimitive(element, option, painter, widget);
    }
    // The lists are mutable because Qt's drawing methods are const. They grow with each paint, so
    // a test clears them before a grab and reads the last entry afterwards.
    mutable QList<QStyle::State> sliderStates;
    mutable QList<QStyle::State> labelStates;
};

// A float property that counts the edit calls it receives.
class KyCountingFloatProperty : public KyTestFloatProperty
{
public:
    KyCountingFloatProperty(const QString& label, float value)
        : KyTestFloatProperty(label, QString(), value)
    {
    }
    void beginEdit() override
    {
        ++begins;
        KyTestFloatProperty::beginEdit();
    }
    void finishEdit() override
    {
        ++finishes;
        KyTestFloatProperty::finishEdit();
    }
    void cancelEdit() override
    {
        ++cancels;
        KyTestFloatProperty::cancelEdit();
    }
    using KyTestFloatProperty::getValue;
    // What an editor shows, read at the scene's time.
    double getValue() const override
    {
        // Only the overload without a time is counted; the using line above keeps the other
        // overloads visible, which this override would otherwise hide. A test's own getValue()
        // call counts as well, so a test that checks reads has to reset it and then leave this
        // overload alone.
        ++reads;
        return KyTestFloatProperty::getValue();
    }
    mutable int reads = 0;
    // A drag is expected to give one begin and then either one finish or one cancel, however many
    // values are set in between.
    int begins = 0;
    int finishes = 0;
    int cancels = 0;
};

// The event is delivered before this returns, so the effects can be checked on the next line. As
// in Qt, button is the one that changed and buttons are those held after the event: a move passes
// NoButton and LeftButton, the last release LeftButton and NoButton.
void kySendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The fixture owns the properties and the tests own their editors as locals. An editor is
// therefore destroyed at the end of its test body, before TearDown() deletes the properties it
// lists.
class KyFloatPropertyWgtTest : public KyWidgetTest
{
protected:
    void SetUp() override
    {
        KyWidgetTest::SetUp();
        recording = new KyFloatRecordingStyle;
        // The metrics are set before the style is installed and before a test creates an editor,
        // so layouts are computed with these sizes from the start.
        recording->setPixelMetric(KyStyle::SliderEndWidth, KyTestSizes::capWidth);
        recording->setPixelMetric(KyStyle::SliderTextHeight, KyTestSizes::textHeight);
        recording->setPixelMetric(KyStyle::GeneralMargin, KyTestSizes::margin);
        recording->setPixelMetric(KyStyle::SliderTextAreaExtent, KyTestSizes::textArea);
        recording->setPixelMetric(KyStyle::SliderEditAreaExtent, KyTestSizes::editArea);
        recording->setPixelMetric(KyStyle::PropertyGroupStepSize, KyTestSizes::groupStep);
        recording->setPixelMetric(KyStyle::PropertyControlHeight, kyA);
        recording->setPixelMetric(KyStyle::PropertyControlMargin, kyB);
        recording->setPixelMetric(KyStyle::PropertyTieExtent, kyC);
        // QApplication takes ownership of the style and deletes the one it replaces. Hence
        // recording is never deleted here, and style is moved on to the new object so that it
        // doesn't keep pointing to a replaced one.
        QApplication::setStyle(recording);
        style = recording;
    }
    void TearDown() override
    {
        props.clear();
        KyWidgetTest::TearDown();
    }
    // The returned pointer is borrowed: props owns the property until TearDown() or until a test
    // clears the list. Tests that count undo steps take their starting count after this call, so
    // that setting the value here can't affect the difference.
    KyCountingFloatProperty* prop(float value, const QString& label = QStringLiteral("Scale"))
    {
        auto* p = new KyCountingFloatProperty(label, value);
        p->setValue(KyTime(0), value);
        props.emplace_back(p);
        return p;
    }
    // The value is set before the range and the clamping, so it may lie outside the range. The
    // range test uses this by passing 5 for a property limited to 0 to 1.
    KyCountingFloatProperty* clampedProp(float value, float min, float max)
    {
        KyCountingFloatProperty* p = prop(value);
        p->setMinMax(min, max);
        p->setIsClamped(true);
        return p;
    }
    // An editor shown at a known size on the given properties.
    std::unique_ptr<KyFloatPropertyWgt> editorOf(const QList<KyFloatProperty*>& list)
    {
        // An addProperty() result of 0 means success. The check is an EXPECT because the ASSERT
        // macros return without a value and can't be used in a function that returns the editor.
        auto editor = std::make_unique<KyFloatPropertyWgt>();
        for (KyFloatProperty* p : list)
            EXPECT_EQ(editor->addProperty(p), 0u);
        editor->resize(320, 80);
        editor->show();
        return editor;
    }
    // Calls a signal by its name, which runs the connected slots before returning when all live in
    // one thread. The result is dropped, so a misspelt name shows only as a Qt warning and as
    // failing checks later on.
    static void emitSignal(KySlider* slider, const char* signal) { QMetaObject::invokeMethod(slider, signal); }
    // Maps a fraction of the range to a point on the bar between its two end caps: 0 is the first
    // pixel after the left cap and 0.5 the middle. The cast drops part of a pixel, so a value
    // dragged to this point is only close to the exact fraction of the range.
    static QPoint barPoint(KySlider* slider, float fraction)
    {
        const QRect bar = slider->getSliderRect();
        const int left = bar.left() + KyTestSizes::capWidth;
        const int width = bar.width() - 2 * KyTestSizes::capWidth;
        return QPoint(left + int(fraction * float(width)), bar.center().y());
    }

    KyFloatRecordingStyle* recording = nullptr;
    std::vector<std::unique_ptr<KyFloatProperty>> props;
};

TEST_F(KyFloatPropertyWgtTest, DifferentValuesShowMultipleAndADragSetsThemAll)
{
    KyCountingFloatProperty* a = prop(1.0f);
    KyCountingFloatProperty* b = prop(2.0f);
    auto editor = editorOf({a, b});
    KyFloatPropertySlider* slider = editor->getSlider();
    // The values 1 and 2 differ, so the text names no number, while the slider itself still holds
    // the value of the first property.
    EXPECT_EQ(slider->getText(), QStringLiteral("<Multiple>"));
    EXPECT_EQ(slider->getValue(), 1.0f);
    EXPECT_EQ(slider->getLabel(), QStringLiteral("Scale"));

    // The two signals enclose the drag as the slider would send them. Both values set in between
    // belong to one hold, which is why a counts a single begin and b a single finish.
    emitSignal(slider, "editStart");
    slider->setValue(1.25f);
    slider->setValue(1.5f);
    emitSignal(slider, "editEnd");
    EXPECT_FLOAT_EQ(float(a->getValue()), 1.5f);
    EXPECT_FLOAT_EQ(float(b->getValue()), 1.5f);
    EXPECT_FALSE(slider->getIndeterminate());
    EXPECT_EQ(slider->getText(), QStringLiteral("1.50"));
    EXPECT_EQ(a->begins, 1);
    EXPECT_EQ(b->finishes, 1);
}

TEST_F(KyFloatPropertyWgtTest, ClampedRangesAreIntersectedWithinTheEditorLimits)
{
    struct Case {
        const char* what;
        QList<QPair<float, float>> ranges;
        float min;
        float max;
        float value;
        const char* text;
    };
    // The common range runs from the largest minimum to the smallest maximum: 0 to 10 and 5 to 20
    // give 5 to 10. For 0 to 1 and 2 to 3 that would be 2 to 1, which is empty, so the slider
    // keeps 0 to 1 and stands at its upper end. The last case is cut to the editor's own limits of
    // -1080 and 1080.
    const Case cases[] = {
        {"overlapping", {{0, 10}, {5, 20}}, 5, 10, 5, "5.00"},
        {"apart", {{0, 1}, {2, 3}}, 0, 1, 1, "<Empty Range>"},
        {"wide", {{-5000, 5000}}, -1080, 1080, 5, "5.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<KyFloatProperty*> list;
        for (const auto& range : c.ranges)
            list << clampedProp(5.0f, range.first, range.second);
        auto editor = editorOf(list);
        KyFloatPropertySlider* slider = editor->getSlider();
        EXPECT_TRUE(slider->isClamped());
        EXPECT_EQ(slider->getMin(), c.min);
        EXPECT_EQ(slider->getMax(), c.max);
        EXPECT_EQ(slider->getValue(), c.value);
        EXPECT_EQ(slider->getText(), QLatin1String(c.text));
        // The slider stays enabled in the empty case too; the next test relies on that kind of
        // slider still passing its values on.
        EXPECT_TRUE(slider->isEnabled());
    }
}

TEST_F(KyFloatPropertyWgtTest, AnEmptyRangeStillAppliesWhatIsDragged)
{
    KyCountingFloatProperty* a = clampedProp(0.5f, 0, 1);
    KyCountingFloatProperty* b = clampedProp(2.5f, 2, 3);
    auto editor = editorOf({a, b});
    KyFloatPropertySlider* slider = editor->getSlider();
    ASSERT_EQ(slider->getText(), QStringLiteral("<Empty Range>"));
    // The first property holds 0.5, yet the slider stands at its end: with an empty range the
    // position doesn't follow the values.
    ASSERT_DOUBLE_EQ(slider->getPosition(), 1.0);
    // Position 0 means the value 0. It fits the range 0 to 1 of a, while b raises it to its own
    // minimum of 2, so the two properties end up with different values.
    slider->setPosition(0.0f);
    // Each property clamps the value to its own range.
    EXPECT_DOUBLE_EQ(a->getValue(), 0.0);
    EXPECT_DOUBLE_EQ(b->getValue(), 2.0);
}

TEST_F(KyFloatPropertyWgtTest, WithoutAClampedPropertyTheSliderSpinsAndKeepsItsRange)
{
    auto editor = editorOf({clampedProp(6.0f, 5, 10)});
    KyFloatPropertySlider* slider = editor->getSlider();
    ASSERT_EQ(slider->getMin(), 5.0f);
    // The same editor and slider are used again, so the range 5 to 10 of the removed property is
    // still there when the unclamped one arrives. Its value 42 lies outside that range and must be
    // shown uncut.
    editor->removeAllProperties();
    ASSERT_EQ(editor->addProperty(prop(42.0f)), 0u);
    EXPECT_FALSE(slider->isClamped());
    EXPECT_EQ(slider->getMin(), 5.0f);
    EXPECT_EQ(slider->getMax(), 10.0f);
    EXPECT_EQ(slider->getValue(), 42.0f);
    EXPECT_EQ(slider->getText(), QStringLiteral("42.00"));
}

TEST_F(KyFloatPropertyWgtTest, OneNudgeStepsEveryPropertyByTheAverageSensitivity)
{
    KyCountingFloatProperty* a = prop(0.0f);
    KyCountingFloatProperty* b = prop(0.0f);
    a->setSensitivity(1.0f);
    b->setSensitivity(3.0f);
    auto editor = editorOf({a, b});
    KyFloatPropertySlider* slider = editor->getSlider();
    // The average of the sensitivities 1 and 3 is 2. One step then takes both properties from 0 to
    // 2, instead of moving each by its own sensitivity.
    EXPECT_EQ(slider->getSensitivity(), 2.0f);
    const int steps = kyUndoStack->getNumUndoItems();
    const QRect bar = slider->getSliderRect();
    // Half a cap width in from the right edge of the bar is the middle of the cap that steps
    // upwards.
    const QPoint cap(bar.right() - KyTestSizes::capWidth / 2, bar.center().y());
    kySendMouse(slider, QEvent::MouseButtonPress, cap, Qt::LeftButton, Qt::LeftButton);
    // The release follows at once, before the first auto-repeat is due, so exactly one step is
    // made.
    kySendMouse(slider, QEvent::MouseButtonRelease, cap, Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(a->getValue(), 2.0);
    EXPECT_DOUBLE_EQ(b->getValue(), 2.0);
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
}

TEST_F(KyFloatPropertyWgtTest, TheLooksFollowDefaultsHiddenAndLockedProperties)
{
    KyCountingFloatProperty* a = prop(1.0f);
    KyCountingFloatProperty* b = prop(1.0f);
    // With both properties at their default value the slider is drawn with State_NoChange. Moving
    // a to 3 further down is enough to take that state away.
    a->setDefaultValue(1.0f);
    b->setDefaultValue(1.0f);
    auto editor = editorOf({a, b});
    KyFloatPropertySlider* slider = editor->getSlider();
    // Showing the editor may already have painted the slider, so earlier records are dropped. The
    // grab paints synchronously and fills the lists before it returns.
    recording->sliderStates.clear();
    recording->labelStates.clear();
    slider->grab();
    ASSERT_FALSE(recording->sliderStates.isEmpty());
    EXPECT_TRUE(recording->sliderStates.last() & QStyle::State_NoChange);
    ASSERT_FALSE(recording->labelStates.isEmpty());
    EXPECT_TRUE(recording->labelStates.last() & QStyle::State_Enabled);
    // This image is the reference for the lock pixels and has to be taken before the properties
    // change.
    const QImage unlocked = slider->grab().toImage();

    a->setValue(KyTime(0), 3.0f);
    b->setHidden(true);
    a->lock(true);
    b->lock(true);
    recording->sliderStates.clear();
    recording->labelStates.clear();
    const QImage locked = slider->grab().toImage();
    EXPECT_FALSE(recording->sliderStates.last() & QStyle::State_NoChange);
    EXPECT_FALSE(recording->labelStates.last() & QStyle::State_Enabled);
    EXPECT_TRUE(slider->getLockedLook());
    // Only b is hidden, so a single hidden property is enough for the hidden look. The locked look
    // differs, as the end of this test shows.
    EXPECT_TRUE(slider->getHiddenLook());

    // The lock stands unscaled at the end of the label.
    const QPixmap lock = slider->style()->standardPixmap(QStyle::StandardPixmap(KyStyle::LockedPixmap), nullptr, slider);
    const QRect label = slider->getLabelRect();
    // The expected place of the pixmap is at the top of the label, with its left edge its own
    // width plus 2 pixels before the label's last column.
    const QRect at(label.right() - lock.width() - 2, label.top(), lock.width(), lock.height());
    // One differing pixel within the rectangle is enough. The loops include the last row and
    // column because QRect's bottom() and right() name the last pixel inside.
    bool lockDrawn = false;
    for (int y = at.top(); y <= at.bottom(); ++y)
        for (int x = at.left(); x <= at.right(); ++x)
            lockDrawn = lockDrawn || locked.pixel(x, y) != unlocked.pixel(x, y);
    EXPECT_TRUE(lockDrawn);
    // With b unlocked and a still locked the look is gone: it needs all properties locked.
    b->lock(false);
    EXPECT_FALSE(slider->getLockedLook());
}

TEST_F(KyFloatPropertyWgtTest, NullAndWrongPropertiesAreRefusedWithAWarning)
{
    KyFloatPropertyWgt editor;
    KyImageProperty image(QStringLiteral("Map"), false);
    KyMessageCatcher catcher;
    // The results tell the cases apart: 0x60 for a null pointer or a property of another type,
    // 0x50 for one that is already in the editor, and 0 for success.
    EXPECT_EQ(editor.addProperty(nullptr), 0x60u);
    EXPECT_EQ(editor.addProperty(&image), 0x60u);
    // The whole list is compared, so the order of the two warnings and the absence of further ones
    // are checked too.
    EXPECT_EQ(catcher.warnings(), (QStringList{QStringLiteral("NULL pointer passed to KyFloatPropertyWgt::addProperty()"),
                                               QStringLiteral("Illegal property type passed to KyFloatPropertyWgt::addProperty()")}));
    EXPECT_EQ(editor.getNumProperties(), 0);
    KyCountingFloatProperty* p = prop(1.0f);
    EXPECT_EQ(editor.addProperty(p), 0u);
    EXPECT_EQ(editor.addProperty(p), 0x50u);
}

TEST_F(KyFloatPropertyWgtTest, TheFactoryOfTheNameThePropertyGivesMakesTheEditorWithoutParent)
{
    KyFloatProperty property(QStringLiteral("Scale"), true, false, 1.0f);
    const KyClassFactory* factory = KyApp::findClassFactory(property.getWidgetClass());
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->classID(), KyGUID::fromCString("42E60FF0-FB9F-436a-A336-927C4C6FB29F"));
    // The instance has no parent that would delete it, so the unique_ptr owns it. It is declared
    // after the property and is therefore destroyed first, while the property still exists.
    std::unique_ptr<QObject> made(factory->createInstance());
    auto* editor = qobject_cast<KyFloatPropertyWgt*>(made.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parent(), nullptr);
    EXPECT_EQ(editor->addProperty(&property), 0u);
    EXPECT_EQ(editor->getSlider()->getText(), QStringLiteral("1.00"));
}

TEST_F(KyFloatPropertyWgtTest, APointerDragOverTwoPropertiesIsOneStepThatUndoesAndRedoes)
{
    KyCountingFloatProperty* a = clampedProp(2.0f, 0, 10);
    KyCountingFloatProperty* b = clampedProp(2.0f, 0, 10);
    auto editor = editorOf({a, b});
    KyFloatPropertySlider* slider = editor->getSlider();
    const int steps = kyUndoStack->getNumUndoItems();
    // The press lands at the middle of the range 0 to 10, and the moves end at 0.8, which gives a
    // value near 8. The tolerance of 0.2 covers the whole pixels of barPoint().
    kySendMouse(slider, QEvent::MouseButtonPress, barPoint(slider, 0.5f), Qt::LeftButton, Qt::LeftButton);
    for (const float f : {0.6f, 0.7f, 0.8f})
        kySendMouse(slider, QEvent::MouseMove, barPoint(slider, f), Qt::NoButton, Qt::LeftButton);
    kySendMouse(slider, QEvent::MouseButtonRelease, barPoint(slider, 0.8f), Qt::LeftButton, Qt::NoButton);
    const double dragged = a->getValue();
    EXPECT_NEAR(dragged, 8.0, 0.2);
    EXPECT_DOUBLE_EQ(b->getValue(), dragged);
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Scale"));

    ASSERT_TRUE(kyUndoStack->undo());
    // The undo returns to 2, the value before the press, and not to a value the drag passed
    // through.
    EXPECT_DOUBLE_EQ(a->getValue(), 2.0);
    EXPECT_DOUBLE_EQ(b->getValue(), 2.0);
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_DOUBLE_EQ(a->getValue(), dragged);
    EXPECT_DOUBLE_EQ(b->getValue(), dragged);
}

TEST_F(KyFloatPropertyWgtTest, ACapHeldThroughAutoRepeatsIsOneStep)
{
    KyCountingFloatProperty* a = prop(0.0f);
    KyCountingFloatProperty* b = prop(0.0f);
    auto editor = editorOf({a, b});
    KyFloatPropertySlider* slider = editor->getSlider();
    const int steps = kyUndoStack->getNumUndoItems();
    const QRect bar = slider->getSliderRect();
    // This is the middle of the left cap, which steps downwards, so the values go below 0.
    const QPoint cap(bar.left() + KyTestSizes::capWidth / 2, bar.center().y());
    kySendMouse(slider, QEvent::MouseButtonPress, cap, Qt::LeftButton, Qt::LeftButton);
    // The press steps at once, then every 200 ms.
    ASSERT_TRUE(KyAppTest::waitFor([&] { return a->getValue() < -0.035; }, 5000));
    kySendMouse(slider, QEvent::MouseButtonRelease, cap, Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(b->getValue(), a->getValue());
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Scale"));
    // One undo takes back the first step and all repeats together, since the hold lasts from press
    // to release.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_DOUBLE_EQ(a->getValue(), 0.0);
}

TEST_F(KyFloatPropertyWgtTest, ATypedValueIsOneStepCaptionedWithTheLabelOrUnnamed)
{
    for (const QString& label : {QStringLiteral("Scale"), QString()}) {
        SCOPED_TRACE(label.toStdString());
        // The caption comes from the first property. An empty label gives "Unnamed", and the label
        // "Other" of the second property isn't used in its place.
        KyCountingFloatProperty* a = prop(1.0f, label);
        KyCountingFloatProperty* b = prop(1.0f, QStringLiteral("Other"));
        auto editor = editorOf({a, b});
        KyFloatPropertySlider* slider = editor->getSlider();
        const int steps = kyUndoStack->getNumUndoItems();
        // The typed text is evaluated as an expression: 3 * 1.5 gives 4.5 for both properties.
        ASSERT_TRUE(typeIntoSlider(slider, QStringLiteral("3*1.5")));
        EXPECT_DOUBLE_EQ(a->getValue(), 4.5);
        EXPECT_DOUBLE_EQ(b->getValue(), 4.5);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), label.isEmpty() ? QStringLiteral("Unnamed") : label);
        // A typed value makes its undo step without beginEdit(), unlike a drag.
        EXPECT_EQ(a->begins, 0);
    }
}

TEST_F(KyFloatPropertyWgtTest, ARightClickDuringADragRestoresEveryValueAndLeavesNoStep)
{
    KyCountingFloatProperty* a = clampedProp(2.0f, 0, 10);
    // The start values 2 and 3 differ, so the test sees that each property gets its own value back
    // and not a common one.
    KyCountingFloatProperty* b = clampedProp(3.0f, 0, 10);
    auto editor = editorOf({a, b});
    KyFloatPropertySlider* slider = editor->getSlider();
    const int steps = kyUndoStack->getNumUndoItems();
    kySendMouse(slider, QEvent::MouseButtonPress, barPoint(slider, 0.5f), Qt::LeftButton, Qt::LeftButton);
    kySendMouse(slider, QEvent::MouseMove, barPoint(slider, 0.9f), Qt::NoButton, Qt::LeftButton);
    ASSERT_GT(a->getValue(), 8.0);
    // The right button goes down while the left one is still held, which cancels the drag. The
    // left release that follows must neither finish the edit nor add a step, so finishes stays at
    // 0.
    kySendMouse(slider, QEvent::MouseButtonPress, barPoint(slider, 0.9f), Qt::RightButton,
                Qt::LeftButton | Qt::RightButton);
    kySendMouse(slider, QEvent::MouseButtonRelease, barPoint(slider, 0.9f), Qt::RightButton, Qt::LeftButton);
    kySendMouse(slider, QEvent::MouseButtonRelease, barPoint(slider, 0.9f), Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(a->getValue(), 2.0);
    EXPECT_DOUBLE_EQ(b->getValue(), 3.0);
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps);
    for (KyCountingFloatProperty* p : {a, b}) {
        EXPECT_EQ(p->begins, 1);
        EXPECT_EQ(p->cancels, 1);
        EXPECT_EQ(p->finishes, 0);
    }
    // Nothing is left held: the next typed value is a step of its own.
    editor->setValue(4.0f);
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
}

TEST_F(KyFloatPropertyWgtTest, ASecondStartCancelsTheOpenHoldWithAWarning)
{
    KyCountingFloatProperty* a = prop(1.0f);
    auto editor = editorOf({a});
    KyFloatPropertySlider* slider = editor->getSlider();
    const int steps = kyUndoStack->getNumUndoItems();
    emitSignal(slider, "editStart");
    slider->setValue(5.0f);
    ASSERT_DOUBLE_EQ(a->getValue(), 5.0);
    {
        // The inner scope limits the catcher to the second start alone.
        KyMessageCatcher catcher;
        emitSignal(slider, "editStart");
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Undo Stack already being held in KyFloatPropertyWgt::startEdit()!")));
    }
    // The second start has rolled the 5 back and opened a new hold, so the one step that results
    // leads from 1 to 7. That is why the undo below ends at 1 and not at 5.
    slider->setValue(7.0f);
    emitSignal(slider, "editEnd");
    EXPECT_DOUBLE_EQ(a->getValue(), 7.0);
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_DOUBLE_EQ(a->getValue(), 1.0);
}

TEST_F(KyFloatPropertyWgtTest, APropertyDestroyedDuringADragLeavesTheEditorAndTheStepStillCloses)
{
    KyCountingFloatProperty* a = prop(1.0f);
    // This property isn't handed to props because the test deletes it itself; the list would
    // delete it a second time.
    auto* b = new KyCountingFloatProperty(QStringLiteral("Scale"), 1.0f);
    auto editor = editorOf({a, b});
    KyFloatPropertySlider* slider = editor->getSlider();
    const int steps = kyUndoStack->getNumUndoItems();
    emitSignal(slider, "editStart");
    slider->setValue(2.0f);
    // The editor has to drop the destroyed property from its list at once, since the next
    // setValue() writes to all that it still lists.
    delete b;
    EXPECT_EQ(editor->getNumProperties(), 1);
    slider->setValue(3.0f);
    emitSignal(slider, "editEnd");
    EXPECT_DOUBLE_EQ(a->getValue(), 3.0);
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_DOUBLE_EQ(a->getValue(), 1.0);

    // With every property gone the hold is still accepted.
    emitSignal(slider, "editStart");
    slider->setValue(4.0f);
    // This deletes a, the last property of the editor, in the middle of a hold, so editEnd arrives
    // with nothing left to edit.
    props.clear();
    emitSignal(slider, "editEnd");
    EXPECT_EQ(editor->getNumProperties(), 0);
    KyCountingFloatProperty* c = prop(1.0f);
    ASSERT_EQ(editor->addProperty(c), 0u);
    // Counted after c was added, so only the typed value is measured. A hold left open by the
    // editEnd above would keep it from becoming a step of its own.
    const int before = kyUndoStack->getNumUndoItems();
    editor->setValue(6.0f);
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), before + 1);
}

TEST_F(KyFloatPropertyWgtTest, ValueChangesRefreshOnce100MsAfterTheLastAndStateChangesAtOnce)
{
    KyCountingFloatProperty* a = prop(1.0f);
    auto editor = editorOf({a});
    KyFloatPropertySlider* slider = editor->getSlider();
    // What showing the editor left to do is done first.
    QTest::qWait(50);
    QElapsedTimer clock;
    qint64 last = 0;
    float shown = 1.0f;
    // A burst of about 40 ms: the refresh counts from its end, not from its start. The ten
    // changes must all come before the quiet time ends, or two refreshes are right; a loaded
    // machine that stretches the burst past it gets another burst, once the refresh is done.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A burst that took too long has its refresh awaited first; then the base rises by 10,
        // from 1 to 11 and so on, so that the next burst again ends at a value not yet shown.
        if (attempt > 0) {
            ASSERT_TRUE(KyAppTest::waitFor([&] { return slider->getValue() == shown + 10.0f; }, 2000));
            shown += 10.0f;
            QTest::qWait(150);
        }
        a->reads = 0;
        clock.start();
        for (int i = 1; i <= 10; ++i) {
            a->setValue(KyTime(0), shown + float(i));
            // Waits 4 ms after each of the first nine changes without running the event loop. The
            // burst thus takes at least 9 * 4 = 36 ms, which the check for 30 further down relies
            // on.
            for (const qint64 until = clock.elapsed() + 4; clock.elapsed() < until && i < 10;) {
            }
        }
        last = clock.elapsed();
        // The limit of 90 keeps the burst 10 ms below the quiet time of 100 ms.
        if (last < 90)
            break;
    }
    ASSERT_LT(last, 90);
    // Right after the burst the slider still shows the old value and the editor hasn't read the
    // property even once.
    EXPECT_EQ(slider->getValue(), shown);
    EXPECT_EQ(a->reads, 0);
    ASSERT_TRUE(KyAppTest::waitFor([&] { return slider->getValue() == shown + 10.0f; }, 2000));
    // The time is measured from the last change. The 5 ms below 100 leave room for the rounding of
    // timers and of the clock.
    EXPECT_GE(clock.elapsed() - last, 95);
    EXPECT_GE(last, 30);
    const int reads = a->reads;
    EXPECT_GT(reads, 0);
    QTest::qWait(250);
    // No further read within 250 ms means that the ten changes led to one refresh and that no
    // second one was pending.
    EXPECT_EQ(a->reads, reads);

    // Each change is checked without returning to the event loop, so a refresh by timer would come
    // too late. The cases build on each other: an unclamped range has nothing to show on the
    // slider, and its minimum of -3 is checked once clamping is switched on in the next case.
    const struct {
        const char* what;
        std::function<void()> change;
        std::function<bool()> shown;
    } cases[] = {
        {"lock", [&] { a->lock(true); }, [&] { return slider->getLockedLook(); }},
        {"hidden", [&] { a->setHidden(true); }, [&] { return slider->getHiddenLook(); }},
        {"range", [&] { a->setMinMax(-3.0f, 20.0f); }, [&] { return true; }},
        {"clamping", [&] { a->setIsClamped(true); }, [&] { return slider->isClamped() && slider->getMin() == -3.0f; }},
        {"range while clamped", [&] { a->setMinMax(-2.0f, 30.0f); }, [&] { return slider->getMax() == 30.0f; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_TRUE(c.shown());
    }
}

TEST_F(KyFloatPropertyWgtTest, TheMapButtonRowReadsFromTheRight)
{
    KyCountingFloatProperty* a = prop(1.0f);
    a->setIsMappable(true);
    auto editor = editorOf({a});
    editor->showControlOnly(true);
    KyFloatPropertySlider* slider = editor->getSlider();
    ASSERT_EQ(slider->getLayout(), int(KyNumericPropertyWgt::ValueAndMapButton));
    const int t = KyTestSizes::textArea;
    // QRect counts to the last pixel, so the rightmost column of a slider 320 wide would be 319.
    // The button, the text and the bar are then placed from there to the left with gaps of kyB.
    const int right = slider->width() - 1;
    KyImageMenu* button = slider->getImageMenu();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isMinimized());
    EXPECT_EQ(button->objectName(), QStringLiteral("images"));
    EXPECT_EQ(button->geometry(), QRect(right - kyA, 0, kyA, kyA));
    EXPECT_EQ(slider->getTextRect(), QRect(right - kyA - kyB - t, 0, t, kyA));
    EXPECT_EQ(slider->getSliderRect(), QRect(0, 0, slider->width() - t - kyB - kyA - kyB, kyA));
    EXPECT_EQ(slider->getTieRect(), QRect());
    {
        KyMessageCatcher catcher;
        // A second call must warn and leave the existing button in place, so the pointer is
        // compared again below.
        slider->addImageMenu();
        EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Image Menu already exists in KyNumericPropertyWgt::addImageMenu()")});
    }
    EXPECT_EQ(slider->getImageMenu(), button);
    // The indent moves every row along.
    editor->setLevel(2);
    EXPECT_EQ(slider->getSliderRect().left(), 2 * KyTestSizes::groupStep);
}

TEST_F(KyFloatPropertyWgtTest, AMapRowIsTiedToTheBarAndMapOnlyHasNoBarOrText)
{
    const KyTSharedPointer<KyTexture> map(new KyTexture(QStringLiteral("/maps/bump.png")));
    KyCountingFloatProperty* a = prop(1.0f);
    a->setIsMappable(true);
    a->setMap(map);
    auto editor = editorOf({a});
    KyFloatPropertySlider* slider = editor->getSlider();
    ASSERT_EQ(slider->getLayout(), int(KyNumericPropertyWgt::ValueAndMap));
    const int w = slider->width();
    // The rows start at 0, 22 and 44, each 18 high with gaps of 4. The tie begins with the bar row
    // at 22 and is 4 + 2 * 18 = 40 high, so it ends with the map row at 62, which is also the
    // minimum height. The other two rows are kyC narrower to make room for it.
    EXPECT_EQ(slider->getTieRect(), QRect(w - 1 - kyC, kyA + kyB, kyC, kyB + 2 * kyA));
    EXPECT_EQ(slider->getSliderRect(), QRect(0, kyA + kyB, w - kyC, kyA));
    EXPECT_EQ(slider->getImageMenu()->geometry(), QRect(0, 2 * (kyA + kyB), w - kyC, kyA));
    EXPECT_EQ(slider->getImageMenu()->text(), map->objectName());
    EXPECT_EQ(slider->minimumHeight(), 3 * kyA + 2 * kyB);

    a->clearMap();
    a->setMustHaveMap(true);
    // Going to MapAlways and on to MapAuto leaves the automatic display in force. With a map that
    // is required but not set, it chooses the layout without bar and text.
    editor->setMapDisplay(KyNumericPropertyWgt::MapAlways);
    editor->setMapDisplay(KyNumericPropertyWgt::MapAuto);
    ASSERT_EQ(slider->getLayout(), int(KyNumericPropertyWgt::MapOnly));
    EXPECT_EQ(slider->getSliderRect().width(), 0);
    EXPECT_TRUE(slider->getTextRect().size().isEmpty());
    // Without the bar the map row moves up to the second row, and without the tie it takes the
    // full width.
    EXPECT_EQ(slider->getImageMenu()->geometry(), QRect(0, kyA + kyB, w, kyA));
    EXPECT_FALSE(slider->getImageMenu()->isMinimized());

    // A map picked in the button goes to the property as one step.
    const int steps = kyUndoStack->getNumUndoItems();
    // Emitting the signal stands for a choice made in the button. It has to reach the property
    // before the call returns, as the next lines read the result directly.
    emit slider->getImageMenu()->selectionChanged(map);
    EXPECT_EQ(a->getMapValue(), map.getPointer());
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Set Image Map"));
    // With a map present the value counts again, so the bar returns although the map is still
    // required.
    EXPECT_EQ(slider->getLayout(), int(KyNumericPropertyWgt::ValueAndMap));
}

TEST_F(KyFloatPropertyWgtTest, ShowingOnlyTheControlDropsTheLabelRow)
{
    auto editor = editorOf({prop(1.0f)});
    KyFloatPropertySlider* slider = editor->getSlider();
    const int withLabel = slider->minimumHeight();
    EXPECT_EQ(withLabel, 2 * kyA + kyB);
    editor->showControlOnly(true);
    // Dropping the label takes away one row and one gap: 40 - 4 - 18 leaves the 18 of the bar row.
    EXPECT_EQ(slider->minimumHeight(), withLabel - kyB - kyA);
    EXPECT_TRUE(editor->isShowingControlOnly());
    EXPECT_EQ(slider->minimumWidth(), 3 * kyA);
}

} // namespace
