// The container templates: growth, misuse messages, bisection, blocks that never move, the stack,
// and what happens at the edges (empty arrays, counts that overflow).
#include "base/kytarray.h"
#include "base/kytblockarray.h"
#include "base/kytsharedpointer.h"
#include "base/kytsimplearray.h"
#include "base/kytsortedarray.h"
#include "base/kytstack.h"

#include "kymessagecatcher.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

namespace {

// An element that counts its default constructions, which is how the arrays that construct whole
// blocks show their allocations.
struct KyContainersCounted
{
    // Shared by all elements in the program, so a test has to call reset() before it counts.
    static inline int constructed = 0;
    // Addresses in order of construction. They are for comparing and not for reading, since the
    // elements may be gone.
    static inline std::vector<const KyContainersCounted*> made;

    int value = 0;

    KyContainersCounted()
    {
        // Neither the constructor from int nor copying comes through here, so the temporaries
        // passed to append() do not disturb the count.
        ++constructed;
        made.push_back(this);
    }
    KyContainersCounted(int v)
        : value(v)
    {
    }
    bool operator==(const KyContainersCounted& other) const { return value == other.value; }

    static void reset()
    {
        constructed = 0;
        made.clear();
    }
};

struct KyContainersItem : KyRefCountedItem
{
    explicit KyContainersItem(bool* deleted)
        : m_deleted(deleted)
    {
    }
    // Writes through a pointer the item does not own, so the flag has to outlive the item.
    ~KyContainersItem() override { *m_deleted = true; }
    bool* m_deleted;
};

KyTArray<int> kyContainersInts(std::initializer_list<int> values, int blockSize = 8)
{
    KyTArray<int> array(blockSize);
    for (int v : values)
        array.append(v);
    return array;
}

std::vector<int> kyContainersValues(const KyTArray<int>& array)
{
    // The values lie in one piece of memory, so a pair of pointers is enough to copy them.
    return std::vector<int>(array.getValues(), array.getValues() + array.count());
}

struct KyContainersMessageCase
{
    const char* name;
    std::function<void()> run; // performs the operation and checks the state it leaves
    // The full expected list in order of appearance; an empty list means that the operation must
    // stay silent.
    QStringList warnings;
    QStringList debugs;
};

} // namespace

