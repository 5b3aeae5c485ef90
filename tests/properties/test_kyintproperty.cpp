// Int properties: values between keys, a property that cannot animate, limits and clamping, the
// key search, selection and deletion, the ranges that changes report, undo and the edit cycle of
// a drag, and the key array itself.
#include "kymessagecatcher.h"
#include "kytypedpropertytest.h"

#include "base/kyundolist.h"
#include "base/kyundostack.h"
#include "base/kyundostackhold.h"
#include "elements/kyscene.h"
#include "properties/kyintkeyarray.h"
#include "properties/kyintproperty.h"
#include "properties/kyintpropertyclipboard.h"
#include "properties/kynumericcontroller.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using KyIntUndo = KyFloatPropertyCase;
using KyIntEditing = KyFloatPropertyCase;
using KyIntDeletion = KyFloatPropertyCase;
using KyIntRanges = KyFloatPropertyCase;

namespace {

constexpr int kyIntTestLowest = std::numeric_limits<int>::min();
constexpr int kyIntTestHighest = std::numeric_limits<int>::max();

// What the undo items report keeping, from the records they keep, counted in 32-bit words
// whatever the machine's pointers take. A saved key is its record (time, value, flags); an item
// that saves the whole curve adds five words of its own (the property, the saved default and the
// saved array's record); one that saves one key or the limits keeps three (the property and two
// values).
constexpr int kyIntTestWord = int(sizeof(qint32));
// Taken from the type itself, which is 12 bytes: three 32-bit words.
constexpr int kyIntTestKey = int(sizeof(KyIntKey));
// The size in bytes of an item holding the curve as it was before the change, so callers pass the
// old number of keys. With 4 keys it is 4 * 12 + 20 = 68, and with none it is still 20.
constexpr int kyIntTestCurveItem(int keys)
{
    return keys * kyIntTestKey + 5 * kyIntTestWord;
}
constexpr int kyIntTestSmallItem = 3 * kyIntTestWord;

// Adds a constant to the incoming value; its inverse subtracts it.
class KyIntTestAddController : public KyNumericController
{
public:
    // The addend is a double so that a test can give it a fraction and see where the int property
    // cuts the result.
    explicit KyIntTestAddController(double addend)
        : KyNumericController(ModifyValue)
        , m_addend(addend)
    {
    }
    double apply(double val, KyTime, bool) override { return val + m_addend; }
    // Undoes apply(), so that adjustValue() can turn a wanted result back into the value to store.
    // Time and the flag are ignored in both directions.
    double applyInverse(double val, KyTime, bool) override { return val - m_addend; }
    QString description() const override { return QStringLiteral("Add"); }
    QString getWidgetClass() const override { return QString(); }

private:
    double m_addend;
};

// Keys at 0, 10, 20 and 30 with the values 0 to 3.
void kyIntTestTens(KyIntProperty& p)
{
    kyIntSetKeys(p, {{0, 0}, {10, 1}, {20, 2}, {30, 3}});
}

} // namespace

// Values between two keys are interpolated and then cut toward zero, so a rise and a fall both
// linger on the side of zero: from 0 to 1 tick 9 gives 0.9 and reads 0, and from 0 to -1 it gives
// -0.9 and reads 0 as well.
TEST(KyIntPropertyValues, ValuesBetweenKeysAreTruncatedTowardZero)
{
    struct Case
    {
        const char* what;
        int first;
        int second;
        KyTime time;
        int expected;
    };
    const Case cases[] = {
        {"up, at the first key", 0, 1, 0, 0},
        {"up, one tick before the second", 0, 1, 9, 0},
        {"up, at the second key", 0, 1, 10, 1},
        {"up, after the second key", 0, 1, 500, 1},
        {"down, one tick before the second", 0, -1, 9, 0},
        {"down, at the second key", 0, -1, 10, -1},
        {"before the first key", 0, -1, -40, 0},
        {"halfway over a wide span", 0, 100, 5, 50},
        {"seven tenths up", 0, 10, 7, 7},
        {"nine tenths over a wide span", 0, 100, 9, 90},
        {"three tenths down", 10, 0, 3, 7},
        {"three tenths down into negatives", 0, -7, 3, -2},
        {"halfway down into negatives", 10, -20, 5, -5},
        {"near the top of the range", kyIntTestHighest - 10, kyIntTestHighest, 5, kyIntTestHighest - 5},
        {"across the whole range", kyIntTestLowest, kyIntTestHighest, 5, 0},
    };
    for (const Case& c : cases) {
        KyIntProperty p(QStringLiteral("Level"), true, false, 0);
        // Ten ticks apart, so that tenths of the way are exact.
        kyIntSetKeys(p, {{0, c.first}, {10, c.second}});
        EXPECT_EQ(p.getValue(c.time), c.expected) << c.what;
        // Without controllers the raw value and the final one are the same.
        EXPECT_EQ(p.getRawValue(c.time), c.expected) << c.what;
    }

    // Keys at the ends of the time line, the whole range of values between them.
    KyIntProperty wide(QStringLiteral("Level"), true, false, 0);
    // Time and value run over the same range, so each time must read as itself. Both differences
    // are 2^32 - 1, which overflows 32-bit arithmetic, and the neighbours of the two ends show
    // whether precision is lost.
    kyIntSetKeys(wide, {{kyIntTestLowest, kyIntTestLowest}, {kyIntTestHighest, kyIntTestHighest}});
    EXPECT_EQ(wide.getValue(0), 0);
    EXPECT_EQ(wide.getValue(kyIntTestHighest - 1), kyIntTestHighest - 1);
    EXPECT_EQ(wide.getValue(-7), -7);
    EXPECT_EQ(wide.getValue(kyIntTestLowest + 1), kyIntTestLowest + 1);
}

