// Float keys on their own: the curve between keys of each type, the tangents that join segments of
// different types, the search by time, and the whole curve against scipy's Hermite spline.
#include "kytesthome.h"

#include "properties/kyfloatkeyarray.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace {

// The meaning of the three parameters depends on the type. For Hermite, p0 is the slope leaving
// this key and p1 the slope arriving at the next one; for TCB they are tension, continuity and
// bias in that order. Left out, they are zero, which gives flat Hermite slopes and an evenly
// weighted TCB tangent.
KyFloatKey kyFloatKeysKey(KyTime time, float value, int type, float p0 = 0, float p1 = 0, float p2 = 0)
{
    return KyFloatKey::make(time, value, type, p0, p1, p2);
}

// Keys go in as listed and nothing here sorts them, so a caller that evaluates or searches the
// result has to list ascending times. The sorting test passes disorder on purpose.
KyFloatKeyArray kyFloatKeysArray(std::initializer_list<KyFloatKey> keys)
{
    KyFloatKeyArray array;
    for (const KyFloatKey& key : keys)
        array.append(key);
    return array;
}

// Keys (0, 0) and (100, 10), the first of the given type.
KyFloatKeyArray kyFloatKeysTwo(int type, float p0 = 0, float p1 = 0)
{
    // The first key's type governs the whole segment between the two, so the second key can stay
    // linear in each case built on this.
    return kyFloatKeysArray({kyFloatKeysKey(0, 0, type, p0, p1), kyFloatKeysKey(100, 10, KyFloatKey::Linear)});
}

// Three keys at 0, 100, 200 with values 0, 10, 30.
KyFloatKeyArray kyFloatKeysThree(int first, int second)
{
    // The value differences are 10 and 20, deliberately unequal: a tangent that swapped its two
    // neighbours would come out with another number.
    return kyFloatKeysArray({kyFloatKeysKey(0, 0, first), kyFloatKeysKey(100, 10, second),
                             kyFloatKeysKey(200, 30, KyFloatKey::Linear)});
}

// Keys at 0, 10, 20 and 30.
KyFloatKeyArray kyFloatKeysTens()
{
    return kyFloatKeysArray(
        {kyFloatKeysKey(0, 0, 0), kyFloatKeysKey(10, 1, 0), kyFloatKeysKey(20, 2, 0), kyFloatKeysKey(30, 3, 0)});
}

// One expected answer of findKey. When found is false, index is the place where a key of that time
// would have to be inserted to keep the order.
struct KyFloatKeysSearchCase
{
    KyTime time;
    bool found;
    int index;
};

void kyFloatKeysCheckSearch(const KyFloatKeyArray& keys, std::initializer_list<KyFloatKeysSearchCase> cases)
{
    for (const KyFloatKeysSearchCase& c : cases) {
        // Reset for each case, so a search that leaves its output untouched fails instead of
        // passing on the previous case's index.
        int index = -1;
        EXPECT_EQ(keys.findKey(c.time, index), c.found) << c.time;
        EXPECT_EQ(index, c.index) << c.time;
    }
}

} // namespace

