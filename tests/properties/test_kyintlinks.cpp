// Int and float properties linked to each other: what a slave of the other class reads and
// changes, copying across the two classes, and clipboards that do not cross.
#include "kymessagecatcher.h"
#include "kytypedpropertytest.h"

#include "base/kyerrorcodes.h"
#include "properties/kyfloatpropertyclipboard.h"
#include "properties/kyintproperty.h"
#include "properties/kyintpropertyclipboard.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr int kyIntLinksLowest = std::numeric_limits<int>::min();
constexpr int kyIntLinksHighest = std::numeric_limits<int>::max();
constexpr float kyIntLinksFloatHighest = std::numeric_limits<float>::max();

} // namespace

// The slave's own key, limits and default differ from the master's, so a read that reached the
// slave's own data would give other numbers. Conversion cuts toward zero, and what an int cannot
// hold becomes the nearest end of its range.
TEST(KyIntLinks, AnIntSlaveReadsItsFloatMasterTruncated)
{
    KyFloatProperty master(QStringLiteral("Master"), true, false, -2.75f);
    kyFloatSetKeys(master, {{0, 1.9f}, {10, -3.9f}, {20, 5e9f}, {30, -5e9f}});
    master.setSensitivity(2.5f);
    KyIntProperty slave(QStringLiteral("Slave"), true, false, 4);
    kyIntSetKeys(slave, {{5, 50}});
    slave.setMinMax(0, 9);
    slave.linkTo(&master);

    struct Case
    {
        KyTime time;
        int expected;
    };
    // 1.9 becomes 1 and -3.9 becomes -3, not -4. Plus and minus 5e9 lie beyond the int range of
    // about 2.1e9 and stop at its ends.
    const Case cases[] = {{0, 1}, {10, -3}, {20, kyIntLinksHighest}, {30, kyIntLinksLowest}};
    for (const Case& c : cases) {
        EXPECT_EQ(slave.getValue(c.time), c.expected) << c.time;
        EXPECT_EQ(slave.getRawValue(c.time), c.expected) << c.time;
        EXPECT_EQ(slave.getLocalValue(c.time), c.expected) << c.time;
    }
    // Key 1 is the master's key at 10 with -3.9. The slave's own curve has only a key 0, so the
    // index too is taken on the master.
    EXPECT_EQ(slave.getKeyValue(1), -3);
    EXPECT_EQ(slave.getDefaultValue(), -2);
    EXPECT_EQ(slave.getSensitivity(), 2);
    EXPECT_EQ(slave.getNumKeys(), 4);
    EXPECT_EQ(slave.getKeyTime(3), 30);

    // The float's open limits are the int's unset ones.
    int min = 0;
    int max = 0;
    // The result is true while a side is open. The slave's own limits of 0 to 9 play no part as
    // long as it is linked.
    EXPECT_TRUE(slave.getMinMax(min, max));
    EXPECT_EQ(min, kyIntLinksLowest);
    EXPECT_EQ(max, kyIntLinksHighest);
    EXPECT_EQ(slave.getMin(), kyIntLinksLowest);
    EXPECT_EQ(slave.getMax(), kyIntLinksHighest);
    master.setMinMax(-1.5f, 7.9f);
    // Both sides are now set, so the result turns false; -1.5 is cut to -1 and 7.9 to 7.
    EXPECT_FALSE(slave.getMinMax(min, max));
    EXPECT_EQ(min, -1);
    EXPECT_EQ(max, 7);
}

// NaN has no nearest int and becomes 0, while infinity has a direction and becomes the highest
// int. The default carries the first case and the key the second.
TEST(KyIntLinks, ValuesThatAreNoNumberReachAnIntAsZero)
{
    KyFloatProperty master(QStringLiteral("Master"), true, false, std::nanf(""));
    kyFloatSetKeys(master, {{0, std::numeric_limits<float>::infinity()}});
    KyIntProperty slave(QStringLiteral("Slave"), true, false, 4);
    slave.linkTo(&master);
    EXPECT_EQ(slave.getDefaultValue(), 0);
    EXPECT_EQ(slave.getValue(0), kyIntLinksHighest);
}

