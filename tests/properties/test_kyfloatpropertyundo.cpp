// Float properties and the undo stack: what each change records and what undo and redo bring
// back, the edit cycle of a drag, and the selection and deletion of keys.
#include "kyfloatpropertytest.h"
#include "kymessagecatcher.h"

#include "base/kyundostack.h"
#include "base/kyundostackhold.h"
#include "properties/floatpropertydefvalchangeundoitem.h"
#include "properties/floatpropertykeychangeundoitem.h"
#include "properties/floatpropertymaxminundoitem.h"
#include "properties/floatpropertyvalchangeundoitem.h"
#include "properties/kyfloatkey.h"

#include <functional>

using KyFloatUndo = KyFloatPropertyCase;
using KyFloatEditing = KyFloatPropertyCase;
using KyFloatKeyDeletion = KyFloatPropertyCase;

namespace {

// What the undo items report keeping, from the records they keep, counted in 32-bit words
// whatever the machine's pointers take. A saved key is its record; an item that saves the whole
// curve adds five words of its own (the property, the saved default and the saved array's
// record); one that saves one key or the limits keeps three (the property and two values), one
// that saves the default two (the property and the value).
constexpr int kyFloatTestWord = int(sizeof(qint32));
// An empty curve still costs the five fixed words, 20 bytes; every saved key adds the size of one
// KyFloatKey. The tests use this size to tell how many keys a snapshot holds.
constexpr int kyFloatTestCurveItem(int keys)
{
    return keys * int(sizeof(KyFloatKey)) + 5 * kyFloatTestWord;
}
// This comes to 12 bytes and the next constant to 8, so the sizes alone tell the kinds of item
// apart in a recorded list.
constexpr int kyFloatTestSmallItem = 3 * kyFloatTestWord;
constexpr int kyFloatTestDefaultItem = 2 * kyFloatTestWord;

// Runs body as one accepted step.
void kyFloatUndoStep(const std::function<void()>& body)
{
    KyUndoStackHold hold;
    body();
    hold.accept(QStringLiteral("Change"));
}

// Runs body without recording anything.
void kyFloatUndoUnrecorded(const std::function<void()>& body)
{
    // The stack is locked only while body runs. The tests use this to change the property between
    // recording and undoing, so that undo meets a state the recorded item does not know about.
    kyUndoStack->lock();
    body();
    kyUndoStack->unlock();
}

} // namespace

TEST_F(KyFloatUndo, AnAddedKeyGoesAndComesBack)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0);
    kyFloatSetKeys(p, {{0, 1}});
    // The snapshot is taken before the key is added, so it holds one key and not two. Redo must
    // nevertheless bring the second key back.
    EXPECT_EQ(kyFloatRecorded([&] { p.setValue(100, 2.0f); }), QList<int>{kyFloatTestCurveItem(1)});
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyFloatKeysOf(p), (KyFloatTestKeys{{0, 1}}));
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(kyFloatKeysOf(p), (KyFloatTestKeys{{0, 1}, {100, 2}}));
}

TEST_F(KyFloatUndo, AKeyValueComesBackThroughTheSetterAndItsClamping)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0);
    // The key is set to 2 before the limits become 0 to 1. Clamping is still off, so it stays
    // outside them.
    kyFloatSetKeys(p, {{0, 2}});
    p.setMinMax(0, 1);
    EXPECT_EQ(kyFloatRecorded([&] { p.setKeyValue(0, 0.5f); }), QList<int>{kyFloatTestSmallItem});
    // Clamping is switched on behind the stack's back. Undo then puts the old value 2 back through
    // the setter, which cuts it to 1; redo sets 0.5, which lies within the limits and passes
    // unchanged.
    kyFloatUndoUnrecorded([&] { p.setIsClamped(true); });
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(p.getKeyValue(0), 1.0);
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(p.getKeyValue(0), 0.5);
}