TEST(KyIntPropertyValues, ANewPropertyReadsItsDefault)
{
    KyIntProperty p(QStringLiteral("Level"), true, false, 7);
    EXPECT_EQ(p.getValue(0), 7);
    EXPECT_EQ(p.getValue(-100), 7);
    EXPECT_EQ(p.getDefaultValue(), 7);
    EXPECT_EQ(p.getNumKeys(), 0);
    EXPECT_EQ(p.getWidgetClass(), QStringLiteral("KyIntPropertyWgt"));
    // Without keys the value is the same at all times, so the range is the whole time line and not
    // an empty one.
    EXPECT_EQ(p.getKeyRange(), KyTimeRange::wholeTimeLine());
    KyIntProperty plain;
    EXPECT_EQ(plain.getDefaultValue(), 0);
    EXPECT_EQ(plain.getSensitivity(), 1);
}

// The time passed to setValue is ignored. The one key sits at 0, is overwritten by later values,
// and gives its value at all times. The default value stays apart from it.
TEST(KyIntPropertyValues, APropertyThatCannotAnimateKeepsOneKeyAtTimeZero)
{
    KyIntProperty p(QStringLiteral("Count"), false, false, 2);
    p.setValue(40, 2);
    EXPECT_EQ(p.getNumKeys(), 0) << "the default value itself makes no key";
    p.setValue(40, 5);
    // Set at 40 but stored at 0.
    EXPECT_EQ(kyIntKeysOf(p), (KyIntTestKeys{{0, 5}}));
    EXPECT_EQ(p.getDefaultValue(), 2);
    p.setValue(90, 6);
    EXPECT_EQ(kyIntKeysOf(p), (KyIntTestKeys{{0, 6}}));
    EXPECT_EQ(p.getValue(-1000), 6);
    EXPECT_EQ(p.getValue(1000), 6);
}

// An existing time has its key overwritten in place. A new time gets a key at its sorted position,
// so 15 goes in between 10 and 20.
TEST(KyIntPropertyValues, SettingAtAKeyChangesThatKey)
{
    KyIntProperty p(QStringLiteral("Level"), true, false, 0);
    kyIntTestTens(p);
    p.setValue(20, 9);
    EXPECT_EQ(kyIntKeysOf(p), (KyIntTestKeys{{0, 0}, {10, 1}, {20, 9}, {30, 3}}));
    p.setValue(15, 4);
    EXPECT_EQ(kyIntKeysOf(p), (KyIntTestKeys{{0, 0}, {10, 1}, {15, 4}, {20, 9}, {30, 3}}));
}

