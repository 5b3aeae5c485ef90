// Node and skeleton properties: the node that holds at a time, a property that cannot animate,
// exclusions, undo and the edit cycle, key selection and deletion, the skeleton property's
// filter, clipboards, files with references to nodes of the same file, damaged key sections,
// and nodes that are deleted while they are referred to.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"
#include "kytypedpropertytest.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kyundostack.h"
#include "base/kyundostackhold.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyoutfile.h"
#include "properties/kyintproperty.h"
#include "properties/kynodeproperty.h"
#include "properties/kynodepropertyclipboard.h"
#include "properties/kyskeletonproperty.h"

#include <QtCore/QJsonArray>

#include <memory>

using KyNodeUndo = KyFloatPropertyCase;
using KyNodeFiles = KyFloatPropertyCase;
using KyNodeDeletion = KyFloatPropertyCase;

namespace {

// What the undo items report keeping, counted in 32-bit words whatever the machine's pointers
// take: a saved key is three (node, time, flags); an item that saves the whole curve adds one of
// its own, one that saves one key keeps three (the property, the key index and the node).
constexpr int kyNodeTestWord = int(sizeof(qint32));
// An empty curve counts 4 bytes and a curve with one key 3 * 4 + 4 = 16.
constexpr int kyNodeTestCurveItem(int keys)
{
    return keys * 3 * kyNodeTestWord + kyNodeTestWord;
}
// This is 12 bytes however many keys the curve has, which is how the undo tests tell a saved key
// from a saved curve.
constexpr int kyNodeTestKeyItem = 3 * kyNodeTestWord;

// A forged key record: the node, or null, and where the reference says it belongs.
struct KyNodeFilesRecord
{
    const KyBase* node;
    // In section 65 this is the index of the key that gets the node, counted in the order of the
    // records. A wrong index leaves the key's node null.
    short which;
    KyTime time;
    quint16 flags;
};

// Writes section 65 with the count as given, whether or not it matches the number of records, so
// that damaged sections can be made.
void kyNodeFilesWriteKeys(KyOutFile* file, int count, const QList<KyNodeFilesRecord>& records)
{
    file->startSection(65);
    file->writeInt(count);
    for (const KyNodeFilesRecord& r : records) {
        // The order within a record is fixed: the reference, then the time, then the 16-bit flags.
        file->writePointer(r.node, r.which);
        file->writeInt(r.time);
        file->writeUShort(r.flags);
    }
    file->endSection();
}

} // namespace

TEST(KyNodeProperty, AReferenceHoldsFromItsKeyToTheNext)
{
    KyNode a;
    KyNode b;
    KyNode d;
    KyNodeProperty p(QStringLiteral("Target"), true, false);
    // With neither a key nor a default node the value is null.
    EXPECT_EQ(p.getValue(0), nullptr);
    p.setDefaultValue(&d);
    p.setValue(10, &a);
    p.setValue(20, &b);
    struct Case
    {
        KyTime time;
        KyNode* node;
    };
    // Nodes cannot be blended, so the value steps: the default node d holds up to time 9, a from
    // exactly 10 to 19, and b from 20 on without end.
    const Case cases[] = {{-100, &d}, {9, &d}, {10, &a}, {15, &a}, {19, &a}, {20, &b}, {2000000000, &b}};
    for (const Case& c : cases)
        EXPECT_EQ(p.getValue(c.time), c.node) << c.time;
    // The range runs from the first key to the last and leaves out the stretches where the default
    // node or the last key holds.
    EXPECT_EQ(p.getKeyRange(), KyTimeRange(10, 20));
    EXPECT_EQ(p.getWidgetClass(), QStringLiteral("KyNodePropertyWgt"));
    EXPECT_FALSE(p.isNumeric());
}

