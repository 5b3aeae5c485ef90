// Bit arrays and byte order.
#include "base/kybitarray.h"
#include "base/kyendian.h"

#include "kymessagecatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own measure of a block (GCC ships the runtime without its headers).
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* pointer);
#endif

namespace {

// The storage as plug-ins see it: the array's first field points at its words.
const quint32* kyBitArrayTestWords(const KyBitArray& bits)
{
    // Standard layout guarantees that the object's address is also that of its first field, so
    // copying the leading bytes yields the word pointer. The pointer still belongs to the array
    // and must not outlive it.
    static_assert(std::is_standard_layout_v<KyBitArray>);
    const quint32* words = nullptr;
    std::memcpy(&words, &bits, sizeof(words));
    return words;
}

} // namespace

TEST(KyBitArray, StorageWords)
{
    // size / 32 + 1 words, bit i at position i % 32 of word i / 32.
    struct
    {
        int size;
        bool value;
        int setBit;
        std::vector<quint32> words;
    } const cases[] = {
        {32, false, 31, {0x80000000u, 0u}}, // the first word's top bit
        {32, false, 0, {0x00000001u, 0u}},
        {33, false, 32, {0u, 0x00000001u}},
        {5, true, -1, {0x0000001Fu}}, // filled, the bits beyond the size kept clear
        {40, true, -1, {0xFFFFFFFFu, 0x000000FFu}},
    };
    // For 40 filled bits, 40 / 32 + 1 gives 2 words: the first is full and the second holds the
    // remaining 8 bits, 0xFF. A size of 32 also gives 2 words, the second holding no array bits.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bits, bit " << c.setBit);
        KyBitArray bits(c.size, c.value);
        // A setBit of -1 marks the cases that test the fill value alone.
        if (c.setBit >= 0)
            bits.set(c.setBit, true);
        const quint32* words = kyBitArrayTestWords(bits);
        ASSERT_NE(words, nullptr);
#if defined(__SANITIZE_ADDRESS__)
        EXPECT_EQ(__sanitizer_get_allocated_size(words), c.words.size() * sizeof(quint32));
#endif
        // Compares whole words, so stray bits beyond the array's size would fail the test too.
        EXPECT_EQ(std::vector<quint32>(words, words + c.words.size()), c.words);
    }
}

TEST(KyBitArray, WordsAndFind)
{
    KyBitArray bits(32, false);
    EXPECT_EQ(bits.getSize(), 32);
    EXPECT_TRUE(bits.isEmpty());
    bits.set(31, true);
    EXPECT_TRUE(bits[31]);
    EXPECT_EQ(bits.find(true, 0), 31);
    EXPECT_EQ(bits.find(false, 0), 0);
    // Starting at the size itself finds nothing, even though the storage has a second word there.
    EXPECT_EQ(bits.find(true, 32), -1);

    // Two words: the 33rd bit of storage is the second word's first and is not part of the array.
    KyBitArray copy(bits);
    KyBitArray top(32, false);
    top.set(31, true);
    EXPECT_EQ(copy, top);
    // Both arrays store the same two words, 0x80000000 and 0, so only the size can tell them
    // apart.
    KyBitArray other(33, false);
    other.set(31, true);
    EXPECT_NE(other, top) << "arrays of different sizes are unequal";
    EXPECT_NE(top, other);
}

TEST(KyBitArray, SizesBelowOneAreCorrected)
{
    KyMessageCatcher catcher;
    // The size is raised to 1 and the fill value still applies, so bit 0 is set.
    KyBitArray one(0, true);
    EXPECT_EQ(one.getSize(), 1);
    EXPECT_TRUE(one[0]);
    EXPECT_EQ(one.find(false, 0), -1);
    one.setSize(-3, false);
    EXPECT_EQ(one.getSize(), 1);
    EXPECT_FALSE(one[0]);
    // Reading past the end yields false and a warning. The list below expects the warnings in call
    // order, so moving these calls means reordering it.
    EXPECT_FALSE(one[1]);
    one.set(1, true);
    EXPECT_EQ(catcher.warnings(), QStringList({"KyBitArray::KyBitArray() called with invalid nBits: 0",
                                               "KyBitArray::setSize() called with invalid n: -3",
                                               "Index out of range in KyBitArray::operator[]()",
                                               "Index out of range in KyBitArray::set()"}));
}