TEST(KyFloatKeyCurve, ValuesOfEachSegmentType)
{
    struct Case
    {
        const char* what;
        KyFloatKeyArray keys;
        KyTime time;
        float expected;
    };
    // A quarter into a Hermite segment with flat slopes, the weight of the end value is 3/16 -
    // 2/64 = 0.15625, which times 10 gives 1.5625. Slopes of 0.1 per tick over 100 ticks become
    // tangents of 10, whose weights 0.125 and -0.125 cancel half way and leave 5. In the first TCB
    // segment the tangents are 0 and 15, so half way gives 5 - 0.125 * 15 = 3.125; in the last
    // they are 15 and 0, giving 20 + 0.125 * 15 = 21.875.
    const Case cases[] = {
        {"linear half way", kyFloatKeysTwo(KyFloatKey::Linear), 50, 5.0f},
        {"linear before the first key", kyFloatKeysTwo(KyFloatKey::Linear), -20, 0.0f},
        {"linear after the last key", kyFloatKeysTwo(KyFloatKey::Linear), 200, 10.0f},
        {"linear at the last key", kyFloatKeysTwo(KyFloatKey::Linear), 100, 10.0f},
        {"linear at the first key", kyFloatKeysTwo(KyFloatKey::Linear), 0, 0.0f},
        {"constant just before the next key", kyFloatKeysTwo(KyFloatKey::Constant), 99, 0.0f},
        {"constant at the next key", kyFloatKeysTwo(KyFloatKey::Constant), 100, 10.0f},
        {"Hermite with flat slopes, a quarter", kyFloatKeysTwo(KyFloatKey::Hermite, 0, 0), 25, 1.5625f},
        {"Hermite with flat slopes, half way", kyFloatKeysTwo(KyFloatKey::Hermite, 0, 0), 50, 5.0f},
        {"Hermite with slopes per tick", kyFloatKeysTwo(KyFloatKey::Hermite, 0.1f, 0.1f), 50, 5.0f},
        {"a key without type bit is Hermite", kyFloatKeysTwo(7, 0, 0), 25, 1.5625f},
        {"three TCB keys, half way into the first segment",
         kyFloatKeysThree(KyFloatKey::Tcb, KyFloatKey::Tcb), 50, 3.125f},
        // Tangents 15 at key 1 (from the TCB run) and 0 at the last key.
        {"three TCB keys, half way into the last segment",
         kyFloatKeysThree(KyFloatKey::Tcb, KyFloatKey::Tcb), 150, 21.875f},
    };
    // EXPECT_FLOAT_EQ lets the result differ by a few units in the last place; the checks after
    // the loop are the exact ones.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.keys.getValueAt(c.time), c.expected) << c.what;

    // Exactly the key's value at the key, not a near miss of the arithmetic.
    EXPECT_EQ(kyFloatKeysTwo(KyFloatKey::Linear).getValueAt(100), 10.0f);
    // A constant segment must return the stored value itself on each of its 100 ticks, with no
    // interpolation residue, hence the exact comparison.
    const KyFloatKeyArray constant = kyFloatKeysTwo(KyFloatKey::Constant);
    for (KyTime t = 0; t < 100; ++t)
        ASSERT_EQ(constant.getValueAt(t), 0.0f) << t;
}