// isKey fills in the index whether or not it finds a key. On a miss it is the place where a key of
// that time would go, from 0 before the first up to the number of keys after the last.
TEST(KyIntPropertyValues, KeySearchAndRanges)
{
    KyIntProperty p(QStringLiteral("Level"), true, false, 0);
    kyIntTestTens(p);
    struct Case
    {
        KyTime time;
        bool found;
        int index;
    };
    // 15 would go in at index 2, between 10 and 20. 31 gives 4, one past the last index, so the
    // index must not be used without looking at the result.
    const Case cases[] = {{15, false, 2}, {30, true, 3}, {31, false, 4}, {-5, false, 0}, {0, true, 0}, {10, true, 1}};
    for (const Case& c : cases) {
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
    // Both ends of a range are included, so 10 to 20 holds two keys. 11 to 19 holds none and
    // starts at 2, the first key after it. A range whose end lies before its start gives 0 and 0.
    const RangeCase ranges[] = {{{10, 20}, 1, 2}, {{11, 19}, 2, 0}, {{20, 10}, 0, 0}, {{-5, 100}, 0, 4}};
    for (const RangeCase& c : ranges) {
        int start = -1;
        EXPECT_EQ(p.getKeyIndexRange(c.range, start), c.count) << c.range.start << " " << c.range.end;
        EXPECT_EQ(start, c.start) << c.range.start << " " << c.range.end;
    }
    EXPECT_EQ(p.getKeyRange(), KyTimeRange(0, 30));
}

// The keys are passed in reverse and must end up sorted. They are 4e9 ticks apart, more than a
// 32-bit int holds, so both the search and the interpolation have to work in a wider type.
TEST(KyIntPropertyValues, KeysAtTheEndsOfTheTimeLine)
{
    KyIntProperty p(QStringLiteral("Level"), true, false, 0);
    kyIntSetKeys(p, {{2000000000, 40}, {-2000000000, -40}});
    int index = -1;
    EXPECT_TRUE(p.isKey(-2000000000, index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(p.isKey(0, index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(p.getValue(0), 0);
    // Three quarters of the way along: -40 + 80 * 0.75 = 20.
    EXPECT_EQ(p.getValue(1000000000), 20);
}

// The ends of the int range stand for open sides, and getMinMax returns true while at least one
// side is open. Limits passed in the wrong order are swapped before they are compared and stored.
TEST(KyIntPropertyLimits, UnsetLimitsAndSwappedOnes)
{
    KyIntProperty p(QStringLiteral("Level"), true, false, 0);
    KyTypedSignalLog log(&p);
    int min = 1;
    int max = 1;
    EXPECT_TRUE(p.getMinMax(min, max));
    EXPECT_EQ(min, kyIntTestLowest);
    EXPECT_EQ(max, kyIntTestHighest);

    p.setMinMax(0, 10);
    EXPECT_FALSE(p.getMinMax(min, max));
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 10);
    p.setMinMax(10, 0);
    EXPECT_EQ(log.minMax, 1) << "the same limits, swapped, are no change";

    p.setMinMax(20, 5);
    EXPECT_EQ(p.getMin(), 5);
    EXPECT_EQ(p.getMax(), 20);
    // The highest int reopens the upper side, although it is passed like an ordinary limit.
    p.setMax(kyIntTestHighest);
    EXPECT_TRUE(p.getMinMax(min, max)) << "one open side is enough";
    p.setMin(-3);
    EXPECT_EQ(p.getMin(), -3);
    EXPECT_EQ(p.getMax(), kyIntTestHighest);
    // One signal each for 0 to 10, for 5 to 20, for the new maximum and for the new minimum; the
    // swapped repeat gave none.
    EXPECT_EQ(log.minMax, 4);
}

// Clamping acts where a value is set and where controllers have produced a result. Setting limits
// or turning clamping on does not rewrite the keys already stored.
TEST(KyIntPropertyLimits, ClampingCutsNewValuesButNotStoredKeys)
{
    KyIntProperty p(QStringLiteral("Level"), true, false, 0);
    kyIntSetKeys(p, {{0, -5}, {10, 50}});
    p.setMinMax(0, 10);
    p.setIsClamped(true);
    // The stored keys are left as they are, and without controllers they read unchanged.
    EXPECT_EQ(kyIntKeysOf(p), (KyIntTestKeys{{0, -5}, {10, 50}}));
    EXPECT_EQ(p.getValue(0), -5);
    EXPECT_EQ(p.getValue(10), 50);

    // With a controller the result is clamped.
    p.insertController(new KyIntTestAddController(0));
    // An addend of 0 changes no value, so the difference from the reads above comes from having a
    // controller at all: -5 now reads 0 and 50 reads 10, while the raw value remains 50.
    EXPECT_EQ(p.getValue(0), 0);
    EXPECT_EQ(p.getValue(10), 10);
    EXPECT_EQ(p.getRawValue(10), 50);

    p.setValue(20, 99);
    p.setKeyValue(0, -99);
    p.setDefaultValue(-7);
    // 99 was cut to 10 and -99 to 0 before they were stored. The key at 10 was not set again and
    // still holds 50.
    EXPECT_EQ(kyIntKeysOf(p), (KyIntTestKeys{{0, 0}, {10, 50}, {20, 10}}));
    EXPECT_EQ(p.getDefaultValue(), 0);
}

// The cut to int comes after the controller has worked in double. 4 + 2.75 = 6.75 reads 6, and the
// way back gives 10 - 2.75 = 7.25, hence 7. The raw value passes by the controller.
TEST(KyIntPropertyLimits, ControllersAndTheirInverse)
{
    KyIntProperty p(QStringLiteral("Level"), true, false, 0);
    kyIntSetKeys(p, {{0, 4}});
    p.insertController(new KyIntTestAddController(2.75));
    EXPECT_EQ(p.getValue(0), 6) << "4 + 2.75, truncated";
    EXPECT_EQ(p.getLocalValue(0), 6);
    EXPECT_EQ(p.adjustValue(0, 10), 7) << "10 - 2.75, truncated";
    EXPECT_EQ(p.getRawValue(0), 4);
}

// The plain case is answered from the property's own record: each change of what the value must
// look at shows in the next value.
TEST(KyIntPropertyLimits, TheValueFollowsEveryChangeOfControllersLinkAndAnimation)
{
    KyIntProperty p(QStringLiteral("Level"), true, false, 9);
    kyIntSetKeys(p, {{0, 2}, {10, 6}});
    KyIntProperty master(QStringLiteral("Master"), true, false, 0);
    kyIntSetKeys(master, {{0, 20}, {10, 60}});
    // Kept in a variable because a later step needs the same pointer to remove it.
    auto* add = new KyIntTestAddController(3);
    struct Step
    {
        const char* change;
        std::function<void()> apply;
        int at5;
        int rawAt5;
    };
    // The steps build on each other on one property, so their order matters: each change is taken
    // back before the next kind. At tick 5 the own curve gives 4, the controller makes it 7, and
    // the master's curve gives 40. Without animation the first key's 2 holds, and the return to 4
    // shows that the second key was kept.
    const Step steps[] = {
        {"plain", [] {}, 4, 4},
        {"a controller", [&] { p.insertController(add); }, 7, 4},
        {"the controller goes", [&] { p.removeController(add); }, 4, 4},
        {"a slave of the master", [&] { p.linkTo(&master); }, 40, 40},
        {"unlinked", [&] { p.unlink(); }, 4, 4},
        {"cannot animate", [&] { p.setCanAnimate(false); }, 2, 2},
        {"animates again", [&] { p.setCanAnimate(true); }, 4, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        EXPECT_EQ(p.getValue(5), step.at5);
        EXPECT_EQ(p.getLocalValue(5), step.at5);
        // The raw value follows the link and the animation switch but not the controller.
        EXPECT_EQ(p.getRawValue(5), step.rawAt5);
    }
}

TEST(KyIntPropertyLimits, SensitivityIsStoredOnly)
{
    KyIntProperty p(QStringLiteral("Level"), true, false, 0);
    KyTypedSignalLog log(&p);
    p.setSensitivity(5);
    EXPECT_EQ(p.getSensitivity(), 5);
    // A sum of zero means that no signal of these three kinds was sent.
    EXPECT_EQ(log.current + log.minMax + log.ranges.size(), 0);
}

// Changing a key alters the curve on both sides of it, so the range reported runs from the key
// before to the key after, and to the end of the time line where there is no such neighbour. The
// current value signal comes only if the scene's time lies in that stretch.
TEST_F(KyIntRanges, ChangesReportTheRangesTheyTouch)
{
    // Tick 5 lies between the first two keys, so of the cases below only the change at 0 affects
    // what is seen now.
    kyScene->setTime(5);
    struct Case
    {
        const char* what;
        KyTime time;
        KyTimeRange range;
        bool current;
    };
    // On keys at 0, 10, 20 and 30, with the scene at tick 5.
    const Case cases[] = {
        {"an inner key", 20, {10, 30}, false},
        {"the last key", 30, {20, KyTimeRange::wholeEnd}, false},
        {"the first key", 0, {KyTimeRange::wholeStart, 30}, true},
        {"a new inner key", 15, {10, 20}, false},
        {"a new last key", 40, {30, KyTimeRange::wholeEnd}, false},
    };
    for (const Case& c : cases) {
        // A new property for each case, so that the neighbours are those of the four original
        // keys.
        KyIntProperty p(QStringLiteral("Level"), true, false, 0);
        kyIntTestTens(p);
        KyTypedSignalLog log(&p);
        p.setValue(c.time, 7);
        EXPECT_EQ(log.ranges, QList<KyTimeRange>{c.range}) << c.what;
        EXPECT_EQ(log.current, c.current ? 1 : 0) << c.what;
    }
    KyIntProperty single(QStringLiteral("Level"), true, false, 0);
    KyTypedSignalLog log(&single);
    // A first key has no neighbours and sets the value everywhere, so the whole time line is
    // reported, and tick 5 with it, although the key is at 100.
    single.setValue(100, 1);
    EXPECT_EQ(log.ranges, QList<KyTimeRange>{KyTimeRange::wholeTimeLine()});
    EXPECT_EQ(log.current, 1);
}

// An index out of range is reported and otherwise harmless: getters return 0 or false, setters and
// deletions do nothing. The last check confirms that both keys came through unchanged.
TEST(KyIntPropertyKeys, BadIndicesWarn)
{
    KyIntProperty p(QStringLiteral("Level"), true, false, 0);
    kyIntSetKeys(p, {{0, 1}, {10, 2}});
    KyMessageCatcher messages;
    EXPECT_EQ(p.getKeyTime(9), 0);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("KyIntKey index out of range in KyIntProperty::getKeyTime()")));
    EXPECT_EQ(p.getKeyValue(-1), 0);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Index out of range in KyIntProperty::getKeyValue()")));
    p.setKeyValue(2, 5);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Index out of range in KyIntProperty::setKeyValue()")));
    p.selectKey(5, true);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Index out of range in KyIntProperty::selectKey.")));
    EXPECT_FALSE(p.isKeySelected(7));
    // This one is only a debug message, and the next check makes sure that it is not sent as a
    // warning too.
    EXPECT_TRUE(messages.hasDebug(QStringLiteral("Invalid key index passed to KyIntProperty::isKeySelected()")));
    EXPECT_FALSE(messages.hasWarning(QStringLiteral("Invalid key index passed to KyIntProperty::isKeySelected()")));
    // The second index is included, so 2 is one too many for two keys. Nothing is deleted then,
    // not even the keys that do exist.
    EXPECT_EQ(p.deleteKeys(0, 2), 0);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Index out of range in KyIntProperty::deleteKeys")));
    // Both indices exist but are in the wrong order, which has its own message.
    EXPECT_EQ(p.deleteKeys(1, 0), 0);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Invalid range for KyIntProperty::deleteKeys.")));
    EXPECT_EQ(kyIntKeysOf(p), (KyIntTestKeys{{0, 1}, {10, 2}}));
}

// Checks both what the selecting calls return and what they report. The steps share one property,
// so each count depends on the selection left by the step before.
TEST(KyIntPropertyKeys, Selection)
{
    KyIntProperty p(QStringLiteral("Level"), true, false, 0);
    kyIntTestTens(p);
    KyTypedSignalLog log(&p);
    EXPECT_EQ(p.selectKeys(KyTimeRange(5, 25), true), 2);
    // The range reported is the one asked for, 5 to 25, and not the tighter 10 to 20 of the keys
    // that were found in it.
    EXPECT_EQ(log.selections, QList<KyTimeRange>{KyTimeRange(5, 25)});
    EXPECT_EQ(p.getNumSelectedKeys(), 2);
    EXPECT_EQ(p.getSelectedKeyRange(), KyTimeRange(10, 20));
    EXPECT_TRUE(p.isKeySelected(1));
    EXPECT_FALSE(p.isKeySelected(0));

    log.clear();
    EXPECT_EQ(p.selectKeys(KyTimeRange(11, 19), true), 0);
    EXPECT_TRUE(log.selections.isEmpty()) << "a range without keys emits nothing";
    p.selectKey(1, true);
    EXPECT_TRUE(log.selections.isEmpty()) << "an unchanged bit emits nothing";
    p.selectKey(0, true);
    // Selecting a single key by its index reports the whole time line, not the time of that key.
    EXPECT_EQ(log.selections, QList<KyTimeRange>{KyTimeRange::wholeTimeLine()});

    log.clear();
    // Only keys that change are counted. Those at 0, 10 and 20 are selected by now, so just the
    // last one is left, and a second call finds none.
    EXPECT_EQ(p.selectAllKeys(true), 1);
    EXPECT_EQ(p.selectAllKeys(true), 0);
    EXPECT_EQ(log.selections.size(), 2) << "selecting all always emits";
    EXPECT_EQ(p.selectKeys(KyTimeRange(0, 10), false), 2);
    EXPECT_EQ(p.getNumSelectedKeys(), 2);
    p.selectAllKeys(false);
    // With nothing selected the range falls back to the whole time line, so the range alone does
    // not tell whether a key is selected; the count does.
    EXPECT_EQ(p.getSelectedKeyRange(), KyTimeRange::wholeTimeLine());
}

// Indices from the first to the last key leave no neighbour on either side, so the whole time line
// is reported. The single undo item holds all four keys: 4 * 12 + 20 = 68 bytes.
TEST_F(KyIntDeletion, DeletingEveryKeyByIndexIsDeletingAll)
{
    KyIntProperty p(QStringLiteral("Level"), true, false, 0);
    kyIntTestTens(p);
    KyTypedSignalLog log(&p);
    EXPECT_EQ(kyFloatRecorded([&] { EXPECT_EQ(p.deleteKeys(0, p.getNumKeys() - 1), 4); }), QList<int>{kyIntTestCurveItem(4)});
    EXPECT_EQ(p.getNumKeys(), 0);
    EXPECT_EQ(log.ranges, QList<KyTimeRange>{KyTimeRange::wholeTimeLine()});
    log.clear();
    p.deleteAllKeys();
    EXPECT_TRUE(log.ranges.isEmpty()) << "nothing to delete, nothing to report";
}

// Deleting the keys at 10 and 20 changes the curve from the key at 0 to the one at 30, and that is
// the range reported, once for the run. The undo item holds the four keys from before the
// deletion, which is what lets undo bring back both.
TEST_F(KyIntDeletion, DeletingARunReportsFromNeighbourToNeighbour)
{
    KyIntProperty p(QStringLiteral("Level"), true, false, 0);
    kyIntTestTens(p);
    KyTypedSignalLog log(&p);
    EXPECT_EQ(kyFloatRecorded([&] { EXPECT_EQ(p.deleteKeys(1, 2), 2); }), QList<int>{kyIntTestCurveItem(4)});
    EXPECT_EQ(kyIntKeysOf(p), (KyIntTestKeys{{0, 0}, {30, 3}}));
    EXPECT_EQ(log.ranges, QList<KyTimeRange>{KyTimeRange(0, 30)});
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyIntKeysOf(p), (KyIntTestKeys{{0, 0}, {10, 1}, {20, 2}, {30, 3}}));
}

// However many keys go, one range is reported. It runs from the nearest key left before the first
// deleted one to the nearest left after the last, or to the end of the time line where none is
// left.
TEST_F(KyIntDeletion, DeletingSelectedKeys)
{
    struct Case
    {
        const char* what;
        QList<int> selected;
        KyIntTestKeys left;
        KyTimeRange range;
    };
    // For the two apart, the gap starts at the key at 0 and has nothing after 30, so the range is
    // 0 to the end, with the surviving key at 20 inside it. With nothing selected the whole time
    // line is still reported.
    const Case cases[] = {
        {"an inner key", {2}, {{0, 0}, {10, 1}, {30, 3}}, {10, 30}},
        {"the first key", {0}, {{10, 1}, {20, 2}, {30, 3}}, {KyTimeRange::wholeStart, 10}},
        {"the last key", {3}, {{0, 0}, {10, 1}, {20, 2}}, {20, KyTimeRange::wholeEnd}},
        {"two apart", {1, 3}, {{0, 0}, {20, 2}}, {0, KyTimeRange::wholeEnd}},
        {"none", {}, {{0, 0}, {10, 1}, {20, 2}, {30, 3}}, KyTimeRange::wholeTimeLine()},
    };
    for (const Case& c : cases) {
        KyIntProperty p(QStringLiteral("Level"), true, false, 0);
        kyIntTestTens(p);
        for (int i : c.selected)
            p.selectKey(i, true);
        // Created after the keys are set, so the ranges in it come from the deletion alone.
        KyTypedSignalLog log(&p);
        const QList<int> sizes = kyFloatRecorded([&] { EXPECT_EQ(p.deleteSelectedKeys(), c.selected.size()) << c.what; });
        EXPECT_EQ(sizes, QList<int>{kyIntTestCurveItem(4)}) << c.what << ": the snapshot comes first, also for nothing";
        EXPECT_EQ(kyIntKeysOf(p), c.left) << c.what;
        EXPECT_EQ(log.ranges, QList<KyTimeRange>{c.range}) << c.what;
    }
}

// The lock stops changes to the keys and to the default value, and the deletions report 0 keys.
// The selection is made before locking, so that deleteSelectedKeys has something it could delete.
TEST_F(KyIntDeletion, ALockedPropertyKeepsItsKeys)
{
    KyIntProperty p(QStringLiteral("Level"), true, false, 3);
    kyIntTestTens(p);
    p.selectAllKeys(true);
    p.lock(true);
    EXPECT_EQ(p.deleteKeys(0, 1), 0);
    EXPECT_EQ(p.deleteSelectedKeys(), 0);
    p.deleteAllKeys();
    p.setValue(5, 9);
    p.setKeyValue(0, 9);
    p.setDefaultValue(9);
    EXPECT_EQ(kyIntKeysOf(p), (KyIntTestKeys{{0, 0}, {10, 1}, {20, 2}, {30, 3}}));
    EXPECT_EQ(p.getDefaultValue(), 3);
    // Limits and sensitivity ignore the lock.
    p.setMinMax(0, 5);
    EXPECT_EQ(p.getMax(), 5);
}

// A change is recorded with the state from before it, so the sizes tell which kind of item was
// made: a whole curve for a new key or a new default, a small one for a single key's value or for
// the limits.
TEST_F(KyIntUndo, EachChangeRecordsWhatItChanges)
{
    KyIntProperty p(QStringLiteral("Level"), true, false, 0);
    kyIntSetKeys(p, {{0, 1}});
    // The curve had one key before this call, so the item takes 12 + 20 = 32 bytes. The later
    // change of the default saves two keys and takes 44.
    EXPECT_EQ(kyFloatRecorded([&] { p.setValue(100, 2); }), QList<int>{kyIntTestCurveItem(1)});
    EXPECT_EQ(kyFloatRecorded([&] { p.setKeyValue(1, 5); }), QList<int>{kyIntTestSmallItem});
    EXPECT_EQ(kyFloatRecorded([&] { p.setMinMax(0, 3); }), QList<int>{kyIntTestSmallItem});
    EXPECT_EQ(kyFloatRecorded([&] { p.setDefaultValue(2); }), QList<int>{kyIntTestCurveItem(2)})
        << "the default value is recorded as the float property's is";
    EXPECT_EQ(kyFloatRecorded([&] { p.setDefaultValue(2); }), QList<int>{}) << "an unchanged default is no change";
    EXPECT_EQ(kyFloatRecorded([&] { p.setKeyValue(1, 5); }), QList<int>{}) << "an unchanged value is no change";

    // Undo runs from the latest change back: default, limits, key value, new key. The two calls
    // that changed nothing left no step, or the first undo here would not bring the default back
    // to 0.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(p.getDefaultValue(), 0);
    EXPECT_EQ(kyIntKeysOf(p), (KyIntTestKeys{{0, 1}, {100, 5}}));
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(p.getMin(), kyIntTestLowest);
    EXPECT_EQ(p.getMax(), kyIntTestHighest);
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyIntKeysOf(p), (KyIntTestKeys{{0, 1}, {100, 2}}));
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyIntKeysOf(p), (KyIntTestKeys{{0, 1}}));
    // Four redos replay the same four steps in their first order, and the checks below see the end
    // state of all of them.
    ASSERT_TRUE(kyUndoStack->redo());
    ASSERT_TRUE(kyUndoStack->redo());
    ASSERT_TRUE(kyUndoStack->redo());
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(kyIntKeysOf(p), (KyIntTestKeys{{0, 1}, {100, 5}}));
    EXPECT_EQ(p.getMax(), 3);
    EXPECT_EQ(p.getDefaultValue(), 2);
}

