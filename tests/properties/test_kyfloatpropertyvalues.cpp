// Float properties: the key search on the property, setting values, limits and clamping, the
// ranges that changes report, the value through controllers, and arithmetic on the whole curve.
#include "kyfloatpropertytest.h"
#include "kymessagecatcher.h"

#include "base/kyundostack.h"
#include "base/kyundostackhold.h"
#include "elements/kyscene.h"
#include "properties/kycomponentcontroller.h"
#include "properties/kynumericcontroller.h"

#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace {

// An undo item that saves one value of a property keeps two 32-bit words, whatever the machine's
// pointers take: the property and the value.
constexpr int kyFloatTestFlagItem = 2 * int(sizeof(qint32));

// Adds a constant and remembers the local flag it was asked with; its inverse subtracts.
class KyFloatValuesAddController : public KyNumericController
{
public:
    // ModifyValue lets the controller build on the value handed to it, so a curve value of 5 with
    // an addend of 0.25 comes out as 5.25.
    explicit KyFloatValuesAddController(double addend)
        : KyNumericController(ModifyValue)
        , m_addend(addend)
    {
    }
    double apply(double val, KyTime, bool local) override
    {
        // Each call appends one entry, so a test that compares the list has to clear it after
        // earlier reads and before the calls it wants to count.
        askedLocal.append(local);
        return val + m_addend;
    }
    // Undoes apply() exactly. adjustValue() depends on this to turn a wanted result back into the
    // value to store.
    double applyInverse(double val, KyTime, bool) override { return val - m_addend; }
    QString description() const override { return QStringLiteral("Add"); }
    QString getWidgetClass() const override { return QString(); }

    // Public so that a test can clear it and compare it directly. The order of the entries is the
    // order in which the property asked.
    QList<bool> askedLocal;

private:
    double m_addend;
};

// Keys at 0, 10, 20 and 30.
void kyFloatValuesTens(KyFloatProperty& p)
{
    // Each value is a tenth of its time and equals the key's index, which makes a wrong index easy
    // to spot.
    kyFloatSetKeys(p, {{0, 0}, {10, 1}, {20, 2}, {30, 3}});
}

} // namespace

TEST(KyFloatPropertySearch, KeysAndPositionsOnTheProperty)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0);
    kyFloatValuesTens(p);
    struct Case
    {
        // When no key sits at the time, the index is where a key would be inserted. Time 15 lies
        // between index 1 (10) and index 2 (20), so it gives 2; 31 lies past the last key and
        // gives 4, the number of keys; -5 gives 0.
        KyTime time;
        bool found;
        int index;
    };
    const Case cases[] = {{15, false, 2}, {30, true, 3}, {31, false, 4}, {-5, false, 0}, {10, true, 1}};
    for (const Case& c : cases) {
        // Starts at -1, an index the search cannot give here, so a miss that left the output
        // unwritten would fail the second check.
        int index = -1;
        EXPECT_EQ(p.isKey(c.time, index), c.found) << c.time;
        EXPECT_EQ(index, c.index) << c.time;
    }

    struct RangeCase
    {
        KyTimeRange range;
        int start;
        int count;
    };
    // Both ends of a range are inclusive, so 10 to 20 holds two keys. An empty span still reports
    // the insertion position: 11 to 19 starts at 2 with a count of 0. A reversed range yields
    // start 0 and count 0.
    const RangeCase ranges[] = {{{10, 20}, 1, 2}, {{11, 19}, 2, 0}, {{20, 10}, 0, 0}};
    for (const RangeCase& c : ranges) {
        int start = -1;
        EXPECT_EQ(p.getKeyIndexRange(c.range, start), c.count) << c.range.start << " " << c.range.end;
        EXPECT_EQ(start, c.start) << c.range.start << " " << c.range.end;
    }
    EXPECT_EQ(p.getNumKeys(KyTimeRange(5, 25)), 2);
    EXPECT_EQ(p.getKeyRange(), KyTimeRange(0, 30));
}