TEST(KyNodeProperty, APropertyThatCannotAnimateKeepsOneKeyAtTimeZero)
{
    KyNode a;
    KyNode b;
    KyNode d;
    KyNodeProperty p(QStringLiteral("Target"), false, false);
    p.setDefaultValue(&d);
    // There is no key yet and d is already the value, so nothing has to be stored.
    p.setValue(50, &d);
    EXPECT_EQ(p.getNumKeys(), 0) << "the default node itself makes no key";
    // The time 50 is dropped: the key goes to time 0, and the next call at 70 replaces it instead
    // of adding a second one.
    p.setValue(50, &a);
    EXPECT_EQ(kyNodeKeysOf(p), (KyNodeTestKeys{{0, &a}}));
    p.setValue(70, &b);
    EXPECT_EQ(kyNodeKeysOf(p), (KyNodeTestKeys{{0, &b}}));
    EXPECT_EQ(p.getDefaultValue(), &d);
    EXPECT_EQ(p.getValue(-5), &b);
    // The single key holds at every time, so the range is the whole time line and not just time 0.
    EXPECT_EQ(p.getKeyRange(), KyTimeRange::wholeTimeLine());
}

// Whether a property animates is kept beside its keys for the evaluation: turning it off and on
// shows in the next value.
TEST(KyNodeProperty, TheValueFollowsWhetherThePropertyAnimates)
{
    KyNode a;
    KyNode b;
    KyNodeProperty p(QStringLiteral("Target"), true, false);
    p.setValue(0, &a);
    p.setValue(10, &b);
    EXPECT_EQ(p.getValue(15), &b);
    p.setCanAnimate(false);
    EXPECT_EQ(p.getValue(15), &a) << "the first key holds everywhere";
    // Turning animation off did not drop the key at 10, so b is back at time 15 as soon as it is
    // turned on again.
    p.setCanAnimate(true);
    EXPECT_EQ(p.getValue(15), &b);
}

TEST(KyNodeProperty, ExclusionsOnlyAdviseTheChoosers)
{
    KyNode n;
    KyNode other;
    KyNodeProperty p(QStringLiteral("Target"), true, false);
    p.exclude(&n);
    // Excluding the same node twice must do no harm.
    p.exclude(&n);
    EXPECT_TRUE(p.isExcluded(&n));
    EXPECT_FALSE(p.isExcluded(&other));
    EXPECT_FALSE(p.isExcluded(nullptr));
    // setValue() does not look at the exclusions: the excluded node is taken and becomes the
    // value.
    p.setValue(0, &n);
    EXPECT_EQ(p.getValue(0), &n);
    KyMessageCatcher messages;
    p.exclude(nullptr);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("NULL node pointer passed to KyNodeProperty::exclude()")));
}

TEST(KyNodeProperty, ChangesReportTheirRanges)
{
    KyNode a;
    KyNode b;
    KyNodeProperty p(QStringLiteral("Target"), true, false);
    p.setValue(10, &a);
    p.setValue(20, &a);
    p.setValue(30, &a);
    // The log is connected after the three keys are made, so it holds just the changes below.
    KyTypedSignalLog log(&p);
    // Key 1 is at time 20. Changing it reports the span between its neighbours, 10 to 30. The same
    // call again changes nothing and reports nothing.
    p.setKeyValue(1, &b);
    p.setKeyValue(1, &b);
    // The default node shows just before the first key, so its range ends at 10. The new key at 40
    // follows the last one at 30 and reports from there to the end.
    p.setDefaultValue(&b);
    p.setValue(40, &b);
    EXPECT_EQ(log.ranges, (QList<KyTimeRange>{{10, 30}, {KyTimeRange::wholeStart, 10}, {30, KyTimeRange::wholeEnd}}));
    // The scene's time is 0 without an application: only the default node's range holds it.
    EXPECT_EQ(log.current, 1);

    KyNodeProperty empty(QStringLiteral("Empty"), true, false);
    KyTypedSignalLog emptyLog(&empty);
    // Without keys the default node holds everywhere, so the whole time line changes.
    empty.setDefaultValue(&a);
    EXPECT_EQ(emptyLog.ranges, QList<KyTimeRange>{KyTimeRange::wholeTimeLine()});
}