// Within one step the first snapshot is enough to undo everything after it. If each call kept its
// own, the 10000 calls would save 0 + 1 + ... + 9999 keys, about 600 million bytes.
TEST_F(KyIntUndo, OneStepKeepsOnlyItsFirstSnapshot)
{
    KyIntProperty p(QStringLiteral("Level"), true, false, 0);
    const QList<int> sizes = kyFloatRecorded([&] {
        for (int i = 0; i < 10000; ++i)
            p.setValue(i, i);
    });
    ASSERT_EQ(p.getNumKeys(), 10000);
    int total = 0;
    for (int size : sizes)
        total += size;
    // The bound is 240000 bytes, the size of two full curves, so it leaves room for a second
    // snapshot but not for one per call.
    EXPECT_LE(total, 2 * kyIntTestKey * 10000);
    ASSERT_TRUE(kyUndoStack->undo());
    // The kept snapshot is the empty curve from before the first call, so one undo clears all
    // 10000 keys.
    EXPECT_EQ(p.getNumKeys(), 0);
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(p.getNumKeys(), 10000);
    EXPECT_EQ(p.getValue(9999), 9999);
}

// The second change of a follows one of b, so its snapshot is not dropped as a repeat. It holds
// the one key that a had by then, 32 bytes, after two empty curves of 20 bytes each.
TEST_F(KyIntUndo, SnapshotsOfOtherWorkInBetweenAreKept)
{
    KyIntProperty a(QStringLiteral("A"), true, false, 0);
    KyIntProperty b(QStringLiteral("B"), true, false, 0);
    const QList<int> sizes = kyFloatRecorded([&] {
        a.setValue(0, 1);
        b.setValue(0, 1);
        a.setValue(10, 2);
    });
    EXPECT_EQ(sizes, (QList<int>{kyIntTestCurveItem(0), kyIntTestCurveItem(0), kyIntTestCurveItem(1)}));
    // All three items belong to one step, so a single undo empties both properties.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(a.getNumKeys(), 0);
    EXPECT_EQ(b.getNumKeys(), 0);
}