TEST(KyFloatPropertySearch, KeysAtTheEndsOfTheTimeLine)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0);
    // The keys are given in descending order and must come back sorted. They lie 4,000,000,000
    // apart, more than a signed 32-bit integer holds, so a search or interpolation that subtracts
    // key times in that width would overflow.
    kyFloatSetKeys(p, {{2000000000, 4}, {-2000000000, -4}});
    ASSERT_EQ(p.getNumKeys(), 2);
    int index = -1;
    EXPECT_TRUE(p.isKey(-2000000000, index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(p.isKey(2000000000, index));
    EXPECT_EQ(index, 1);
    // A miss also writes the index: time 0 falls between the two keys, so a new key would go in at
    // 1.
    EXPECT_FALSE(p.isKey(0, index));
    EXPECT_EQ(index, 1);
    EXPECT_NEAR(p.getValue(0), 0.0, 1e-6);
    // Three quarters of the way along: 3,000,000,000 of 4,000,000,000 ticks, so -4 + 0.75 * 8 = 2.
    EXPECT_NEAR(p.getValue(1000000000), 2.0, 1e-6);
    EXPECT_EQ(p.getKeyRange(), KyTimeRange(-2000000000, 2000000000));
}

TEST(KyFloatPropertyValues, SettingAtAKeyChangesItsValueOnly)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0);
    // Without keys the curve takes the default value.
    EXPECT_EQ(p.getValue(0), 0.0);
    p.setValue(100, 5.0f, KyFloatProperty::TCB_INTERP, 0.5f, 0.25f, 0.125f);
    // A call without a type must keep the interpolation the key already has. If it fell back to
    // the default type, the TCB parameters checked below would be lost.
    p.setValue(100, 7.0f);
    ASSERT_EQ(p.getNumKeys(), 1);
    EXPECT_EQ(p.getKeyTime(0), 100);
    EXPECT_EQ(p.getKeyValue(0), 7.0);
    float p0 = 0;
    float p1 = 0;
    float p2 = 0;
    EXPECT_EQ(p.getKeyInterpolationType(0, &p0, &p1, &p2), KyFloatProperty::TCB_INTERP);
    EXPECT_EQ(p0, 0.5f);
    EXPECT_EQ(p1, 0.25f);
    EXPECT_EQ(p2, 0.125f);

    // A type alone takes its default parameters: slopes (1, 1) per tick for Hermite.
    p.setValue(200, 1.0f, KyFloatProperty::HERMITE_INTERP);
    // The third parameter is written although Hermite takes two slopes: p2 still holds 0.125 from
    // the TCB key, so the 0 expected below proves it was overwritten.
    EXPECT_EQ(p.getKeyInterpolationType(1, &p0, &p1, &p2), KyFloatProperty::HERMITE_INTERP);
    EXPECT_EQ(p0, 1.0f);
    EXPECT_EQ(p1, 1.0f);
    EXPECT_EQ(p2, 0.0f);
}

TEST(KyFloatPropertyValues, ClampingLimitsWhatIsStored)
{
    KyFloatProperty clamped(QStringLiteral("Bend"), true, false, 0);
    clamped.setMinMax(0, 1);
    // Clamping acts when a value is stored, so it has to be on before the keys are set: 2 is
    // stored as 1 and -3 as 0.
    clamped.setIsClamped(true);
    clamped.setValue(10, 2.0f);
    clamped.setValue(20, -3.0f);
    EXPECT_EQ(kyFloatKeysOf(clamped), (KyFloatTestKeys{{10, 1.0f}, {20, 0.0f}}));

    KyFloatProperty free(QStringLiteral("Bend"), true, false, 0);
    // Limits alone do not alter a stored value. Without setIsClamped() the 2 goes in unchanged.
    free.setMinMax(0, 1);
    free.setValue(10, 2.0f);
    EXPECT_EQ(free.getKeyValue(0), 2.0);

    KyFloatProperty swapped;
    // Limits given in the wrong order are exchanged, which keeps the minimum at or below the
    // maximum.
    swapped.setMinMax(5, 1);
    EXPECT_EQ(swapped.getMin(), 1.0);
    EXPECT_EQ(swapped.getMax(), 5.0);
    float min = 0;
    float max = 0;
    // The result is false here because both limits have been set. It is true for a new property,
    // and stays true after setMax(3), since the minimum is still the lowest float.
    EXPECT_FALSE(swapped.getMinMax(min, max));
    EXPECT_EQ(min, 1.0f);
    EXPECT_EQ(max, 5.0f);
    KyFloatProperty open;
    EXPECT_TRUE(open.getMinMax(min, max));
    EXPECT_EQ(min, std::numeric_limits<float>::lowest());
    open.setMax(3);
    EXPECT_TRUE(open.getMinMax(min, max));
    EXPECT_EQ(max, 3.0f);
}