TEST(KyNodeProperty, BadIndicesWarn)
{
    KyNode a;
    KyNodeProperty p(QStringLiteral("Target"), true, false);
    p.setValue(0, &a);
    KyMessageCatcher messages;
    // An index out of range does not crash: the getters warn and return a neutral value, here
    // null, below time 0 and false.
    EXPECT_EQ(p.getKeyValue(3), nullptr);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Index out of range in KyNodeProperty::getKeyValue.")));
    EXPECT_EQ(p.getKeyTime(-1), 0);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Index out of range in KyNodeProperty::getKeyTime()")));
    EXPECT_FALSE(p.isKeySelected(1));
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Index out of range in KyNodeProperty::isKeySelected.")));
    // With one key, index 1 is the first one past the end, which catches a bound that is off by
    // one.
    p.setKeyValue(1, &a);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Index out of range in KyNodeProperty::setKeyValue()")));
    EXPECT_EQ(p.deleteKeys(1, 1), 0);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Index out of range in KyNodeProperty::deleteKeys.")));
}

TEST(KyNodeProperty, KeysCanBeSelected)
{
    KyNode a;
    KyNodeProperty p(QStringLiteral("Target"), true, false);
    for (KyTime t : {0, 10, 20, 30})
        p.setValue(t, &a);
    KyTypedSignalLog log(&p);
    // A selection change is reported for the whole time line, not for the time of the key.
    p.selectKey(1, true);
    EXPECT_TRUE(p.isKeySelected(1));
    EXPECT_EQ(log.selections, QList<KyTimeRange>{KyTimeRange::wholeTimeLine()});
    // The result counts the keys whose state changes: 10 and 20 lie in the range, but 10 is
    // selected already, so it is 1.
    EXPECT_EQ(p.selectKeys(KyTimeRange(5, 25), true), 1);
    EXPECT_EQ(p.getNumSelectedKeys(), 2);
    EXPECT_EQ(p.getSelectedKeyRange(), KyTimeRange(10, 20));
    // No key lies between 11 and 19. The call returns 0 and sends no signal, which the count of
    // signals below relies on.
    EXPECT_EQ(p.selectKeys(KyTimeRange(11, 19), true), 0);
    // The keys at 10 and 20 are selected already, so just those at 0 and 30 count. Clearing the
    // selection then changes all four.
    EXPECT_EQ(p.selectAllKeys(true), 2);
    EXPECT_EQ(p.selectAllKeys(false), 4);
    EXPECT_EQ(p.getNumSelectedKeys(), 0);
    // One signal each for selectKey(), the first selectKeys() and the two selectAllKeys() calls.
    EXPECT_EQ(log.selections.size(), 4);

    KyMessageCatcher messages;
    p.selectKey(4, true);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Index out of range in KyNodeProperty::selectKey.")));
}

TEST(KyNodeProperty, DeletingKeys)
{
    KyNode a;
    KyNodeProperty empty(QStringLiteral("Empty"), true, false);
    KyTypedSignalLog emptyLog(&empty);
    // On an empty property the last index is -1. Callers can pass the full range without checking
    // for keys first: nothing is deleted and no change is reported.
    EXPECT_EQ(empty.deleteKeys(0, empty.getNumKeys() - 1), 0);
    EXPECT_TRUE(emptyLog.ranges.isEmpty());

    KyNodeProperty p(QStringLiteral("Target"), true, false);
    for (KyTime t : {0, 10, 20, 30})
        p.setValue(t, &a);
    KyTypedSignalLog log(&p);
    // Both ends are included, so the keys at 10 and 20 go. The change reaches from the key before
    // them, at 0, to the one after them, at 30.
    EXPECT_EQ(p.deleteKeys(1, 2), 2);
    EXPECT_EQ(log.ranges, QList<KyTimeRange>{KyTimeRange(0, 30)});
    // The indices have moved up: index 1 is now the key at 30.
    p.selectKey(1, true);
    EXPECT_EQ(p.deleteSelectedKeys(), 1);
    EXPECT_EQ(kyNodeKeysOf(p), (KyNodeTestKeys{{0, &a}}));
    KyMessageCatcher messages;
    // Once there is a key, a last index of -1 is an error and warns.
    EXPECT_EQ(p.deleteKeys(0, -1), 0);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Index out of range in KyNodeProperty::deleteKeys.")));
    p.setValue(5, &a);
    // Both indices exist here but the first is greater than the last, which has a warning of its
    // own.
    EXPECT_EQ(p.deleteKeys(1, 0), 0);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Invalid range in KyNodeProperty::deleteKeys.")));
    EXPECT_EQ(p.deleteKeys(0, 1), 2);
    EXPECT_EQ(p.getNumKeys(), 0);

    p.setValue(5, &a);
    // A locked property keeps its one key at time 5: both ways of deleting and the attempt to add
    // a key at 9 have no effect.
    p.lock(true);
    EXPECT_EQ(p.deleteKeys(0, 0), 0);
    p.deleteAllKeys();
    p.setValue(9, &a);
    EXPECT_EQ(p.getNumKeys(), 1);
}

