// The node and skeleton property editors: the value shown over several properties, the node or
// figure chosen as one undo step, the figures offered, the locked state, and the road from a
// property shown in the property list to its editor.
#include "interface/kynodebtn.h"
#include "interface/kynodemenu.h"
#include "interface/kynodepropertywgt.h"
#include "interface/kynumericnodepropertywgt.h"
#include "interface/kypropertylistview.h"
#include "interface/kyskeletonpropertywgt.h"
#include "interface/kywidgetgroup.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kynodeproperty.h"
#include "properties/kynumericnodeproperty.h"
#include "properties/kyskeletonproperty.h"

#include "kyeditortest.h"
#include "kymessagecatcher.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtTest/QTest>

#include <memory>
#include <vector>

namespace {

// The tests create their editors as locals, so these are destroyed when the test body ends, before
// TearDown() deletes the properties they were given. A property made with make() must not be
// deleted earlier by a test while an editor still holds it.
class KyNodeEditorTest : public KyEditorTest
{
protected:
    // The properties go first, while whatever the base fixture set up still exists. Clearing the
    // answers keeps one that was queued but not used, for example after an ASSERT ended the test
    // early, from answering a dialog in a later test.
    void TearDown() override
    {
        props.clear();
        KyMessageService::clearAnswers();
        KyEditorTest::TearDown();
    }
    // P must be KyNodeProperty or derive from it, since the vector stores base pointers and the
    // cast back to P relies on the object just pushed. The value goes in as the default, not
    // through setValue(), and the tests read it back with getValue(). The returned pointer is
    // borrowed and ends with TearDown().
    template <typename P = KyNodeProperty>
    P* make(const QString& label, KyNode* value)
    {
        props.push_back(std::make_unique<P>(QStringLiteral("target"), true, false));
        auto* prop = static_cast<P*>(props.back().get());
        prop->setLabel(label);
        prop->setDefaultValue(value);
        return prop;
    }
    // Flattens the popup into strings, a separator becoming "-", so that one list comparison
    // checks texts, order and the place of the separator. The menu must already own a QMenu child,
    // as the result of findChild() is used without a check.
    static QStringList entries(KyNodeMenu& menu)
    {
        QStringList texts;
        for (const QAction* action : menu.findChild<QMenu*>()->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }
    // Chooses an entry by its text without opening the popup: the integer in the action's data is
    // handed to selectItem() by name through the meta-object. A failed ASSERT_TRUE here leaves
    // this helper and not the calling test, so the test goes on to its own checks. Separators have
    // no matching text and are passed over.
    static void pick(KyNodeMenu& menu, const QString& text)
    {
        for (const QAction* action : menu.findChild<QMenu*>()->actions())
            if (action->text() == text) {
                ASSERT_TRUE(QMetaObject::invokeMethod(&menu, "selectItem", Q_ARG(int, action->data().toInt())));
                return;
            }
        ADD_FAILURE() << "no entry " << text.toStdString();
    }

    // Owning pointers keep each property at its address when the vector grows, so pointers
    // returned earlier by make() stay valid.
    std::vector<std::unique_ptr<KyNodeProperty>> props;
};

TEST_F(KyNodeEditorTest, TheCommonNodeShowsAndAChangeElsewhereIsNeverWrittenBack)
{
    KyNode* a = addNode(QStringLiteral("A"));
    KyNode* b = addNode(QStringLiteral("B"));
    KyNodePropertyWgt editor;
    KyNodeProperty* first = make(QStringLiteral("Parent"), a);
    KyNodeProperty* second = make(QStringLiteral("Parent"), a);
    ASSERT_EQ(editor.addProperty(first), 0u);
    ASSERT_EQ(editor.addProperty(second), 0u);
    KyNodeBtn* button = editor.getNodeButton();
    EXPECT_EQ(button->objectName(), QStringLiteral("nodes"));
    EXPECT_EQ(button->text(), QStringLiteral("A"));
    EXPECT_EQ(editor.minimumSize(), QSize(30, KyEditorSizes::rowHeight));

    // The two values are now A and B, so the text turns to "<Multiple>", while getNode() still
    // gives the first property's A. The value checks below would catch a refresh that sends the
    // button's node back: second would then read A instead of B.
    second->setValue(b);
    EXPECT_EQ(button->text(), QStringLiteral("<Multiple>"));
    EXPECT_EQ(button->getNode(), a);
    EXPECT_EQ(first->getValue(), a);
    EXPECT_EQ(second->getValue(), b);

    // Emptied for reuse, the editor shows none.
    editor.removeAllProperties();
    EXPECT_EQ(button->getNode(), nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("None"));
}

TEST_F(KyNodeEditorTest, AChosenNodeGoesToEveryPropertyInOneStepCaptionedWithTheFirstLabel)
{
    KyNode* a = addNode(QStringLiteral("A"));
    KyNodePropertyWgt editor;
    QList<KyNodeProperty*> three;
    // Starting from null means that choosing A is a real change for each of the three, so a
    // property left out would be noticed.
    for (int i = 0; i < 3; ++i) {
        three << make(QStringLiteral("Target"), nullptr);
        ASSERT_EQ(editor.addProperty(three.last()), 0u);
    }
    const int steps = undoSteps();
    const int updates = sceneUpdates();
    // Three writes must add a single step to the undo stack. Its caption is the label "Target",
    // and the scene must be updated at least once, the exact number being left open.
    editor.getNodeButton()->setNode(a);
    for (KyNodeProperty* prop : three)
        EXPECT_EQ(prop->getValue(), a);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoCaption(), QStringLiteral("Target"));
    EXPECT_GT(sceneUpdates(), updates);
    // One undo has to take back all three writes; were they separate steps, two properties would
    // still hold A.
    ASSERT_TRUE(kyUndoStack->undo());
    for (KyNodeProperty* prop : three)
        EXPECT_EQ(prop->getValue(), nullptr);