TEST_F(KyFloatPropertyCase, SwitchingClampingOnClampsTheKeysInOneStep)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0.5f);
    // The keys go in before the limits. Neither setting the limits nor leaving clamping off
    // changes them, so 2 and -1 are still outside 0 to 1 when clamping is switched on.
    kyFloatSetKeys(p, {{0, 2.0f}, {10, 0.5f}, {20, -1.0f}});
    p.setMinMax(0, 1);
    // Read after the setup, so the comparison below counts just the step made under the hold.
    const int steps = kyUndoStack->getNumUndoItems();
    KyFloatSignalLog log(&p);
    {
        // Switching clamping on changes both the flag and the keys. The hold gathers these into
        // one step, and its block ends before the step count is read.
        KyUndoStackHold hold;
        p.setIsClamped(true);
        hold.accept(QStringLiteral("Clamp"));
    }
    EXPECT_EQ(kyFloatKeysOf(p), (KyFloatTestKeys{{0, 1.0f}, {10, 0.5f}, {20, 0.0f}}));
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
    // Two of the three keys change, yet one signal for the whole time line covers them, rather
    // than one for each key.
    EXPECT_EQ(log.ranges, QList<KyTimeRange>{KyTimeRange::wholeTimeLine()});

    ASSERT_TRUE(kyUndoStack->undo());
    // Undo has to bring back the flag together with the keys. If just one of them returned, the
    // property would claim to be clamped while holding values outside its limits, or the other way
    // round.
    EXPECT_FALSE(p.isClamped());
    EXPECT_EQ(kyFloatKeysOf(p), (KyFloatTestKeys{{0, 2.0f}, {10, 0.5f}, {20, -1.0f}}));
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_TRUE(p.isClamped());
    EXPECT_EQ(kyFloatKeysOf(p), (KyFloatTestKeys{{0, 1.0f}, {10, 0.5f}, {20, 0.0f}}));

    // Nothing outside the limits: no snapshot and no signal.
    KyFloatProperty inside(QStringLiteral("Bend"), true, false, 0.5f);
    kyFloatSetKeys(inside, {{0, 0.25f}});
    inside.setMinMax(0, 1);
    KyFloatSignalLog insideLog(&inside);
    // With 0.25 already inside 0 to 1, the flag is the one thing to save: a single item of 2 * 4 =
    // 8 bytes.
    EXPECT_EQ(kyFloatRecorded([&] { inside.setIsClamped(true); }), QList<int>{kyFloatTestFlagItem});
    EXPECT_TRUE(insideLog.ranges.isEmpty());
}

TEST(KyFloatPropertyValues, APropertyThatCannotAnimateKeepsOneKeyAtZero)
{
    KyFloatProperty p(QStringLiteral("Scale"), false, false, 1.0f);
    KyFloatSignalLog log(&p);
    // The value asked for is already the default and there is no key, so no key is made and no
    // signal is sent.
    p.setValue(0, 1.0f);
    EXPECT_EQ(p.getNumKeys(), 0);
    EXPECT_TRUE(log.ranges.isEmpty());

    // The time is ignored when the property cannot animate. Both calls write the key at 0, so the
    // second replaces the first and 4 remains.
    p.setValue(50, 3.0f);
    p.setValue(70, 4.0f);
    EXPECT_EQ(kyFloatKeysOf(p), (KyFloatTestKeys{{0, 4.0f}}));
    EXPECT_EQ(p.getValue(-100), 4.0);
    EXPECT_EQ(p.getValue(1000), 4.0);
    // The single key holds for all times, so the key range is the whole time line and not 0 to 0.
    EXPECT_EQ(p.getKeyRange(), KyTimeRange::wholeTimeLine());
    EXPECT_EQ(log.ranges.first(), KyTimeRange::wholeTimeLine());

    // Back at the default value the key stays: only the first key is spared.
    p.setValue(0, 1.0f);
    EXPECT_EQ(kyFloatKeysOf(p), (KyFloatTestKeys{{0, 1.0f}}));
}

TEST_F(KyFloatPropertyCase, ChangesReportTheRangeTheyTouch)
{
    const KyTime end = KyTimeRange::wholeEnd;
    struct Case
    {
        const char* what;
        KyTime inserted;
        // What the insertion should report. An inner key at 150 affects the curve between its
        // neighbours at 100 and 200; a last key at 300 affects everything from the previous key at
        // 200 to the end of the time line.
        KyTimeRange range;
        KyTime scene;
        // Whether the value at the scene's time may have changed, that is, whether the scene's
        // time lies in the reported range.
        bool current;
    };
    // Keys at 0, 100 and 200 before the insertion; both ends of a range count as inside.
    const Case cases[] = {
        {"first", -50, {-1, 200}, 250, false},
        {"first, the scene at the range's end", -50, {-1, 200}, 200, true},
        {"inner", 150, {100, 200}, 250, false},
        {"inner, the scene at the range's start", 150, {100, 200}, 100, true},
        {"last", 300, {200, end}, 250, true},
        {"last, the scene before the range", 300, {200, end}, 199, false},
    };
    for (const Case& c : cases) {
        KyFloatProperty p(QStringLiteral("Bend"), true, false, 0);
        kyFloatSetKeys(p, {{0, 0}, {100, 1}, {200, 2}});
        // The scene time is set before the log is attached, so the log holds nothing but what the
        // insertion causes.
        kyScene->setTime(c.scene);
        KyFloatSignalLog log(&p);
        p.setValue(c.inserted, 9.0f);
        EXPECT_EQ(log.ranges, QList<KyTimeRange>{c.range}) << c.what;
        // At most one signal for the current value: with the range starting at 200, a scene at 250
        // gets one and a scene at 199 gets none.
        EXPECT_EQ(log.current, c.current ? 1 : 0) << c.what;
    }

    // The only key changes everything, so the current value goes with it wherever the scene is.
    KyFloatProperty only(QStringLiteral("Bend"), true, false, 0);
    KyFloatSignalLog onlyLog(&only);
    only.setValue(40, 1.0f);
    EXPECT_EQ(onlyLog.ranges, QList<KyTimeRange>{KyTimeRange::wholeTimeLine()});
    EXPECT_EQ(onlyLog.current, 1);

    // A change of an existing key reports its neighbours too: key 1 of 0, 100, 200.
    KyFloatProperty changed(QStringLiteral("Bend"), true, false, 0);
    kyFloatSetKeys(changed, {{0, 0}, {100, 1}, {200, 2}});
    kyScene->setTime(200);
    KyFloatSignalLog changedLog(&changed);
    // Key 1 shapes both segments that meet in it, hence the range 0 to 200. The scene stands at
    // 200, the inclusive end, so the current value is reported as well.
    changed.setKeyValue(1, 5.0f);
    EXPECT_EQ(changedLog.ranges, QList<KyTimeRange>{KyTimeRange(0, 200)});
    EXPECT_EQ(changedLog.current, 1);
    // Storing the value the key already has is no change, so the log stays at one range.
    changed.setKeyValue(1, 5.0f);
    EXPECT_EQ(changedLog.ranges.size(), 1);
}