TEST(KyNodeProperty, CopyingTakesTheKeysOnly)
{
    KyNode a;
    KyNode b;
    KyNode d;
    KyNodeProperty source(QStringLiteral("Source"), true, false);
    source.setDefaultValue(&d);
    source.exclude(&a);
    source.setValue(0, &a);
    source.setValue(10, &b);
    KyNodeProperty target(QStringLiteral("Target"), true, false);
    // The target starts with a key of its own at 5, which must be gone after copying: the keys are
    // replaced, not merged.
    target.setValue(5, &d);
    target.copyFrom(&source);
    EXPECT_EQ(kyNodeKeysOf(target), kyNodeKeysOf(source));
    EXPECT_EQ(target.getDefaultValue(), nullptr);
    EXPECT_FALSE(target.isExcluded(&a));
    // Copying onto itself would lose the keys if the target were cleared before the source is
    // read.
    target.copyFrom(&target);
    EXPECT_EQ(kyNodeKeysOf(target), kyNodeKeysOf(source)) << "copying onto itself keeps the keys";
    KyIntProperty ints(QStringLiteral("Ints"), true, false, 0);
    // A source of another property type is ignored, and the two keys copied before stay.
    target.copyFrom(&ints);
    EXPECT_EQ(target.getNumKeys(), 2);
}

TEST(KyNodeProperty, TheClipboardHoldsTheNodeNow)
{
    KyNode a;
    KyNode b;
    KyNodeProperty source(QStringLiteral("Source"), false, false);
    source.setValue(&a);
    // The caller owns the clipboard that copyToClipboard() returns, hence the unique_ptr.
    std::unique_ptr<KyPropertyClipboard> clip(source.copyToClipboard());
    auto* nodes = qobject_cast<KyNodePropertyClipboard*>(clip.get());
    ASSERT_NE(nodes, nullptr);
    EXPECT_EQ(nodes->getNode(), &a);
    // The source changes after the copy, so pasting a shows that the clipboard keeps the node it
    // took and does not ask the source again.
    source.setValue(&b);

    KyNodeProperty target(QStringLiteral("Target"), false, false);
    EXPECT_EQ(clip->paste(&target), 0u);
    EXPECT_EQ(target.getValue(), &a);
    // A target of another type and a null target are both refused with the same error code.
    KyIntProperty ints(QStringLiteral("Ints"), true, false, 0);
    EXPECT_EQ(clip->paste(&ints), unsigned(KY_ILLEGAL_ARGUMENT));
    EXPECT_EQ(clip->paste(nullptr), unsigned(KY_ILLEGAL_ARGUMENT));

    KyMessageCatcher messages;
    // A clipboard made without a property warns but can still be used, and its node is null.
    KyNodePropertyClipboard empty(nullptr);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Bad pointer passed to KyNodePropertyClipboard::KyNodePropertyClipboard()!")));
    EXPECT_EQ(empty.getNode(), nullptr);
}

