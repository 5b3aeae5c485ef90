// The int key array on its own: indexing, removal and adding out of range, growth by an unusable
// block, memory given back, and keys that are equal whatever their selection.
#include "kymessagecatcher.h"

#include "base/kytsortedarray.h"
#include "properties/kyintkeyarray.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Keys at 0, 10, 20, ... with the values 0, 1, 2, ...
KyIntKeyArray kyKeyArrayOf(int n)
{
    KyIntKeyArray keys;
    for (int i = 0; i < n; ++i)
        keys.append(KyIntKey::make(i * 10, i));
    return keys;
}

// The count is asserted first because the loop indexes expected by the array's own count. A
// mismatch leaves only this helper, so the calling test goes on with its next check. The flags are
// compared on their own since key equality passes over the selection.
void kyExpectKeys(const KyIntKeyArray& keys, const std::vector<KyIntKey>& expected)
{
    ASSERT_EQ(keys.count(), int(expected.size()));
    for (int i = 0; i < keys.count(); ++i) {
        EXPECT_EQ(keys.getValues()[i].time, expected[size_t(i)].time) << "key " << i;
        EXPECT_EQ(keys.getValues()[i].value, expected[size_t(i)].value) << "key " << i;
        EXPECT_EQ(keys.getValues()[i].flags, expected[size_t(i)].flags) << "key " << i;
    }
}

// Differs from what make() gives for the same time and value in the selection alone, as make()
// leaves a key unselected.
KyIntKey kySelectedKey(KyTime time, qint32 value)
{
    KyIntKey key = KyIntKey::make(time, value);
    key.setSelected(true);
    return key;
}

} // namespace

