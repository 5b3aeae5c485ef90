/*
 * Collects named, typed values into two parallel arrays, one of "type name" texts and one of
 * pointers to the values. The add methods reduce their argument to floats or text and meet in
 * kyAddToken, which checks, stores and appends. All storage is static at file scope, so every
 * KyTokenBuffer works on the same list. Tokens accumulate until resetTokenList empties it, and
 * getRendererArgs hands out the arrays themselves.
 */
#include "render/kytokenbuffer.h"

#include "base/kyfloatcolor.h"
#include "base/kymatrix4.h"
#include "base/kyvec3.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <QtGui/QColor>

#include <cstring>
#include <new>

namespace {

// The order must match the rows of kyTokenKinds, and each value also indexes kyCounts; NumKinds
// stays last as their size.
enum KyTokenKind { FloatKind, ColorKind, StringKind, PointKind, VectorKind, NormalKind, MatrixKind, NumKinds };

struct KyTokenKindInfo
{
    // Ends in a blank so that a name can follow directly: "float " and "width" give "float width".
    const char* typeWord;
    const char* operation;
    // Floats of one value.
    int size;
};

const KyTokenKindInfo kyTokenKinds[NumKinds] = {
    {"float ", "addFloatToken", 1},   {"color ", "addColorToken", 3},   {"string ", "addStringToken", 0},
    {"point ", "addPointToken", 3},   {"vector ", "addVectorToken", 3}, {"normal ", "addNormalToken", 3},
    {"matrix ", "addMatrixToken", 16},
};

// The first kyNumTokens entries are in use. kyTokens owns its texts, while kyValues only points
// into the stores below.
char* kyTokens[KyTokenBuffer::MaxTokens];
char* kyValues[KyTokenBuffer::MaxTokens];
int kyNumTokens = 0;
// The float stores of every kind but strings, each with room for its 64 values.
float kyFloats[KyTokenBuffer::MaxValuesPerKind];
float kyColors[KyTokenBuffer::MaxValuesPerKind][3];
float kyPoints[KyTokenBuffer::MaxValuesPerKind][3];
float kyVectors[KyTokenBuffer::MaxValuesPerKind][3];
float kyNormals[KyTokenBuffer::MaxValuesPerKind][3];
float kyMatrices[KyTokenBuffer::MaxValuesPerKind][16];
char* kyStrings[KyTokenBuffer::MaxValuesPerKind];
// Values held per kind, which is also the next free slot in that kind's store.
int kyCounts[NumKinds] = {};

float* kyFloatStore(KyTokenKind kind)
{
    switch (kind) {
    case FloatKind: return kyFloats;
    case ColorKind: return kyColors[0];
    case PointKind: return kyPoints[0];
    case VectorKind: return kyVectors[0];
    case NormalKind: return kyNormals[0];
    case MatrixKind: return kyMatrices[0];
    default: return nullptr;
    }
}

// The caller owns the result and frees it with delete[]; a failed allocation throws a QString.
char* kyCopyText(const char* first, const char* second)
{
    const size_t a = std::strlen(first);
    const size_t b = second ? std::strlen(second) : 0;
    char* text = new (std::nothrow) char[a + b + 1];
    if (!text)
        throw QString(QStringLiteral("Out of Memory"));
    std::memcpy(text, first, a);
    if (b)
        std::memcpy(text + a, second, b);
    text[a + b] = '\0';
    return text;
}

// Type and name must both match, so "float x" does not stand in the way of "color x".
bool kyHasToken(const char* typeWord, const char* name)
{
    const size_t length = std::strlen(typeWord);
    for (int i = 0; i < kyNumTokens; ++i) {
        if (std::strncmp(kyTokens[i], typeWord, length) == 0 && std::strcmp(kyTokens[i] + length, name) == 0)
            return true;
    }
    return false;
}

// Adds one token of a kind with its floats or its text, after the checks every kind shares.
void kyAddToken(KyTokenKind kind, const char* name, const float* floats, const char* text)
{
    const KyTokenKindInfo& info = kyTokenKinds[kind];
    if (!name) {
        qWarning("NULL name pointer passed to KyTokenBuffer::%s()", info.operation);
        return;
    }
    if (kyHasToken(info.typeWord, name)) {
        // The type word without its blank names the kind.
        const QString type = QString::fromLatin1(info.typeWord).trimmed();
        qWarning("A %s token for \"%s\" already exists!", qPrintable(type), name);
        return;
    }
    if (kyCounts[kind] >= KyTokenBuffer::MaxValuesPerKind || kyNumTokens >= KyTokenBuffer::MaxTokens) {
        qWarning("Buffer overflow in KyTokenBuffer::%s()", info.operation);
        return;
    }
    // The counts rise only after both copies have succeeded, so a throw leaves the list unchanged.
    char* token = kyCopyText(info.typeWord, name);
    const int entry = kyCounts[kind];
    char* value;
    if (kind == StringKind) {
        try {
            // A null text becomes an empty string, so a used slot holds a terminated text.
            kyStrings[entry] = kyCopyText(text ? text : "", nullptr);
        } catch (...) {
            // The token is not in kyTokens yet, so a reset would never free it.
            delete[] token;
            throw;
        }
        // A string's value is the address of its slot, a pointer to a char pointer, not the text
        // itself.
        value = reinterpret_cast<char*>(&kyStrings[entry]);
    } else {
        // The third colour has entry 2 and starts at float 2 * 3 = 6, which is kyColors[2][0].
        float* store = kyFloatStore(kind) + entry * info.size;
        std::memcpy(store, floats, sizeof(float) * size_t(info.size));
        value = reinterpret_cast<char*>(store);
    }
    kyTokens[kyNumTokens] = token;
    kyValues[kyNumTokens] = value;
    ++kyNumTokens;
    ++kyCounts[kind];
}

void kyAddTriple(KyTokenKind kind, const char* name, const KyVec3& v)
{
    const float floats[3] = {v.x, v.y, v.z};
    kyAddToken(kind, name, floats, nullptr);
}

} // namespace