// Runs setLinearKeys() on one property and setValue() for each key on its twin, then demands the
// same keys, types and undo items. The signals may differ in one case: a run in rising order that
// lies wholly after the last key reports a single range.
TEST_F(KyFloatPropertyCase, ARunOfKeysSetsWhatKeyByKeyWouldAndReportsItOnce)
{
    const KyTime end = KyTimeRange::wholeEnd;
    using Run = std::vector<KyFloatProperty::TimedValue>;
    struct Case
    {
        const char* what;
        KyFloatTestKeys before;
        Run run;
        // With clamping on and limits of -1 and 1, the run -5, 0.5, 5 has to be stored as -1, 0.5,
        // 1 by both ways of setting.
        bool clamped;
        bool locked;
        // The one range an appended run reports; none where the run goes key by key.
        std::optional<KyTimeRange> reported;
    };
    const Case cases[] = {
        {"into an empty curve", {}, {{0, 1}, {10, 2}, {20, 3}}, false, false, KyTimeRange::wholeTimeLine()},
        {"after the last key", {{0, 0}, {100, 1}}, {{150, 2}, {200, 3}, {300, 4}}, false, false, KyTimeRange(100, end)},
        {"one key after the last", {{0, 0}}, {{5, 2}}, false, false, KyTimeRange(0, end)},
        {"clamped", {{0, 0}}, {{10, -5}, {20, 0.5f}, {30, 5}}, true, false, KyTimeRange(0, end)},
        {"onto and between keys", {{0, 0}, {100, 1}}, {{50, 2}, {100, 3}, {200, 4}}, false, false, std::nullopt},
        {"on the last key", {{0, 0}, {100, 1}}, {{100, 2}, {200, 4}}, false, false, std::nullopt},
        {"out of order", {}, {{30, 1}, {10, 2}, {20, 3}}, false, false, std::nullopt},
        {"twice at one time", {}, {{10, 1}, {10, 2}, {20, 3}}, false, false, std::nullopt},
        {"locked", {{0, 0}}, {{10, 1}, {20, 2}}, false, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KyFloatProperty run(QStringLiteral("Bend"), true, false, 0);
        KyFloatProperty byKey(QStringLiteral("Bend"), true, false, 0);
        // The order matters: the starting keys go in first, because a locked property would refuse
        // them, and limits, clamping and lock follow.
        for (KyFloatProperty* p : {&run, &byKey}) {
            for (const auto& [time, value] : c.before)
                p->setValue(time, value);
            p->setMinMax(-1, 1);
            p->setIsClamped(c.clamped);
            p->lock(c.locked);
        }
        kyScene->setTime(0);
        KyFloatSignalLog runLog(&run);
        KyFloatSignalLog byKeyLog(&byKey);
        // The recorder returns the sizes of the undo items made while the function runs. The run
        // and its twin get separate recordings, so the two lists can be compared.
        const QList<int> runItems = kyFloatRecorded([&] { run.setLinearKeys(c.run.data(), int(c.run.size())); });
        const QList<int> byKeyItems = kyFloatRecorded([&] {
            for (const KyFloatProperty::TimedValue& key : c.run)
                byKey.setValue(key.time, key.value);
        });
        EXPECT_EQ(kyFloatKeysOf(run), kyFloatKeysOf(byKey));
        // The twin uses setValue() without a type, so this checks that linear keys are what a
        // plain setValue() gives too.
        for (int i = 0; i < run.getNumKeys(); ++i)
            EXPECT_EQ(run.getKeyInterpolationType(i), byKey.getKeyInterpolationType(i)) << i;
        EXPECT_EQ(runItems, byKeyItems);
        if (c.reported) {
            EXPECT_EQ(runLog.ranges, QList<KyTimeRange>{*c.reported});
            // The scene is at 0. That lies in the whole time line and in a range from 0 to the
            // end, so one signal is due, but not in a range that starts at 100.
            EXPECT_EQ(runLog.current, c.reported->start <= 0 && 0 <= c.reported->end ? 1 : 0);
        } else {
            EXPECT_EQ(runLog.ranges, byKeyLog.ranges);
            EXPECT_EQ(runLog.current, byKeyLog.current);
        }
        // One step takes the whole run back.
        if (!c.locked) {
            // The twin was recorded last, so the first undo takes back its keys and the second
            // those of the run.
            ASSERT_TRUE(kyUndoStack->undo());
            ASSERT_TRUE(kyUndoStack->undo());
            EXPECT_EQ(kyFloatKeysOf(run), c.before);
        }
    }
    // Nothing to set changes nothing.
    KyFloatProperty none(QStringLiteral("Bend"), true, false, 0);
    KyFloatSignalLog noneLog(&none);
    // A null pointer is refused even with a count of 3, so the count alone must not decide whether
    // the array is read.
    none.setLinearKeys(nullptr, 3);
    none.setLinearKeys(nullptr, 0);
    EXPECT_EQ(none.getNumKeys(), 0);
    EXPECT_TRUE(noneLog.ranges.isEmpty());
}

// Reserving room is a matter of storage. The test compares a property that reserved with one that
// did not, straight after the call and again after 60 insertions.
TEST_F(KyFloatPropertyCase, RoomForKeysChangesNoKeyNoSignalAndNoUndoStep)
{
    struct Case
    {
        const char* what;
        KyFloatTestKeys before;
        // The room asked for may be less than the keys already held, zero or negative. None of
        // these may drop a key.
        int room;
    };
    const Case cases[] = {
        {"empty, room for many", {}, 1000},
        {"keys, room for more", {{0, 0}, {100, 1}}, 40},
        {"room for fewer than it holds", {{0, 0}, {100, 1}, {200, 2}}, 1},
        {"no room", {{0, 0}}, 0},
        {"negative room", {{0, 0}}, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KyFloatProperty roomy(QStringLiteral("Bend"), true, false, 0);
        KyFloatProperty plain(QStringLiteral("Bend"), true, false, 0);
        for (KyFloatProperty* p : {&roomy, &plain})
            for (const auto& [time, value] : c.before)
                p->setValue(time, value);
        kyScene->setTime(0);
        KyFloatSignalLog roomyLog(&roomy);
        KyFloatSignalLog plainLog(&plain);
        // The recorder encloses just the reservation, so an undo item made by it could not hide
        // among those of later changes.
        const QList<int> roomItems = kyFloatRecorded([&] { roomy.reserveKeys(c.room); });
        EXPECT_TRUE(roomItems.isEmpty());
        EXPECT_TRUE(roomyLog.ranges.isEmpty());
        EXPECT_EQ(kyFloatKeysOf(roomy), c.before);
        // Keys added one by one afterwards, before, between and after the others, land alike.
        const auto addKeys = [](KyFloatProperty& p) {
            // The times run from -20 in steps of 7 up to 59 * 7 - 20 = 393. None of them hits 0,
            // 100 or 200, so each call inserts a new key, and the 60 keys outgrow a room of 40.
            for (int i = 0; i < 60; ++i)
                p.setValue(KyTime(i * 7 - 20), float(i) * 0.5f);
        };
        const QList<int> roomyItems = kyFloatRecorded([&] { addKeys(roomy); });
        const QList<int> plainItems = kyFloatRecorded([&] { addKeys(plain); });
        EXPECT_EQ(kyFloatKeysOf(roomy), kyFloatKeysOf(plain));
        EXPECT_EQ(roomyItems, plainItems);
        EXPECT_EQ(roomyLog.ranges, plainLog.ranges);
        // One step each takes the keys back.
        ASSERT_TRUE(kyUndoStack->undo());
        // The second undo is for the reserved property, whose keys were recorded first.
        ASSERT_TRUE(kyUndoStack->undo());
        EXPECT_EQ(kyFloatKeysOf(roomy), c.before);
        EXPECT_EQ(kyFloatKeysOf(plain), c.before);
    }

    // A slave's room is its master's, and neither changes.
    KyFloatProperty master(QStringLiteral("Master"), true, false, 0);
    KyFloatProperty slave(QStringLiteral("Slave"), true, false, 0);
    kyFloatSetKeys(master, {{0, 1}, {10, 2}});
    slave.linkTo(&master);
    slave.reserveKeys(500);
    EXPECT_EQ(kyFloatKeysOf(master), (KyFloatTestKeys{{0, 1}, {10, 2}}));
    // Setting a value on a linked slave writes through to the master's curve, so the key at 20
    // appears there.
    slave.setValue(20, 3.0f);
    EXPECT_EQ(kyFloatKeysOf(master), (KyFloatTestKeys{{0, 1}, {10, 2}, {20, 3}}));
    slave.unlink();
    // Once unlinked, the slave shows its own curve again. It is empty, which proves that the key
    // at 20 was not stored in the slave as well.
    EXPECT_EQ(slave.getNumKeys(), 0);

    // A property that cannot animate keeps its single key.
    KyFloatProperty still(QStringLiteral("Still"), false, false, 0);
    still.reserveKeys(100);
    still.setValue(0, 4.0f);
    EXPECT_EQ(kyFloatKeysOf(still), (KyFloatTestKeys{{0, 4}}));
}

TEST(KyFloatPropertyValues, BadKeyIndicesWarnAndChangeNothing)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0);
    kyFloatSetKeys(p, {{0, 1}, {10, 2}});
    // Created after the setup, so the list holds the warnings of the calls below in the order they
    // are made. The comparison is exact, down to whether a message ends in brackets or a full
    // stop.
    KyMessageCatcher catcher;
    // Two keys make 0 and 1 the valid indices, so 2 is the first bad one above them and -1 the
    // first below. Getters answer a bad index with a neutral value: 0, false or linear.
    p.setKeyValue(2, 5.0f);
    EXPECT_EQ(p.getKeyTime(-1), 0);
    EXPECT_EQ(p.getKeyValue(5), 0.0);
    p.selectKey(2, true);
    EXPECT_FALSE(p.isKeySelected(-1));
    p.setKeyInterpolation(3, KyFloatProperty::CONSTANT_INTERP);
    EXPECT_EQ(p.getKeyInterpolationType(2), KyFloatProperty::LINEAR_INTERP);
    EXPECT_EQ(catcher.warnings(),
              (QStringList{QStringLiteral("Index out of range in KyFloatProperty::setKeyValue()"),
                           QStringLiteral("Index out of range in KyFloatProperty::getKeyTime()"),
                           QStringLiteral("Index out of range in KyFloatProperty::getKeyValue."),
                           QStringLiteral("Index out of range in KyFloatProperty::selectKey()"),
                           QStringLiteral("Index out of range in KyFloatProperty::isKeySelected."),
                           QStringLiteral("Index out of range in KyFloatProperty::setKeyInterpolation()"),
                           QStringLiteral("Index out of range in KyFloatProperty::getKeyInterpolationType.")}));
    EXPECT_EQ(kyFloatKeysOf(p), (KyFloatTestKeys{{0, 1}, {10, 2}}));
    EXPECT_EQ(p.getNumSelectedKeys(), 0);
}

