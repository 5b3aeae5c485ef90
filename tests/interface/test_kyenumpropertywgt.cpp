// The enumeration editor: the chooser of the first property's items, the choice as one undo
// step that updates the scene, locked and hidden gathered over every property, and the properties
// it refuses.
#include "interface/kyenumpropertywgt.h"
#include "interface/kyenumpropwgt.h"
#include "interface/kypropertywgtlbl.h"
#include "properties/kyenumproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyintproperty.h"

#include "kyeditortest.h"
#include "kymessagecatcher.h"

#include <QtWidgets/QComboBox>

#include <memory>
#include <vector>

namespace {

// The fixture owns the properties that make() hands out, while the editors under test are locals
// of the test bodies and get raw pointers to them. The test bodies hold an editor next to
// properties that must outlive it.
class KyEnumPropertyWgtTest : public KyEditorTest
{
protected:
    // By now the test body has returned and its editor is gone, so the properties can go without
    // an editor still pointing at them. They are destroyed before the base fixture takes down its
    // own set-up.
    void TearDown() override
    {
        props.clear();
        KyEditorTest::TearDown();
    }
    // The returned pointer stays owned by props. A later make() may move the vector's unique_ptrs
    // but not the properties they hold, so pointers from earlier calls remain valid.
    KyEnumProperty* make(int value, const QStringList& items = {QStringLiteral("Flat"), QStringLiteral("Smooth"),
                                                                 QStringLiteral("Rough")})
    {
        props.push_back(std::make_unique<KyEnumProperty>(QStringLiteral("Mode"), true, false));
        KyEnumProperty* prop = props.back().get();
        prop->setLabel(QStringLiteral("Mode"));
        for (const QString& item : items)
            prop->addItem(item);
        // The value is an index into the items, so it is set after them.
        prop->setValue(value);
        return prop;
    }
    static QStringList listed(const QComboBox* chooser)
    {
        QStringList items;
        for (int i = 0; i < chooser->count(); ++i)
            items.append(chooser->itemText(i));
        return items;
    }

    std::vector<std::unique_ptr<KyEnumProperty>> props;
};

TEST_F(KyEnumPropertyWgtTest, TheChooserListsTheFirstPropertysItemsAndFollowsThem)
{
    KyEnumPropertyWgt editor;
    QComboBox* chooser = editor.getRow()->getChooser();
    KyEnumProperty* first = make(1);
    ASSERT_EQ(editor.addProperty(first), 0u);
    // The second property has a single item of its own but the same value 1. The list must stay
    // that of the first property, and the index must stay 1 because the values agree.
    ASSERT_EQ(editor.addProperty(make(1, {QStringLiteral("Other")})), 0u);
    EXPECT_EQ(listed(chooser), (QStringList{QStringLiteral("Flat"), QStringLiteral("Smooth"), QStringLiteral("Rough")}));
    EXPECT_EQ(chooser->currentIndex(), 1);
    EXPECT_EQ(editor.getRow()->getLabel()->getText(), QStringLiteral("Mode"));
    first->addItem(QStringLiteral("Glossy"));
    EXPECT_EQ(listed(chooser).last(), QStringLiteral("Glossy"));
    // The list is now Flat, Smooth, Rough, Glossy, so taking out index 0 must bring Smooth to the
    // front without the editor being told separately.
    first->removeItem(0);
    EXPECT_EQ(listed(chooser).first(), QStringLiteral("Smooth"));
    editor.removeAllProperties();
    EXPECT_EQ(chooser->count(), 0);
}

TEST_F(KyEnumPropertyWgtTest, DifferentValuesLeaveTheChooserOnTheItemItShowed)
{
    KyEnumPropertyWgt editor;
    QComboBox* chooser = editor.getRow()->getChooser();
    KyEnumProperty* first = make(0);
    ASSERT_EQ(editor.addProperty(first), 0u);
    EXPECT_EQ(chooser->currentIndex(), 0);
    KyEnumProperty* second = make(2);
    ASSERT_EQ(editor.addProperty(second), 0u);
    // The values are now 1 and 2. The chooser keeps the 0 it showed while the first property stood
    // alone, and moves to 1 once the second property agrees.
    first->setValue(1);
    EXPECT_EQ(chooser->currentIndex(), 0) << "values 1 and 2";
    second->setValue(1);
    EXPECT_EQ(chooser->currentIndex(), 1);
}

TEST_F(KyEnumPropertyWgtTest, ChoosingAnItemSetsEveryPropertyInOneStepAndUpdatesTheScene)
{
    KyEnumPropertyWgt editor;
    QList<KyEnumProperty*> list = {make(0), make(1), make(0)};
    for (KyEnumProperty* prop : list)
        ASSERT_EQ(editor.addProperty(prop), 0u);
    const int steps = undoSteps();
    const int updates = sceneUpdates();
    // QComboBox emits activated() for a user's choice and not for setCurrentIndex(), so the signal
    // is raised by hand. Raising it does not move the chooser, so the index 2 checked below has to
    // come from the editor.
    emit editor.getRow()->getChooser()->activated(2);
    for (KyEnumProperty* prop : list)
        EXPECT_EQ(prop->getValue(), 2);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoCaption(), QStringLiteral("Mode"));
    EXPECT_GT(sceneUpdates(), updates);
    EXPECT_EQ(editor.getRow()->getChooser()->currentIndex(), 2);
    ASSERT_TRUE(kyUndoStack->undo());
    // The second property began at 1, unlike its neighbours at 0, so a single undo has to bring
    // back its own old value and not one shared value.
    EXPECT_EQ(list[1]->getValue(), 1);
}