TEST(KyFloatKeyCurve, TangentsJoinSegmentsOfDifferentTypes)
{
    struct Case
    {
        const char* what;
        KyFloatKeyArray keys;
        // True asks for the tangent leaving the key into the segment after it, false for the one
        // arriving at the key from the segment before it.
        bool starting;
        int key;
        float expected;
    };
    // The differences between neighbours are 10, 20 and 40. With tension, continuity and bias at
    // zero an inner tangent is the mean of the two beside it: 15 at key 1 and 30 at key 2. Outer
    // keys lack one neighbour and give 0.
    const KyFloatKeyArray tcbRun = kyFloatKeysArray(
        {kyFloatKeysKey(0, 0, KyFloatKey::Tcb), kyFloatKeysKey(100, 10, KyFloatKey::Tcb),
         kyFloatKeysKey(200, 30, KyFloatKey::Tcb), kyFloatKeysKey(300, 70, KyFloatKey::Tcb)});
    // Each joint is the key at index 1 unless the whole run is under test. With continuity 0.5 and
    // differences 10 and 20, the arriving tangent is 2.5 + 15 = 17.5 and the leaving one 7.5 + 5 =
    // 12.5. With tension and bias both 0.5, the leaving tangent is 0.5 * 0.5 * 1.5 * 10 + 0.5 *
    // 0.5 * 0.5 * 20 = 6.25. Next to a linear segment the slope is difference over ticks, 20 / 100
    // = 0.2 after the key and 10 / 100 = 0.1 before it.
    const Case cases[] = {
        {"a TCB segment from key 0 starts flat", tcbRun, true, 0, 0.0f},
        {"inner key of a TCB run, arriving", tcbRun, false, 1, 15.0f},
        {"inner key of a TCB run, leaving", tcbRun, true, 1, 15.0f},
        {"second inner key, arriving", tcbRun, false, 2, 30.0f},
        {"second inner key, leaving", tcbRun, true, 2, 30.0f},
        {"a TCB segment into the last key ends flat", tcbRun, false, 3, 0.0f},
        // Slopes of linear and Hermite neighbours are taken per tick, unscaled.
        {"TCB followed by linear ends with the linear slope",
         kyFloatKeysThree(KyFloatKey::Tcb, KyFloatKey::Linear), false, 1, 0.2f},
        {"TCB after linear starts with the linear slope",
         kyFloatKeysThree(KyFloatKey::Linear, KyFloatKey::Tcb), true, 1, 0.1f},
        {"TCB after constant starts flat", kyFloatKeysThree(KyFloatKey::Constant, KyFloatKey::Tcb),
         true, 1, 0.0f},
        {"TCB followed by constant ends flat",
         kyFloatKeysThree(KyFloatKey::Tcb, KyFloatKey::Constant), false, 1, 0.0f},
        {"TCB after Hermite starts with its end slope",
         kyFloatKeysArray({kyFloatKeysKey(0, 0, KyFloatKey::Hermite, 0.5f, 0.25f),
                           kyFloatKeysKey(100, 10, KyFloatKey::Tcb), kyFloatKeysKey(200, 30, 0)}),
         true, 1, 0.25f},
        {"TCB followed by Hermite ends with its start slope",
         kyFloatKeysArray({kyFloatKeysKey(0, 0, KyFloatKey::Tcb),
                           kyFloatKeysKey(100, 10, KyFloatKey::Hermite, 0.75f, 0.25f),
                           kyFloatKeysKey(200, 30, 0)}),
         false, 1, 0.75f},
        // The two formulas pair tension, continuity and bias with different differences: with
        // continuity 0.5 the arriving tangent weighs the earlier difference by 1.5 and the later by
        // 0.5, the leaving one the other way round.
        {"continuity at the end of a segment",
         kyFloatKeysArray({kyFloatKeysKey(0, 0, KyFloatKey::Tcb),
                           kyFloatKeysKey(100, 10, KyFloatKey::Tcb, 0, 0.5f, 0),
                           kyFloatKeysKey(200, 30, 0)}),
         false, 1, 0.5f * 0.5f * 10 + 0.5f * 1.5f * 20},
        {"continuity at the start of a segment",
         kyFloatKeysArray({kyFloatKeysKey(0, 0, KyFloatKey::Tcb),
                           kyFloatKeysKey(100, 10, KyFloatKey::Tcb, 0, 0.5f, 0),
                           kyFloatKeysKey(200, 30, 0)}),
         true, 1, 0.5f * 1.5f * 10 + 0.5f * 0.5f * 20},
        {"tension and bias",
         kyFloatKeysArray({kyFloatKeysKey(0, 0, KyFloatKey::Tcb),
                           kyFloatKeysKey(100, 10, KyFloatKey::Tcb, 0.5f, 0, 0.5f),
                           kyFloatKeysKey(200, 30, 0)}),
         true, 1, 0.5f * 0.5f * 1.5f * 10 + 0.5f * 0.5f * 0.5f * 20},
    };
    for (const Case& c : cases) {
        // Both functions are static and work on the bare key values plus a count, and both take
        // the index of the key at which the tangent is wanted, also for an arriving one.
        const float tangent = c.starting
            ? KyFloatKeyArray::startingTangent(c.key, c.keys.getValues(), c.keys.count())
            : KyFloatKeyArray::endingTangent(c.key, c.keys.getValues(), c.keys.count());
        EXPECT_FLOAT_EQ(tangent, c.expected) << c.what;
    }
}

