// The three-state button and the bool editor: the shown state merged over the properties, a
// click as one undo step, the button's signals, and the locked look.
#include "interface/kyboolbutton.h"
#include "interface/kyboolpropertywgt.h"
#include "interface/kypropertywgtlbl.h"
#include "properties/kyboolproperty.h"
#include "properties/kyfloatproperty.h"

#include "kyeditortest.h"
#include "kymessagecatcher.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>
#include <vector>

namespace {

// The fixture owns the properties and the editors get plain pointers to them, so a test can
// destroy properties under a living editor.
class KyBoolPropertyWgtTest : public KyEditorTest
{
protected:
    // The returned pointer stays valid when later calls make the vector grow, because that moves
    // the unique_ptrs and not the properties. It ends with props.clear().
    KyBoolProperty* make(const QString& label, bool value)
    {
        props.push_back(std::make_unique<KyBoolProperty>(label, true, false, false));
        KyBoolProperty* prop = props.back().get();
        prop->setLabel(label);
        prop->setBoolValue(value);
        return prop;
    }
    void TearDown() override
    {
        // Properties go before the base fixture is torn down. Editors local to a test body are
        // already gone by then.
        props.clear();
        KyEditorTest::TearDown();
    }

    std::vector<std::unique_ptr<KyBoolProperty>> props;
};

TEST_F(KyBoolPropertyWgtTest, ThreeVisibleSwitchesShowOnOrSeveralAndAClickSetsAllOffInOneStep)
{
    KyBoolPropertyWgt editor;
    KyBoolButton* button = editor.getButton();
    QList<KyBoolProperty*> three;
    for (int i = 0; i < 3; ++i) {
        three.append(make(QStringLiteral("Visible"), true));
        // Zero means accepted. Refusals give other codes, such as 0x50 for a property that is
        // already shown.
        ASSERT_EQ(editor.addProperty(three.last()), 0u);
    }
    EXPECT_EQ(editor.getLabelWidget()->getText(), QStringLiteral("Visible"));
    EXPECT_EQ(button->getState(), KyBoolButton::BStOn);
    EXPECT_EQ(button->text(), QStringLiteral("On"));

    // The values are now on, off, on, which merge to the several state. No call to the editor is
    // needed for that.
    three[1]->setBoolValue(false);
    EXPECT_EQ(button->getState(), KyBoolButton::BStMult) << "the editor follows the property's signal";
    EXPECT_EQ(button->text(), QStringLiteral("<Multiple>"));

    // Both counters are compared with values taken just before the click, so anything recorded
    // during the setup does not matter.
    const int steps = undoSteps();
    const int updates = sceneUpdates();
    QTest::mouseClick(button, Qt::LeftButton);
    for (KyBoolProperty* prop : three)
        EXPECT_FALSE(prop->getBoolValue());
    EXPECT_EQ(button->getState(), KyBoolButton::BStOff);
    // Three properties changed but one step was added, so a single undo covers the whole click.
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoCaption(), QStringLiteral("Visible"));
    EXPECT_GT(sceneUpdates(), updates);

    QTest::mouseClick(button, Qt::LeftButton);
    for (KyBoolProperty* prop : three)
        EXPECT_TRUE(prop->getBoolValue());
    // An empty label gives the caption "Unnamed".
    three[0]->setLabel(QString());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(undoCaption(), QStringLiteral("Unnamed"));

    // Emptied, the editor shows off and goes on without properties.
    editor.removeAllProperties();
    EXPECT_EQ(button->getState(), KyBoolButton::BStOff);
    const int updatesBefore = sceneUpdates();
    const int stepsBefore = undoSteps();
    QTest::mouseClick(button, Qt::LeftButton);
    // With no property to change, the click must not leave an empty step on the undo stack.
    EXPECT_EQ(undoSteps(), stepsBefore);
    EXPECT_GT(sceneUpdates(), updatesBefore) << "the scene updates without properties too";
}

TEST_F(KyBoolPropertyWgtTest, TheButtonEmitsStateChangedForEveryChangeAndToggledOnlyForOnAndOff)
{
    KyBoolButton button;
    // The spy is on the signal of Qt's base button, which carries a bool and so has no value for
    // the several state.
    QSignalSpy toggles(&button, &QAbstractButton::toggled);
    QSignalSpy states(&button, &KyBoolButton::stateChanged);
    button.setState(KyBoolButton::BStMult);
    EXPECT_EQ(toggles.count(), 0);
    EXPECT_EQ(states.count(), 1);
    button.setState(KyBoolButton::BStMult);
    EXPECT_EQ(states.count(), 1) << "a repeated state";
    button.setState(KyBoolButton::BStOn);
    button.setState(KyBoolButton::BStOn);
    button.setState(KyBoolButton::BStOff);
    // One each for several, on and off. The second BStOn repeats the current state and adds
    // nothing.
    EXPECT_EQ(states.count(), 3);
    // Must hold before at(0) and at(1) are read, as an index beyond the list is invalid.
    ASSERT_EQ(toggles.count(), 2);
    EXPECT_TRUE(toggles.at(0).first().toBool());
    EXPECT_FALSE(toggles.at(1).first().toBool());
    EXPECT_FALSE(button.isChecked());

    // A click from several goes to off; from off to on.
    button.setState(KyBoolButton::BStMult);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(button.getState(), KyBoolButton::BStOff);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(button.getState(), KyBoolButton::BStOn);
    EXPECT_TRUE(button.isChecked());
    // The three from before, then several, off by the first click and on by the second.
    EXPECT_EQ(states.count(), 6);
    EXPECT_EQ(states.last().first().value<KyBoolButton::ButtonState>(), KyBoolButton::BStOn);
}