TEST_F(KyEnumPropertyWgtTest, LockedAndHiddenAreGatheredOverEveryProperty)
{
    // One unlocked property is enough to enable the row, and one hidden property is enough for the
    // hidden look. In the third case the values differ at the second property and the hidden one
    // comes after it, so gathering that stopped at the first difference would miss it.
    const struct {
        bool locked[3];
        bool hidden[3];
        int values[3];
        bool enabled;
        bool hiddenLook;
    } cases[] = {
        {{true, true, true}, {false, false, false}, {0, 0, 0}, false, false},
        {{true, true, false}, {false, false, false}, {0, 0, 0}, true, false},
        // Past a differing value too.
        {{true, true, true}, {false, false, true}, {0, 1, 0}, false, true},
        {{true, false, true}, {false, false, false}, {0, 1, 0}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.enabled) + std::to_string(c.hiddenLook));
        KyEnumPropertyWgt editor;
        for (int i = 0; i < 3; ++i) {
            KyEnumProperty* prop = make(c.values[i]);
            prop->lock(c.locked[i]);
            prop->setHidden(c.hidden[i]);
            ASSERT_EQ(editor.addProperty(prop), 0u);
        }
        EXPECT_EQ(editor.getRow()->isEnabled(), c.enabled);
        EXPECT_EQ(editor.getRow()->getLabel()->getHidden(), c.hiddenLook);
    }
}

TEST_F(KyEnumPropertyWgtTest, NullAndWrongPropertiesAreRefused)
{
    KyEnumPropertyWgt editor;
    KyFloatProperty scale(QStringLiteral("Scale"), true, false, 1.0f);
    KyIntProperty count(QStringLiteral("Count"), true, false, 0);
    const struct {
        KyProperty* prop;
        const char* warning;
    } cases[] = {
        {nullptr, "NULL pointer passed to KyEnumPropertyWgt::addProperty()"},
        {&scale, "Illegal property type passed to KyEnumPropertyWgt::addProperty()"},
        {&count, "Illegal property type passed to KyEnumPropertyWgt::addProperty()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        KyMessageCatcher catcher;
        // The catcher is new for each case, so the list compared below holds the warnings of this
        // one call, and a second warning would fail the comparison.
        EXPECT_EQ(editor.addProperty(c.prop), 0x60u);
        EXPECT_EQ(catcher.warnings(), QStringList{QString::fromLatin1(c.warning)});
    }
    EXPECT_EQ(editor.getNumProperties(), 0);
    // An empty item list and an editor without properties are safe.
    emit editor.getRow()->getChooser()->activated(0);
    ASSERT_EQ(editor.addProperty(make(0, {})), 0u);
    EXPECT_EQ(editor.getRow()->getChooser()->count(), 0);
    // The property just added is offered again. It is turned down with a code other than the 0x60
    // given above for null and wrong types.
    EXPECT_EQ(editor.addProperty(props.back().get()), 0x50u);
}

} // namespace