TEST_F(KyFloatUndo, LimitsComeBackWithTheClampingSwitch)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0);
    kyFloatSetKeys(p, {{0, 2}});
    EXPECT_EQ(kyFloatRecorded([&] { p.setMinMax(0, 1); }), QList<int>{kyFloatTestSmallItem});
    // Switching clamping on cuts the key from 2 to the new maximum 1. As nothing is recorded, the
    // only item on the stack is still the one for the limits.
    kyFloatUndoUnrecorded([&] { p.setIsClamped(true); });
    EXPECT_EQ(p.getKeyValue(0), 1.0);
    const int steps = kyUndoStack->getNumItems();

    ASSERT_TRUE(kyUndoStack->undo());
    // The switch was turned on after the limits were recorded, yet undoing the limits turns it off
    // as well: the item brings back the clamping state that belonged to the old limits.
    EXPECT_FALSE(p.isClamped());
    float min = 0;
    float max = 0;
    // The return value tells the two situations apart: true with the limits the property started
    // with, false once they have been narrowed to 0 and 1.
    EXPECT_TRUE(p.getMinMax(min, max));
    // What clamping cut was never recorded, so the key stays cut.
    EXPECT_EQ(p.getKeyValue(0), 1.0);

    // Redo switches clamping back on and narrows the limits again, recording nothing new.
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_TRUE(p.isClamped());
    EXPECT_FALSE(p.getMinMax(min, max));
    EXPECT_EQ(max, 1.0f);
    // Redo goes through changes that would normally be recorded. An unchanged count shows that
    // replaying them put no further items on the stack.
    EXPECT_EQ(kyUndoStack->getNumItems(), steps);

    // Switching it on again clamps the keys, and outside a step records nothing.
    kyFloatUndoUnrecorded([&] { p.setIsClamped(false); });
    // With clamping off the value 3 is stored although the maximum is 1. That gives the next call
    // something to cut.
    kyFloatUndoUnrecorded([&] { p.setValue(0, 3.0f); });
    p.setIsClamped(true);
    EXPECT_EQ(p.getKeyValue(0), 1.0);
    EXPECT_EQ(kyUndoStack->getNumItems(), steps);
}

TEST_F(KyFloatUndo, TheDefaultValueComesBackAsItWas)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0.5f);
    EXPECT_EQ(kyFloatRecorded([&] { p.setDefaultValue(2.0f); }), QList<int>{kyFloatTestDefaultItem});
    // The log is attached after the default was changed, so it holds only what undo sends.
    KyFloatSignalLog log(&p);
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(p.getDefaultValue(), 0.5);
    // The curve has no keys, so the default is its value at every time and the whole time line has
    // changed.
    EXPECT_EQ(log.ranges, QList<KyTimeRange>{KyTimeRange::wholeTimeLine()});
    EXPECT_EQ(log.current, 1);
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(p.getDefaultValue(), 2.0);
}

TEST_F(KyFloatUndo, SnapshotSizes)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0);
    // The items are built directly, without a step on the stack, because only their size is of
    // interest here. With no keys the fixed part is all that remains.
    EXPECT_EQ(FloatPropertyValChangeUndoItem(&p).size(), kyFloatTestCurveItem(0));
    kyFloatSetKeys(p, {{0, 1}, {10, 2}, {20, 3}});
    EXPECT_EQ(FloatPropertyValChangeUndoItem(&p).size(), kyFloatTestCurveItem(3));
    EXPECT_EQ(FloatPropertyKeyChangeUndoItem(&p, 1).size(), kyFloatTestSmallItem);
    EXPECT_EQ(FloatPropertyMaxMinUndoItem(&p).size(), kyFloatTestSmallItem);
    EXPECT_EQ(FloatPropertyDefValChangeUndoItem(&p).size(), kyFloatTestDefaultItem);
}

TEST_F(KyFloatUndo, UndoingAnInterpolationChangeBringsBackTheOldShape)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0);
    // All three TCB parameters are given different values, so that undo cannot pass by restoring
    // them in the wrong order or only in part.
    p.setValue(0, 0.0f, KyFloatProperty::TCB_INTERP, 0.5f, 0.25f, -0.5f);
    // The second key creates a segment from 0 to 100. Its middle, time 50, is where the effect of
    // the first key's interpolation is sampled.
    kyFloatSetKeys(p, {{100, 10}});
    EXPECT_EQ(kyFloatRecorded([&] { p.setKeyInterpolation(0, KyFloatProperty::HERMITE_INTERP); }),
              QList<int>{kyFloatTestSmallItem});
    // The value is noted while the Hermite shape is in force, so that redo can be checked on the
    // curve itself and not just on the type it reports.
    const double hermite = p.getValue(50);
    ASSERT_TRUE(kyUndoStack->undo());
    float p0 = 0;
    float p1 = 0;
    float p2 = 0;
    EXPECT_EQ(p.getKeyInterpolationType(0, &p0, &p1, &p2), KyFloatProperty::TCB_INTERP);
    EXPECT_EQ(p0, 0.5f);
    EXPECT_EQ(p1, 0.25f);
    EXPECT_EQ(p2, -0.5f);
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(p.getKeyInterpolationType(0, &p0, &p1, &p2), KyFloatProperty::HERMITE_INTERP);
    EXPECT_EQ(p0, 1.0f);
    EXPECT_EQ(p.getValue(50), hermite);
}