TEST(KyContainers, MisuseIsReportedWithTheTextsAndCorrected)
{
    const KyContainersMessageCase cases[] = {
        {"block size 0 becomes 1 and grows one slot at a time",
         [] {
             // With a step of 1 each append allocates a new block for all elements and
             // default-constructs it: 1 slot, then 2, then 3.
             KyContainersCounted::reset();
             KyTArray<KyContainersCounted> array(0);
             std::vector<int> allocated;
             for (int i = 0; i < 3; ++i) {
                 const int before = KyContainersCounted::constructed;
                 array.append(KyContainersCounted(i));
                 allocated.push_back(KyContainersCounted::constructed - before);
             }
             EXPECT_EQ(allocated, std::vector<int>({1, 2, 3}));
             EXPECT_EQ(array.count(), 3);
             EXPECT_EQ(array[2].value, 2);
         },
         {"Invalid block size specified in KyTArray::KyTArray()"},
         {}},
        {"removing too many from the middle keeps the head",
         [] {
             KyTArray<int> array = kyContainersInts({0, 1, 2, 3, 4});
             // Five elements and a start of 2 leave 3 to remove, so the 10 is cut to 3 and
             // elements 0 and 1 remain.
             array.removeByIndex(2, 10);
             EXPECT_EQ(kyContainersValues(array), std::vector<int>({0, 1}));
         },
         {"Too many items specified for removal in KyTArray::removeByIndex()"},
         {}},
        {"removing at the count changes nothing",
         [] {
             KyTArray<int> array = kyContainersInts({0, 1, 2, 3, 4});
             // Valid starts end at count - 1. A start equal to the count is refused outright and
             // not cut.
             array.removeByIndex(5, 1);
             EXPECT_EQ(kyContainersValues(array), std::vector<int>({0, 1, 2, 3, 4}));
         },
         {"Invalid starting index specified in KyTArray::removeByIndex()"},
         {}},
        {"inserting before the front and past the end",
         [] {
             KyTArray<int> array = kyContainersInts({1, 2, 3, 4});
             // A negative index counts as 0 and one beyond the end as the count, so both values
             // are still inserted.
             array.insert(-3, 9);
             array.insert(99, 8);
             EXPECT_EQ(kyContainersValues(array), std::vector<int>({9, 1, 2, 3, 4, 8}));
         },
         {"Invalid index specified in KyTArray::insert()", "Invalid index specified in KyTArray::insert()"},
         {}},
        {"appending no values to a simple array is silent",
         [] {
             KyTSimpleArray<int> array;
             const int values[] = {1};
             // Adding zero values counts as success here, whereas KyTArray below reports the same
             // call.
             EXPECT_TRUE(array.append(0, values));
             EXPECT_EQ(array.count(), 0);
         },
         {},
         {}},
        {"appending no values to an array is reported",
         [] {
             KyTArray<int> array;
             const int values[] = {1};
             array.append(0, values);
             EXPECT_EQ(array.count(), 0);
         },
         {"Less than one item specified for adding in KyTArray::append()"},
         {}},
        {"a negative count empties",
         [] {
             KyTArray<int> array = kyContainersInts({1, 2, 3});
             // The count is taken as 0 after the warning, so the call still succeeds.
             EXPECT_TRUE(array.setCount(-1, true));
             EXPECT_TRUE(array.isEmpty());
         },
         {"Count less than 0 specifed in KyTArray::setCount()"},
         {}},
        {"a negative pre-size is reported and keeps the content",
         [] {
             KyTArray<int> array = kyContainersInts({1, 2});
             EXPECT_TRUE(array.preSize(-4, true));
             EXPECT_EQ(kyContainersValues(array), std::vector<int>({1, 2}));
         },
         {"Count less than 0 specifed in KyTArray::preSize()"},
         {}},
        {"a bad index into a filled simple array gives element 0",
         [] {
             KyTSimpleArray<int> array;
             array.append(5);
             array.append(6);
             array.append(7);
             // Element 0 stands in for a bad index, which works only while there is one; an empty
             // simple array throws instead.
             EXPECT_EQ(array[7], 5);
             EXPECT_EQ(array.at(-1), 5);
         },
         {"Illegal array index in KyTSimpleArray::operator[]", "Illegal array index in KyTSimpleArray::at()"},
         {}},
        {"removing too many from the end of an array",
         [] {
             KyTArray<int> array = kyContainersInts({1, 2, 3});
             array.removeFromEnd(5);
             EXPECT_TRUE(array.isEmpty());
         },
         {"Too many items specified for removal in KyTArray::removeFromEnd()"},
         {}},
        {"simple array removals",
         [] {
             KyTSimpleArray<int> array;
             for (int v : {1, 2, 3, 4})
                 array.append(v);
             // A start of 4 in four elements is refused. The next call is cut to three and leaves
             // one element, and the last is cut from 3 to 1.
             array.removeByIndex(4, 1);
             array.removeByIndex(1, 9);
             array.removeFromEnd(3);
             EXPECT_EQ(array.count(), 0);
         },
         {"Index out of range in KyTSimpleArray::removeByIndex()",
          "Too many items specified for remove in KyTSimpleArray::removeByIndex()",
          "Too many items specified for remove in KyTSimpleArray::removeFromEnd()"},
         {}},
        {"simple array constructor and negative append",
         [] {
             KyTSimpleArray<int> array(-2);
             EXPECT_EQ(array.getGrowSize(), 1);
             // The null pointer does no harm, because a count below 1 ends the call before a value
             // is read.
             EXPECT_TRUE(array.append(-1, nullptr));
         },
         {"Invalid block grow size specified in KyTSimpleArray::KyTSimpleArray()",
          "Less than one item specified for adding in KyTSimpleArray::append()"},
         {}},
        {"sorted array misuse",
         [] {
             KyTSortedArray<int> sorted(0);
             sorted.add(4);
             sorted.add(2);
             // The array holds 2 and 4 in that order, so the fallback element 0 is the 2 that was
             // added last.
             EXPECT_EQ(sorted[5], 2);
             sorted.removeByIndex(2, 1);
             // Just one element follows index 0, so the 3 is cut to 1 and the 2 stays.
             sorted.removeByIndex(1, 3);
             EXPECT_EQ(sorted.count(), 1);
         },
         {"Invalid block size specified in KyTSortedArray::KyTSortedArray()",
          "Index out of range in KyTSortedArray::operator[]",
          "Index out of range in KyTSortedArray::removeByIndex()",
          "Too many items specified for remove in KyTSortedArray::removeByIndex()"},
         {}},
        {"block array: a bad index warns through operator[] and debugs through at",
         [] {
             KyTBlockArray<int> blocks(4);
             blocks.append(11);
             blocks.append(12);
             // Both accessors fall back on element 0; they differ in the level of the message.
             EXPECT_EQ(blocks[2], 11);
             EXPECT_EQ(blocks.at(-1), 11);
         },
         {"Index out of range in KyTBlockArray::operator[]"},
         {"Index out of range in KyTBlockArray::at()"}},
        {"stack: current and pop of an empty stack",
         [] {
             KyTStack<int> stack(4);
             // An empty stack hands out a default value, which for int is 0.
             EXPECT_EQ(stack.current(), 0);
             EXPECT_EQ(stack.pop(), 0);
             EXPECT_TRUE(stack.isEmpty());
         },
         {},
         {"Empty stack in KyTStack::current()", "Empty stack in KyTStack::pop()"}},
    };
    for (const KyContainersMessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to exist before run() is called, since some of the messages come from constructors
        // inside it.
        KyMessageCatcher catcher;
        c.run();
        EXPECT_EQ(catcher.warnings(), c.warnings);
        EXPECT_EQ(catcher.debugs(), c.debugs);
    }
}