// Setters called on the slave write to the master. The slave's own data stays untouched underneath
// and shows again after unlinking.
TEST(KyIntLinks, AnIntSlaveChangesItsFloatMaster)
{
    KyFloatProperty master(QStringLiteral("Master"), true, false, 0);
    kyFloatSetKeys(master, {{0, 1.5f}});
    KyIntProperty slave(QStringLiteral("Slave"), true, false, 4);
    slave.linkTo(&master);
    int current = 0;
    QObject::connect(&slave, &KyProperty::currentValueChanged, [&] { ++current; });

    slave.setValue(10, 7);
    slave.setKeyValue(0, -2);
    slave.setDefaultValue(3);
    slave.setMinMax(-4, 40);
    slave.setSensitivity(2);
    // The key at 0 went from 1.5 to -2 through setKeyValue, and setValue added the one at 10.
    EXPECT_EQ(kyFloatKeysOf(master), (KyFloatTestKeys{{0, -2}, {10, 7}}));
    EXPECT_EQ(master.getDefaultValue(), 3.0);
    EXPECT_EQ(master.getMin(), -4.0);
    EXPECT_EQ(master.getMax(), 40.0);
    EXPECT_EQ(master.getSensitivity(), 2.0);
    EXPECT_GE(current, 1) << "the master's changes reach the slave's listeners";
    // Both indices are included, so 1 to 1 is one key, the one at 10.
    EXPECT_EQ(slave.deleteKeys(1, 1), 1);
    EXPECT_EQ(master.getNumKeys(), 1);

    slave.unlink();
    // The slave's own state is back: no keys, and the default of 4 that it was built with, not the
    // 3 written while linked.
    EXPECT_EQ(slave.getNumKeys(), 0);
    EXPECT_EQ(slave.getDefaultValue(), 4);
}

// 16777217 is 2^24 + 1, the first whole number that a float cannot hold. A detour through float
// would return 16777216.
TEST(KyIntLinks, AFloatSlaveReadsItsIntMasterExactly)
{
    KyIntProperty master(QStringLiteral("Master"), true, false, 16777217);
    kyIntSetKeys(master, {{0, -3}, {10, 7}});
    master.setMinMax(-5, 9);
    master.setSensitivity(3);
    KyFloatProperty slave(QStringLiteral("Slave"), true, false, 0.5f);
    slave.linkTo(&master);

    EXPECT_EQ(slave.getValue(0), -3.0);
    // Halfway from -3 to 7 is 2, worked out on the int master's curve.
    EXPECT_EQ(slave.getValue(5), 2.0) << "the int's own value between its keys";
    EXPECT_EQ(slave.getRawValue(10), 7.0);
    EXPECT_EQ(slave.getLocalValue(10), 7.0);
    EXPECT_EQ(slave.getKeyValue(1), 7.0);
    EXPECT_EQ(slave.getDefaultValue(), 16777217.0) << "widened in double, every digit kept";
    EXPECT_EQ(slave.getMin(), -5.0);
    EXPECT_EQ(slave.getMax(), 9.0);
    EXPECT_EQ(slave.getSensitivity(), 3.0);
    float min = 0;
    float max = 0;
    // The overload that fills floats returns false because both sides of the master are set. The
    // pair at the end of the test, whose master has no limits, gives true.
    EXPECT_FALSE(slave.getMinMax(min, max));
    EXPECT_EQ(min, -5.0f);
    EXPECT_EQ(max, 9.0f);
    EXPECT_EQ(slave.getNumKeys(), 2);
    EXPECT_EQ(slave.getKeyRange(), KyTimeRange(0, 10));

    KyIntProperty open(QStringLiteral("Open"), true, false, 0);
    KyFloatProperty openSlave(QStringLiteral("OpenSlave"), true, false, 0);
    openSlave.linkTo(&open);
    EXPECT_TRUE(openSlave.getMinMax(min, max));
}