TEST(KyFloatKeyCurve, DefaultHermiteSlopesArePerTickAndOvershoot)
{
    // Start values that no default uses, so each of the three outputs has to be written for the
    // checks to pass.
    float p0 = -1;
    float p1 = -1;
    float p2 = -1;
    KyFloatKey::defaultParameters(KyFloatKey::Hermite, p0, p1, p2);
    EXPECT_EQ(p0, 1.0f);
    EXPECT_EQ(p1, 1.0f);
    EXPECT_EQ(p2, 0.0f);
    // The variables still hold 1, 1 and 0 from the Hermite call, so a sum of zero shows that this
    // call replaced them.
    KyFloatKey::defaultParameters(KyFloatKey::Tcb, p0, p1, p2);
    EXPECT_EQ(p0 + p1 + p2, 0.0f);

    // One second: both tangents are 4800 value units per segment.
    const KyFloatKeyArray keys = kyFloatKeysArray(
        {kyFloatKeysKey(0, 0, KyFloatKey::Hermite, 1, 1), kyFloatKeysKey(4800, 1, KyFloatKey::Linear)});
    // Hermite weights a quarter into the segment, u = 0.25: u^3 - 2u^2 + u for the starting
    // tangent, 3u^2 - 2u^3 for the end value and u^3 - u^2 for the ending tangent. The start value
    // is 0 and drops out. The result is 675 + 0.15625 - 225 = 450.15625, far outside the key
    // values 0 and 1.
    const float h10 = 0.140625f;
    const float h01 = 0.15625f;
    const float h11 = -0.046875f;
    EXPECT_FLOAT_EQ(keys.getValueAt(1200), h10 * 4800 + h01 + h11 * 4800);
    EXPECT_GT(keys.getValueAt(1200), 100.0f);
    // At three quarters the tangent weights are mirrored with opposite sign, so the curve dips as
    // far as it rose before: 225 + 0.84375 - 675 = -449.15625.
    EXPECT_LT(keys.getValueAt(3600), -100.0f);
}

TEST(KyFloatKeyCurve, InterpolationTypeBits)
{
    struct Case
    {
        int type;
        quint16 mask;
        int readBack;
    };
    // A type outside the four known ones sets no type bit, and a key without type bits reads back
    // as Hermite. That is why 4 and -1 expect mask 0 but still a valid type.
    const Case cases[] = {
        {KyFloatKey::Linear, 0x10, KyFloatKey::Linear},
        {KyFloatKey::Constant, 0x20, KyFloatKey::Constant},
        {KyFloatKey::Tcb, 0x40, KyFloatKey::Tcb},
        {KyFloatKey::Hermite, 0x80, KyFloatKey::Hermite},
        {4, 0, KyFloatKey::Hermite},
        {-1, 0, KyFloatKey::Hermite},
    };
    for (const Case& c : cases) {
        // The key begins as linear and selected, so setting the type has to clear the old type bit
        // and yet keep the selection. The comparison covers the complete flags value, so a
        // leftover linear bit would fail it.
        KyFloatKey key = kyFloatKeysKey(0, 1, KyFloatKey::Linear);
        key.setSelected(true);
        key.setInterpolationType(c.type);
        EXPECT_EQ(key.flags, quint16(c.mask | KyFloatKey::SelectedFlag)) << c.type;
        EXPECT_EQ(key.getInterpolationType(), c.readBack) << c.type;
    }

    // Parameters and flags do not make keys different.
    const KyFloatKey a = kyFloatKeysKey(5, 2, KyFloatKey::Tcb, 0.5f, 0.25f, 0.125f);
    const KyFloatKey b = kyFloatKeysKey(5, 2, KyFloatKey::Constant);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == kyFloatKeysKey(6, 2, KyFloatKey::Tcb, 0.5f, 0.25f, 0.125f));
    EXPECT_FALSE(a == kyFloatKeysKey(5, 3, KyFloatKey::Tcb, 0.5f, 0.25f, 0.125f));
    EXPECT_EQ(sizeof(KyFloatKey), 24u);
}