// Each row starts from a fresh array of c.keys keys and runs its act. The warnings are then
// compared as a whole list, so an extra or repeated message fails as much as a lost one. The keys
// left are compared next, and the allocation where the row gives a size.
TEST(KyIntKeyArray, MisuseIsClampedOrSkippedWithItsWarning)
{
    // k0 to k2 match the keys that kyKeyArrayOf(3) builds, so a row can name the survivors by
    // them. The two in more have times that no built key has.
    const KyIntKey k0 = KyIntKey::make(0, 0), k1 = KyIntKey::make(10, 1), k2 = KyIntKey::make(20, 2);
    const KyIntKey more[2] = {KyIntKey::make(90, 9), KyIntKey::make(95, 8)};
    struct Case
    {
        const char* name;
        int keys;
        std::function<void(KyIntKeyArray&)> act;
        QStringList warnings;
        std::vector<KyIntKey> after;
        // getSize() afterwards, when the case checks the allocation.
        qint64 size = -1;
    };
    const Case cases[] = {
        {"at past the end of two keys gives key 0",
         2,
         [](KyIntKeyArray& a) {
             // The address is compared, not the value, to show that the fallback is the stored key
             // itself and not a copy of it.
             const KyIntKey& key = a.at(5);
             EXPECT_EQ(&key, a.getValues());
             const KyIntKeyArray& constant = a;
             // The const overload is a separate function, and -1 tests the lower bound. Each of
             // the two calls warns, so the same text is expected twice.
             EXPECT_EQ(&constant.at(-1), a.getValues());
         },
         {QStringLiteral("Illegal array index in KyTSimpleArray::at()"),
          QStringLiteral("Illegal array index in KyTSimpleArray::at()")},
         {k0, k1}},
        {"operator[] past the end gives key 0 with its own text",
         2,
         [](KyIntKeyArray& a) { EXPECT_EQ(&a[2], a.getValues()); },
         {QStringLiteral("Illegal array index in KyTSimpleArray::operator[]")},
         {k0, k1}},
        {"removing ten from index 1 of three keys leaves key 0",
         3,
         [](KyIntKeyArray& a) { a.removeByIndex(1, 10); },
         {QStringLiteral("Too many items specified for remove in KyTSimpleArray::removeByIndex()")},
         {k0}},
        {"removing no key changes nothing", 3, [](KyIntKeyArray& a) { a.removeByIndex(1, 0); }, {}, {k0, k1, k2}},
        {"removing a negative count changes nothing",
         3,
         [](KyIntKeyArray& a) { a.removeByIndex(1, -3); },
         {},
         {k0, k1, k2}},
        {"removing from an index past the end changes nothing",
         3,
         [](KyIntKeyArray& a) {
             // With three keys, index 3 is the first one past the end and -1 the first one below
             // the start. Each is turned away with its own warning.
             a.removeByIndex(3, 1);
             a.removeByIndex(-1, 1);
         },
         {QStringLiteral("Index out of range in KyTSimpleArray::removeByIndex()"),
          QStringLiteral("Index out of range in KyTSimpleArray::removeByIndex()")},
         {k0, k1, k2}},
        {"removing the middle key moves the last down", 3, [](KyIntKeyArray& a) { a.removeByIndex(1, 1); }, {}, {k0, k2}},
        {"removing more from the end than there are removes all",
         3,
         [](KyIntKeyArray& a) { a.removeFromEnd(4); },
         {QStringLiteral("Too many items specified for remove in KyTSimpleArray::removeFromEnd()")},
         {}},
        {"appending a negative count adds nothing",
         2,
         [&](KyIntKeyArray& a) { EXPECT_TRUE(a.append(-1, more)); },
         {QStringLiteral("Less than one item specified for adding in KyTSimpleArray::append()")},
         {k0, k1}},
        {"appending past the block grows by the larger of the count and the block",
         0,
         [&](KyIntKeyArray& a) {
             // Five rounds of these four make 20 keys, and the append of the array's own 20 makes
             // 40. That last one needs more than the 32 allocated, so the source keys must be read
             // before the old block is let go.
             const KyIntKey four[4] = {k0, k1, more[0], more[1]};
             for (int round = 0; round < 5; ++round)
                 a.append(4, four);
             // Twenty of its own keys, from the block that growing replaces.
             a.append(20, a.getValues());
         },
         {},
         [&] {
             // Ten rounds of four are the 20 keys appended first and then their copy, in the same
             // order.
             std::vector<KyIntKey> expected;
             for (int round = 0; round < 10; ++round)
                 expected.insert(expected.end(), {k0, k1, more[0], more[1]});
             return expected;
         }(),
         // 16, then 16 more for the fifth four, then 20 for the twenty.
         52 * 12 + 16},
        {"negative counts for preSize and setCount count as 0",
         2,
         [](KyIntKeyArray& a) {
             // Both calls warn and still return true. setCount(-1) leaves no keys but does not
             // give the block back, so the size stays at 16 * 12 + 16 = 208 bytes.
             EXPECT_TRUE(a.preSize(-4));
             EXPECT_TRUE(a.setCount(-1));
         },
         {QStringLiteral("Count less than 0 specifed in KyTArray::preSize()"),
          QStringLiteral("Count less than 0 specifed in KyTArray::setCount()")},
         {},
         16 * 12 + 16},
        {"inserting before the first index puts the key first",
         2,
         [&](KyIntKeyArray& a) {
             // An index below 0 goes to the front, giving times 90, 0, 10. Index 2 then lands
             // between 0 and 10, and index 9, past the four keys now there, adds at the end.
             a.insert(-5, more[0]);
             a.insert(2, more[1]);
             a.insert(9, k2);
         },
         {},
         {more[0], k0, more[1], k1, k2}},
        {"memory given back after clear leaves no block",
         5,
         [](KyIntKeyArray& a) {
             // With no keys in use there is nothing to keep, so the block goes entirely and the 16
             // bytes left are the array's record. The append that follows has to allocate a new
             // block of 16 keys, 208 bytes in all.
             a.clear();
             a.freeUnusedMemory();
             EXPECT_EQ(a.getValues(), nullptr);
             EXPECT_EQ(a.getSize(), 16);
             a.append(KyIntKey::make(7, 7));
         },
         {},
         {KyIntKey::make(7, 7)},
         16 * 12 + 16},
        {"memory given back keeps the keys in use",
         3,
         [](KyIntKeyArray& a) { a.freeUnusedMemory(); },
         {},
         {k0, k1, k2},
         3 * 12 + 16},
        {"a grow size of 0 grows one key at a time",
         0,
         [&](KyIntKeyArray& a) {
             // If 0 were taken literally the array could not grow. It behaves as 1 here, so two
             // appends end at 2 * 12 + 16 = 40 bytes, and unlike the constructor this setter gives
             // no warning.
             a.setGrowSize(0);
             a.append(k0);
             a.append(k1);
         },
         {},
         {k0, k1},
         2 * 12 + 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyIntKeyArray keys = kyKeyArrayOf(c.keys);
        // Created after the array is filled, so that it gathers only what the act itself reports.
        KyMessageCatcher messages;
        c.act(keys);
        EXPECT_EQ(messages.warnings(), c.warnings);
        kyExpectKeys(keys, c.after);
        // The default of -1 marks a row that makes no claim about the allocation.
        if (c.size >= 0)
            EXPECT_EQ(keys.getSize(), c.size);
    }
}

// A bad index falls back on key 0, but an empty array has none to refer to, so all four overloads
// throw their text as a const char* instead of warning.
TEST(KyIntKeyArray, IndexingAnEmptyArrayThrowsItsText)
{
    KyIntKeyArray keys;
    const KyIntKeyArray& constant = keys;
    struct
    {
        std::function<void()> index;
        const char* text;
    } const cases[] = {
        {[&] { (void)keys.at(0); }, "Illegal array index in KyTSimpleArray::at()"},
        {[&] { (void)constant.at(0); }, "Illegal array index in KyTSimpleArray::at()"},
        {[&] { (void)keys[0]; }, "Illegal array index in KyTSimpleArray::operator[]"},
        {[&] { (void)constant[3]; }, "Illegal array index in KyTSimpleArray::operator[]"},
    };
    KyMessageCatcher messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Reset for each case, so that a call that throws nothing fails here instead of passing on
        // the text of the case before.
        const char* thrown = nullptr;
        try {
            c.index();
        } catch (const char* text) {
            thrown = text;
        }
        ASSERT_NE(thrown, nullptr);
        EXPECT_STREQ(thrown, c.text);
    }
    EXPECT_TRUE(messages.isEmpty()) << "thrown, not warned";

    // Emptied by removal, the array throws again.
    keys.append(KyIntKey::make(1, 1));
    // The count decides, not whether the array has ever held a key.
    keys.removeFromEnd(1);
    EXPECT_THROW((void)keys.at(0), const char*);
}

