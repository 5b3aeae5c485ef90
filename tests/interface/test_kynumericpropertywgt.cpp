// The numeric editor base: the arrangement and the map it chooses from the properties' map
// state and the display mode, and a chosen map applied to every property as one undo step.
#include "interface/kynumericpropertywgt.h"
#include "base/kytsharedpointer.h"
#include "base/kyundostack.h"
#include "render/kytexture.h"

#include "kywidgettest.h"

#include <QtCore/QPair>

namespace {

using KyMapCall = QPair<const KyTexture*, bool>;

// Records what the base asks of the arrangement.
class KyRecordingNumericWgt : public KyNumericPropertyWgt
{
public:
    bool doOptionsDialog() override { return false; }
    void setLevel(int) override {}
    using KyNumericPropertyWgt::changeMap;
    using KyNumericPropertyWgt::updateValue;

    QList<int> layouts;
    QList<KyMapCall> maps;
    int labels = 0;

protected:
    // The three overrides note the call and do nothing else, so no child widgets are needed. Their
    // lists keep the order of the requests, and the tests read the last entry or the size.
    void updateLabel() override { ++labels; }
    void setLayout(NumericLayout layout) override { layouts << layout; }
    void setMap(const KyTexture* map, bool indeterminate) override { maps << KyMapCall(map, indeterminate); }
};

class KyNumericPropertyWgtTest : public KyWidgetTest
{
protected:
    // The textures are made after the base set-up and given up before the base tear-down, so they
    // live only within the environment of KyWidgetTest.
    void SetUp() override
    {
        KyWidgetTest::SetUp();
        first = KyTSharedPointer<KyTexture>(new KyTexture(QStringLiteral("/maps/first.png")));
        second = KyTSharedPointer<KyTexture>(new KyTexture(QStringLiteral("/maps/second.png")));
    }
    void TearDown() override
    {
        // The properties go first because some were given raw pointers to the textures released on
        // the next lines.
        props.clear();
        first = nullptr;
        second = nullptr;
        KyWidgetTest::TearDown();
    }
    // A float property: mappable or not, needing a map or not, with a map or none.
    KyFloatProperty* prop(bool mappable, bool needsMap = false, const KyTexture* map = nullptr)
    {
        auto* p = new KyTestFloatProperty(QStringLiteral("Scale"), QString(), 1.0f);
        p->setIsMappable(mappable);
        p->setMustHaveMap(needsMap);
        if (map)
            p->setMap(map);
        // The fixture owns the property and the caller gets a plain pointer. It lives until
        // TearDown, and so outlasts an editor declared in the test body.
        props.emplace_back(p);
        return p;
    }