TEST(KyFloatPropertyValues, ALockedPropertyKeepsItsKeysButNotItsLimits)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0);
    kyFloatSetKeys(p, {{0, 1}, {10, 2}});
    p.lock(true);
    p.setValue(20, 3.0f);
    // The lock must refuse a change to an existing key as well as the new key tried at 20.
    p.setValue(0, 5.0f);
    p.setKeyValue(1, 7.0f);
    p.setDefaultValue(4.0f);
    p.setKeyInterpolation(0, KyFloatProperty::CONSTANT_INTERP);
    // Deleting returns the number of keys removed, which is 0 under the lock for both the index
    // form and the time range form.
    EXPECT_EQ(p.deleteKeys(0, 0), 0);
    EXPECT_EQ(p.deleteKeys(KyTimeRange(0, 10)), 0);
    p.deleteAllKeys();
    EXPECT_EQ(kyFloatKeysOf(p), (KyFloatTestKeys{{0, 1}, {10, 2}}));
    EXPECT_EQ(p.getDefaultValue(), 0.0);
    EXPECT_EQ(p.getKeyInterpolationType(0), KyFloatProperty::LINEAR_INTERP);
    p.setMinMax(-1, 1);
    p.setSensitivity(0.5f);
    // The lock does not stop multiply(): the keys 1 and 2 become 2 and 4. They may pass the
    // maximum of 1 because clamping was not switched on.
    p.multiply(2.0f);
    EXPECT_EQ(p.getMax(), 1.0);
    EXPECT_EQ(p.getSensitivity(), 0.5);
    EXPECT_EQ(kyFloatKeysOf(p), (KyFloatTestKeys{{0, 2}, {10, 4}}));
}