// Between beginEdit and finishEdit the separate changes are not recorded one by one. What counts
// is the state at the start against the state at the end: if they differ, one snapshot of the
// start is kept, otherwise nothing.
TEST_F(KyIntEditing, ADragIsOneStepAndADragBackIsNone)
{
    KyIntProperty p(QStringLiteral("Level"), true, false, 0);
    kyIntSetKeys(p, {{0, 1}, {10, 2}});
    const QList<int> drag = kyFloatRecorded([&] {
        p.beginEdit();
        p.setValue(10, 3);
        p.setValue(10, 4);
        p.setValue(20, 5);
        p.finishEdit();
    });
    // The curve started with two keys, hence 2 * 12 + 20 = 44 bytes, although three values were
    // set and a third key was added.
    EXPECT_EQ(drag, QList<int>{kyIntTestCurveItem(2)});

    const QList<int> back = kyFloatRecorded([&] {
        // Begun twice and finished once. The value goes from 1 to 9 and back to 1, so the end
        // equals the start.
        p.beginEdit();
        p.beginEdit();
        p.setKeyValue(0, 9);
        p.setKeyValue(0, 1);
        p.finishEdit();
    });
    EXPECT_TRUE(back.isEmpty()) << "a drag that ends where it started records nothing";

    // The drag back left no step, so this undo reaches the first drag and restores both keys as
    // they were before it.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyIntKeysOf(p), (KyIntTestKeys{{0, 1}, {10, 2}}));
}