TEST_F(KyBoolPropertyWgtTest, NullTextsShowOffAndOnAndStateTextsReplaceThem)
{
    // Null strings for both texts make the button fall back to its defaults, and it starts in the
    // off state.
    KyBoolButton button(nullptr, QString(), QString());
    EXPECT_EQ(button.text(), QStringLiteral("Off"));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(button.text(), QStringLiteral("On"));
    // The on text comes first and the off text second. The button is on here, so the new text
    // shows at once without a state change.
    button.setStateText(QStringLiteral("Shown"), QStringLiteral("Hidden"));
    EXPECT_EQ(button.text(), QStringLiteral("Shown"));
    button.setState(KyBoolButton::BStMult);
    // In the several state the new texts are stored but not shown. They appear with the next
    // click, which goes to off and so shows "No".
    button.setStateText(QStringLiteral("Yes"), QStringLiteral("No"));
    EXPECT_EQ(button.text(), QStringLiteral("<Multiple>"));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(button.text(), QStringLiteral("No"));
}

TEST_F(KyBoolPropertyWgtTest, LockingDisablesTheButtonOnlyWhileTheScannedPropertiesAreAllLocked)
{
    const struct {
        bool secondValue;
        bool secondLocked;
        KyBoolButton::ButtonState state;
        bool enabled;
    } cases[] = {
        // The scan stops at the differing second property, so only the locked first counts.
        {false, false, KyBoolButton::BStMult, false},
        {true, false, KyBoolButton::BStOn, true},
        {true, true, KyBoolButton::BStOn, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.secondValue) + std::to_string(c.secondLocked));
        KyBoolPropertyWgt editor;
        KyBoolProperty* first = make(QStringLiteral("Visible"), true);
        KyBoolProperty* second = make(QStringLiteral("Visible"), c.secondValue);
        // Both locks are set before the properties are added, so the merged state is first built
        // with them in place.
        first->lock(true);
        second->lock(c.secondLocked);
        ASSERT_EQ(editor.addProperty(first), 0u);
        ASSERT_EQ(editor.addProperty(second), 0u);
        EXPECT_EQ(editor.getButton()->getState(), c.state);
        // With equal values both properties are scanned: one unlocked property is enough to keep
        // the button enabled, and it is disabled when both are locked.
        EXPECT_EQ(editor.getButton()->isEnabled(), c.enabled);
    }
}

TEST_F(KyBoolPropertyWgtTest, WrongPropertiesAreRefusedAndLeaveTheEditorAsItWas)
{
    KyBoolPropertyWgt editor;
    KyBoolProperty* shown = make(QStringLiteral("Visible"), true);
    ASSERT_EQ(editor.addProperty(shown), 0u);
    // A duplicate has its own code, different from the 0x60 for a null pointer or a wrong type,
    // and the count of 1 checked below shows that it was not added twice.
    EXPECT_EQ(editor.addProperty(shown), 0x50u);
    KyFloatProperty scale(QStringLiteral("Scale"), true, false, 1.0f);
    const struct {
        KyProperty* prop;
        const char* warning;
    } cases[] = {
        {nullptr, "NULL pointer passed to KyBoolPropertyWgt::addProperty()"},
        {&scale, "Illegal property type passed to KyBoolPropertyWgt::addProperty()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        // A new catcher for each case, so that its list holds one warning and not those of the
        // case before.
        KyMessageCatcher catcher;
        EXPECT_EQ(editor.addProperty(c.prop), 0x60u);
        EXPECT_EQ(catcher.warnings(), QStringList{QString::fromLatin1(c.warning)});
        EXPECT_EQ(editor.getNumProperties(), 1);
        EXPECT_EQ(editor.getButton()->getState(), KyBoolButton::BStOn);
    }
    // A property destroyed while shown leaves the editor.
    props.clear();
    EXPECT_EQ(editor.getNumProperties(), 0);
}

TEST_F(KyBoolPropertyWgtTest, AHiddenEditorCatchesUpWhenItIsShown)
{
    KyBoolPropertyWgt editor;
    KyBoolProperty* prop = make(QStringLiteral("Visible"), false);
    ASSERT_EQ(editor.addProperty(prop), 0u);
    editor.show();
    // The editor is shown once and then hidden, so the change below reaches one that has already
    // been on screen.
    editor.hide();
    prop->setBoolValue(true);
    EXPECT_EQ(editor.getButton()->getState(), KyBoolButton::BStOff) << "hidden: nothing refreshed";
    // Showing it must refresh the state by itself, as the property sends no further change after
    // this point.
    editor.show();
    EXPECT_EQ(editor.getButton()->getState(), KyBoolButton::BStOn);
}

} // namespace