TEST(KyIntKeyArray, ABlockGrowSizeBelowOneBecomesOne)
{
    // The catcher has to exist before the array, because the constructor is what warns.
    KyMessageCatcher messages;
    KyTSimpleArray<KyIntKey> keys(0);
    EXPECT_EQ(messages.warnings(),
              QStringList{QStringLiteral("Invalid block grow size specified in KyTSimpleArray::KyTSimpleArray()")});
    EXPECT_EQ(keys.getGrowSize(), 1);
    // The size before any key is stored. Measured from here, the three appends must add 12, 24 and
    // 36 bytes.
    const qint64 record = keys.getSize();
    for (int i = 1; i <= 3; ++i) {
        keys.append(KyIntKey::make(i, i));
        EXPECT_EQ(keys.getSize(), record + i * 12) << "one key more allocated per append";
    }
    // Copies take the grow size and the keys.
    const KyTSimpleArray<KyIntKey> copy(keys);
    EXPECT_EQ(copy.getGrowSize(), 1);
    EXPECT_EQ(copy.count(), 3);
    EXPECT_EQ(copy.at(2), KyIntKey::make(3, 3));
}

// Equality looks at time and value only, and the searches by key follow from that: find,
// appendIfUnique and remove all match a key whose selection differs.
TEST(KyIntKeyArray, SelectionDoesNotMakeKeysDifferent)
{
    KyIntKeyArray keys = kyKeyArrayOf(3);
    const KyIntKey selected = kySelectedKey(10, 1);
    EXPECT_EQ(selected, KyIntKey::make(10, 1));
    EXPECT_NE(kySelectedKey(10, 2), KyIntKey::make(10, 1)) << "the value counts";
    EXPECT_NE(KyIntKey::make(11, 1), KyIntKey::make(10, 1)) << "the time counts";

    EXPECT_EQ(keys.find(selected), 1);
    EXPECT_EQ(keys.find(kySelectedKey(10, 2)), -1);
    // The return value is the index of the equal key already there, or of the key just added: 1
    // here, and 3 for the new key (10, 5) below.
    EXPECT_EQ(keys.appendIfUnique(selected), 1);
    EXPECT_EQ(keys.count(), 3) << "an equal key is present";
    EXPECT_FALSE(keys.at(1).isSelected()) << "the key present stays as it was";
    EXPECT_EQ(keys.appendIfUnique(kySelectedKey(10, 5)), 3);
    EXPECT_TRUE(keys.at(3).isSelected());

    // The key passed is selected and the stored one is not, yet it is found and removed.
    EXPECT_TRUE(keys.remove(kySelectedKey(0, 0)));
    EXPECT_FALSE(keys.remove(KyIntKey::make(0, 0))) << "only the first equal key went";
    // This helper compares flags as well, so it also shows that the added key kept its selection.
    kyExpectKeys(keys, {KyIntKey::make(10, 1), KyIntKey::make(20, 2), kySelectedKey(10, 5)});
}

// A sorted array has no grow size to hand over, so the target keeps its own 5. A simple array
// does, so its 3 replaces that 5.
TEST(KyIntKeyArray, AssignmentFromASortedArrayKeepsTheGrowSize)
{
    KyTSortedArray<KyIntKey> sorted;
    KyIntKeyArray keys = kyKeyArrayOf(2);
    keys.setGrowSize(5);
    keys = sorted;
    EXPECT_EQ(keys.count(), 0);
    EXPECT_EQ(keys.getGrowSize(), 5);

    KyIntKeyArray other = kyKeyArrayOf(4);
    other.setGrowSize(3);
    keys = other;
    EXPECT_EQ(keys.getGrowSize(), 3) << "a simple array gives its grow size";
    EXPECT_TRUE(keys.isSameAs(other));
}