TEST(KyContainers, IndexingAnEmptySimpleArrayThrowsAPlainString)
{
    KyTSimpleArray<float> array;
    // Selects the const overload of operator[], which must throw the same text.
    const KyTSimpleArray<float>& constArray = array;
    struct
    {
        std::function<void()> index;
        const char* text;
    } const cases[] = {
        {[&] { (void)array[0]; }, "Illegal array index in KyTSimpleArray::operator[]"},
        {[&] { (void)constArray[3]; }, "Illegal array index in KyTSimpleArray::operator[]"},
        {[&] { (void)array.at(0); }, "Illegal array index in KyTSimpleArray::at()"},
    };
    for (const auto& c : cases) {
        bool thrown = false;
        try {
            // There is no element 0 to fall back on, so the access throws. A thrown literal
            // arrives as const char*, and a handler for std::exception would not catch it.
            c.index();
        } catch (const char* text) {
            thrown = true;
            EXPECT_STREQ(text, c.text);
        }
        EXPECT_TRUE(thrown) << c.text;
    }
}

TEST(KyContainers, IndexingOtherEmptyContainersGivesAKeptDefaultElement)
{
    KyMessageCatcher catcher;
    KyTArray<QString> strings;
    // The container lends out a spare element that is not part of it, so the write succeeds but
    // neither lasts nor changes the count.
    strings[0] = QStringLiteral("written through the fallback");
    EXPECT_TRUE(strings[0].isNull()) << "the kept element is reset on each use";
    EXPECT_TRUE(strings.isEmpty());

    KyTArray<int> ints = kyContainersInts({3});
    ints.clear();
    // The slot held 3 before clear(), and that old value must not show through.
    EXPECT_EQ(ints.at(0), 0);

    KyTSortedArray<int> sorted;
    EXPECT_EQ(sorted[0], 0);
    KyTBlockArray<int> blocks(8);
    EXPECT_EQ(blocks[0], 0);
    // One message per access in the order made. Even the write through operator[] is reported.
    EXPECT_EQ(catcher.warnings(),
              QStringList({"Index out of range in KyTArray::operator[]",
                           "Index out of range in KyTArray::operator[]",
                           "Index out of range in KyTArray::at()",
                           "Index out of range in KyTSortedArray::operator[]",
                           "Index out of range in KyTBlockArray::operator[]"}));
}