// The keys keep their times and values here. The comparison at the end of an edit therefore has to
// include the selection, which ordinary key equality leaves out.
TEST_F(KyIntEditing, ASelectionChangeIsAChange)
{
    KyIntProperty p(QStringLiteral("Level"), true, false, 0);
    kyIntSetKeys(p, {{0, 1}});
    const QList<int> sizes = kyFloatRecorded([&] {
        p.beginEdit();
        p.selectKey(0, true);
        p.finishEdit();
    });
    EXPECT_EQ(sizes, QList<int>{kyIntTestCurveItem(1)});
}

// Cancelling restores the keys and the default value together, and takes away what the edit had
// put in the open undo list, so that nothing is left to undo.
TEST_F(KyIntEditing, CancellingPutsTheKeysBack)
{
    KyIntProperty p(QStringLiteral("Level"), true, false, 0);
    kyIntSetKeys(p, {{0, 1}});
    // Keeps an undo list open through the whole edit, so that its items can be counted after the
    // cancel.
    KyUndoStackHold hold;
    p.beginEdit();
    p.setValue(10, 3);
    p.setDefaultValue(4);
    // Connected just before the cancel, so the one range and the one current value signal belong
    // to it and not to the edits above.
    KyTypedSignalLog log(&p);
    p.cancelEdit();
    EXPECT_EQ(kyIntKeysOf(p), (KyIntTestKeys{{0, 1}}));
    EXPECT_EQ(p.getDefaultValue(), 0);
    EXPECT_EQ(log.ranges, QList<KyTimeRange>{KyTimeRange::wholeTimeLine()});
    EXPECT_EQ(log.current, 1);
    // Checked with ASSERT because the next line follows the pointer.
    ASSERT_NE(kyUndoStack->getOpenList(), nullptr);
    EXPECT_EQ(kyUndoStack->getOpenList()->getNumItems(), 0);
    hold.accept(QStringLiteral("Nothing"));
}

