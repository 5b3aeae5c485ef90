// Nodes: their fourteen properties, the hierarchy with its signals and undo items, refused
// hierarchies, queries, the flags, and what a node's end leaves behind.
#include "kymessagecatcher.h"
#include "kynodetest.h"

#include "base/kyerrorcodes.h"
#include "base/kyundolist.h"
#include "base/kyundostack.h"
#include "elements/kyscene.h"
#include "properties/kyboolproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kynumericnodeproperty.h"

#include <memory>

// Each test builds a small tree of nodes on the stack, runs one operation on it and compares what
// can be seen from outside: the returned code, the tree that results, the signals and the undo
// items. Signals come back from the recorder as text, in the order they were sent. Warnings are
// mostly compared as a whole list, so one too many fails as surely as one too few. The set-up
// calls come before the recorder is attached or the counting starts, which keeps them out of the
// expected lists. The last test builds its tree through KyTestNode, past the checks of the public
// calls.
TEST_F(KyNodeCase, TheFourteenPropertiesInOrder)
{
    using I = KyNumericProperty::XYZInterest;
    struct Case
    {
        const char* name;
        const char* label;
        const char* path;
        // Not compared for the switches, whose default is checked as a bool instead.
        double defaultValue;
        double sensitivity; // negative for the switches
        bool percent;
        I interest;
        bool animates;
    };
    const char* translation = "/General/Transforms/Translation";
    const char* rotation = "/General/Transforms/Rotation";
    const char* scale = "/General/Transforms/Scale";
    const char* misc = "/General/Misc";
    // Row i is held against both getProperty(i) and getters[i], so this table, the getter list and
    // the node's own order have to change together.
    const Case cases[] = {
        {"XTranslate", "X Translate", translation, 0, 1.0, false, KyNumericProperty::X_INTEREST, true},
        {"YTranslate", "Y Translate", translation, 0, 1.0, false, KyNumericProperty::Y_INTEREST, true},
        {"ZTranslate", "Z Translate", translation, 0, 1.0, false, KyNumericProperty::Z_INTEREST, true},
        {"XRotate", "X Rotate", rotation, 0, 0.5, false, KyNumericProperty::X_INTEREST, true},
        {"YRotate", "Y Rotate", rotation, 0, 0.5, false, KyNumericProperty::Y_INTEREST, true},
        {"ZRotate", "Z Rotate", rotation, 0, 0.5, false, KyNumericProperty::Z_INTEREST, true},
        {"Scale", "Scale", scale, 1, 0.005, true, KyNumericProperty::NO_INTEREST, true},
        {"XScale", "X Scale", scale, 1, 0.005, true, KyNumericProperty::X_INTEREST, true},
        {"YScale", "Y Scale", scale, 1, 0.005, true, KyNumericProperty::Y_INTEREST, true},
        {"ZScale", "Z Scale", scale, 1, 0.005, true, KyNumericProperty::Z_INTEREST, true},
        {"Visible", "Visible", misc, 1, -1, false, KyNumericProperty::NO_INTEREST, false},
        {"Selectable", "Selectable", misc, 1, -1, false, KyNumericProperty::NO_INTEREST, false},
        {"Cast Shadows", "Cast Shadows", misc, 1, -1, false, KyNumericProperty::NO_INTEREST, true},
        {"Point At", "Point At", misc, 1, 1.0, false, KyNumericProperty::NO_INTEREST, false},
    };
    KyNode node;
    const KyProperty* getters[] = {
        node.getXPosControl(),   node.getYPosControl(),          node.getZPosControl(),   node.getXRotControl(),
        node.getYRotControl(),   node.getZRotControl(),          node.getScaleControl(),  node.getXScaleControl(),
        node.getYScaleControl(), node.getZScaleControl(),        node.getVisibilityControl(),
        node.getSelectabilityControl(), node.getShadowControl(), node.getPointAtControl()};
    // This stops the test when the count is off, because the loop below asks for indexes 0 to 13
    // whatever the node holds.
    ASSERT_EQ(node.getNumProperties(), 14);
    for (int i = 0; i < 14; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        KyProperty* prop = node.getProperty(i);
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(prop, getters[i]);
        EXPECT_EQ(prop->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(prop->getLabel(), QString::fromLatin1(c.label));
        EXPECT_EQ(prop->getPath(), QString::fromLatin1(c.path));
        EXPECT_EQ(prop->canAnimate(), c.animates);
        EXPECT_FALSE(prop->isUserProperty());
        EXPECT_EQ(prop->getOwner(), &node);
        // The three switch rows carry -1 here. They are checked as bool properties, with both
        // default and current value true, and leave the loop before the numeric checks.
        if (c.sensitivity < 0) {
            auto* flag = qobject_cast<KyBoolProperty*>(prop);
            ASSERT_NE(flag, nullptr);
            EXPECT_TRUE(flag->getDefaultBoolValue());
            EXPECT_TRUE(flag->getBoolValue());
            continue;
        }
        // The Point At row comes through here as well, so the node property also has to pass as a
        // KyFloatProperty.
        auto* number = qobject_cast<KyFloatProperty*>(prop);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->getDefaultValue(), c.defaultValue);
        // Only the ten transform rows have their sensitivity compared. The 1.0 in the Point At row
        // serves just to keep it out of the switch branch. Both sides are narrowed to float
        // because a value such as 0.005 has no exact binary form.
        if (i < 10)
            EXPECT_FLOAT_EQ(float(number->getSensitivity()), float(c.sensitivity));
        EXPECT_EQ(number->getDisplayAsPercent(), c.percent);
        EXPECT_EQ(number->getXYZInterest(), c.interest);
    }
    KyNumericNodeProperty* pointAt = node.getPointAtControl();
    EXPECT_TRUE(pointAt->isClamped());
    EXPECT_EQ(pointAt->getMin(), 0.0);
    EXPECT_EQ(pointAt->getMax(), 1.0);
    EXPECT_TRUE(pointAt->isInvalidWithoutNode());
    // A value above the maximum is pulled back to it, not refused: 3.0 goes in and 1.0 is read.
    pointAt->setValue(3.0f);
    EXPECT_EQ(pointAt->getValue(), 1.0);
    // Making a node records nothing for undo.
    EXPECT_FALSE(kyUndoStack->hasItems());
}