TEST(KyFloatKeySearch, FindsKeysAndInsertionPositions)
{
    // A time between keys yields the index of the next later key: 15 lies between 10 and 20 and
    // gives 2. Times before the first key give 0 and times after the last give the key count, 4.
    // The limits of KyTime are included because a search that subtracts times could overflow
    // there.
    kyFloatKeysCheckSearch(kyFloatKeysTens(),
                           {{15, false, 2}, {30, true, 3}, {31, false, 4}, {-5, false, 0}, {0, true, 0},
                            {10, true, 1}, {20, true, 2}, {1, false, 1}, {29, false, 3}, {19, false, 2},
                            {11, false, 2}, {std::numeric_limits<KyTime>::min(), false, 0},
                            {std::numeric_limits<KyTime>::max(), false, 4}});

    // On an empty array the search must still write its output, and the only possible insertion
    // position is 0.
    int index = -1;
    EXPECT_FALSE(KyFloatKeyArray().findKey(5, index));
    EXPECT_EQ(index, 0);
}

TEST(KyFloatKeySearch, KeysInsideARange)
{
    const KyFloatKeyArray keys = kyFloatKeysTens();
    struct Case
    {
        KyTimeRange range;
        int start;
        int count;
    };
    // Both ends of the range are inclusive, so 10 to 20 holds two keys. If no key lies inside,
    // start is still where the first one would be: 2 for 11 to 19, and 4 for 31 to 40. A reversed
    // range gives start 0 and count 0. The range ending at 2147483647 would break code that
    // searches for its end plus one.
    const Case cases[] = {
        {{10, 20}, 1, 2},  {{11, 19}, 2, 0}, {{20, 10}, 0, 0}, {{-1, 2147483647}, 0, 4},
        {{30, 30}, 3, 1},  {{31, 40}, 4, 0}, {{-9, -1}, 0, 0}, {{5, 30}, 1, 3},
    };
    for (const Case& c : cases) {
        int start = -1;
        EXPECT_EQ(keys.getIndexRange(c.range, start), c.count) << c.range.start << " " << c.range.end;
        EXPECT_EQ(start, c.start) << c.range.start << " " << c.range.end;
    }
}

TEST(KyFloatKeySearch, ExtremeTimesNeedNoOverflow)
{
    // The keys lie 4000000000 ticks apart, more than a signed 32-bit difference can hold. At time
    // 5 the curve is 1999999995 of 3999999990 ticks into the second segment, exactly half, so the
    // value is -2 + 0.5 * 6 = 1.
    const KyTime low = -2000000000;
    const KyTime high = 2000000000;
    const KyFloatKeyArray keys = kyFloatKeysArray({kyFloatKeysKey(low, -4, KyFloatKey::Linear),
                                                   kyFloatKeysKey(-1999999990, -2, KyFloatKey::Linear),
                                                   kyFloatKeysKey(high, 4, KyFloatKey::Linear)});
    kyFloatKeysCheckSearch(keys, {{low, true, 0}, {high, true, 2}, {-1999999990, true, 1}, {0, false, 2},
                                  {high - 1, false, 2}, {low + 1, false, 1}, {-1999999991, false, 1},
                                  {-2147483647 - 1, false, 0}, {2147483647, false, 3}});
    int start = -1;
    EXPECT_EQ(keys.getIndexRange(KyTimeRange(low, high), start), 3);
    EXPECT_EQ(start, 0);
    // Half way through a segment 4e9 ticks long.
    EXPECT_NEAR(keys.getValueAt(5), 1.0f, 1e-5f);
}

TEST(KyFloatKeyArrayTest, SortingKeepsTheFirstOfEqualTimes)
{
    // Times 10 and 20 occur twice, each with a different value. The keys with values 1 and 2 come
    // first in the list and must survive; 6 and 5 must be dropped.
    KyFloatKeyArray keys = kyFloatKeysArray({kyFloatKeysKey(20, 2, 0), kyFloatKeysKey(10, 1, 0),
                                             kyFloatKeysKey(20, 5, 0), kyFloatKeysKey(0, 0, 0),
                                             kyFloatKeysKey(10, 6, 0)});
    EXPECT_TRUE(keys.sortByTime());
    ASSERT_EQ(keys.count(), 3);
    const float values[] = {0, 1, 2};
    const KyTime times[] = {0, 10, 20};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(keys[i].time, times[i]);
        EXPECT_EQ(keys[i].value, values[i]);
    }
    EXPECT_EQ(keys.getGrowSize(), 16);
    // Sorting reports whether it changed anything. After the first call the times are ascending
    // and distinct, so the second one has nothing to do.
    EXPECT_FALSE(keys.sortByTime());
}