    std::vector<std::unique_ptr<KyFloatProperty>> props;
    KyTSharedPointer<KyTexture> first;
    KyTSharedPointer<KyTexture> second;
};

TEST_F(KyNumericPropertyWgtTest, TheArrangementAndTheMapFollowTheProperties)
{
    struct Case {
        const char* what;
        // A function instead of a ready list, so that a case's properties are made only when the
        // loop reaches it.
        std::function<QList<KyProperty*>()> props;
        int layout;
        const KyTexture* map;
        // True when the properties disagree about the map. The expected map is then null, so this
        // flag is what tells "different maps" from "no map".
        bool indeterminate;
    };
    // The rows show how the states combine. One mapped property is enough for arrangement 1,
    // whatever its place in the list. Without a map, one property that is valid without it turns 3
    // into 2. A map on a property that is not mappable counts for nothing and gives 0.
    const Case cases[] = {
        {"not mappable", [&] { return QList<KyProperty*>{prop(false)}; }, 0, nullptr, false},
        {"mapped", [&] { return QList<KyProperty*>{prop(true, false, first)}; }, 1, first, false},
        {"mappable, valid without a map", [&] { return QList<KyProperty*>{prop(true)}; }, 2, nullptr, false},
        {"every property needs a map", [&] { return QList<KyProperty*>{prop(true, true), prop(true, true)}; }, 3,
         nullptr, false},
        {"one property valid without a map",
         [&] { return QList<KyProperty*>{prop(true, true), prop(true, false)}; }, 2, nullptr, false},
        {"a map on a property that is not mappable", [&] { return QList<KyProperty*>{prop(false, false, first)}; },
         0, nullptr, false},
        {"two different maps", [&] { return QList<KyProperty*>{prop(true, false, first), prop(true, false, second)}; },
         1, nullptr, true},
        {"one mapped, one not", [&] { return QList<KyProperty*>{prop(true, false, first), prop(true)}; }, 1, nullptr,
         true},
        {"one not mapped, then one mapped", [&] { return QList<KyProperty*>{prop(true), prop(true, false, second)}; },
         1, nullptr, true},
        {"the same map twice", [&] { return QList<KyProperty*>{prop(true, false, first), prop(true, false, first)}; },
         1, first, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new editor for each row, so that the last entries in its lists cannot come from the
        // row before.
        KyRecordingNumericWgt editor;
        for (KyProperty* p : c.props())
            ASSERT_EQ(editor.addProperty(p), 0u);
        editor.updateValue();
        // The lists are checked before last() is called, which must not be used on an empty QList.
        ASSERT_FALSE(editor.layouts.isEmpty());
        EXPECT_EQ(editor.layouts.last(), c.layout);
        ASSERT_FALSE(editor.maps.isEmpty());
        EXPECT_EQ(editor.maps.last(), KyMapCall(c.map, c.indeterminate));
    }
}

TEST_F(KyNumericPropertyWgtTest, TheDisplayModeOverridesTheArrangementButNotTheMap)
{
    KyRecordingNumericWgt mapped;
    ASSERT_EQ(mapped.addProperty(prop(true, false, first)), 0u);
    mapped.setMapDisplay(KyNumericPropertyWgt::MapNever);
    EXPECT_EQ(mapped.getMapDisplay(), KyNumericPropertyWgt::MapNever);
    // Exactly one request: adding the property asked for no arrangement, and the change of mode
    // asked once.
    ASSERT_EQ(mapped.layouts.size(), 1);
    EXPECT_EQ(mapped.layouts.last(), int(KyNumericPropertyWgt::ValueOnly));
    // The map is still reported although the arrangement is ValueOnly, so the mode bears on the
    // layout alone.
    EXPECT_EQ(mapped.maps.last(), KyMapCall(first, false));
    // The mode in force again asks nothing.
    mapped.setMapDisplay(KyNumericPropertyWgt::MapNever);
    EXPECT_EQ(mapped.layouts.size(), 1);
    EXPECT_EQ(mapped.maps.size(), 1);
    mapped.setMapDisplay(KyNumericPropertyWgt::MapAuto);
    EXPECT_EQ(mapped.layouts.last(), int(KyNumericPropertyWgt::ValueAndMap));

    KyRecordingNumericWgt plain;
    ASSERT_EQ(plain.addProperty(prop(false)), 0u);
    plain.setMapDisplay(KyNumericPropertyWgt::MapAlways);
    // MapAlways gives a map field even to a property that is not mappable, which the automatic
    // mode would arrange as 0.
    EXPECT_EQ(plain.layouts, QList<int>{KyNumericPropertyWgt::ValueAndMap});

    // Without properties nothing is arranged.
    KyRecordingNumericWgt empty;
    empty.setMapDisplay(KyNumericPropertyWgt::MapAlways);
    empty.updateValue();
    EXPECT_TRUE(empty.layouts.isEmpty());
    EXPECT_TRUE(empty.maps.isEmpty());
}

TEST_F(KyNumericPropertyWgtTest, AChosenMapIsOneUndoStepOnEveryProperty)
{
    KyRecordingNumericWgt editor;
    KyFloatProperty* a = prop(true);
    KyFloatProperty* b = prop(true);
    ASSERT_EQ(editor.addProperty(a), 0u);
    ASSERT_EQ(editor.addProperty(b), 0u);
    editor.updateValue();
    ASSERT_EQ(editor.layouts.last(), int(KyNumericPropertyWgt::ValueAndMapButton));
    // Counts are compared with this starting value, so steps already on the stack do not matter.
    const int steps = kyUndoStack->getNumUndoItems();

    editor.changeMap(first);
    EXPECT_EQ(a->getMapValue(), first.getPointer());
    EXPECT_EQ(b->getMapValue(), first.getPointer());
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Set Image Map"));
    // No updateValue() is called in between: changeMap() itself brings the arrangement from the
    // button to the map field.
    EXPECT_EQ(editor.layouts.last(), int(KyNumericPropertyWgt::ValueAndMap));
    EXPECT_EQ(editor.maps.last(), KyMapCall(first, false));

    // A single undo clears the map on both properties, which shows that they share one step.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(a->getMapValue(), nullptr);
    EXPECT_EQ(b->getMapValue(), nullptr);
    // Removing the map again is a step of its own.
    ASSERT_TRUE(kyUndoStack->redo());
    // Null is a valid choice and means no map. The redo brought the count back to steps + 1, so
    // this call makes it steps + 2.
    editor.changeMap(nullptr);
    EXPECT_EQ(a->getMapValue(), nullptr);
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 2);
    EXPECT_EQ(editor.layouts.last(), int(KyNumericPropertyWgt::ValueAndMapButton));
}

TEST_F(KyNumericPropertyWgtTest, TheLabelFollowsTheFirstPropertyOnceItIsAdded)
{
    KyRecordingNumericWgt editor;
    KyFloatProperty* p = prop(false);
    // A refused property leaves the label alone: null answers 0x60 here, and adding the same
    // property twice answers 0x50 below.
    EXPECT_EQ(editor.addProperty(nullptr), 0x60u);
    EXPECT_EQ(editor.labels, 0);
    ASSERT_EQ(editor.addProperty(p), 0u);
    EXPECT_EQ(editor.labels, 1);
    EXPECT_EQ(editor.addProperty(p), 0x50u);
    EXPECT_EQ(editor.labels, 1);
    // The editor is not called here. The property's own change has to reach it and bring the count
    // from 1 to 2.
    p->setLabel(QStringLiteral("Width"));
    EXPECT_EQ(editor.labels, 2);
}

} // namespace