TEST(KyContainers, AppendIfUniqueAndFind)
{
    KyTArray<QString> array;
    // Returns the index of the element whether it was just added or found, so a repeated value
    // gives the index of the first.
    EXPECT_EQ(array.appendIfUnique(QStringLiteral("a")), 0);
    EXPECT_EQ(array.appendIfUnique(QStringLiteral("b")), 1);
    EXPECT_EQ(array.appendIfUnique(QStringLiteral("a")), 0);
    EXPECT_EQ(array.count(), 2);
    EXPECT_EQ(array.find(QStringLiteral("b")), 1);
    EXPECT_EQ(array.find(QStringLiteral("c")), -1);
    EXPECT_TRUE(array.remove(QStringLiteral("a")));
    EXPECT_FALSE(array.remove(QStringLiteral("a")));
    // Removal closes the gap, so the second element has moved to index 0.
    EXPECT_EQ(array[0], QStringLiteral("b"));

    KyTSimpleArray<int> simple;
    simple.append(4);
    EXPECT_EQ(simple.appendIfUnique(4), 0);
    EXPECT_EQ(simple.appendIfUnique(5), 1);
    EXPECT_EQ(simple.count(), 2);
}

TEST(KyContainers, AppendingAnElementOfTheArrayItselfSurvivesGrowth)
{
    // With a step of 1 an append has to move to a larger block while its argument still refers to
    // the old one. The old block must live until the value is copied.
    KyTArray<QString> array(1);
    array.append(QStringLiteral("first"));
    for (int i = 0; i < 5; ++i)
        array.append(array[0]);
    // The source is the array's own memory: six elements are added to themselves, which makes
    // twelve.
    array.append(array.count(), array.getValues());
    ASSERT_EQ(array.count(), 12);
    for (int i = 0; i < array.count(); ++i)
        EXPECT_EQ(array[i], QStringLiteral("first"));

    KyTSimpleArray<int> simple(1);
    simple.append(7);
    simple.append(8);
    // Two elements doubled from their own memory give four, and appending the array to itself
    // gives eight.
    simple.append(simple.count(), simple.getValues());
    simple.append(simple);
    ASSERT_EQ(simple.count(), 8);
    const int expected[] = {7, 8, 7, 8, 7, 8, 7, 8};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(simple[i], expected[i]);
}