    // Through the dialog: accepted without a node of its own, its first row is chosen.
    three[0]->setLabel(QString());
    editor.getNodeButton()->setNode(nullptr);
    // The answer has to be queued before the click. mouseClick() returns after the button has
    // handled the event, dialog included, so there is no later moment at which to answer.
    KyMessageService::queueAnswer(1);
    QTest::mouseClick(editor.getNodeButton(), Qt::LeftButton);
    KyNode* firstRow = firstNodeDialogRow();
    ASSERT_NE(firstRow, nullptr);
    for (KyNodeProperty* prop : three)
        EXPECT_EQ(prop->getValue(), firstRow);
    // The other two labels still read "Target". The caption "Unnamed" therefore shows that only
    // the first property's label counts, and that an empty one is replaced rather than skipped in
    // favour of the next.
    EXPECT_EQ(undoCaption(), QStringLiteral("Unnamed"));
}

TEST_F(KyNodeEditorTest, ANodeThePropertiesExcludeIsNotWritten)
{
    KyNode* a = addNode(QStringLiteral("A"));
    KyNode* b = addNode(QStringLiteral("B"));
    KyNodePropertyWgt editor;
    KyNodeProperty* first = make(QStringLiteral("Parent"), a);
    KyNodeProperty* second = make(QStringLiteral("Parent"), a);
    // Just the second property excludes B. One exclusion is enough for isExcluded() to be true for
    // the whole editor, and the first property, which would accept B, must not be written either.
    second->exclude(b);
    ASSERT_EQ(editor.addProperty(first), 0u);
    ASSERT_EQ(editor.addProperty(second), 0u);
    EXPECT_TRUE(editor.isExcluded(b));
    EXPECT_FALSE(editor.isExcluded(a));
    const int steps = undoSteps();
    editor.getNodeButton()->setNode(b);
    EXPECT_EQ(first->getValue(), a);
    EXPECT_EQ(second->getValue(), a);
    EXPECT_EQ(undoSteps(), steps);
    // The button was set to B from outside, so after the refusal it has to be put back to the node
    // the properties hold.
    EXPECT_EQ(editor.getNodeButton()->text(), QStringLiteral("A"));
    EXPECT_EQ(editor.getNodeButton()->getNode(), a);
    // Over different nodes too.
    KyNode* c = addNode(QStringLiteral("C"));
    // The values now differ, C and A. After the refusal the button must return to the first
    // property's node, C, and neither property may be levelled to the other.
    first->setValue(c);
    editor.getNodeButton()->setNode(b);
    EXPECT_EQ(first->getValue(), c);
    EXPECT_EQ(second->getValue(), a);
    EXPECT_EQ(editor.getNodeButton()->getNode(), c);
}

TEST_F(KyNodeEditorTest, TheEditorsAreDisabledOnlyWhileEveryPropertyIsLocked)
{
    // The mixed rows put the unlocked property once at the front and once at the end. An editor
    // that looked at just its first property would wrongly be disabled for {true, true, false},
    // and one that looked at just its last would be for {false, true, true}.
    const struct
    {
        QList<bool> locked;
        bool enabled;
    } cases[] = {
        {{true, true, true}, false},
        {{false, true, true}, true},
        {{true, true, false}, true},
        {{false}, true},
    };
    KyNode* figure = addNode<KySkeleton>(QStringLiteral("Figure"));
    for (const auto& c : cases) {
        KyNodePropertyWgt nodes;
        KySkeletonPropertyWgt figures;
        for (bool locked : c.locked) {
            KyNodeProperty* prop = make(QStringLiteral("Parent"), nullptr);
            KyNodeProperty* figureProp = make<KySkeletonProperty>(QStringLiteral("Figure"), figure);
            ASSERT_EQ(nodes.addProperty(prop), 0u);
            ASSERT_EQ(figures.addProperty(figureProp), 0u);
            // Locking comes after adding, so the editors have to follow a lock that changes while
            // they hold the property. In the first row they must stay enabled until the third lock
            // arrives.
            prop->lock(locked);
            figureProp->lock(locked);
        }
        EXPECT_EQ(nodes.isEnabled(), c.enabled) << c.locked.size() << c.locked.first();
        // For figures the state is read from the menu inside the editor, for nodes from the editor
        // itself.
        EXPECT_EQ(figures.getNodeMenu()->isEnabled(), c.enabled)
            << c.locked.size() << c.locked.first();
    }
}

TEST_F(KyNodeEditorTest, TheFiguresNoPropertyExcludesAreOfferedAsTheyAreWhenThePopupOpens)
{
    auto* a = addNode<KySkeleton>(QStringLiteral("A"));
    auto* b = addNode<KySkeleton>(QStringLiteral("B"));
    // A node that is no skeleton, there to show that the list filters by type: "Prop" must not
    // turn up among the entries.
    addNode(QStringLiteral("Prop"));
    KySkeletonPropertyWgt editor;
    KyNodeProperty* prop = make<KySkeletonProperty>(QStringLiteral("Figure"), a);
    prop->exclude(b);
    ASSERT_EQ(editor.addProperty(prop), 0u);
    KyNodeMenu* menu = editor.getNodeMenu();
    EXPECT_EQ(menu->objectName(), QStringLiteral("nodes"));
    EXPECT_EQ(menu->height(), KyEditorSizes::rowHeight);
    // B is missing because the property excludes it. "None" follows the separator, so clearing the
    // figure is on offer next to the real choices.
    EXPECT_EQ(entries(*menu), (QStringList{QStringLiteral("A"), QStringLiteral("-"), QStringLiteral("None")}));
    EXPECT_EQ(menu->text(), QStringLiteral("A"));

    addNode<KySkeleton>(QStringLiteral("C"));
    // The popup is never opened here; emitting its signal by hand triggers the refill that opening
    // would. C joined the scene after the menu was first filled and must be listed, while B stays
    // out.
    emit menu->findChild<QMenu*>()->aboutToShow();
    EXPECT_EQ(entries(*menu),
              (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("-"), QStringLiteral("None")}));
}