// Everything written through the slave is cut toward zero on its way in, so -7.9 is stored as -7
// and -1.5 as -1.
TEST(KyIntLinks, AFloatSlaveStoresTruncatedValuesOnItsIntMaster)
{
    KyIntProperty master(QStringLiteral("Master"), true, false, 0);
    kyIntSetKeys(master, {{0, 1}});
    KyFloatProperty slave(QStringLiteral("Slave"), true, false, 0);
    slave.linkTo(&master);

    slave.setValue(10, 7.9f);
    // The interpolation type and its three parameters have no place in an int key, which holds
    // time, value and flags. Only the -7 arrives.
    slave.setValue(20, -7.9f, KyFloatProperty::TCB_INTERP, 1, 2, 3);
    slave.setKeyValue(0, 2.5f);
    slave.setDefaultValue(-1.5f);
    slave.setMinMax(-20.5f, 20.5f);
    slave.setSensitivity(4.75f);
    EXPECT_EQ(kyIntKeysOf(master), (KyIntTestKeys{{0, 2}, {10, 7}, {20, -7}}));
    EXPECT_EQ(master.getDefaultValue(), -1);
    EXPECT_EQ(master.getMin(), -20);
    EXPECT_EQ(master.getMax(), 20);
    EXPECT_EQ(master.getSensitivity(), 4);

    // Arithmetic on the whole curve stops at the int master.
    slave.multiply(2.0f);
    slave.add(5.0f);
    slave.divide(4.0f);
    slave.subtract(1.0f);
    EXPECT_EQ(kyIntKeysOf(master), (KyIntTestKeys{{0, 2}, {10, 7}, {20, -7}}));
    EXPECT_EQ(master.getDefaultValue(), -1);
    // An int key has no curve shape to set.
    slave.setKeyInterpolation(0, KyFloatProperty::CONSTANT_INTERP);
    EXPECT_EQ(kyIntKeysOf(master), (KyIntTestKeys{{0, 2}, {10, 7}, {20, -7}}));
}

// Neither master has a controller here, so the conversion alone shows: 3.9 passes through the int
// master and returns as 3.0, while 3 through the float master stays 3.
TEST(KyIntLinks, AdjustingGoesThroughTheMastersControllers)
{
    KyIntProperty intMaster(QStringLiteral("Master"), true, false, 0);
    KyFloatProperty floatSlave(QStringLiteral("Slave"), true, false, 0);
    floatSlave.linkTo(&intMaster);
    EXPECT_EQ(floatSlave.adjustValue(0, 3.9f), 3.0);

    KyFloatProperty floatMaster(QStringLiteral("Master"), true, false, 0);
    KyIntProperty intSlave(QStringLiteral("Slave"), true, false, 0);
    intSlave.linkTo(&floatMaster);
    EXPECT_EQ(intSlave.adjustValue(0, 3), 3);
}

// A copy takes the keys, the limits and the clamping flag, and leaves the target's default value
// and sensitivity alone. Keys already in the target are replaced, not merged: the one at 50 goes
// here, and the one at 5 in the second half.
TEST(KyIntLinks, CopyingAcrossTheTwoClasses)
{
    KyFloatProperty floats(QStringLiteral("Floats"), true, false, 0);
    floats.setValue(0, 2.9f, KyFloatProperty::TCB_INTERP);
    floats.setValue(10, -2.9f, KyFloatProperty::CONSTANT_INTERP);
    floats.setIsClamped(true);
    KyIntProperty ints(QStringLiteral("Ints"), true, false, 6);
    kyIntSetKeys(ints, {{50, 5}});
    ints.setSensitivity(3);
    ints.copyFrom(&floats);
    EXPECT_EQ(kyIntKeysOf(ints), (KyIntTestKeys{{0, 2}, {10, -2}}));
    EXPECT_TRUE(ints.isClamped());
    int min = 0;
    int max = 0;
    EXPECT_TRUE(ints.getMinMax(min, max)) << "the float's open limits arrive as unset int ones";
    EXPECT_EQ(min, kyIntLinksLowest);
    EXPECT_EQ(max, kyIntLinksHighest);
    EXPECT_EQ(ints.getDefaultValue(), 6) << "the default value is not copied";
    EXPECT_EQ(ints.getSensitivity(), 3) << "nor the sensitivity";

    KyIntProperty source(QStringLiteral("Source"), true, false, 0);
    kyIntSetKeys(source, {{0, 3}, {20, -4}});
    source.setMinMax(-10, 10);
    KyFloatProperty target(QStringLiteral("Target"), true, false, 1.5f);
    target.setValue(5, 9.0f, KyFloatProperty::TCB_INTERP);
    target.copyFrom(&source);
    EXPECT_EQ(kyFloatKeysOf(target), (KyFloatTestKeys{{0, 3}, {20, -4}}));
    EXPECT_EQ(target.getKeyInterpolationType(0), KyFloatProperty::LINEAR_INTERP);
    // Halfway between 3 and -4 is -0.5. The int source would cut that to 0 at the same time.
    EXPECT_EQ(target.getValue(10), -0.5) << "the copy interpolates as a float curve";
    EXPECT_EQ(target.getMin(), -10.0);
    EXPECT_EQ(target.getMax(), 10.0);
    EXPECT_EQ(target.getDefaultValue(), 1.5);
    // The source was never clamped, and its limits of -10 to 10 do not turn clamping on in the
    // target.
    EXPECT_FALSE(target.isClamped());

    // Beyond the int range the float limits saturate.
    KyFloatProperty wide(QStringLiteral("Wide"), true, false, 0);
    wide.setMinMax(-5e9f, kyIntLinksFloatHighest);
    KyIntProperty narrow(QStringLiteral("Narrow"), true, false, 0);
    narrow.copyFrom(&wide);
    EXPECT_EQ(narrow.getMin(), kyIntLinksLowest);
    EXPECT_EQ(narrow.getMax(), kyIntLinksHighest);
}

