// Nodes deleted while properties refer to them, run under AddressSanitizer: every reference
// that is left behind (default node, keys, exclusions, undo snapshots, clipboards, the
// numeric-node binding and its undo item) must read as null, never as freed memory.
#include "kypropertytestclasses.h"
#include "kytypedpropertytest.h"

#include "base/kyundostack.h"
#include "base/kyundostackhold.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kynodeproperty.h"
#include "properties/kypropertyclipboard.h"
#include "properties/kynumericnodeproperty.h"
#include "properties/kyskeletonproperty.h"

#include <memory>

using KyNodeMemory = KyFloatPropertyCase;

// Keeps one deleted node and one living node in the same property, so a reference that wrongly
// survives shows up beside one that rightly does. Each kyFloatRecorded call is one undo step, five
// in all, and the undo and redo loops depend on that count.
TEST_F(KyNodeMemory, EveryReferenceToADeletedNodeIsNull)
{
    auto* gone = new KySkeleton;
    auto* kept = new KySkeleton;
    KySkeletonProperty p(QStringLiteral("Fit to"), true, false);
    p.exclude(gone);
    kyFloatRecorded([&] {
        p.setDefaultValue(gone);
        p.setValue(10, gone);
        p.setValue(20, kept);
        p.setValue(30, gone);
    });
    // Key 1, at time 20, changes from kept to gone and is then deleted, so by now only the
    // recorded steps know of either value.
    kyFloatRecorded([&] { p.setKeyValue(1, gone); });
    kyFloatRecorded([&] { p.deleteKeys(1, 1); });
    // Time 10 is a key that holds gone, which matters to the calls below that are given no time.
    kyScene->setTime(10);
    std::unique_ptr<KyPropertyClipboard> clip(p.copyToClipboard());

    KyNumericNodeProperty aim(QStringLiteral("Point At"), false, false, 1.0f);
    kyFloatRecorded([&] { aim.setNode(gone); });
    kyFloatRecorded([&] { aim.setNode(kept); });

    delete gone;
    EXPECT_EQ(p.getDefaultValue(), nullptr);
    EXPECT_EQ(p.getValue(0), nullptr);
    EXPECT_EQ(p.getValue(10), nullptr);
    EXPECT_EQ(p.getSkeletonValue(), nullptr);
    EXPECT_EQ(p.getValue(30), nullptr);
    // The exclusion left by gone must not match another node.
    EXPECT_FALSE(p.isExcluded(kept));
    EXPECT_EQ(aim.getNode(), kept);

    // Undo every step and redo it: each snapshot and item gives back null for the deleted node.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(kyUndoStack->undo());
    // Five undos reach the state before the first setNode and before any key was set.
    EXPECT_EQ(aim.getNode(), nullptr);
    EXPECT_EQ(p.getNumKeys(), 0);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(aim.getNode(), kept);
    // Keys were set at 10, 20 and 30 and the middle one deleted, so redo ends with two.
    ASSERT_EQ(p.getNumKeys(), 2);
    EXPECT_EQ(p.getKeyValue(0), nullptr);
    EXPECT_EQ(p.getKeyValue(1), nullptr);
    EXPECT_EQ(clip->paste(&p), 0u);
    EXPECT_EQ(p.getValue(10), nullptr);

    delete kept;
    EXPECT_EQ(aim.getNode(), nullptr);
    EXPECT_EQ(p.getValue(20), nullptr);
    // Drops the recorded steps while p and aim, locals of this test, still exist.
    kyUndoStack->clearAll();
}

TEST_F(KyNodeMemory, NodesReadFromAFileAndDeletedAfterwards)
{
    KyNode a;
    a.setName("A");
    KyNodeProperty p(QStringLiteral("Target"), true, false);
    p.setDefaultValue(&a);
    p.setValue(0, &a);
    KyNumericNodeProperty aim(QStringLiteral("Point At"), false, false, 1.0f);
    aim.setNode(&a);
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("memory.kav"), {&p, &aim}, root), 0u);
    // Indexes follow the order of the list given to roundTrip.
    auto* back = root.readAt<KyNodeProperty>(0);
    auto* aimBack = root.readAt<KyNumericNodeProperty>(1);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(aimBack, nullptr);
    KyNode* node = back->getDefaultValue();
    ASSERT_NE(node, nullptr);
    // All three references must resolve to one node, otherwise the single delete below would not
    // test them all.
    EXPECT_EQ(back->getKeyValue(0), node);
    EXPECT_EQ(aimBack->getNode(), node);
    delete node;
    EXPECT_EQ(back->getDefaultValue(), nullptr);
    EXPECT_EQ(back->getKeyValue(0), nullptr);
    EXPECT_EQ(aimBack->getNode(), nullptr);
}