TEST(KyFloatPropertyValues, TheDefaultValueStaysInsideTheLimits)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0);
    p.setMinMax(-1, 1);
    KyFloatSignalLog log(&p);
    // The default is held to the limits even though clamping is off: 3 is stored as 1. With no
    // keys, getValue(50) then returns that default.
    p.setDefaultValue(3.0f);
    EXPECT_EQ(p.getDefaultValue(), 1.0);
    EXPECT_EQ(p.getValue(50), 1.0);
    EXPECT_EQ(log.ranges, QList<KyTimeRange>{KyTimeRange::wholeTimeLine()});
    // 1 is what the earlier call ended up storing, so nothing changes and no second signal is
    // sent.
    p.setDefaultValue(1.0f);
    EXPECT_EQ(log.ranges.size(), 1);
}

TEST(KyFloatPropertyValueChain, ControllersAndClamping)
{
    // Keys set before the limits were narrowed lie outside them.
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0);
    p.setIsClamped(true);
    kyFloatSetKeys(p, {{0, 5}, {100, -5}});
    p.setMinMax(0, 1);
    // Without a controller the stored value comes back as it is, even with clamping on, since
    // clamping otherwise happens on storing.
    EXPECT_EQ(p.getValue(0), 5.0);
    EXPECT_EQ(p.getValue(100), -5.0);
    EXPECT_EQ(p.getRawValue(0), 5.0);

    auto* add = new KyFloatValuesAddController(0.25);
    p.insertController(add);
    // With a controller in place the result is clamped after it: 5 + 0.25 = 5.25 is cut to 1, and
    // -5 + 0.25 = -4.75 is raised to 0. Halfway the curve is 0, so 0.25 passes unchanged. The raw
    // value skips both the controller and the clamping.
    EXPECT_EQ(p.getValue(0), 1.0);
    EXPECT_EQ(p.getValue(100), 0.0);
    EXPECT_EQ(p.getValue(50), 0.25);
    EXPECT_EQ(p.getRawValue(0), 5.0);
    // Runs the controller backwards: to read 0.75, the curve has to hold 0.75 - 0.25 = 0.5.
    EXPECT_DOUBLE_EQ(p.adjustValue(50, 0.75f), 0.5);

    // The reads above were logged too and would otherwise stand before the two entries compared
    // here.
    add->askedLocal.clear();
    p.getValue(50);
    p.getLocalValue(50);
    EXPECT_EQ(add->askedLocal, (QList<bool>{false, true}));

    p.setIsClamped(false);
    EXPECT_EQ(p.getValue(0), 5.25);
}