TEST_F(KyFloatUndo, OneStepKeepsOneSnapshotPerRunOfAddedKeys)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0);
    kyFloatSetKeys(p, {{0, 0}});
    EXPECT_EQ(kyFloatRecorded([&] {
                  // Fifty keys are added in one step, but only the first addition takes a
                  // snapshot, which holds the one key that was there before. Restoring that
                  // snapshot undoes all fifty.
                  for (int i = 1; i <= 50; ++i)
                      p.setValue(i * 10, float(i));
              }),
              QList<int>{kyFloatTestCurveItem(1)});
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyFloatKeysOf(p), (KyFloatTestKeys{{0, 0}}));
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(p.getNumKeys(), 51);
    // Key 50 is the last one added, at time 500 with value 50; key 0 is the one from before the
    // step.
    EXPECT_EQ(p.getKeyValue(50), 50.0);

    // Another item in between starts a new run: switching clamping off and adding a key outside
    // the limits must come back, although undoing the switch clamps the keys.
    KyFloatProperty q(QStringLiteral("Bend"), true, false, 0);
    q.setMinMax(0, 1);
    q.setIsClamped(true);
    const QList<int> items = kyFloatRecorded([&] {
        q.setValue(0, 0.5f);
        q.setIsClamped(false);
        q.setValue(10, 5.0f);
    });
    // The three items are the empty curve, the clamping switch and the curve with its one key.
    // Without the third, undoing the switch would cut the key at 10 from 5 to 1, and redo could
    // only bring back the 1.
    EXPECT_EQ(items, (QList<int>{kyFloatTestCurveItem(0), kyFloatTestDefaultItem, kyFloatTestCurveItem(1)}));
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(q.getNumKeys(), 0);
    EXPECT_TRUE(q.isClamped());
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(kyFloatKeysOf(q), (KyFloatTestKeys{{0, 0.5f}, {10, 5.0f}}));
    EXPECT_FALSE(q.isClamped());
}

TEST_F(KyFloatEditing, ADragIsOneItemOrNone)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0);
    kyFloatSetKeys(p, {{0, 1}, {100, 2}});
    EXPECT_EQ(kyFloatRecorded([&] {
                  // While an edit is open the single changes record nothing. The snapshot made
                  // here, with two keys, becomes the one item at finishEdit(), even though the
                  // drag also adds a key at 50.
                  p.beginEdit();
                  p.setValue(0, 3.0f);
                  p.setValue(50, 4.0f);
                  p.setValue(0, 5.0f);
                  p.finishEdit();
              }),
              QList<int>{kyFloatTestCurveItem(2)});
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyFloatKeysOf(p), (KyFloatTestKeys{{0, 1}, {100, 2}}));

    EXPECT_TRUE(kyFloatRecorded([&] {
                    // The value goes from 1 to 7 and back to 1. The curve ends as it began, so
                    // finishEdit() has no change to record.
                    p.beginEdit();
                    p.setValue(0, 7.0f);
                    p.setValue(0, 1.0f);
                    p.finishEdit();
                }).isEmpty());

    // A nested edit keeps the first snapshot; one finish ends it.
    EXPECT_EQ(kyFloatRecorded([&] {
                  p.beginEdit();
                  p.setValue(0, 6.0f);
                  p.beginEdit();
                  p.setValue(0, 8.0f);
                  // This one call closes both beginEdit() calls, because edits are not counted.
                  // Code that nests them must not expect the outer edit to be still open
                  // afterwards.
                  p.finishEdit();
                  // Right after the edit's snapshot a second one would restore nothing more.
                  p.setValue(200, 1.0f);
              }),
              QList<int>{kyFloatTestCurveItem(2)});
    // Undo returns to the state before the outer beginEdit(), with key 0 at 1 and not at the 6 it
    // had when the inner one began. It also removes the key at 200, which was added after the
    // edit.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyFloatKeysOf(p), (KyFloatTestKeys{{0, 1}, {100, 2}}));
}