TEST(KyFloatKeyArrayTest, SameCurveComparesParametersToo)
{
    // Unlike the key's own == operator, isSameCurve also sees parameters and flags, so merely
    // selecting a key makes the curves differ.
    const KyFloatKeyArray a = kyFloatKeysArray({kyFloatKeysKey(0, 0, KyFloatKey::Tcb, 0.5f)});
    KyFloatKeyArray b = a;
    EXPECT_TRUE(a.isSameCurve(b));
    b[0].param0 = 0.25f;
    EXPECT_FALSE(a.isSameCurve(b));
    // Copying a again undoes the previous change, so each check tests a single difference.
    b = a;
    b[0].setSelected(true);
    EXPECT_FALSE(a.isSameCurve(b));
    b = a;
    b.append(kyFloatKeysKey(5, 0, 0));
    EXPECT_FALSE(a.isSameCurve(b));
}

// Random curves of mixed types, checked at random times against the oracle script.
TEST(KyFloatKeyOracle, MixedCurvesAgreeWithScipy)
{
    // The fixed seed makes a failing curve come back on the next run with the same standard
    // library.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> keyCount(2, 12);
    // A gap of at least one tick keeps the times strictly ascending, so the curves need no sorting
    // and no segment has zero length.
    std::uniform_int_distribution<int> gap(1, 600);
    std::uniform_int_distribution<int> type(0, 4); // 4: a key without any type bit
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    std::uniform_real_distribution<float> tcb(-1.0f, 1.0f);
    std::uniform_real_distribution<float> slope(-0.5f, 0.5f);

    std::vector<KyFloatKeyArray> curves;
    std::vector<std::vector<KyTime>> times;
    QJsonArray curvesJson;
    int total = 0;
    // Each curve adds 40 times, so the loop ends after 25 curves.
    while (total < 1000) {
        KyFloatKeyArray keys;
        KyTime t = std::uniform_int_distribution<int>(-3000, 3000)(random);
        const int n = keyCount(random);
        QJsonArray keysJson;
        for (int i = 0; i < n; ++i) {
            const int kind = type(random);
            KyFloatKey key = kyFloatKeysKey(t, value(random), kind);
            // Linear and constant keys keep the zero parameters from the helper. Kind 4 reads back
            // as Hermite, so it gets random slopes too.
            if (kind == KyFloatKey::Tcb) {
                key.param0 = tcb(random);
                key.param1 = tcb(random);
                key.param2 = tcb(random);
            } else if (kind >= KyFloatKey::Hermite) {
                key.param0 = slope(random);
                key.param1 = slope(random);
            }
            keys.append(key);
            // The script receives the raw flags rather than the kind, so it sees a key without
            // type bits just as the array does. Widening a float to double loses nothing.
            keysJson.append(QJsonArray{key.time, double(key.value), key.flags, double(key.param0),
                                       double(key.param1), double(key.param2)});
            t += gap(random);
        }
        // The range reaches 100 ticks beyond both ends, so the held values before the first and
        // after the last key are compared as well.
        std::uniform_int_distribution<int> at(keys[0].time - 100, keys[n - 1].time + 100);
        std::vector<KyTime> asked(40);
        QJsonArray timesJson;
        for (KyTime& a : asked) {
            a = at(random);
            timesJson.append(a);
        }
        total += int(asked.size());
        curves.push_back(keys);
        times.push_back(asked);
        curvesJson.append(QJsonObject{{"keys", keysJson}, {"times", timesJson}});
    }

    const QString in = KyTestHome::path() + QStringLiteral("/curves.json");
    const QString out = KyTestHome::path() + QStringLiteral("/values.json");
    QFile inFile(in);
    ASSERT_TRUE(inFile.open(QIODevice::WriteOnly));
    inFile.write(QJsonDocument(QJsonObject{{"curves", curvesJson}}).toJson());
    // Closing flushes the data to disk; the script must not start on a half-written file.
    inFile.close();

    const QString oracle = KyTestHome::sourceDir() + QStringLiteral("/tests/properties/kyfloatcurve_oracle.py");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {oracle, in, out});
    // waitForFinished also returns false if the interpreter can't be started or needs more than a
    // minute, and the test then stops before it looks for results.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();

    QFile outFile(out);
    ASSERT_TRUE(outFile.open(QIODevice::ReadOnly));
    const QJsonArray expected = QJsonDocument::fromJson(outFile.readAll()).object().value("values").toArray();
    // A missing or malformed result parses to an empty array and is caught here. Without the size
    // checks an absent entry would read as 0 and be compared as if it were an answer.
    ASSERT_EQ(expected.size(), qsizetype(curves.size()));
    for (size_t c = 0; c < curves.size(); ++c) {
        const QJsonArray values = expected.at(qsizetype(c)).toArray();
        ASSERT_EQ(values.size(), qsizetype(times[c].size()));
        // The largest absolute key value of the curve, but at least 1. For a curve that peaks at
        // 80 the tolerance is 0.0008 even where the expected value is 0.
        float scale = 1.0f;
        for (int i = 0; i < curves[c].count(); ++i)
            scale = std::max(scale, std::fabs(curves[c][i].value));
        for (size_t i = 0; i < times[c].size(); ++i) {
            const double want = values.at(qsizetype(i)).toDouble();
            const double got = curves[c].getValueAt(times[c][i]);
            // Relative to the curve's own size, so a value crossing zero is not held to nothing.
            EXPECT_NEAR(got, want, 1e-5 * std::max<double>(std::fabs(want), scale))
                << "curve " << c << " at " << times[c][i];
        }
    }
}