// The 17th key no longer fits into the first block of 16, so a second step of 16 is added: 32 * 12
// + 16 = 400 bytes.
TEST(KyIntKeyArray, GrowthCopiesAndEquality)
{
    KyIntKeyArray keys;
    EXPECT_EQ(keys.getGrowSize(), 16);
    for (int i = 0; i < 17; ++i)
        keys.append(KyIntKey::make(i, i * 2));
    EXPECT_EQ(keys.count(), 17);
    EXPECT_EQ(keys.getSize(), 2 * 16 * kyIntTestKey + 4 * kyIntTestWord)
        << "two grow steps of keys and the array's record of four words";
    static_assert(sizeof(KyIntKey) == 12, "three 32-bit words");

    const KyIntKeyArray copy = keys;
    EXPECT_TRUE(copy.isSameAs(keys));
    KyIntKey selected = KyIntKey::make(3, 6);
    selected.setSelected(true);
    EXPECT_EQ(selected, keys.at(3)) << "the selection does not count";
    EXPECT_EQ(keys.find(selected), 3);
    // Changes the original after the copy was made. The copy has its own keys and does not follow.
    // isSameAs compares the selection, unlike the equality of single keys above.
    keys[3].setSelected(true);
    EXPECT_FALSE(copy.isSameAs(keys)) << "a snapshot sees the selection";
}