TEST_F(KyFloatEditing, AParameterAloneIsAChange)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0);
    p.setValue(0, 0.0f, KyFloatProperty::TCB_INTERP);
    kyFloatSetKeys(p, {{100, 10}});
    EXPECT_EQ(kyFloatRecorded([&] {
                  p.beginEdit();
                  // Only the tension changes, from 0 to 0.5, while type, time and value stay the
                  // same. The comparison at the end of an edit must include the parameters, or
                  // this change would be dropped as no change.
                  p.setKeyInterpolation(0, KyFloatProperty::TCB_INTERP, 0.5f, 0, 0);
                  p.finishEdit();
              }),
              QList<int>{kyFloatTestCurveItem(2)});
    ASSERT_TRUE(kyUndoStack->undo());
    // Starting from -1 makes sure that the 0 checked below was really read from the key.
    float tension = -1;
    p.getKeyInterpolationType(0, &tension);
    EXPECT_EQ(tension, 0.0f);
}

TEST_F(KyFloatEditing, CancellingPutsTheKeysBack)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0.25f);
    kyFloatSetKeys(p, {{0, 1}, {100, 2}});
    KyFloatSignalLog log(&p);
    EXPECT_TRUE(kyFloatRecorded([&] {
                    p.beginEdit();
                    p.setValue(50, 9.0f);
                    p.deleteKeys(0, 0);
                    // The default is part of the edit's snapshot, so cancelling brings back 0.25
                    // together with the keys.
                    p.setDefaultValue(3.0f);
                    // The log is cleared just before cancelling. One range and one current-value
                    // signal are then all that cancelEdit() sends, however many changes it takes
                    // back.
                    log.clear();
                    p.cancelEdit();
                }).isEmpty());
    EXPECT_EQ(kyFloatKeysOf(p), (KyFloatTestKeys{{0, 1}, {100, 2}}));
    EXPECT_EQ(p.getDefaultValue(), 0.25);
    EXPECT_EQ(log.ranges, QList<KyTimeRange>{KyTimeRange::wholeTimeLine()});
    EXPECT_EQ(log.current, 1);

    // Recording is back on after the edit.
    EXPECT_EQ(kyFloatRecorded([&] { p.setValue(200, 3.0f); }), QList<int>{kyFloatTestCurveItem(2)});
}

TEST_F(KyFloatKeyDeletion, SelectingKeys)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0);
    kyFloatSetKeys(p, {{0, 0}, {10, 1}, {20, 2}, {30, 3}});
    KyFloatSignalLog log(&p);
    // With nothing selected the range is the whole time line, not an empty one. Callers that need
    // to know whether anything is selected have to ask for the number of selected keys.
    EXPECT_EQ(p.getSelectedKeyRange(), KyTimeRange::wholeTimeLine());

    p.selectKey(1, true);
    p.selectKey(1, true);
    EXPECT_EQ(log.selections, QList<KyTimeRange>{KyTimeRange::wholeTimeLine()});
    // The return value counts keys whose state changed. Three keys lie from 10 to 30, both ends
    // included, but the one at 10 was already selected, so the answer is 2.
    EXPECT_EQ(p.selectKeys(KyTimeRange(10, 30), true), 2);
    EXPECT_EQ(p.getNumSelectedKeys(), 3);
    EXPECT_EQ(p.getSelectedKeyRange(), KyTimeRange(10, 30));
    EXPECT_EQ(log.selections.last(), KyTimeRange(10, 30));

    log.clear();
    // The key at 0 lies in the range but was not selected, so only those at 10 and 20 count. The
    // signal carries the range that was asked for.
    EXPECT_EQ(p.selectKeys(KyTimeRange(0, 20), false), 2);
    EXPECT_EQ(log.selections, QList<KyTimeRange>{KyTimeRange(0, 20)});
    // No key lies between 11 and 19, nor between 40 and 50. Both calls change nothing and stay
    // silent, so the log keeps its single entry.
    EXPECT_EQ(p.selectKeys(KyTimeRange(11, 19), true), 0);
    EXPECT_EQ(p.selectKeys(KyTimeRange(40, 50), false), 0);
    EXPECT_EQ(log.selections.size(), 1);

    EXPECT_EQ(p.selectAllKeys(true), 3);
    log.clear();
    // Unlike selectKeys(), this signals the whole time line even when it changes no key.
    EXPECT_EQ(p.selectAllKeys(true), 0);
    EXPECT_EQ(log.selections, QList<KyTimeRange>{KyTimeRange::wholeTimeLine()});
    EXPECT_EQ(p.selectAllKeys(false), 4);
    EXPECT_EQ(p.getNumSelectedKeys(), 0);
    // Selecting records nothing.
    EXPECT_TRUE(kyFloatRecorded([&] { p.selectAllKeys(); }).isEmpty());
    // Called without an argument, selectAllKeys() selects.
    EXPECT_TRUE(p.isKeySelected(3));
}