TEST_F(KyNodeEditorTest, APickedFigureGoesToEveryPropertyInOneStepAndTheShownOneWritesNothing)
{
    auto* a = addNode<KySkeleton>(QStringLiteral("A"));
    auto* b = addNode<KySkeleton>(QStringLiteral("B"));
    KySkeletonPropertyWgt editor;
    KyNodeProperty* first = make<KySkeletonProperty>(QStringLiteral("Conform to"), a);
    KyNodeProperty* second = make<KySkeletonProperty>(QStringLiteral("Conform to"), b);
    ASSERT_EQ(editor.addProperty(first), 0u);
    ASSERT_EQ(editor.addProperty(second), 0u);
    KyNodeMenu* menu = editor.getNodeMenu();
    EXPECT_EQ(menu->text(), QStringLiteral("<Multiple>"));

    const int steps = undoSteps();
    const int updates = sceneUpdates();
    // The first property already holds A, so the text alone must not decide whether there is
    // something to write: over mixed values, picking the first one's figure still has to change
    // the second.
    pick(*menu, QStringLiteral("A"));
    EXPECT_EQ(first->getValue(), a);
    EXPECT_EQ(second->getValue(), a);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoCaption(), QStringLiteral("Conform to"));
    EXPECT_GT(sceneUpdates(), updates);
    EXPECT_EQ(menu->text(), QStringLiteral("A"));
    // Now both hold A, and picking it again must not leave an empty step on the undo stack.
    pick(*menu, QStringLiteral("A"));
    EXPECT_EQ(undoSteps(), steps + 1);

    first->setLabel(QString());
    pick(*menu, QStringLiteral("None"));
    EXPECT_EQ(first->getValue(), nullptr);
    EXPECT_EQ(second->getValue(), nullptr);
    EXPECT_EQ(undoSteps(), steps + 2);
    EXPECT_EQ(undoCaption(), QStringLiteral("Unnamed"));
    // The same rule for the null value: both are already null, so the count stays at two steps.
    pick(*menu, QStringLiteral("None"));
    EXPECT_EQ(undoSteps(), steps + 2);

    // A change made elsewhere shows.
    second->setValue(b);
    EXPECT_EQ(menu->text(), QStringLiteral("<Multiple>"));
}

