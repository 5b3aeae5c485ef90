#include "kyparsefloat.h"

#include <climits>
#include <cmath>

namespace {

// Up to this every partial mantissa, and ten times the one before it, is exact in single
// precision, so the digits can be gathered in an integer and give the same bits as rounding at
// every step.
constexpr unsigned int kyExactMantissa = 1u << 24;

// Truncated toward zero; a value outside the int range is clamped to it first, since converting
// such a value is undefined.
int kyExponentOf(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return int(value);
}

// The scaling steps, each rounded. Once the value is 0 or infinite no further step changes it, so
// a huge exponent ends at once.
float kyScale(float acc, int exponent)
{
    if (exponent > 0) {
        for (int i = 0; i < exponent && acc != 0.0f && !std::isinf(acc); ++i)
            acc = acc * 10.0f;
    } else if (exponent < 0) {
        for (long long i = 0; i > (long long)exponent && acc != 0.0f && !std::isinf(acc); --i)
            acc = acc / 10.0f;
    }
    return acc;
}

// The places after the point, divided out one at a time.
[[gnu::always_inline]] inline float kyDividePlaces(float acc, int places)
{
    switch (places) {
    case 8:
        acc = acc / 10.0f;
        [[fallthrough]];
    case 7:
        acc = acc / 10.0f;
        [[fallthrough]];
    case 6:
        acc = acc / 10.0f;
        [[fallthrough]];
    case 5:
        acc = acc / 10.0f;
        [[fallthrough]];
    case 4:
        acc = acc / 10.0f;
        [[fallthrough]];
    case 3:
        acc = acc / 10.0f;
        [[fallthrough]];
    case 2:
        acc = acc / 10.0f;
        [[fallthrough]];
    case 1:
        acc = acc / 10.0f;
        [[fallthrough]];
    case 0:
        return acc;
    default:
        for (int i = 0; i < places && acc != 0.0f; ++i)
            acc = acc / 10.0f;
        return acc;
    }
}

} // namespace

namespace {

// The tokens most lines hold, an optional leading sign, up to seven digits and at most one point
// among them, read without the general loop's cases: their mantissa is exact in single precision,
// so the value is the same as the general rule's. False for any other token, which the general
// loop reads from its start.
inline bool kyParsePlainDecimal(const unsigned char* p, float& value)
{
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    unsigned int mantissa = 0;
    int digits = 0;
    unsigned int digit;
    while ((digit = unsigned(*p) - unsigned('0')) < 10) {
        mantissa = mantissa * 10 + digit;
        ++digits;
        ++p;
    }
    int places = 0;
    if (*p == '.') {
        ++p;
        while ((digit = unsigned(*p) - unsigned('0')) < 10) {
            mantissa = mantissa * 10 + digit;
            ++places;
            ++p;
        }
    }
    if (*p != '\0' || digits + places > 7)
        return false;
    const float acc = float(mantissa);
    value = kyDividePlaces(negative ? -acc : acc, places);
    return true;
}

} // namespace

float parseFloat(const char* token)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(token);
    float plain;
    if (kyParsePlainDecimal(p, plain)) [[likely]]
        return plain;
    unsigned int exact = 0;
    float acc = 0.0f;
    bool inexact = false;
    int digits = 0;
    // Digits seen when the first point came; the places are the digits after it.
    int pointDigits = -1;
    bool negative = false;
    int exponent = 0;

    for (;;) {
        const unsigned int digit = unsigned(*p) - unsigned('0');
        if (digit < 10) {
            ++digits;
            ++p;
            if (!inexact) [[likely]] {
                const unsigned int next = exact * 10 + digit;
                if (next <= kyExactMantissa) [[likely]] {
                    exact = next;
                    continue;
                }
                inexact = true;
                acc = float(exact) * 10.0f;
            } else {
                acc = acc * 10.0f;
            }
            acc = acc + float(digit);
            continue;
        }
        switch (*p) {
        case '\0':
            break;
        case '-':
            negative = true;
            ++p;
            continue;
        case '.':
            if (pointDigits < 0)
                pointDigits = digits;
            ++p;
            continue;
        case '+':
            ++p;
            continue;
        case 'e':
        case 'E':
            exponent = kyExponentOf(parseFloat(reinterpret_cast<const char*>(p + 1)));
            break;
        default:
            return 0.0f;
        }
        break;
    }

    if (!inexact)
        acc = float(exact);
    if (exponent != 0)
        acc = kyScale(acc, exponent);
    if (negative)
        acc = -acc;
    return pointDigits < 0 ? acc : kyDividePlaces(acc, digits - pointDigits);
}

namespace {

thread_local KyNumberWatch* kyNumberWatch = nullptr;

} // namespace

bool isNonFiniteWord(const char* token)
{
    const char* p = token;
    if (*p == '+' || *p == '-')
        ++p;
    const auto is = [&p](const char* word) {
        const char* q = p;
        for (; *word; ++word, ++q) {
            if ((*q | 0x20) != *word)
                return false;
        }
        return true;
    };
    return is("nan") || is("inf");
}

bool parseFiniteFloat(const char* token, float scale, float& value)
{
    value = parseFloat(token) * scale;
    // A value of 0 is also what a word reads as: only then is the token looked at again.
    if (std::isfinite(value) && (value != 0.0f || !isNonFiniteWord(token)))
        return true;
    value = 0.0f;
    return false;
}

KyNumberWatchScope::KyNumberWatchScope(KyNumberWatch* watch) : m_previous(kyNumberWatch)
{
    kyNumberWatch = watch;
}

KyNumberWatchScope::~KyNumberWatchScope()
{
    kyNumberWatch = m_previous;
}

float parseWatchedFloat(const char* token, float scale)
{
    float value = 0.0f;
    if (!parseFiniteFloat(token, scale, value) && kyNumberWatch) [[unlikely]]
        kyNumberWatch->nonFinite();
    return value;
}