TEST_F(KyNodeCase, MovingAChildTellsBothParentsAndUndoesAsTwoItems)
{
    // The one-letter object names set below are what the recorded signal texts show.
    KyNode a, b, child;
    a.setObjectName(QStringLiteral("A"));
    b.setObjectName(QStringLiteral("B"));
    child.setObjectName(QStringLiteral("C"));
    ASSERT_EQ(a.addNodeChild(&child), 0u);
    KyAppSignalRecorder recorder;
    kyNodeRecord(recorder, {&a, &b, &child});
    // Starts at a value other than success, so the 0 checked below must come from the call.
    unsigned int result = 1;
    const QList<int> items = kyFloatRecorded([&] { result = b.addNodeChild(&child); }, QStringLiteral("Move"));
    EXPECT_EQ(result, 0u);
    // The arguments of parentChanged are the node, its old parent and its new one, with "-" for
    // none. The child passes through having no parent: it leaves A completely, list signal
    // included, before B hears of it. In each half the child's own signal comes before those of
    // the parent.
    EXPECT_EQ(recorder.take(), (QStringList{"C.parentChanged(C,A,-)", "A.childRemoved(C)", "A.childListChanged()",
                                            "C.parentChanged(C,-,B)", "B.childAdded(C)", "B.childListChanged()"}));
    // A removal, then an addition.
    EXPECT_EQ(items, (QList<int>{12, 12}));
    EXPECT_EQ(child.getNodeParent(), &b);
    EXPECT_EQ(a.getNumNodeChildren(), 0);

    // One undo takes back both items, the later one first: the child leaves B, then returns to A.
    // The signals are therefore those of a move in the other direction.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(child.getNodeParent(), &a);
    EXPECT_TRUE(a.isNodeChild(&child));
    EXPECT_EQ(b.getNumNodeChildren(), 0);
    EXPECT_EQ(recorder.take(), (QStringList{"C.parentChanged(C,B,-)", "B.childRemoved(C)", "B.childListChanged()",
                                            "C.parentChanged(C,-,A)", "A.childAdded(C)", "A.childListChanged()"}));
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(child.getNodeParent(), &b);
    EXPECT_EQ(a.getNumNodeChildren(), 0);
    EXPECT_EQ(b.getNodeChild(0), &child);
}

