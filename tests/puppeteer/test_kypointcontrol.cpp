// The drag point of a layer: its keys in time order, where it stands between and beyond them, and
// the undo of key insertion and removal.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"

#include "kypointcontrol.h"

#include "base/kyundostack.h"
#include "base/kyundostackhold.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Keeps the order in which getKeys() lists the keys and does not sort, so a comparison with a
// literal list tests the order too.
std::vector<KyTime> kyKeyTimes(const KyPointControl& point)
{
    std::vector<KyTime> times;
    for (const KyPointKey* key : point.getKeys())
        times.push_back(key->getTime());
    return times;
}

} // namespace

// Googletest builds a new fixture for each test, so no keys carry over from one test to the next.
class KyPointControlCase : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(core.init()); }

    // One undo step holding whatever change runs.
    template <typename F>
    void step(const char* caption, F change)
    {
        // The hold must be open before the change runs, so that everything the change records
        // falls into the one step that accept() names.
        KyUndoStackHold hold;
        change();
        hold.accept(QString::fromLatin1(caption));
    }

    // Declared before point, so it is destroyed after it.
    KyAppTestCore core;
    KyPointControl point;
};

TEST_F(KyPointControlCase, KeysAreListedInTimeOrder)
{
    for (KyTime time : {30, 10, 20})
        point.insertKey(new KyPointKey(float(time), 0.0f, time));
    EXPECT_EQ(kyKeyTimes(point), (std::vector<KyTime>{10, 20, 30}));
    EXPECT_EQ(point.getKeyRange(), KyTimeRange(10, 30));
    EXPECT_EQ(point.findKey(20)->getX(), 20.0f);
    // The lookup is exact: 25 lies between the keys at 20 and 30 and still finds nothing.
    EXPECT_EQ(point.findKey(25), nullptr);
}

TEST_F(KyPointControlCase, InsertingAtAKeyedTimeReplacesTheKeyAndUndoBringsTheOldOneBack)
{
    step("First", [&] { point.insertKey(new KyPointKey(1.0f, 2.0f, 50)); });
    step("Second", [&] { point.insertKey(new KyPointKey(7.0f, 8.0f, 50)); });
    ASSERT_EQ(point.getKeys().size(), 1);
    EXPECT_EQ(point.findKey(50)->getX(), 7.0f);
    EXPECT_EQ(point.findKey(50)->getY(), 8.0f);

    // A single undo has to both take out the new key and put back the replaced one.
    ASSERT_TRUE(kyUndoStack->undo());
    ASSERT_EQ(point.getKeys().size(), 1);
    EXPECT_EQ(point.findKey(50)->getX(), 1.0f);
    EXPECT_EQ(point.findKey(50)->getY(), 2.0f);

    ASSERT_TRUE(kyUndoStack->redo());
    ASSERT_EQ(point.getKeys().size(), 1);
    EXPECT_EQ(point.findKey(50)->getX(), 7.0f);
}

TEST_F(KyPointControlCase, EvaluateInterpolatesAndHoldsBeyondTheKeys)
{
    point.insertKey(new KyPointKey(0.0f, 0.0f, 0));
    point.insertKey(new KyPointKey(10.0f, 20.0f, 100));
    struct Case {
        KyTime time;
        float startX, startY;
        float x, y;
    };
    // The start of 99 shows that evaluate() really writes the position. At 25, a quarter of the
    // way from 0 to 100, x is 0.25 * 10 = 2.5 and y is 0.25 * 20 = 5.
    const Case cases[] = {
        {25, 99.0f, 99.0f, 2.5f, 5.0f},
        {100, 99.0f, 99.0f, 10.0f, 20.0f},
        {0, 99.0f, 99.0f, 0.0f, 0.0f},
        {-40, 99.0f, 99.0f, 0.0f, 0.0f}, // before the first key: the first key
        {150, 3.0f, 4.0f, 3.0f, 4.0f}, // after the last key: where it is
    };
    for (const Case& c : cases) {
        // Set anew for each case, because the position left by the previous one would otherwise
        // carry over and decide the case after the last key.
        point.setPosition(c.startX, c.startY);
        point.evaluate(c.time);
        EXPECT_FLOAT_EQ(point.getX(), c.x) << c.time;
        EXPECT_FLOAT_EQ(point.getY(), c.y) << c.time;
    }

    // With no keys at all, evaluate() leaves the position given to the constructor.
    KyPointControl bare(3.0f, 4.0f);
    bare.evaluate(10);
    EXPECT_EQ(bare.getX(), 3.0f);
    EXPECT_EQ(bare.getY(), 4.0f);
}

TEST_F(KyPointControlCase, RemoveKeysTakesBothEndsOfTheRange)
{
    // 10 and 20 sit on the ends of the range, 9 and 21 one step outside it.
    for (KyTime time : {9, 10, 15, 20, 21})
        point.insertKey(new KyPointKey(0.0f, 0.0f, time));
    step("Remove", [&] { point.removeKeys(KyTimeRange(10, 20)); });
    EXPECT_EQ(kyKeyTimes(point), (std::vector<KyTime>{9, 21}));
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyKeyTimes(point), (std::vector<KyTime>{9, 10, 15, 20, 21}));
}

TEST_F(KyPointControlCase, KeyRangeWithoutKeysIsZero)
{
    EXPECT_EQ(point.getKeyRange(), KyTimeRange(0, 0));
    point.setKey(40);
    point.removeKeyAt(40);
    // There is no key at 41, so this removal has to pass without effect.
    point.removeKeyAt(41);
    EXPECT_EQ(point.getKeyRange(), KyTimeRange(0, 0));
}

TEST_F(KyPointControlCase, UndoAndRedoOfAnInsertionPushNothingNew)
{
    // setKey() takes the current position, hence the x of 4 expected after each redo.
    point.setPosition(4.0f, 5.0f);
    step("Key", [&] { point.setKey(60); });
    // Counted after the step is made; undo and redo only move along the stack, so a different
    // count at the end would mean that one of them recorded a step of its own.
    const int steps = kyUndoStack->getNumItems();
    KyMessageCatcher catcher;
    // Repeated so that a key lost or doubled on a later pass shows as well.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(kyUndoStack->undo());
        EXPECT_EQ(point.findKey(60), nullptr);
        ASSERT_TRUE(kyUndoStack->redo());
        ASSERT_NE(point.findKey(60), nullptr);
        EXPECT_EQ(point.findKey(60)->getX(), 4.0f);
        EXPECT_EQ(point.getKeys().size(), 1);
    }
    EXPECT_EQ(kyUndoStack->getNumItems(), steps);
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(QLatin1Char('\n')).toStdString();

}