TEST_F(KyFloatKeyDeletion, DeletingRunsOfKeys)
{
    const KyTime end = KyTimeRange::wholeEnd;
    struct Case
    {
        const char* what;
        int first;
        int last;
        int removed;
        KyFloatTestKeys left;
        QList<KyTimeRange> ranges;
        const char* warning;
    };
    // A deletion changes the curve between the nearest keys that remain: without the keys at 10
    // and 20 that is 0 to 30. If no key remains on one side, the range is open there, with -1 as
    // the start or the end of the time line. Refused calls leave the keys alone and send nothing.
    const Case cases[] = {
        {"inner run", 1, 2, 2, {{0, 0}, {30, 3}, {40, 4}}, {{0, 30}}, nullptr},
        {"from the first", 0, 1, 2, {{20, 2}, {30, 3}, {40, 4}}, {{-1, 20}}, nullptr},
        {"to the last", 3, 4, 2, {{0, 0}, {10, 1}, {20, 2}}, {{20, end}}, nullptr},
        {"every key", 0, 4, 5, {}, {KyTimeRange::wholeTimeLine()}, nullptr},
        {"reversed", 2, 1, 0, {{0, 0}, {10, 1}, {20, 2}, {30, 3}, {40, 4}}, {},
         "Invalid range in KyFloatProperty::deleteKeys."},
        {"past the end", 3, 5, 0, {{0, 0}, {10, 1}, {20, 2}, {30, 3}, {40, 4}}, {},
         "Index out of range in KyFloatProperty::deleteKeys."},
    };
    for (const Case& c : cases) {
        KyFloatProperty p(QStringLiteral("Bend"), true, false, 0);
        kyFloatSetKeys(p, {{0, 0}, {10, 1}, {20, 2}, {30, 3}, {40, 4}});
        KyFloatSignalLog log(&p);
        KyMessageCatcher catcher;
        QList<int> items;
        // The start value differs from every expected result, including the 0 of a refused call.
        int removed = -1;
        items = kyFloatRecorded([&] { removed = p.deleteKeys(c.first, c.last); });
        EXPECT_EQ(removed, c.removed) << c.what;
        EXPECT_EQ(kyFloatKeysOf(p), c.left) << c.what;
        EXPECT_EQ(log.ranges, c.ranges) << c.what;
        // A successful deletion saves the curve as it was, with all five keys, however few are
        // removed. A refused one records no item.
        EXPECT_EQ(items, c.removed ? QList<int>{kyFloatTestCurveItem(5)} : QList<int>{}) << c.what;
        EXPECT_EQ(catcher.warnings(), c.warning ? QStringList{QString::fromLatin1(c.warning)} : QStringList{})
            << c.what;
    }

    KyFloatProperty empty(QStringLiteral("Bend"), true, false, 0);
    KyFloatSignalLog log(&empty);
    // An empty curve has nothing to delete, so deleteAllKeys() neither records an item nor sends a
    // range.
    EXPECT_TRUE(kyFloatRecorded([&] { empty.deleteAllKeys(); }).isEmpty());
    EXPECT_TRUE(log.ranges.isEmpty());
}