TEST(KyContainers, SimpleArrayInsertGrowthAndRelease)
{
    KyTSimpleArray<int> array(4);
    for (int v : {1, 2, 3})
        array.append(v);
    array.insert(-5, 0);  // counts as the front
    array.insert(2, 9);
    array.insert(50, 4);  // at the end
    const int expected[] = {0, 1, 9, 2, 3, 4};
    ASSERT_EQ(array.count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(array[i], expected[i]);
    // getSize() counts allocated slots plus the object itself. The fifth element outgrew the first
    // 4 slots, so there are 8 for six elements.
    EXPECT_EQ(array.getSize(), qint64(8 * sizeof(int) + sizeof(array)));
    array.freeUnusedMemory();
    EXPECT_EQ(array.getSize(), qint64(6 * sizeof(int) + sizeof(array)));
    array.removeFromEnd(-3);  // a negative count removes nothing
    EXPECT_EQ(array.count(), 6);
    EXPECT_TRUE(array.remove(9));
    EXPECT_FALSE(array.remove(9));
    // With no elements left, freeUnusedMemory() gives back the whole block and the object's own
    // size remains.
    array.clear();
    array.freeUnusedMemory();
    EXPECT_EQ(array.getSize(), qint64(sizeof(array)));

    KyTSimpleArray<int> copy(3);
    copy.append(1);
    KyTSimpleArray<int> assigned;
    assigned = copy;
    // Assignment takes over the grow size along with the elements.
    EXPECT_EQ(assigned.getGrowSize(), 3);
    EXPECT_EQ(assigned.count(), 1);
}

TEST(KyContainers, GrowthIsLinearByTheStep)
{
    KyTSimpleArray<int> array(16);
    for (int i = 0; i < 40; ++i)
        array.append(i);
    // Forty elements in steps of 16 need three steps, 16, 32 and 48.
    EXPECT_EQ(array.getSize(), qint64(48 * sizeof(int) + sizeof(array)));
    const std::vector<int> bulk(30, 1);
    // The growth is measured by the number of values added and not by the shortfall: 70 elements
    // would fit with 22 more slots, but 48 + 30 = 78 are allocated.
    array.append(int(bulk.size()), bulk.data());  // grows by max(30, 16)
    EXPECT_EQ(array.getSize(), qint64(78 * sizeof(int) + sizeof(array)));
    // Room for 78 is 2 short of 80, which is less than a step, so a full step is added: 78 + 16 =
    // 94.
    array.preSize(80);  // by max(shortfall 2, 16)
    EXPECT_EQ(array.getSize(), qint64(94 * sizeof(int) + sizeof(array)));

    KyContainersCounted::reset();
    KyTArray<KyContainersCounted> objects(4);
    objects.preSize(10);  // by max(10, 4)
    EXPECT_EQ(KyContainersCounted::constructed, 10);
    // Room for 10 grows by 4 to 14, and the new block constructs all its slots: 10 + 14 = 24.
    objects.setCount(11);  // by max(1, 4)
    EXPECT_EQ(KyContainersCounted::constructed, 24);
    EXPECT_EQ(objects.count(), 11);
}

TEST(KyContainers, CountsThatOverflowThrowBeforeAllocatingAndKeepTheContent)
{
    KyTSimpleArray<int> simple(INT_MAX);
    // Lowered before the first append, so that this append allocates 16 slots instead of INT_MAX.
    simple.setGrowSize(16);
    simple.append(1);
    simple.append(2);
    // Raised again while there is room for 16. The loop fills that room without growing, and the
    // next growth would need 16 + INT_MAX slots, more than an int can hold.
    simple.setGrowSize(INT_MAX);
    for (int i = 2; i < 16; ++i)
        simple.append(i);
    struct
    {
        const char* name;
        std::function<void()> grow;
    } const cases[] = {
        {"simple array grown past the int range", [&] { simple.append(99); }},
        {"simple array pre-sized past the int range", [&] { simple.preSize(20); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString message;
        try {
            // The exception is a QString, thrown before the old block is touched, so the second
            // case still finds the same sixteen elements.
            c.grow();
        } catch (const QString& thrown) {
            message = thrown;
        }
        EXPECT_EQ(message, QStringLiteral("Out of Memory"));
        ASSERT_EQ(simple.count(), 16);
        EXPECT_EQ(simple[0], 1);
        EXPECT_EQ(simple[15], 15);
    }

    // An array takes the block size of the array assigned to it.
    KyTArray<QString> strings(4);
    for (const char* text : {"a", "b", "c", "d"})
        strings.append(QString::fromLatin1(text));
    const KyTArray<QString> huge(INT_MAX);
    KyTArray<QString> grown(strings);
    // Empties the copy and gives it the step of INT_MAX. The four appends that follow fit without
    // growing; the fifth would need 4 + INT_MAX slots.
    grown = huge;
    for (int i = 0; i < strings.count(); ++i)
        grown.append(strings[i]);
    QString message;
    try {
        grown.append(QStringLiteral("never"));
    } catch (const QString& thrown) {
        message = thrown;
    }
    EXPECT_EQ(message, QStringLiteral("Out of Memory"));
    ASSERT_EQ(grown.count(), 4);
    EXPECT_EQ(grown[3], QStringLiteral("d"));
}

TEST(KyContainers, SortedArrayBisection)
{
    KyTSortedArray<int> sorted;
    for (int v : {7, 1, 3})
        sorted.add(v);
    // For a missing value the index is where it would have to be inserted: in 1, 3, 7 the value 5
    // belongs at 2 and 9 at 3, which is the count.
    struct
    {
        int value;
        bool found;
        int index;
    } const cases[] = {{5, false, 2}, {7, true, 2}, {1, true, 0}, {0, false, 0}, {9, false, 3}};
    for (const auto& c : cases) {
        // Starts at -1, so a call that failed to set the index would be noticed.
        int index = -1;
        EXPECT_EQ(sorted.findPosition(c.value, index), c.found) << c.value;
        EXPECT_EQ(index, c.index) << c.value;
    }
    // A value already present is not added again; add() returns the place where it is.
    EXPECT_EQ(sorted.add(3), 1);
    EXPECT_EQ(sorted.count(), 3);
    // A value above the last goes behind it; the last again is found, not added twice.
    EXPECT_EQ(sorted.add(8), 3);
    EXPECT_EQ(sorted.add(8), 3);
    EXPECT_EQ(sorted.add(7), 2);
    EXPECT_EQ(sorted.count(), 4);
    EXPECT_TRUE(sorted.remove(8));
    EXPECT_TRUE(sorted.remove(3));
    EXPECT_FALSE(sorted.remove(3));
    EXPECT_EQ(sorted.count(), 2);

    KyTSortedArray<int> empty;
    int index = -1;
    EXPECT_FALSE(empty.findPosition(4, index));
    EXPECT_EQ(index, 0);

    // The copy has its own elements, so the 100 added to the original afterwards does not reach
    // it.
    KyTSortedArray<int> copy(sorted);
    sorted.add(100);
    EXPECT_EQ(copy.count(), 2);
    KyTSimpleArray<int> flat;
    // A sorted array can be assigned to a simple one, which then holds 1, 7 and 100 in sorted
    // order.
    flat = sorted;
    ASSERT_EQ(flat.count(), 3);
    EXPECT_EQ(flat[2], 100);
}

TEST(KyContainers, SortedArrayFromABlockArrayIsHeapSortedWithDuplicates)
{
    KyTBlockArray<int> blocks(2);
    const int values[] = {5, -1, 9, 5, 0, 3, 9, 2};
    for (int v : values)
        blocks.append(v);
    KyTSortedArray<int> sorted;
    // Must vanish, because the assignment replaces the content and does not merge it.
    sorted.add(42);
    sorted = blocks;
    // Both fives and both nines are kept here, although add() would have refused the second of
    // each.
    const int expected[] = {-1, 0, 2, 3, 5, 5, 9, 9};
    ASSERT_EQ(sorted.count(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sorted[i], expected[i]);
}

TEST(KyContainers, BlockArrayKeepsElementsInPlace)
{
    KyContainersCounted::reset();
    KyTBlockArray<KyContainersCounted> blocks(5);
    // The requested 5 is raised to 8, and the constructor allocates the first block at once.
    EXPECT_EQ(blocks.getBlockSize(), 8);
    EXPECT_EQ(KyContainersCounted::constructed, 8);
    for (int i = 0; i < 8; ++i)
        blocks.append(KyContainersCounted(i));
    EXPECT_EQ(KyContainersCounted::constructed, 8) << "the first block holds eight";
    const KyContainersCounted* first = &blocks[0];
    blocks.append(KyContainersCounted(8));
    EXPECT_EQ(KyContainersCounted::constructed, 16) << "the ninth append allocates the second block";
    // Eight elements were constructed with the first block, so entry 8 of the record is the first
    // one of the second block.
    EXPECT_EQ(&blocks[8], KyContainersCounted::made[8]) << "element 8 is the second block's first slot";
    EXPECT_EQ(&blocks[0], first);
    for (int i = 9; i < 100; ++i)
        blocks.append(KyContainersCounted(i));
    EXPECT_EQ(&blocks[0], first) << "elements never move";
    ASSERT_EQ(blocks.count(), 100);
    // The target needs room for count() elements. Constructing it adds 100 to the counter, so the
    // allocation checks had to come before.
    std::vector<KyContainersCounted> flat(100);
    blocks.copyTo(flat.data());
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(flat[i].value, i);
}

TEST(KyContainers, StackOverSeveralBlocks)
{
    KyMessageCatcher catcher;
    // Forty values go beyond the 32 of one block, so both pushing and popping have to cross a
    // block boundary.
    KyTStack<int> stack(32);
    for (int i = 0; i < 40; ++i)
        stack.push(i);
    EXPECT_EQ(stack.current(), 39);
    std::vector<int> popped;
    for (int i = 0; i < 40; ++i)
        popped.push_back(stack.pop());
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(popped[i], 39 - i);
    EXPECT_TRUE(stack.isEmpty());
    // Taking the last element is no misuse; the message appears when a pop finds nothing.
    EXPECT_TRUE(catcher.isEmpty());
    stack.pop();
    EXPECT_EQ(catcher.debugs(), QStringList({"Empty stack in KyTStack::pop()"}));
    // The blocks stay: pushing again reuses them.
    for (int i = 0; i < 70; ++i)
        stack.push(i * 2);
    // The last push was 69 * 2 = 138, and beneath it lies 68 * 2 = 136.
    EXPECT_EQ(stack.pop(), 138);
    EXPECT_EQ(stack.current(), 136);
}

TEST(KyContainers, RemovedSharedPointerStaysInTheVacatedSlot)
{
    // Declared outside the inner block, because the items write to the flags as late as the
    // array's destruction.
    bool deleted[3] = {false, false, false};
    {
        KyTArray<KyTSharedPointer<KyContainersItem>> array;
        for (bool& flag : deleted)
            array.append(new KyContainersItem(&flag));
        // A plain pointer takes no reference, so the counts below come from the array's slots
        // alone.
        KyContainersItem* last = array[2];
        // The elements behind the gap are assigned one slot forward. Item 0 loses its only
        // reference, while item 2 is now held by slot 1 and by the vacated slot 2.
        array.removeByIndex(0, 1);
        EXPECT_TRUE(deleted[0]) << "the removed element's slot was overwritten";
        EXPECT_EQ(array.count(), 2);
        EXPECT_EQ(last->getRefCount(), 2) << "the vacated last slot still holds its reference";
        array.append(nullptr);
        EXPECT_EQ(last->getRefCount(), 1) << "reusing the slot releases it";
        // With all three removed nothing moves forward, so no slot is overwritten and the items
        // live on in an array whose count is 0.
        array.removeByIndex(0, 3);
        EXPECT_FALSE(deleted[2]) << "removal does not reset the vacated slots";
    }
    EXPECT_TRUE(deleted[1]);
    EXPECT_TRUE(deleted[2]) << "the array's destruction releases the leftovers";
}

TEST(KyContainers, CopiesAreIndependent)
{
    KyTArray<QString> array(3);
    array.append(QStringLiteral("a"));
    array.append(QStringLiteral("b"));
    KyTArray<QString> copy(array);
    KyTArray<QString> assigned;
    assigned = array;
    // Assigning an array to itself must not free or clear the elements it is about to copy.
    assigned = assigned;
    array[0] = QStringLiteral("changed");
    EXPECT_EQ(copy[0], QStringLiteral("a"));
    EXPECT_EQ(assigned.count(), 2);
    EXPECT_EQ(assigned[1], QStringLiteral("b"));
    KyTArray<QString> empty;
    assigned = empty;
    EXPECT_TRUE(assigned.isEmpty());
    // size() counts the two elements in use, although the block size is 3, and leaves out the
    // object itself, unlike getSize() of the simple array.
    EXPECT_EQ(array.size(), int(2 * sizeof(QString)));
}
