// The editor base: adding properties, the reset gesture as one undo step, clicks for the parent
// and the settings, and the label that follows the properties.
#include "interface/kypropertywgt.h"
#include "interface/kypropertywgtlbl.h"
#include "base/kyundostack.h"
#include "style/kystyle.h"

#include "kyinterfacetest.h"
#include "kymessagecatcher.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleOption>
#include <QtTest/QTest>

namespace {

// Records the label primitives the style is asked for, with their enabled flag.
class KyRecordingStyle : public KyTestStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // The property label is an element of KyStyle and not of QStyle's own enumeration, so both
        // sides are compared as numbers. The call is recorded before it is forwarded; other
        // primitives pass through unrecorded.
        if (static_cast<unsigned int>(element) == KyStyle::PropertyLabel)
            labels.append((option->state & State_Enabled) != 0);
        KyTestStyle::drawPrimitive(element, option, painter, widget);
    }
    // Holds one flag for each label drawn, in drawing order; true means it was drawn enabled. It
    // is mutable because drawPrimitive() is const in QStyle.
    mutable QList<bool> labels;
};

// Counts the paint events a widget receives.
class KyPaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the paint go on to the widget, so counting does not change what is
        // drawn.
        return false;
    }
};

// A parent that records the presses its children passed on.
class KyPressRecorder : public QWidget
{
public:
    QList<Qt::MouseButton> presses;

protected:
    // The event stays accepted, so a press that gets here goes no further up. It arrives when the
    // child under the pointer ignores it.
    void mousePressEvent(QMouseEvent* event) override { presses << event->button(); }
};

void kySendPress(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The events are delivered directly and synchronously, so the widget need not be shown or lie
    // under the pointer, and both have been handled when the function returns.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), widget->mapToGlobal(QPointF(4, 4)), button, button,
                      modifiers);
    QApplication::sendEvent(widget, &press);
    // A release reports the buttons still held after it, hence NoButton here, while the press
    // above counts its own button as held.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(4, 4), widget->mapToGlobal(QPointF(4, 4)), button,
                        Qt::NoButton, modifiers);
    QApplication::sendEvent(widget, &release);
}

class KyPropertyWgtTest : public KyInterfaceTest
{
protected:
    KyTestFloatProperty* keyed(const QString& label, float value)
    {
        // The property has a default of 1.0 and one key at time 0, so a reset shows in the key
        // count, which falls from 1 to 0, and in the value. It belongs to props; callers get a
        // borrowed pointer.
        auto* prop = new KyTestFloatProperty(label, QString(), 1.0f);
        prop->setValue(KyTime(0), value);
        props.emplace_back(prop);
        return prop;
    }
    void TearDown() override
    {
        // Editors live in the test body or under a parent there, so they are gone by now and no
        // property dies while an editor still shows it.
        props.clear();
        KyInterfaceTest::TearDown();
    }
    std::vector<std::unique_ptr<KyTestFloatProperty>> props;
};