TEST(KyBitArray, ClearedBitsMakeAnEmptyArray)
{
    KyBitArray bits(5, true);
    EXPECT_FALSE(bits.isEmpty());
    for (int i = 0; i < 5; ++i)
        bits.set(i, false);
    EXPECT_TRUE(bits.isEmpty()) << "the storage beyond the size is kept clear";
    bits.setAll(true);
    EXPECT_EQ(bits.find(false, 0), -1);
    KyBitArray fresh(5, true);
    EXPECT_EQ(bits, fresh);

    KyBitArray grown(bits);
    // The second argument is not a fill value: with true, the five old bits survive and the 65 new
    // ones start clear.
    grown.setSize(70, true);
    for (int i = 0; i < 70; ++i)
        EXPECT_EQ(grown[i], i < 5) << i;
    // Shrinking keeps the leading bits, here three set ones, and the result equals a freshly
    // filled array of 3.
    grown.setSize(3, true);
    EXPECT_EQ(grown, KyBitArray(3, true));
}

TEST(KyBitArray, WholeArrayLogic)
{
    // Forty bits span two words, so the operators must work beyond the first. With a = {1, 35} and
    // b = {35, 39}, AND gives {35}, OR gives {1, 35, 39} and XOR gives {1, 39}.
    KyBitArray a(40, false), b(40, false);
    a.set(1, true);
    a.set(35, true);
    b.set(35, true);
    b.set(39, true);
    KyBitArray both = a;
    both &= b;
    EXPECT_EQ(both.find(true, 0), 35);
    EXPECT_EQ(both.find(true, 36), -1);
    KyBitArray either = a;
    either |= b;
    // Starting at 2 skips bit 1, so the next hit is 35 in the second word.
    EXPECT_EQ(either.find(true, 2), 35);
    EXPECT_EQ(either.find(true, 36), 39);
    KyBitArray one = a;
    one ^= b;
    EXPECT_FALSE(one[35]);
    EXPECT_TRUE(one[1]);
    EXPECT_TRUE(one[39]);

    KyMessageCatcher catcher;
    KyBitArray shorter(12, true);
    // Operands of different sizes leave both sides unchanged and warn once per call; this copy is
    // what a is compared with afterwards.
    const KyBitArray before = a;
    a |= shorter;
    a &= shorter;
    a ^= shorter;
    EXPECT_EQ(a, before);
    EXPECT_EQ(shorter, KyBitArray(12, true));
    EXPECT_EQ(catcher.warnings(), QStringList({"Arrays not of same size in KyBitArray::operator&=()",
                                               "Arrays not of same size in KyBitArray::operator&=()",
                                               "Arrays not of same size in KyBitArray::operator&=()"}));

    KyBitArray assigned(3, false);
    // Assignment takes over the size along with the bits: 3 becomes 40 here, then 2 below.
    assigned = a;
    EXPECT_EQ(assigned, a);
    assigned = KyBitArray(2, true);
    EXPECT_EQ(assigned.getSize(), 2);
    EXPECT_EQ(assigned.find(false, 0), -1);
}

// Values are loaded from and stored to byte arrays with memcpy, so the expected result is the same
// on little-endian and big-endian hosts.
TEST(KyBitArray, SwitchEndianReversesTheBytes)
{
    const unsigned char b16[] = {0x01, 0x02};
    const unsigned char b32[] = {0x01, 0x02, 0x03, 0x04};
    const unsigned char b64[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    quint16 v16;
    quint32 v32;
    quint64 v64;
    std::memcpy(&v16, b16, 2);
    std::memcpy(&v32, b32, 4);
    std::memcpy(&v64, b64, 8);
    // Each overload reverses its value in place through the pointer, and the pointed-to type sets
    // how many bytes are swapped.
    switchEndian(&v16);
    switchEndian(&v32);
    switchEndian(&v64);
    unsigned char o16[2], o32[4], o64[8];
    std::memcpy(o16, &v16, 2);
    std::memcpy(o32, &v32, 4);
    std::memcpy(o64, &v64, 8);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(o16[i], b16[1 - i]);
    // Bytes 01 02 03 04 come back as 04 03 02 01, so output byte 0 must equal input byte 3.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(o32[i], b32[3 - i]);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(o64[i], b64[7 - i]);
}