// The array remembers the segment that answered last and tries it first. Whatever order the times
// come in, and however the keys changed since, it must answer exactly as the search over the same
// keys does.
TEST(KyFloatKeyArrayTest, RememberedSegmentNeverChangesTheAnswer)
{
    // The static overload gets only the key values and has no array to remember anything in, so it
    // serves as the reference. The comparison is exact, because the shortcut may save the search
    // but must not alter the arithmetic. Each evaluation may leave a remembered segment for the
    // next, so the order of the times is part of the test.
    const auto expectSame = [](const KyFloatKeyArray& keys, const std::vector<KyTime>& times, const char* what) {
        for (KyTime t : times) {
            const float plain = KyFloatKeyArray::getValueAt(keys.getValues(), keys.count(), t);
            ASSERT_EQ(keys.getValueAt(t), plain) << what << " at " << t;
        }
    };
    KyFloatKeyArray keys = kyFloatKeysArray({kyFloatKeysKey(0, 0, KyFloatKey::Tcb),
                                             kyFloatKeysKey(100, 10, KyFloatKey::Hermite, 0.1f, -0.2f),
                                             kyFloatKeysKey(200, 30, KyFloatKey::Constant),
                                             kyFloatKeysKey(300, -5, KyFloatKey::Linear),
                                             kyFloatKeysKey(400, 7, KyFloatKey::Tcb, 0.3f, -0.4f, 0.5f),
                                             kyFloatKeysKey(500, 1, KyFloatKey::Linear)});
    std::vector<KyTime> forward;
    // Steps of 7 run from 20 ticks before the first key to 19 after the last. Of the key times
    // they hit only 400, so the hand-picked list further down asks at other keys and right beside
    // them.
    for (KyTime t = -20; t <= 520; t += 7)
        forward.push_back(t);
    std::vector<KyTime> backward(forward.rbegin(), forward.rend());
    expectSame(keys, forward, "playing forward");
    expectSame(keys, backward, "playing backward");
    expectSame(keys, {0, 100, 100, 99, 101, 500, 499, 500, 501, 0, -1, 250, 250, 200, 199}, "on and beside keys");

    // The remembered segment is the one from 400 to 500; keys change under it.
    ASSERT_EQ(keys.getValueAt(450), KyFloatKeyArray::getValueAt(keys.getValues(), keys.count(), 450));
    // The new key splits the segment in two. An array that still used the keys at 400 and 500
    // would miss the value 100 at 450.
    keys.insert(5, kyFloatKeysKey(450, 100, KyFloatKey::Linear));
    expectSame(keys, {420, 450, 460, 480}, "a key inserted inside the remembered segment");
    // The last question, 480, was answered by the segment that starts at index 5. After the
    // removal that index is beyond the remaining keys, so it has to be checked against the current
    // count before use.
    keys.removeByIndex(2, 4);
    expectSame(keys, {420, 450, 460, 480, 150, 90}, "the remembered segment past the last key");
    // The time is written through the returned reference, after operator[] has finished, so the
    // array gets no notice of it. The remembered segment must therefore be checked against the
    // current key times at evaluation. The new time still lies between the neighbours, so the
    // order holds.
    keys[1].time = 40;
    expectSame(keys, {30, 45, 60, 99}, "a key moved");
    // One key forms no segment at all, so whatever was remembered from the earlier keys must not
    // be used.
    keys.clear();
    keys.append(kyFloatKeysKey(10, 3, KyFloatKey::Linear));
    expectSame(keys, {0, 10, 20}, "a single key");

    // A copy takes the remembered segment along and may then hold other keys.
    KyFloatKeyArray wide = kyFloatKeysArray({kyFloatKeysKey(-2000000000, -4, KyFloatKey::Linear),
                                             kyFloatKeysKey(0, 0, KyFloatKey::Hermite, 1e-9f, 1e-9f),
                                             kyFloatKeysKey(2000000000, 4, KyFloatKey::Linear)});
    // The result is dropped on purpose: the call makes the array remember its last segment and has
    // to come before the copy.
    wide.getValueAt(1000000000);
    KyFloatKeyArray copy = wide;
    copy.removeByIndex(0, 1);
    expectSame(copy, {1000000000, -2147483647 - 1, 2147483647, 0, 1999999999}, "a copy with fewer keys");
    expectSame(wide, {1000000000, -1000000000, -2147483647 - 1, 2147483647}, "the original");
}