TEST_F(KyNodeCase, RefusedChildrenChangeNothing)
{
    // One chain, top over middle over bottom, serves all the cases. That works because each case
    // must leave it as it was.
    KyNode top, middle, bottom;
    top.addNodeChild(&middle);
    middle.addNodeChild(&bottom);
    struct Case
    {
        const char* what;
        KyNode* parent;
        KyNode* child;
        unsigned int result;
        // Null means the call has to stay silent.
        const char* warning;
    };
    // Adding a child that is already there counts as success, with code 0, yet it must send no
    // signal and record no undo item. The hierarchy cases cover a distance of zero, one and two
    // levels up, so a check of the direct parent alone would not pass.
    const Case cases[] = {
        {"a child already there", &middle, &bottom, 0, nullptr},
        {"the node itself", &middle, &middle, KY_ILLEGAL_HIERARCHY,
         "Attempted to make a node a child of itself or of a child in KyNode::addNodeChild()"},
        {"its parent", &middle, &top, KY_ILLEGAL_HIERARCHY,
         "Attempted to make a node a child of itself or of a child in KyNode::addNodeChild()"},
        {"a grandparent", &bottom, &top, KY_ILLEGAL_HIERARCHY,
         "Attempted to make a node a child of itself or of a child in KyNode::addNodeChild()"},
        {"no node", &middle, nullptr, KY_ILLEGAL_ARGUMENT, "NULL child pointer passed to KyNode::addNodeChild()"},
    };
    for (const Case& c : cases) {
        KyAppSignalRecorder recorder;
        kyNodeRecord(recorder, {&top, &middle, &bottom});
        KyMessageCatcher catcher;
        unsigned int result = 1;
        const QList<int> items = kyFloatRecorded([&] { result = c.parent->addNodeChild(c.child); });
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_TRUE(items.isEmpty()) << c.what;
        EXPECT_TRUE(recorder.seen.isEmpty()) << c.what;
        EXPECT_EQ(catcher.warnings(), c.warning ? QStringList(QString::fromLatin1(c.warning)) : QStringList()) << c.what;
        // The links are checked after every case, since a refusal that came after half the work
        // would still return the right code.
        EXPECT_EQ(top.getNodeParent(), nullptr) << c.what;
        EXPECT_EQ(middle.getNodeParent(), &top) << c.what;
        EXPECT_EQ(bottom.getNodeParent(), &middle) << c.what;
        EXPECT_EQ(middle.getNumNodeChildren(), 1) << c.what;
    }

    // Taking away: no node, or one that is not a child.
    KyMessageCatcher catcher;
    EXPECT_EQ(top.removeNodeChild(nullptr), unsigned(KY_ILLEGAL_ARGUMENT));
    // A grandchild is not a child for removal. This refusal gives its code without a warning,
    // which is why the list below holds just the one from the null call.
    EXPECT_EQ(top.removeNodeChild(&bottom), unsigned(KY_ITEM_DOES_NOT_EXIST));
    EXPECT_EQ(catcher.warnings(), QStringList(QStringLiteral("NULL child pointer passed to KyNode::removeNodeChild()")));
    EXPECT_EQ(bottom.getNodeParent(), &middle);

    // A node refuses itself as parent, even from within.
    KyTestNode self;
    KyAppSignalRecorder recorder;
    kyNodeRecord(recorder, {&self});
    // The call goes straight to setNodeParent() and not through addNodeChild(), so the refusal has
    // to come from setNodeParent() itself. The catcher still holds the earlier warning, hence the
    // search for one text instead of a comparison of the list.
    self.setNodeParent(&self);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("KyNode::setNodeParent() called with a pointer to itself!")));
    EXPECT_EQ(self.getNodeParent(), nullptr);
    EXPECT_TRUE(recorder.seen.isEmpty());
}

