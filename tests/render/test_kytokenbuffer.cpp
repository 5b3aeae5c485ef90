// The token buffer: token strings, value pointers, the refused adds and the limits.
#include "kymessagecatcher.h"

#include "base/kymatrix4.h"
#include "base/kyvec3.h"
#include "render/kytokenbuffer.h"

#include <QtGui/QColor>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Reads the token strings in the order they were added. They are copied into the result, so a list
// taken earlier stays valid after the buffer is reset.
QStringList kyTokenStrings()
{
    char** tokens = nullptr;
    char** values = nullptr;
    const int n = KyTokenBuffer::getRendererArgs(&tokens, &values);
    QStringList result;
    for (int i = 0; i < n; ++i)
        result << QString::fromLatin1(tokens[i]);
    return result;
}

// Gives the value of the token at this index, counted in the order of adding. The index is not
// checked and has to be below the token count. It suits the kinds stored as floats; a string
// token's value is a pointer to text and is read differently.
const float* kyValue(int index)
{
    char** tokens = nullptr;
    char** values = nullptr;
    KyTokenBuffer::getRendererArgs(&tokens, &values);
    return reinterpret_cast<const float*>(values[index]);
}

class KyTokenBufferTest : public ::testing::Test
{
protected:
    // The buffer is static and shared by all cases, so it is emptied on both sides of each one. A
    // leftover token would shift the indices or be taken for a duplicate.
    void SetUp() override { KyTokenBuffer::resetTokenList(); }
    void TearDown() override { KyTokenBuffer::resetTokenList(); }
};

} // namespace

TEST_F(KyTokenBufferTest, EveryKindWritesItsTypeWordAndPointsAtItsValue)
{
    float matrix[16];
    // Sixteen different values, so that a swapped row and column would show in the comparison of
    // the bytes.
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i);
    KyTokenBuffer::addFloatToken("Kd", 0.5f);
    // The channels are stored as floats from 0 to 1: 255 gives 1, 51 gives 51 / 255 = 0.2, and 0
    // stays 0.
    KyTokenBuffer::addColorToken("bgcolor", QColor(255, 51, 0));
    KyTokenBuffer::addStringToken("texname", "wood.tdl");
    KyTokenBuffer::addPointToken("from", KyVec3(1, 2, 3));
    KyTokenBuffer::addVectorToken("dir", KyVec3(4, 5, 6));
    KyTokenBuffer::addNormalToken("up", KyVec3(0, 1, 0));
    KyTokenBuffer::addMatrixToken("xform", KyMatrix4(matrix));
    EXPECT_EQ(kyTokenStrings(),
              QStringList({QStringLiteral("float Kd"), QStringLiteral("color bgcolor"), QStringLiteral("string texname"),
                           QStringLiteral("point from"), QStringLiteral("vector dir"), QStringLiteral("normal up"),
                           QStringLiteral("matrix xform")}));
    EXPECT_EQ(kyValue(0)[0], 0.5f);
    EXPECT_FLOAT_EQ(kyValue(1)[0], 1.0f);
    EXPECT_FLOAT_EQ(kyValue(1)[1], 0.2f);
    EXPECT_FLOAT_EQ(kyValue(1)[2], 0.0f);
    const float expected[3][3] = {{1, 2, 3}, {4, 5, 6}, {0, 1, 0}};
    // Tokens 3, 4 and 5 are the point, the vector and the normal. Each has to be three floats in a
    // row, as the comparison covers 12 bytes from the value pointer.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(std::memcmp(kyValue(3 + k), expected[k], sizeof(expected[k])), 0) << k;
    EXPECT_EQ(std::memcmp(kyValue(6), matrix, sizeof(matrix)), 0);
}

TEST_F(KyTokenBufferTest, AStringValuePointsAtThePointerToItsOwnCopy)
{
    char text[] = "wood.tdl";
    KyTokenBuffer::addStringToken("texname", text);
    // The caller's text is changed after the add. If the buffer had kept the pointer, the value
    // would now read "Xood.tdl".
    text[0] = 'X';
    char** tokens = nullptr;
    char** values = nullptr;
    ASSERT_EQ(KyTokenBuffer::getRendererArgs(&tokens, &values), 1);
    // A string takes one step more than the number kinds: values[0] points at a char pointer, and
    // that one points at the text.
    const char* copy = *reinterpret_cast<char**>(values[0]);
    EXPECT_STREQ(copy, "wood.tdl");
    EXPECT_NE(copy, text);
}

TEST_F(KyTokenBufferTest, AResetEmptiesTheBuffer)
{
    KyTokenBuffer::addFloatToken("Kd", 1.0f);
    KyTokenBuffer::addStringToken("texname", "a");
    KyTokenBuffer::resetTokenList();
    char** tokens = nullptr;
    char** values = nullptr;
    EXPECT_EQ(KyTokenBuffer::getRendererArgs(&tokens, &values), 0);
    KyMessageCatcher catcher;
    // Kd was in the buffer before the reset. A reset that cleared only the count and not the names
    // would give the duplicate warning here.
    KyTokenBuffer::addFloatToken("Kd", 2.0f);
    EXPECT_TRUE(catcher.isEmpty()) << "the name is free again";
    EXPECT_EQ(kyValue(0)[0], 2.0f);
}