TEST_F(KyPropertyWgtTest, AddingRefusesNullAndDuplicatesAndForgetsDestroyedProperties)
{
    KyTestFloatPropertyWgt editor;
    KyMessageCatcher messages;
    EXPECT_EQ(editor.addProperty(nullptr), 0x60u);
    EXPECT_EQ(messages.warnings(), QStringList{QStringLiteral("NULL pointer passed to KyPropertyWgt::addProperty()")});
    KyTestFloatProperty* first = keyed(QStringLiteral("Scale"), 2.0f);
    EXPECT_EQ(editor.addProperty(first), 0u);
    EXPECT_EQ(editor.addProperty(first), 0x50u);
    EXPECT_EQ(editor.getNumProperties(), 1);

    // This one is made without keyed(), because the test deletes it itself and props would delete
    // it a second time.
    auto* going = new KyTestFloatProperty(QStringLiteral("Going"), QString());
    EXPECT_EQ(editor.addProperty(going), 0u);
    EXPECT_EQ(editor.getNumTotalProperties(), 2);
    delete going;
    EXPECT_EQ(editor.getNumProperties(), 1);
    EXPECT_EQ(editor.getFirstProperty(), first);
    // The editor goes on working with what it has.
    kySendPress(&editor, Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(first->getNumKeys(), 0);

    editor.removeAllProperties();
    EXPECT_EQ(editor.getFirstProperty(), nullptr);
    // After the removal the label no longer listens: renaming the former first property leaves the
    // old text in place.
    first->setLabel(QStringLiteral("Renamed"));
    EXPECT_EQ(editor.getLabelWidget()->getText(), QStringLiteral("Scale"));
}

TEST_F(KyPropertyWgtTest, AltClickResetsEveryPropertyInOneUndoStep)
{
    const struct {
        const char* firstLabel;
        const char* caption;
    } cases[] = {{"Scale", "Reset Scale"}, {"", "Reset Unnamed"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        KyTestFloatPropertyWgt editor;
        QList<KyTestFloatProperty*> three = {keyed(QString::fromLatin1(c.firstLabel), 5.0f),
                                             keyed(QStringLiteral("Other"), 6.0f), keyed(QStringLiteral("Third"), 7.0f)};
        for (KyTestFloatProperty* prop : three)
            ASSERT_EQ(editor.addProperty(prop), 0u);
        // The count is taken after the properties are set up, so the later comparison sees the
        // gesture alone; the stack is shared by both rounds of the loop.
        const int steps = kyUndoStack->getNumUndoItems();

        kySendPress(&editor, Qt::LeftButton);
        EXPECT_EQ(three[0]->getNumKeys(), 1);
        kySendPress(&editor, Qt::LeftButton, Qt::AltModifier);
        for (KyTestFloatProperty* prop : three) {
            EXPECT_EQ(prop->getNumKeys(), 0);
            EXPECT_DOUBLE_EQ(prop->getValue(KyTime(0)), 1.0);
        }
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QString::fromLatin1(c.caption));

        ASSERT_TRUE(kyUndoStack->undo());
        EXPECT_DOUBLE_EQ(three[0]->getValue(KyTime(0)), 5.0);
        EXPECT_DOUBLE_EQ(three[1]->getValue(KyTime(0)), 6.0);
        EXPECT_DOUBLE_EQ(three[2]->getValue(KyTime(0)), 7.0);
    }
}

TEST_F(KyPropertyWgtTest, OtherButtonsReachTheParentAndADoubleClickOpensTheSettings)
{
    KyPressRecorder parent;
    auto* editor = new KyTestFloatPropertyWgt;
    editor->setParent(&parent);
    editor->addProperty(keyed(QStringLiteral("Scale"), 2.0f));
    parent.resize(200, 60);
    editor->resize(200, 60);
    parent.show();
    QTest::mouseClick(editor, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(parent.presses, QList<Qt::MouseButton>{Qt::RightButton});
    EXPECT_EQ(editor->optionsDialogs, 0);
    QTest::mouseDClick(editor, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(editor->optionsDialogs, 1);
    // Neither the left click nor the double click, both without Alt, may reset the property: its
    // key is still there.
    EXPECT_EQ(editor->getFirstProperty()->getNumKeys(), 1);
}

TEST_F(KyPropertyWgtTest, TheLabelShowsTheLockOnlyWhenAllAreLockedAndGreysForAnyHidden)
{
    auto* recording = new KyRecordingStyle;
    // The metric has to be in place before the editor is built, since the label's height is
    // checked against it. setStyle() takes ownership of the style.
    recording->setPixelMetric(KyStyle::SliderEndWidth, KyTestSizes::capWidth);
    QApplication::setStyle(recording);
    KyTestFloatPropertyWgt editor;
    KyTestFloatProperty* a = keyed(QStringLiteral("Scale"), 1.0f);
    KyTestFloatProperty* b = keyed(QStringLiteral("Scale"), 1.0f);
    editor.addProperty(a);
    editor.addProperty(b);
    KyPropertyWgtLbl* label = editor.getLabelWidget();
    EXPECT_EQ(label->height(), KyTestSizes::capWidth);
    EXPECT_EQ(label->getText(), QStringLiteral("Scale"));
    editor.resize(240, 60);
    editor.show();
    KyPaintCounter counter;
    label->installEventFilter(&counter);
    // The paints of showing it go by first.
    for (int quiet = 0; quiet < 3;) {
        // Three waits of 30 ms in a row without a new paint count as quiet; a paint in between
        // starts the count again at 0.
        const int before = counter.paints;
        QTest::qWait(30);
        quiet = counter.paints == before ? quiet + 1 : 0;
    }
    counter.paints = 0;

    a->lock(true);
    QApplication::processEvents();
    EXPECT_FALSE(label->getLocked());
    EXPECT_EQ(counter.paints, 0);

    b->lock(true);
    QApplication::processEvents();
    EXPECT_TRUE(label->getLocked());
    EXPECT_EQ(counter.paints, 1);
    // The picture sits 2 pixels inside the right edge, at the top.
    const QImage drawn = label->grab().toImage();
    const QPixmap lock = recording->standardPixmap(QStyle::StandardPixmap(KyStyle::LockedPixmap), nullptr, label);
    ASSERT_FALSE(lock.isNull());
    EXPECT_EQ(drawn.pixelColor(label->width() - 2 - lock.width() / 2, 8), lock.toImage().pixelColor(lock.width() / 2, 8));
    // grab() renders the label through a paint event, which the counter sees too, so the count
    // starts afresh.
    counter.paints = 0;

    recording->labels.clear();
    b->setHidden(true);
    QApplication::processEvents();
    EXPECT_TRUE(label->getHidden());
    EXPECT_EQ(counter.paints, 1);
    ASSERT_FALSE(recording->labels.isEmpty());
    EXPECT_FALSE(recording->labels.last());
    b->setHidden(false);
    QApplication::processEvents();
    EXPECT_TRUE(recording->labels.last());

    a->setLabel(QStringLiteral("Size"));
    QApplication::processEvents();
    EXPECT_EQ(label->getText(), QStringLiteral("Size"));
    // One paint each for hiding, showing again and renaming, counted since the reset above: 1 + 1
    // + 1 = 3.
    EXPECT_EQ(counter.paints, 3);
}

} // namespace