TEST(KySkeletonProperty, OnlySkeletonsAreTaken)
{
    KyNode plain;
    KyBone bone;
    KySkeleton figure;
    KySkeleton other;
    KySkeletonProperty p(QStringLiteral("Fit to"), true, false);
    EXPECT_EQ(p.getWidgetClass(), QStringLiteral("KySkeletonPropertyWgt"));
    p.setValue(0, &figure);
    KyTypedSignalLog log(&p);

    // Each setter is tried with something that is a node but not a skeleton, both where a key
    // exists and where a new one would be made.
    p.setValue(0, &plain);
    p.setValue(10, &bone);
    p.setKeyValue(0, &plain);
    p.setDefaultValue(&bone);
    p.setValue(&plain);
    EXPECT_EQ(kyNodeKeysOf(p), (KyNodeTestKeys{{0, &figure}}));
    EXPECT_EQ(p.getDefaultValue(), nullptr);
    // The check comes before the change is announced, so a refused node does not even send the
    // signal that something is about to change.
    EXPECT_EQ(log.aboutToChange, 0);
    EXPECT_TRUE(log.ranges.isEmpty());

    // Another skeleton passes the check, which shows that the refusals above were due to the type
    // of the node.
    p.setKeyValue(0, &other);
    EXPECT_EQ(log.aboutToChange, 1);
    EXPECT_EQ(p.getSkeletonValue(), &other);
    log.clear();
    p.setValue(&figure);
    EXPECT_GE(log.aboutToChange, 1);
    EXPECT_EQ(p.getSkeletonValue(), &figure);
    log.clear();
    // The default node is null already, but the call is still announced: null passes the filter
    // although it is no skeleton.
    p.setDefaultValue(nullptr);
    EXPECT_EQ(log.aboutToChange, 1) << "no node at all is taken too";
}

TEST(KySkeleton, ItsFollowControlIsASkeletonPropertyThatLeavesItOut)
{
    KySkeleton figure;
    KySkeletonProperty* follow = figure.getFollowControl();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->objectName(), QStringLiteral("Fit to"));
    EXPECT_EQ(follow->getLabel(), QStringLiteral("Fit to"));
    EXPECT_FALSE(follow->canAnimate());
    EXPECT_FALSE(follow->isUserProperty());
    // The figure excludes itself, so that choosers do not offer it as its own target.
    EXPECT_TRUE(follow->isExcluded(&figure));
    EXPECT_EQ(follow->getOwner(), &figure);
    EXPECT_EQ(figure.findProperty(QStringLiteral("Fit to")), follow);
    EXPECT_TRUE(figure.inherits("KyNode"));
    KyBone bone;
    EXPECT_TRUE(bone.inherits("KyNode"));
    // A bone is a node without being a skeleton, so a check for KyNode alone would let it into a
    // skeleton property.
    EXPECT_FALSE(bone.inherits("KySkeleton"));
}

TEST_F(KyNodeUndo, ChangesComeBack)
{
    KyNode a;
    KyNode b;
    KyNodeProperty p(QStringLiteral("Target"), true, false);
    // An undo item saves the state before the change. The first setValue() therefore saves a curve
    // without keys, and setDefaultValue() a curve with one. Changing the node of an existing key
    // saves just that key.
    EXPECT_EQ(kyFloatRecorded([&] { p.setValue(10, &a); }), QList<int>{kyNodeTestCurveItem(0)});
    EXPECT_EQ(kyFloatRecorded([&] { p.setDefaultValue(&b); }), QList<int>{kyNodeTestCurveItem(1)});
    EXPECT_EQ(kyFloatRecorded([&] { p.setKeyValue(0, &b); }), QList<int>{kyNodeTestKeyItem});
    const int steps = kyUndoStack->getNumItems();
    EXPECT_EQ(kyFloatRecorded([&] {
                  p.setKeyValue(0, &a);
                  p.setKeyValue(0, &b);
              }),
              (QList<int>{kyNodeTestKeyItem, kyNodeTestKeyItem}));
    EXPECT_EQ(kyUndoStack->getNumItems(), steps + 1) << "changes inside one hold are one step";
    // The two items of the step must be undone last first: the second puts back a, then the first
    // puts back b. In the other order the key would end up as a.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(p.getKeyValue(0), &b);
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(p.getKeyValue(0), &a);
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(p.getDefaultValue(), nullptr);
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(p.getNumKeys(), 0);
    // Two redos repeat the first two steps, the new key and the default node, and stop before the
    // step that set the key to b.
    ASSERT_TRUE(kyUndoStack->redo());
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(kyNodeKeysOf(p), (KyNodeTestKeys{{10, &a}}));
    EXPECT_EQ(p.getDefaultValue(), &b);
}

