// Node edits: the gesture bracket, the undo items of the rig values and of the child list, and
// the node clipboard.
#include "kymessagecatcher.h"
#include "kynodetest.h"

#include "base/kyerrorcodes.h"
#include "base/kyundolist.h"
#include "base/kyundostack.h"
#include "properties/kyfloatproperty.h"

#include "elements/kyelementclipboard.h"
#include "kypropertytestclasses.h"

#include <memory>

// A gesture runs from beginEdit to finishEdit. What it recorded is checked first by the list of
// items, then by stepping back and forth with undo and redo.
TEST_F(KyNodeCase, AGestureIsOneStepForTheRigValues)
{
    KyNode node;
    const KyVec3 start(1, 0, 0), a(2, 0, 0), b(3, 0, 0);
    node.setOrigin(start);
    kyUndoStack->clearAll();
    const QList<int> items = kyFloatRecorded([&] {
        node.beginEdit();
        node.setOrigin(a);
        // This second beginEdit has no finishEdit of its own: the single one below closes the
        // gesture. It must not take a new snapshot either, or undo would give (2, 0, 0) instead of
        // (1, 0, 0).
        node.beginEdit();
        node.setOrigin(b);
        node.finishEdit();
    });
    // The one edit item, of the values before the first beginEdit.
    EXPECT_EQ(items, QList<int>{60});
    EXPECT_EQ(node.getOrigin(), b);
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(node.getOrigin(), start);
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(node.getOrigin(), b);

    // The rotation order records itself even inside a gesture; outside one each rig value does.
    const QList<int> inside = kyFloatRecorded([&] {
        node.beginEdit();
        node.setRotationOrder(KyRotationOrder(3));
        node.setEndPoint(KyVec3(0, 5, 0));
        node.finishEdit();
    });
    // The 8 comes first because the rotation order is recorded as it is set, while the 60 for the
    // gesture is added only at finishEdit.
    EXPECT_EQ(inside, (QList<int>{8, 60}));
    const QList<int> outside = kyFloatRecorded([&] {
        node.setOrigin(a);
        node.setEndPoint(KyVec3(0, 6, 0));
        node.setOrientation(KyQuat(0, 1, 0, 0));
        node.setRotationOrder(KyRotationOrder(1));
        // The origin is already a here, so this call adds no item: five calls, four items.
        node.setOrigin(a);
    });
    EXPECT_EQ(outside, (QList<int>{16, 16, 36, 8}));
    // One undo takes back all four items, returning to the state the gesture before it left.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(node.getOrigin(), b);
    EXPECT_EQ(node.getEndPoint(), KyVec3(0, 5, 0));
    EXPECT_EQ(node.getOrientation(), KyQuat());
    EXPECT_EQ(node.getRotationOrder(), KyRotationOrder(3));
    // The next undo takes back that gesture too, so the order and the end point are those of a
    // newly made node.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(node.getRotationOrder(), KyRotationOrder(0));
    EXPECT_EQ(node.getEndPoint(), KyVec3(0, 0, 1));

    // Outside a hold the gesture's item is not kept.
    const int steps = kyUndoStack->getNumItems();
    // The value still changes without a hold; only the count of items must stay the same.
    node.beginEdit();
    node.setOrigin(start);
    node.finishEdit();
    EXPECT_EQ(kyUndoStack->getNumItems(), steps);
    EXPECT_EQ(node.getOrigin(), start);
}