TEST_F(KyFloatKeyDeletion, DeletingTheSelectedKeys)
{
    const KyTime end = KyTimeRange::wholeEnd;
    struct Case
    {
        const char* what;
        QList<int> selected;
        KyFloatTestKeys left;
        KyTimeRange range;
    };
    // The range covers every gap left by the deletion, so two neighbours, 10 and 20, give 0 to 30.
    // With nothing selected the whole time line is still signalled, though no key goes.
    const Case cases[] = {
        {"none", {}, {{0, 0}, {10, 1}, {20, 2}, {30, 3}, {40, 4}}, KyTimeRange::wholeTimeLine()},
        {"an inner key", {2}, {{0, 0}, {10, 1}, {30, 3}, {40, 4}}, {10, 30}},
        {"two neighbours", {1, 2}, {{0, 0}, {30, 3}, {40, 4}}, {0, 30}},
        {"the last key", {4}, {{0, 0}, {10, 1}, {20, 2}, {30, 3}}, {30, end}},
        // The first key opens the range to the start, which with the end already open is the
        // whole time line.
        {"both ends", {0, 4}, {{10, 1}, {20, 2}, {30, 3}}, KyTimeRange::wholeTimeLine()},
    };
    for (const Case& c : cases) {
        KyFloatProperty p(QStringLiteral("Bend"), true, false, 0);
        kyFloatSetKeys(p, {{0, 0}, {10, 1}, {20, 2}, {30, 3}, {40, 4}});
        for (int i : c.selected)
            p.selectKey(i, true);
        // Attached after the selection has been made, the log sees the deletion only.
        KyFloatSignalLog log(&p);
        int removed = -1;
        const QList<int> items = kyFloatRecorded([&] { removed = p.deleteSelectedKeys(); });
        EXPECT_EQ(removed, int(c.selected.size())) << c.what;
        EXPECT_EQ(kyFloatKeysOf(p), c.left) << c.what;
        EXPECT_EQ(log.ranges, QList<KyTimeRange>{c.range}) << c.what;
        // The snapshot is taken before looking, also when nothing is selected.
        EXPECT_EQ(items, QList<int>{kyFloatTestCurveItem(5)}) << c.what;
    }
}

TEST_F(KyFloatKeyDeletion, ASlaveWorksOnItsMastersKeys)
{
    KyFloatProperty slave(QStringLiteral("Slave"), true, false, 0);
    kyFloatSetKeys(slave, {{5, 5}});
    KyFloatProperty master(QStringLiteral("Master"), true, false, 0);
    kyFloatSetKeys(master, {{0, 0}, {10, 1}, {20, 2}, {30, 3}});
    slave.linkTo(&master);

    EXPECT_EQ(slave.selectKeys(KyTimeRange(10, 20), true), 2);
    // The selection is a property of the master's keys, so selecting through the slave shows up on
    // the master, and deletion through the slave then finds the same two keys.
    EXPECT_EQ(master.getNumSelectedKeys(), 2);
    EXPECT_EQ(slave.deleteSelectedKeys(), 2);
    EXPECT_EQ(kyFloatKeysOf(master), (KyFloatTestKeys{{0, 0}, {30, 3}}));
    slave.selectKey(0, true);
    EXPECT_TRUE(master.isKeySelected(0));
    // Two keys are left and the one at 0 is already selected, so only the key at 30 changes.
    EXPECT_EQ(slave.selectAllKeys(true), 1);
    EXPECT_EQ(slave.deleteKeys(0, 0), 1);
    EXPECT_EQ(kyFloatKeysOf(master), (KyFloatTestKeys{{30, 3}}));

    EXPECT_EQ(kyFloatRecorded([&] {
                  // The whole edit cycle is passed on: the snapshot is of the master's curve,
                  // which holds one key at this point, and undo items for a slave's edit concern
                  // the master's data.
                  slave.beginEdit();
                  slave.setValue(40, 4.0f);
                  slave.finishEdit();
              }),
              QList<int>{kyFloatTestCurveItem(1)});
    // The edit has already been finished, so there is none to cancel here. The call must be
    // harmless on a linked property too.
    slave.cancelEdit();
    slave.deleteAllKeys();
    EXPECT_EQ(master.getNumKeys(), 0);
    slave.unlink();
    // Deleting all keys emptied the master alone. The slave's own key at 5 was out of reach while
    // linked and answers again once the link is gone.
    EXPECT_EQ(kyFloatKeysOf(slave), (KyFloatTestKeys{{5, 5}}));
}