TEST_F(KyNodeUndo, OneStepKeepsOnlyItsFirstSnapshot)
{
    KyNode a;
    KyNodeProperty p(QStringLiteral("Target"), true, false);
    // All 10000 calls run in one hold. Saving the curve at each call would take 12 * (0 + 1 + ...
    // + 9999) bytes, about 600 million.
    const QList<int> sizes = kyFloatRecorded([&] {
        for (int i = 0; i < 10000; ++i)
            p.setValue(i, &a);
    });
    ASSERT_EQ(p.getNumKeys(), 10000);
    int total = 0;
    for (int size : sizes)
        total += size;
    // The limit is twice the final curve at 12 bytes a key, 240000 bytes, so the cost may grow
    // with the number of keys but not with its square.
    EXPECT_LE(total, 2 * 12 * 10000);
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(p.getNumKeys(), 0);
}

TEST_F(KyNodeUndo, ADragIsOneStep)
{
    KyNode a;
    KyNode b;
    KyNodeProperty p(QStringLiteral("Target"), true, false);
    p.setValue(0, &a);
    const QList<int> drag = kyFloatRecorded([&] {
        // Between beginEdit() and finishEdit() the changes record nothing of their own. The one
        // item holds the curve as it was at the start, with the single key at 0.
        p.beginEdit();
        p.setValue(0, &b);
        p.setValue(10, &b);
        p.finishEdit();
    });
    EXPECT_EQ(drag, QList<int>{kyNodeTestCurveItem(1)});
    // The key goes to a and back to b, so the edit ends as it began and must leave no undo item.
    const QList<int> back = kyFloatRecorded([&] {
        p.beginEdit();
        p.setKeyValue(1, &a);
        p.setKeyValue(1, &b);
        p.finishEdit();
    });
    EXPECT_TRUE(back.isEmpty());

    KyUndoStackHold hold;
    p.beginEdit();
    // Both the default node and the keys change, so cancelEdit() has to bring back both.
    p.setDefaultValue(&a);
    p.deleteAllKeys();
    p.cancelEdit();
    EXPECT_EQ(kyNodeKeysOf(p), (KyNodeTestKeys{{0, &b}, {10, &b}}));
    EXPECT_EQ(p.getDefaultValue(), nullptr);
    hold.accept(QStringLiteral("Nothing"));
}

TEST_F(KyNodeFiles, ReferencesToNodesOfTheSameFile)
{
    KySkeleton before;
    before.setName("Before");
    KyNode after;
    after.setName("After");
    KyNode defaultNode;
    defaultNode.setName("Default");
    KyNodeProperty p(QStringLiteral("Target"), true, false);
    p.setDefaultValue(&defaultNode);
    p.setValue(10, &before);
    // A key can hold null, which is a value of its own and must not be lost or skipped in the
    // file.
    p.setValue(20, nullptr);
    p.setValue(30, &after);
    // One selected key, the last, makes the flags in the file differ from key to key.
    p.selectKey(2, true);
    KySkeletonProperty fit(QStringLiteral("Fit to"), false, false);
    fit.setValue(&before);

    // The first node is defined before the properties, the others after them.
    const QString file = KyPropertyTestFiles::path(QStringLiteral("nodes.kav"));
    // The nodes After and Default are not in this list. They get into the file because the
    // property refers to them.
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&before, &p, &fit}), 0u);
    const QJsonObject entry = kyTypedSection(file, 594, QStringLiteral("Target"));
    EXPECT_EQ(kyTypedIds(entry), (QList<int>{32, 33, 64, 65}));
    EXPECT_EQ(entry.value(QStringLiteral("64")).toObject().value(QStringLiteral("which")).toInt(), 0);
    const QJsonArray keys = entry.value(QStringLiteral("65")).toObject().value(QStringLiteral("keys")).toArray();
    ASSERT_EQ(keys.size(), 3);
    const int times[] = {10, 20, 30};
    // The selected key has flags 1, the others 0.
    const int flags[] = {0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject key = keys.at(i).toObject();
        // The reference of each key carries the index of the key, so the reader can put the node
        // in the right place even if it is defined later.
        EXPECT_EQ(key.value(QStringLiteral("node")).toObject().value(QStringLiteral("which")).toInt(), i);
        EXPECT_EQ(key.value(QStringLiteral("time")).toInt(), times[i]);
        EXPECT_EQ(key.value(QStringLiteral("flags")).toInt(), flags[i]);
    }
    EXPECT_EQ(keys.at(1).toObject().value(QStringLiteral("node")).toObject().value(QStringLiteral("number")).toInt(), 0)
        << "a null node is definition 0";
    EXPECT_EQ(kyTypedIds(kyTypedSection(file, 593, QStringLiteral("Fit to"))), (QList<int>{32, 33, 64, 65}))
        << "the skeleton property writes no section 48";

    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::read(file, root), 0u);
    // The root objects come back in the order in which they were passed to write().
    auto* readBefore = root.readAt<KySkeleton>(0);
    auto* back = root.readAt<KyNodeProperty>(1);
    auto* fitBack = root.readAt<KySkeletonProperty>(2);
    ASSERT_NE(readBefore, nullptr);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(fitBack, nullptr);
    ASSERT_EQ(back->getNumKeys(), 3);
    // This compares pointers: the key must refer to the very object read as the first root, not to
    // a second copy of it.
    EXPECT_EQ(back->getKeyValue(0), readBefore);
    EXPECT_EQ(back->getKeyValue(1), nullptr);
    ASSERT_NE(back->getKeyValue(2), nullptr);
    EXPECT_EQ(back->getKeyValue(2)->objectName(), QStringLiteral("After"));
    ASSERT_NE(back->getDefaultValue(), nullptr);
    EXPECT_EQ(back->getDefaultValue()->objectName(), QStringLiteral("Default"));
    EXPECT_TRUE(back->isKeySelected(2)) << "the file keeps the selection";
    EXPECT_EQ(fitBack->getValue(), readBefore);
    // The nodes made by the reader belong to the test.
    root.owned.append(back->getKeyValue(2));
    root.owned.append(back->getDefaultValue());
}