TEST_F(KyNodeCase, ACancelledGesturePutsTheRigBack)
{
    KyNode node;
    node.getXRotControl()->setValue(0, 90.0f);
    // A quarter turn about X takes the Y axis to Z. This direction is the reference for the two
    // checks below.
    const KyVec3 plusZ = node.getWSRot().multVec(KyVec3(0, 1, 0));
    node.beginEdit();
    node.setOrientation(KyQuat(KyVec3(0, 0, 1), 1.5707964f));
    node.setOrigin(KyVec3(4, 4, 4));
    // Shows that the new orientation really turns the node, as otherwise the check after
    // cancelEdit would pass without anything being restored.
    EXPECT_FALSE(kyNodeNear(node.getWSRot().multVec(KyVec3(0, 1, 0)), plusZ, 1e-3));
    node.cancelEdit();
    EXPECT_EQ(node.getOrientation(), KyQuat());
    EXPECT_EQ(node.getOrigin(), KyVec3());
    // The rotation axes came back with the orientation.
    EXPECT_TRUE(kyNodeNear(node.getWSRot().multVec(KyVec3(0, 1, 0)), plusZ, 1e-6));
    // Cancelling restores the values itself and leaves no step to undo.
    EXPECT_FALSE(kyUndoStack->hasItems());
    // Closing without opening finds nothing to record.
    kyUndoStack->beginHold();
    node.finishEdit();
    node.cancelEdit();
    EXPECT_EQ(kyUndoStack->getOpenList()->getNumItems(), 0);
    // Ends the hold opened above, so that it does not stay open after the test.
    kyUndoStack->cancel();
}

TEST_F(KyNodeCase, UndoingRemoveAllPutsTheChildrenBackInOrder)
{
    // Locals are destroyed in reverse order, so the children, which are under parent again at the
    // end, go before it.
    KyNode parent, a, b, c;
    a.setObjectName(QStringLiteral("a"));
    b.setObjectName(QStringLiteral("b"));
    c.setObjectName(QStringLiteral("c"));
    parent.setObjectName(QStringLiteral("P"));
    for (KyNode* child : {&a, &b, &c})
        parent.addNodeChild(child);
    KyAppSignalRecorder recorder;
    // Recording starts after the children are added, so only the signals of the removal are
    // listed.
    kyNodeRecord(recorder, {&parent});
    const QList<int> items = kyFloatRecorded([&] { parent.removeAllNodeChildren(); });
    // Three children removed make one item, and childListChanged comes once, after the last
    // childRemoved.
    EXPECT_EQ(items, QList<int>{36});
    EXPECT_EQ(recorder.take(), (QStringList{"P.childRemoved(a)", "P.childRemoved(b)", "P.childRemoved(c)",
                                            "P.childListChanged()"}));
    EXPECT_EQ(parent.getNumNodeChildren(), 0);
    for (KyNode* child : {&a, &b, &c})
        EXPECT_TRUE(child->isRootNode());

    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(parent.getNodeChildren(), (QObjectList{&a, &b, &c}));
    EXPECT_EQ(b.getNodeParent(), &parent);
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(parent.getNumNodeChildren(), 0);
    // Undoing again after a redo checks that the item can be used repeatedly and still keeps the
    // order.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(parent.getNodeChildren(), (QObjectList{&a, &b, &c}));

    // Nothing to take: nothing recorded or said.
    KyNode empty;
    EXPECT_TRUE(kyFloatRecorded([&] { empty.removeAllNodeChildren(); }).isEmpty());
}

TEST_F(KyNodeCase, AClipboardPastesOntoNodesOnly)
{
    KyNode source;
    source.getXPosControl()->setValue(0, 7.0f);
    source.getZRotControl()->setValue(0, -15.0f);
    // The caller owns the returned clipboard, hence the unique_ptr.
    std::unique_ptr<KyElementClipboard> clipboard(source.copyToClipboard());
    ASSERT_NE(clipboard, nullptr);
    KyNode target;
    EXPECT_EQ(clipboard->paste(&target), 0u);
    EXPECT_EQ(target.getXPosControl()->getValue(0), 7.0);
    EXPECT_EQ(target.getZRotControl()->getValue(0), -15.0);
    KyTestElement plain;
    // A wrong kind of element and a null target are refused with the same code, where a successful
    // paste returns 0.
    EXPECT_EQ(clipboard->paste(&plain), unsigned(KY_ILLEGAL_ARGUMENT));
    EXPECT_EQ(clipboard->paste(nullptr), unsigned(KY_ILLEGAL_ARGUMENT));
}