TEST_F(KyNodeCase, QueriesWalkTheTreeInOrder)
{
    // root: a (a1 (x), a2), x, b (b1)
    KyNode root, a, a1, deepX, a2, x, b, b1;
    // Two nodes share the name "x", one directly below the root and one two levels deeper.
    const std::pair<KyNode*, const char*> names[] = {{&root, "root"}, {&a, "a"}, {&a1, "a1"}, {&deepX, "x"},
                                                     {&a2, "a2"},     {&x, "x"}, {&b, "b"},   {&b1, "b1"}};
    for (const auto& [node, name] : names)
        node->setObjectName(QString::fromLatin1(name));
    root.addNodeChild(&a);
    a.addNodeChild(&a1);
    a1.addNodeChild(&deepX);
    a.addNodeChild(&a2);
    // Added after a, so that a plain depth-first search would meet deepX before this node.
    root.addNodeChild(&x);
    root.addNodeChild(&b);
    b.addNodeChild(&b1);

    // The direct child wins over the deeper one of the same name, which comes first depth first.
    EXPECT_EQ(root.findNodeChild(QStringLiteral("x"), true), &x);
    EXPECT_EQ(root.findNodeChild(QStringLiteral("x")), &x);
    // Without the second argument the search stops at the direct children, and b1 is a grandchild.
    EXPECT_EQ(root.findNodeChild(QStringLiteral("b1")), nullptr);
    EXPECT_EQ(root.findNodeChild(QStringLiteral("b1"), true), &b1);
    EXPECT_EQ(a.findNodeChild(QStringLiteral("x"), true), &deepX);
    EXPECT_EQ(root.findNodeChild(QStringLiteral("none"), true), nullptr);

    QList<KyNode*> all;
    root.getNodeChildren(all, true);
    // Each node comes before its own children, and siblings come in the order they were added. The
    // root itself is not in the list.
    EXPECT_EQ(all, (QList<KyNode*>{&a, &a1, &deepX, &a2, &x, &b, &b1}));
    EXPECT_EQ(root.getNodeChildren(false), (QObjectList{&a, &x, &b}));
    EXPECT_EQ(root.getNodeChildren(true).size(), 7);

    EXPECT_TRUE(root.isRootNode());
    EXPECT_FALSE(a1.isRootNode());
    EXPECT_TRUE(root.isNodeChild(&a));
    EXPECT_FALSE(root.isNodeChild(&a1));
    EXPECT_FALSE(root.isNodeChild(nullptr));
    KyMessageCatcher catcher;
    // The indexes just outside the valid range, which is 0 to 2 for three children. Each gives
    // null and one warning.
    for (int i : {-1, 3}) {
        EXPECT_EQ(root.getNodeChild(i), nullptr) << i;
    }
    EXPECT_EQ(catcher.warnings(), QStringList(2, QStringLiteral("Index out of range in KyNode::getNodeChild()")));
}