TEST_F(KyTokenBufferTest, TheSameNameOfAnotherTypeIsAnotherTokenButATwinIsRefused)
{
    KyTokenBuffer::addFloatToken("eta", 0.5f);
    KyTokenBuffer::addColorToken("eta", QColor(0, 0, 0));
    EXPECT_EQ(kyTokenStrings(), QStringList({QStringLiteral("float eta"), QStringLiteral("color eta")}));
    KyMessageCatcher catcher;
    // A duplicate is a token with the same type and the same name. The refused add leaves the
    // buffer alone, so the value stays 0.5 and does not become 0.9.
    KyTokenBuffer::addFloatToken("eta", 0.9f);
    EXPECT_EQ(catcher.warnings(), QStringList({QStringLiteral("A float token for \"eta\" already exists!")}));
    EXPECT_EQ(kyTokenStrings().size(), 2);
    EXPECT_EQ(kyValue(0)[0], 0.5f);
}

// Each kind's refusals name its own operation.
TEST_F(KyTokenBufferTest, NullNamesDuplicatesAndFullStoresAreRefusedByKind)
{
    const KyVec3 v(1, 2, 3);
    const KyMatrix4 m;
    struct Case
    {
        const char* kind;
        const char* operation;
        // All kinds share one signature so that they fit in one table. The lambdas capture
        // nothing, which lets them convert to plain function pointers, so the vector and the
        // matrix have to be passed in.
        void (*add)(const char* name, const KyVec3& v, const KyMatrix4& m);
    };
    const Case cases[] = {
        {"float", "addFloatToken", [](const char* n, const KyVec3&, const KyMatrix4&) { KyTokenBuffer::addFloatToken(n, 1); }},
        {"color", "addColorToken", [](const char* n, const KyVec3&, const KyMatrix4&) { KyTokenBuffer::addColorToken(n, Qt::red); }},
        {"string", "addStringToken", [](const char* n, const KyVec3&, const KyMatrix4&) { KyTokenBuffer::addStringToken(n, "s"); }},
        {"point", "addPointToken", [](const char* n, const KyVec3& p, const KyMatrix4&) { KyTokenBuffer::addPointToken(n, p); }},
        {"vector", "addVectorToken", [](const char* n, const KyVec3& p, const KyMatrix4&) { KyTokenBuffer::addVectorToken(n, p); }},
        {"normal", "addNormalToken", [](const char* n, const KyVec3& p, const KyMatrix4&) { KyTokenBuffer::addNormalToken(n, p); }},
        {"matrix", "addMatrixToken", [](const char* n, const KyVec3&, const KyMatrix4& x) { KyTokenBuffer::addMatrixToken(n, x); }},
    };
    for (const Case& c : cases) {
        // Each kind starts with an empty buffer. Without this the third kind would run into the
        // limit of 128 tokens in all instead of its own limit of 64.
        KyTokenBuffer::resetTokenList();
        KyMessageCatcher catcher;
        c.add(nullptr, v, m);
        EXPECT_EQ(catcher.warnings(), QStringList({QStringLiteral("NULL name pointer passed to KyTokenBuffer::%1()").arg(QLatin1String(c.operation))}));
        EXPECT_TRUE(kyTokenStrings().isEmpty());
        catcher.clear();
        // The name lives in a temporary that is gone after each add, so the buffer has to keep its
        // own copy. The check for n63 at the end reads such a copy.
        for (int i = 0; i < 64; ++i)
            c.add(QByteArray("n").append(QByteArray::number(i)).constData(), v, m);
        EXPECT_TRUE(catcher.isEmpty()) << c.kind << ": 64 fit";
        // The store is full and the name is taken. The duplicate warning has to come, not the
        // overflow, so the search for a twin goes before the check for room.
        c.add("n3", v, m);
        EXPECT_EQ(catcher.warnings(), QStringList({QStringLiteral("A %1 token for \"n3\" already exists!").arg(QLatin1String(c.kind))}));
        catcher.clear();
        c.add("n64", v, m);
        EXPECT_EQ(catcher.warnings(), QStringList({QStringLiteral("Buffer overflow in KyTokenBuffer::%1()").arg(QLatin1String(c.operation))}));
        EXPECT_EQ(kyTokenStrings().size(), 64);
        EXPECT_EQ(kyTokenStrings().last(), QStringLiteral("%1 n63").arg(QLatin1String(c.kind)));
    }
}

TEST_F(KyTokenBufferTest, The129thTokenOfAnyKindIsRefused)
{
    // 64 floats and 64 points fill both stores exactly, with no kind over its own limit. The
    // string store is still empty, so the refusal below can only come from the limit on all tokens
    // together.
    for (int i = 0; i < 64; ++i) {
        KyTokenBuffer::addFloatToken(QByteArray("f").append(QByteArray::number(i)).constData(), float(i));
        KyTokenBuffer::addPointToken(QByteArray("p").append(QByteArray::number(i)).constData(), KyVec3(float(i), 0, 0));
    }
    ASSERT_EQ(kyTokenStrings().size(), 128);
    KyMessageCatcher catcher;
    KyTokenBuffer::addStringToken("s", "one too many");
    EXPECT_EQ(catcher.warnings(), QStringList({QStringLiteral("Buffer overflow in KyTokenBuffer::addStringToken()")}));
    // The adds alternate, so float i is at index 2 * i and point i at 2 * i + 1. Indices 126 and
    // 127 are therefore f63 and p63, both with 63 as their first number.
    EXPECT_EQ(kyTokenStrings().size(), 128);
    // Values handed out stay where they were.
    EXPECT_EQ(kyValue(126)[0], 63.0f);
    EXPECT_EQ(kyValue(127)[0], 63.0f);
}