// A property answers the plain case from its own record: every change of what it must look at
// (controllers, a link, whether it animates) shows in the next value, however many it had read.
TEST(KyFloatPropertyValueChain, TheValueFollowsEveryChangeOfControllersLinkAndAnimation)
{
    // The default of 7 matches no expected value below, so a read that wrongly fell back to it
    // would fail. The curve gives 2 at time 5 and the master gives 20, which tells the two apart.
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 7.0f);
    kyFloatSetKeys(p, {{0, 1}, {10, 3}});
    KyFloatProperty master(QStringLiteral("Master"), true, false, 0.0f);
    kyFloatSetKeys(master, {{0, 10}, {10, 30}});
    auto* add = new KyFloatValuesAddController(0.5);
    struct Step
    {
        const char* change;
        std::function<void()> apply;
        double at5;
    };
    // The steps share one property and build on each other, so their order is fixed: removing the
    // controller needs the one inserted before it, and unlinking needs the link.
    const Step steps[] = {
        {"plain", [] {}, 2.0},
        {"a controller", [&] { p.insertController(add); }, 2.5},
        {"the controller goes", [&] { p.removeController(add); }, 2.0},
        {"two controllers, then none",
         [&] {
             p.insertController(new KyFloatValuesAddController(1.0));
             p.insertController(new KyFloatValuesAddController(2.0));
             p.removeAllControllers();
         },
         2.0},
        {"a slave of the master", [&] { p.linkTo(&master); }, 20.0},
        {"unlinked", [&] { p.unlink(); }, 2.0},
        {"the master of a slave", [&] { master.linkTo(&p); }, 2.0},
        {"the slave goes", [&] { master.unlink(); }, 2.0},
        {"cannot animate", [&] { p.setCanAnimate(false); }, 1.0},
        {"animates again", [&] { p.setCanAnimate(true); }, 2.0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        EXPECT_EQ(p.getValue(5), step.at5);
        EXPECT_EQ(p.getLocalValue(5), step.at5);
        // A repeated read would expose a remembered state that the first read left wrong.
        EXPECT_EQ(p.getValue(5), step.at5) << "asked again";
    }
}