TEST_F(KyNodeFiles, DamagedKeySections)
{
    KyTypedBareNode a;
    a.setName("A");
    KyTypedBareNode b;
    b.setName("B");
    struct Case
    {
        const char* what;
        int count;
        QList<KyNodeFilesRecord> records;
        unsigned int result;
        // The times read back and the names of their nodes.
        QList<QPair<KyTime, const char*>> keys;
        // Null means that the case does not check for a warning.
        const char* warning;
    };
    // In the unsorted case the reference numbers count the records as they stand in the file. B
    // has number 0 but belongs to time 20, which is index 1 once sorted. The first record at 20
    // wins, so the node is B and not A. In the last case number 5 fits no key: the only key stays
    // null and the reader just warns.
    const Case cases[] = {
        {"more keys counted than there are", 4, {{&a, 0, 0, 0}, {&a, 1, 10, 0}}, 0x202, {{0, "A"}, {10, "A"}}, nullptr},
        {"a negative count", -2, {{&a, 0, 0, 0}}, 0x204, {}, nullptr},
        {"times out of order and repeated", 3, {{&b, 0, 20, 0}, {&a, 1, 10, 0}, {&a, 2, 20, 0}}, 0,
         {{10, "A"}, {20, "B"}}, nullptr},
        {"a reference to a key that was never read", 1, {{&b, 5, 0, 0}}, 0, {{0, nullptr}},
         "Index out of range in KyNodeProperty::setPointer()"},
    };
    for (const Case& c : cases) {
        KyTypedForgedNodeProperty forger;
        forger.setObjectName(QStringLiteral("Damaged"));
        forger.writer = [&c](KyOutFile* file) {
            file->writeULongSection(33, 0x1);
            kyNodeFilesWriteKeys(file, c.count, c.records);
        };
        KyMessageCatcher messages;
        KyTestFileRoot root;
        // Node A is defined before the property, node B after it. The reader reports what the
        // last definition found, so a case with an error refers to A alone.
        EXPECT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("damaged.kav"), {&a, &forger}, root), c.result)
            << c.what;
        auto* p = root.readAt<KyNodeProperty>(1);
        ASSERT_NE(p, nullptr) << c.what;
        // The loop below indexes c.keys with the same i, so a wrong number of keys has to end the
        // test here.
        ASSERT_EQ(p->getNumKeys(), c.keys.size()) << c.what;
        for (int i = 0; i < c.keys.size(); ++i) {
            EXPECT_EQ(p->getKeyTime(i), c.keys.at(i).first) << c.what << " key " << i;
            KyNode* node = p->getKeyValue(i);
            // A null name in the case becomes an empty string and so matches a key whose node is
            // null.
            EXPECT_EQ(node ? node->objectName() : QString(), QString::fromLatin1(c.keys.at(i).second))
                << c.what << " key " << i;
        }
        if (c.warning)
            EXPECT_TRUE(messages.hasWarning(QString::fromLatin1(c.warning))) << c.what;
        for (int i = 0; i < p->getNumKeys(); ++i) {
            KyNode* node = p->getKeyValue(i);
            // B is not among the objects passed to roundTrip(), so the test has to take it over.
            // The check with contains() keeps a node that several keys share from being added
            // twice.
            if (node && node->objectName() == QStringLiteral("B") && !root.owned.contains(node))
                root.owned.append(node);
        }
    }
}