// Of the two keys at 30 the one with 3 came first and stays, and at 10 the 1 stays and the 7 goes.
// The sort must therefore not mix up keys of equal time before the repeats are dropped.
TEST(KyIntKeyArray, ReadKeysAreSortedAndTheFirstOfATimeStays)
{
    KyIntKeyArray keys;
    for (const KyIntKey& key : {KyIntKey::make(30, 3), KyIntKey::make(10, 1), KyIntKey::make(30, 9),
                                KyIntKey::make(0, 0), KyIntKey::make(10, 7)})
        keys.append(key);
    // True means that the array was changed. The second call finds it sorted and free of repeats,
    // and returns false.
    EXPECT_TRUE(keys.sortByTime());
    ASSERT_EQ(keys.count(), 3);
    EXPECT_EQ(keys.at(0), KyIntKey::make(0, 0));
    EXPECT_EQ(keys.at(1), KyIntKey::make(10, 1));
    EXPECT_EQ(keys.at(2), KyIntKey::make(30, 3));
    EXPECT_FALSE(keys.sortByTime());
}

// Converting a double outside the int range directly is undefined in C++, so the function has to
// settle these cases itself: too large or infinite gives the nearest end, and NaN gives 0.
// 2147483647.5 lies just above the highest int and must come out as that int.
TEST(KyIntKeyArray, TruncationSaturates)
{
    struct Case
    {
        double value;
        int expected;
    };
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {3e9, kyIntTestHighest},
        {-3e9, kyIntTestLowest},
        {std::numeric_limits<double>::infinity(), kyIntTestHighest},
        {-std::numeric_limits<double>::infinity(), kyIntTestLowest},
        {std::nan(""), 0},
        {2147483647.5, kyIntTestHighest},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kyTruncateToInt(c.value), c.expected) << c.value;
}