TEST_F(KyNodeEditorTest, NullAndWrongPropertiesAreRefusedWithAWarning)
{
    KyNodePropertyWgt nodes;
    KySkeletonPropertyWgt figures;
    KyNumericNodePropertyWgt numeric;
    KyNodeProperty* plain = make(QStringLiteral("Parent"), nullptr);
    // Lives on the stack, not in props. That works because the editor refuses it and so keeps no
    // pointer to it once the test ends.
    KyNumericNodeProperty bound(QStringLiteral("PointAt"), true, false, 1.0f);
    const struct
    {
        KyPropertyWgt* editor;
        KyProperty* wrong;
        const char* name;
    } cases[] = {
        {&nodes, &bound, "KyNodePropertyWgt"},
        {&figures, plain, "KySkeletonPropertyWgt"},
        {&numeric, plain, "KyNumericNodePropertyWgt"},
    };
    for (const auto& c : cases) {
        // A new catcher for each row, so that the exact list compared below holds the two warnings
        // of this editor and nothing from the row before.
        KyMessageCatcher catcher;
        EXPECT_EQ(c.editor->addProperty(nullptr), 0x60u) << c.name;
        EXPECT_EQ(c.editor->addProperty(c.wrong), 0x60u) << c.name;
        EXPECT_EQ(catcher.warnings(),
                  (QStringList{QStringLiteral("NULL pointer passed to %1::addProperty()").arg(QLatin1String(c.name)),
                               QStringLiteral("Illegal property type passed to %1::addProperty()").arg(QLatin1String(c.name))}));
        EXPECT_EQ(c.editor->getNumProperties(), 0) << c.name;
    }
    // A skeleton property is a node property too.
    KyNodeProperty* figure = make<KySkeletonProperty>(QStringLiteral("Figure"), nullptr);
    EXPECT_EQ(nodes.addProperty(figure), 0u);
    // Adding a property the editor already holds gives 0x50, a code distinct from the 0x60 for
    // null or a wrong type.
    EXPECT_EQ(nodes.addProperty(figure), 0x50u);
}

TEST_F(KyNodeEditorTest, ThePropertyListMakesTheEditorEachPropertyNames)
{
    // Declared before the view and therefore destroyed after it.
    KyTestItem item;
    auto* parent = item.add(new KyNodeProperty(QStringLiteral("Parent"), true, false), QStringLiteral("General"));
    auto* figure = item.add(new KySkeletonProperty(QStringLiteral("Figure"), true, false), QStringLiteral("General"));
    auto* pointAt = item.add(new KyNumericNodeProperty(QStringLiteral("PointAt"), true, false, 1.0f),
                             QStringLiteral("General"));
    // The casts give the braced list one element type, which the range loop needs, as the three
    // pointers are of different classes.
    for (KyProperty* prop : {static_cast<KyProperty*>(parent), static_cast<KyProperty*>(figure),
                             static_cast<KyProperty*>(pointAt)})
        prop->setLabel(prop->objectName());
    KyNode* a = addNode(QStringLiteral("A"));
    parent->setValue(a);
    KyPropertyListView view;
    view.resize(300, 500);
    view.show();
    for (KyProperty* prop : {static_cast<KyProperty*>(parent), static_cast<KyProperty*>(figure),
                             static_cast<KyProperty*>(pointAt)})
        EXPECT_TRUE(view.addProperty(prop));
    KyWidgetGroup* group = view.getGroup(QStringLiteral("General"));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->getNumWidgets(), 3);
    const char* classes[] = {"KyNodePropertyWgt", "KySkeletonPropertyWgt", "KyNumericNodePropertyWgt"};
    const KyProperty* held[] = {parent, figure, pointAt};
    for (int i = 0; i < 3; ++i) {
        // The class name from the meta-object must match exactly. A qobject_cast would also accept
        // a subclass and so could not tell whether the list made just the editor that was asked
        // for. Widgets are expected in the order in which the properties were added.
        EXPECT_STREQ(group->getWidget(i)->metaObject()->className(), classes[i]);
        EXPECT_EQ(group->getWidget(i)->getFirstProperty(), held[i]) << classes[i];
    }
    auto* nodeEditor = qobject_cast<KyNodePropertyWgt*>(group->getWidget(0));
    ASSERT_NE(nodeEditor, nullptr);
    EXPECT_EQ(nodeEditor->getNodeButton()->text(), QStringLiteral("A"));
}

} // namespace