// Evaluation on two threads at once races for the remembered segment; each must still get the
// searched answer.
TEST(KyFloatKeyArrayTest, ConcurrentEvaluationsAnswerAsTheSearch)
{
    KyFloatKeyArray keys;
    // The types rotate every four keys and the values every seven, so neighbouring segments differ
    // and an answer from the wrong one is likely to show.
    for (int k = 0; k < 64; ++k)
        keys.append(kyFloatKeysKey(k * 37, float(k % 7) - 3.0f, k % 4, 0.01f, -0.01f, 0.2f));
    std::vector<KyTime> times;
    std::mt19937 random(3);
    std::uniform_int_distribution<int> at(-50, 64 * 37 + 50);
    // Odd entries jump anywhere from 50 ticks before the first key to beyond the last, while even
    // ones creep forward, asking each time four times. The remembered segment is thus sometimes
    // right and often stale.
    for (int i = 0; i < 20000; ++i)
        times.push_back(i % 2 ? at(random) : KyTime(i / 8));
    // Computed before the second thread starts and through the static overload, so the reference
    // doesn't depend on the state the threads race for.
    std::vector<float> expected;
    for (KyTime t : times)
        expected.push_back(KyFloatKeyArray::getValueAt(keys.getValues(), keys.count(), t));

    // Both threads add to this counter, so it has to be atomic. Mismatches are only counted inside
    // the threads and reported once at the end.
    std::atomic<int> wrong{0};
    const auto evaluate = [&](bool reversed) {
        for (size_t n = 0; n < times.size(); ++n) {
            // One thread walks the list from the back while the other starts at the front, so they
            // mostly ask for distant segments and keep displacing each other's remembered one.
            const size_t i = reversed ? times.size() - 1 - n : n;
            if (keys.getValueAt(times[i]) != expected[i])
                ++wrong;
        }
    };
    std::thread other(evaluate, true);
    evaluate(false);
    // The thread uses the local keys, times and counter by reference, so it has to be joined
    // before the count is read and before they go out of scope.
    other.join();
    EXPECT_EQ(wrong.load(), 0);
}