TEST_F(KyNodeFiles, AReferenceToAnotherClassIsAnError)
{
    KyIntProperty notANode(QStringLiteral("NotANode"), true, false, 0);
    KyTypedForgedNodeProperty forger;
    forger.setObjectName(QStringLiteral("Wrong"));
    forger.writer = [&notANode](KyOutFile* file) {
        file->writeULongSection(33, 0x1);
        // The default node's section is made to point to an int property, which the reader cannot
        // cast to a node.
        file->writePointerSection(64, &notANode, 0);
    };
    KyTestFileRoot root;
    EXPECT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("wrong.kav"), {&forger}, root),
              unsigned(KY_UNHANDLED_EXCEPTION));
    auto* p = root.readAt<KyNodeProperty>(0);
    // The error is reported, but the property itself is still read and its default node stays
    // null.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getDefaultValue(), nullptr);
    // Log lines may still be in the buffer, so it is flushed before the log is read.
    kyApp->flushLogBuffer();
    bool reported = false;
    // Both texts must be in the same line, so that the failed cast is tied to the setting of the
    // pointers.
    for (const QString& line : KyAppTest::logLines())
        reported = reported || (line.contains(QStringLiteral("Error setting pointers while reading file"))
                                && line.contains(QStringLiteral("KyBase pointer cast assertion failed!")));
    EXPECT_TRUE(reported) << KyAppTest::readLog().toStdString();
}

TEST_F(KyNodeDeletion, ADeletedNodeLeavesNullReferences)
{
    // Made with new because the test deletes it while the property, the undo step and the
    // clipboard still refer to it.
    auto* gone = new KyNode;
    KyNode kept;
    KyNodeProperty p(QStringLiteral("Target"), true, false);
    p.setDefaultValue(gone);
    p.setValue(10, gone);
    p.setValue(20, &kept);
    p.exclude(gone);
    // The clipboard takes the node that holds at the scene's time. At 10 that is the key with the
    // node to be deleted.
    kyScene->setTime(10);
    std::unique_ptr<KyPropertyClipboard> clip(p.copyToClipboard());
    // After this change the first key no longer refers to the node, but the undo item does, as the
    // value to put back.
    ASSERT_EQ(kyFloatRecorded([&] { p.setKeyValue(0, &kept); }), QList<int>{kyNodeTestKeyItem});
    KyTypedSignalLog log(&p);

    delete gone;
    EXPECT_EQ(p.getDefaultValue(), nullptr);
    // Time 0 is before the first key, so the value comes from the default node, which is now null.
    EXPECT_EQ(p.getValue(0), nullptr);
    EXPECT_EQ(p.getValue(10), &kept);
    EXPECT_FALSE(log.ranges.isEmpty()) << "whatever showed the node is told";

    // The undo step and the clipboard held the node too.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyNodeKeysOf(p), (KyNodeTestKeys{{10, nullptr}, {20, &kept}}));
    EXPECT_EQ(static_cast<KyNodePropertyClipboard*>(clip.get())->getNode(), nullptr);
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(p.getKeyValue(0), &kept);
    // Pasting the emptied clipboard succeeds and sets null at the scene's time, 10, which is key
    // 0.
    EXPECT_EQ(clip->paste(&p), 0u);
    EXPECT_EQ(p.getKeyValue(0), nullptr);
}