void KyTokenBuffer::addFloatToken(const char* name, float value)
{
    kyAddToken(FloatKind, name, &value, nullptr);
}

void KyTokenBuffer::addColorToken(const char* name, const QColor& color)
{
    const KyFloatColor c(color);
    const float floats[3] = {c[0], c[1], c[2]};
    kyAddToken(ColorKind, name, floats, nullptr);
}

void KyTokenBuffer::addStringToken(const char* name, const char* value)
{
    kyAddToken(StringKind, name, nullptr, value);
}

void KyTokenBuffer::addPointToken(const char* name, const KyVec3& p)
{
    kyAddTriple(PointKind, name, p);
}

void KyTokenBuffer::addVectorToken(const char* name, const KyVec3& v)
{
    kyAddTriple(VectorKind, name, v);
}

void KyTokenBuffer::addNormalToken(const char* name, const KyVec3& n)
{
    kyAddTriple(NormalKind, name, n);
}

void KyTokenBuffer::addMatrixToken(const char* name, const KyMatrix4& m)
{
    float floats[16];
    m.value(floats);
    kyAddToken(MatrixKind, name, floats, nullptr);
}

void KyTokenBuffer::resetTokenList()
{
    for (int i = 0; i < kyNumTokens; ++i)
        delete[] kyTokens[i];
    // Strings fill their slots from 0 without gaps, so the count covers each owned copy; the float
    // stores are simply overwritten later.
    for (int i = 0; i < kyCounts[StringKind]; ++i)
        delete[] kyStrings[i];
    kyNumTokens = 0;
    for (int& count : kyCounts)
        count = 0;
}

// Either pointer may be null when only the count is wanted. The arrays stay owned here, and the
// texts in them are gone after the next resetTokenList.
int KyTokenBuffer::getRendererArgs(char*** tokens, char*** values)
{
    if (tokens)
        *tokens = kyTokens;
    if (values)
        *values = kyValues;
    return kyNumTokens;
}