TEST(KyFloatPropertyValueChain, AControllerThatReplacesTheValueStartsAtZero)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 3.0f);
    kyFloatSetKeys(p, {{0, 5}});
    // Without a multi controller the component controller hands on what it gets: 0.
    p.insertController(new KyComponentController());
    // Neither the key's 5 nor the default of 3 reaches the result, because this controller
    // replaces the value.
    EXPECT_EQ(p.getValue(0), 0.0);
    auto* add = new KyFloatValuesAddController(0.5);
    p.insertController(add);
    // Controllers run in the order they were inserted: the first yields 0 and the second adds 0.5
    // to it.
    EXPECT_EQ(p.getValue(0), 0.5);
    EXPECT_EQ(p.getLocalValue(0), 0.5);
    // The adding controller alone would turn 2 back into 1.5. With the replacing controller in the
    // chain, the value is returned as it was given.
    EXPECT_EQ(p.adjustValue(0, 2.0f), 2.0);

    KyFloatProperty plain(QStringLiteral("Bend"), true, false, 3.0f);
    EXPECT_EQ(plain.adjustValue(0, 2.0f), 2.0);
}

TEST(KyFloatPropertyArithmetic, TheWholeCurveAtOnce)
{
    struct Case
    {
        const char* what;
        std::function<void(KyFloatProperty&)> apply;
        float defaultValue;
        KyFloatTestKeys keys;
    };
    // Each case starts from a default of 1.5 and the values 1 and -2. Dividing by 4 gives 0.375,
    // 0.25 and -0.5. These numbers are exact in binary floats, so the checks can compare for
    // equality. Passing false leaves the default at 1.5.
    const Case cases[] = {
        {"multiply", [](KyFloatProperty& p) { p.multiply(2.0f); }, 3.0f, {{0, 2}, {10, -4}}},
        {"multiply, default untouched", [](KyFloatProperty& p) { p.multiply(2.0f, false); }, 1.5f,
         {{0, 2}, {10, -4}}},
        {"divide", [](KyFloatProperty& p) { p.divide(4.0f); }, 0.375f, {{0, 0.25f}, {10, -0.5f}}},
        {"add", [](KyFloatProperty& p) { p.add(1.0f); }, 2.5f, {{0, 2}, {10, -1}}},
        {"subtract, default untouched", [](KyFloatProperty& p) { p.subtract(1.0f, false); }, 1.5f,
         {{0, 0}, {10, -3}}},
    };
    for (const Case& c : cases) {
        KyFloatProperty p(QStringLiteral("Bend"), true, false, 1.5f);
        kyFloatSetKeys(p, {{0, 1}, {10, -2}});
        KyFloatSignalLog log(&p);
        c.apply(p);
        EXPECT_EQ(p.getDefaultValue(), c.defaultValue) << c.what;
        EXPECT_EQ(kyFloatKeysOf(p), c.keys) << c.what;
        // The two keys and the default change together, but the listener hears of one change over
        // the whole time line.
        EXPECT_EQ(log.ranges, QList<KyTimeRange>{KyTimeRange::wholeTimeLine()}) << c.what;
        EXPECT_EQ(log.current, 1) << c.what;
    }

    KyFloatProperty p(QStringLiteral("Bend"), true, false, 1.5f);
    kyFloatSetKeys(p, {{0, 1}});
    KyFloatSignalLog log(&p);
    KyMessageCatcher catcher;
    // Three calls that must leave the curve alone: dividing by zero warns and returns, while the
    // factor 1 and the addend 0 do nothing and stay silent.
    p.divide(0.0f);
    p.multiply(1.0f);
    p.add(0.0f);
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("KyFloatProperty::divide() called with 0!")});
    EXPECT_EQ(p.getDefaultValue(), 1.5);
    EXPECT_EQ(kyFloatKeysOf(p), (KyFloatTestKeys{{0, 1}}));
    EXPECT_TRUE(log.ranges.isEmpty());
}

TEST(KyFloatPropertyValues, PercentDisplayIsOneFlagBit)
{
    KyFloatProperty p(QStringLiteral("Bend"), true, false, 0);
    KyFloatSignalLog log(&p);
    p.setDisplayAsPercent(true);
    // The repeated call does not change the state, so the log counts one signal after both.
    // Switching the display off later brings the count to 2.
    p.setDisplayAsPercent(true);
    EXPECT_TRUE(p.getDisplayAsPercent());
    // The mask isolates the bit, so other flags the property may carry do not affect the check.
    EXPECT_EQ(p.getFlags() & 0x10000ul, 0x10000ul);
    EXPECT_EQ(log.percent, 1);
    p.setDisplayAsPercent(false);
    EXPECT_EQ(p.getFlags() & 0x10000ul, 0ul);
    EXPECT_EQ(log.percent, 2);
    EXPECT_EQ(p.getWidgetClass(), QStringLiteral("KyFloatPropertyWgt"));
    EXPECT_TRUE(p.isNumeric());
}