// Each clipboard accepts only a property of its own class. A refused paste returns an error code
// and must leave the target's keys as they were, and a null target is refused in the same way.
TEST(KyIntLinks, ClipboardsDoNotCrossTheClasses)
{
    KyFloatProperty floats(QStringLiteral("Floats"), true, false, 0);
    kyFloatSetKeys(floats, {{0, 1}});
    KyIntProperty ints(QStringLiteral("Ints"), true, false, 0);
    kyIntSetKeys(ints, {{0, 5}, {10, 6}});

    std::unique_ptr<KyPropertyClipboard> fromFloat(floats.copyToClipboard());
    std::unique_ptr<KyPropertyClipboard> fromInt(ints.copyToClipboard());
    // The concrete types are checked first, so that the refusals below are known to come from the
    // two different classes.
    ASSERT_TRUE(qobject_cast<KyFloatPropertyClipboard*>(fromFloat.get()));
    ASSERT_TRUE(qobject_cast<KyIntPropertyClipboard*>(fromInt.get()));
    EXPECT_EQ(fromFloat->paste(&ints), unsigned(KY_ILLEGAL_ARGUMENT));
    EXPECT_EQ(fromInt->paste(&floats), unsigned(KY_ILLEGAL_ARGUMENT));
    EXPECT_EQ(fromInt->paste(nullptr), unsigned(KY_ILLEGAL_ARGUMENT));
    EXPECT_EQ(kyIntKeysOf(ints), (KyIntTestKeys{{0, 5}, {10, 6}}));
    EXPECT_EQ(kyFloatKeysOf(floats), (KyFloatTestKeys{{0, 1}}));

    KyIntProperty other(QStringLiteral("Other"), true, false, 0);
    kyIntSetKeys(other, {{99, 1}});
    other.selectAllKeys(true);
    ints.selectAllKeys(true);
    // Zero is success. The key at 99 is replaced by the two pasted ones, and neither of these is
    // selected although the replaced key was.
    EXPECT_EQ(fromInt->paste(&other), 0u);
    EXPECT_EQ(kyIntKeysOf(other), (KyIntTestKeys{{0, 5}, {10, 6}}));
    EXPECT_EQ(other.getNumSelectedKeys(), 0) << "the selection is not copied";
}

// The clipboard's class follows the master, so an int slave of a float master yields a float
// clipboard. The caller owns the object returned, hence the unique_ptr.
TEST(KyIntLinks, ASlaveHandsOutItsMastersClipboard)
{
    KyFloatProperty master(QStringLiteral("Master"), true, false, 0);
    kyFloatSetKeys(master, {{0, 1}});
    KyIntProperty slave(QStringLiteral("Slave"), true, false, 0);
    slave.linkTo(&master);
    std::unique_ptr<KyPropertyClipboard> clip(slave.copyToClipboard());
    EXPECT_TRUE(qobject_cast<KyFloatPropertyClipboard*>(clip.get()));

    KyMessageCatcher messages;
    // A null property is reported and leaves a usable clipboard without keys.
    KyIntPropertyClipboard empty(nullptr);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Bad pointer passed to KyIntPropertyClipboard::KyIntPropertyClipboard()!")));
    EXPECT_EQ(empty.getKeys().count(), 0);
}