TEST_F(KyNodeCase, FlagsSignalOnlyRealChanges)
{
    KyNode node;
    int hidden = 0, visibility = 0, selectability = 0, drawn = 0;
    QList<bool> selections;
    // Declared after the counters and the list, so it is destroyed before them. Its end cuts the
    // connections, and a signal from the node's destructor cannot reach a variable that is gone.
    QObject context;
    QObject::connect(&node, &KyNode::hiddenChanged, &context, [&] { ++hidden; });
    QObject::connect(&node, &KyNode::visibilityChanged, &context, [&] { ++visibility; });
    QObject::connect(&node, &KyNode::selectabilityChanged, &context, [&] { ++selectability; });
    QObject::connect(&node, &KyNode::drawnDataChanged, &context, [&] { ++drawn; });
    QObject::connect(&node, &KyNode::selected, &context, [&](KyNode* n, bool onOff) {
        EXPECT_EQ(n, &node);
        selections.append(onOff);
    });

    node.setHidden(true);
    node.setHidden(true);
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(node.isHidden());
    // Hidden is not the Visible property.
    EXPECT_TRUE(node.isVisible());
    EXPECT_EQ(visibility, 0);

    node.setVisible(false);
    node.setVisible(false);
    EXPECT_EQ(visibility, 1);
    EXPECT_FALSE(node.isVisible());
    EXPECT_TRUE(node.isHidden());
    node.setSelectable(false);
    node.setSelectable(false);
    EXPECT_EQ(selectability, 1);
    EXPECT_FALSE(node.isSelectable());
    EXPECT_TRUE(node.castsShadow());

    // Drops whatever the setters above added, so that the count below belongs to the selection
    // alone.
    drawn = 0;
    node.select();
    node.select(true);
    node.select(false);
    // Three calls but two changes: select() already switches the selection on, so select(true)
    // finds nothing to do. The redraw count follows the same two changes.
    EXPECT_EQ(selections, (QList<bool>{true, false}));
    EXPECT_EQ(drawn, 2);
    EXPECT_FALSE(node.isSelected());

    // Inherit scale starts set.
    EXPECT_TRUE(node.inheritsScale());
    node.setInheritScale(false);
    EXPECT_FALSE(node.inheritsScale());
}

TEST_F(KyNodeCase, ANodeThatEndsLeavesNoReferencesAndNoRecords)
{
    KyNode parent;
    parent.setObjectName(QStringLiteral("P"));
    KyNode child;
    // On the heap, so that it can end while its parent and its child live on.
    auto* middle = new KyNode;
    middle->setObjectName(QStringLiteral("M"));
    parent.addNodeChild(middle);
    middle->addNodeChild(&child);
    KyAppSignalRecorder recorder;
    kyNodeRecord(recorder, {&parent});
    kyUndoStack->beginHold();
    delete middle;
    // Read while the hold is still open, since this is the list that would collect any item the
    // destructor recorded.
    EXPECT_EQ(kyUndoStack->getOpenList()->getNumItems(), 0);
    kyUndoStack->accept(QStringLiteral("Delete"));
    EXPECT_EQ(child.getNodeParent(), nullptr);
    EXPECT_EQ(parent.getNumNodeChildren(), 0);
    // The parent is told of the loss by the same two signals as for an ordinary removal.
    EXPECT_EQ(recorder.take(), (QStringList{"P.childRemoved(M)", "P.childListChanged()"}));
    // The child no longer follows the node that went.
    child.getWSPos();
    // With no parent left, the world position is the child's own translation, so a key of 2 has to
    // show up as 2.
    child.getXPosControl()->setValue(0, 2.0f);
    EXPECT_EQ(child.getWSPos().x, 2.0f);
}

TEST_F(KyNodeCase, ALoopThatSlippedInIsCutWithOneWarning)
{
    KyTestNode a, b;
    a.getXPosControl()->setValue(0, 1.0f);
    b.getXPosControl()->setValue(0, 1.0f);
    // Only a class's own code can do this; the public operations refuse it.
    a.setNodeParent(&b);
    b.setNodeParent(&a);
    KyMessageCatcher catcher;
    // Each node is now the other's parent, so a walk up the parents would not end by itself. That
    // the call returns a finite number shows the walk was cut.
    const KyVec3 pos = a.getWSPos(kyScene->getTime() + 1);
    EXPECT_TRUE(std::isfinite(pos.x));
    EXPECT_EQ(catcher.warnings(), QStringList(QStringLiteral("Loop in the node hierarchy found in KyNode::calcWSTransform()")));
    // Each query is guarded afresh.
    a.getWSPos(kyScene->getTime() + 2);
    // The second query adds one warning to the first, so the guard does not fall silent after its
    // first report.
    EXPECT_EQ(catcher.warnings().size(), 2);
    // Opens the loop before the nodes are destroyed: a becomes a root, while b keeps a as its
    // parent.
    a.setNodeParent(nullptr);
}
