#include "kyparsefloat.h"

#include <climits>
#include <cmath>

namespace {

// Below this every partial mantissa, and ten times it, is exact in single precision, so the
// digits can be gathered in an integer and give the same bits as rounding at every step.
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

} // namespace

float parseFloat(const char* token)
{
    unsigned int exact = 0;
    bool inexact = false;
    float acc = 0.0f;
    int places = 0;
    bool point = false;
    bool negative = false;
    int exponent = 0;

    for (const char* p = token; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const unsigned int digit = c - unsigned('0');
        if (digit < 10) {
            if (!inexact) {
                const unsigned int next = exact * 10 + digit;
                if (next <= kyExactMantissa) {
                    exact = next;
                } else {
                    inexact = true;
                    acc = float(exact) * 10.0f;
                    acc = acc + float(digit);
                }
            } else {
                acc = acc * 10.0f;
                acc = acc + float(digit);
            }
            if (point)
                ++places;
            continue;
        }
        switch (c) {
        case '-':
            negative = true;
            break;
        case '.':
            point = true;
            break;
        case '+':
            break;
        case 'e':
        case 'E':
            exponent = kyExponentOf(parseFloat(p + 1));
            goto scale;
        default:
            return 0.0f;
        }
    }

scale:
    if (!inexact)
        acc = float(exact);
    // Once the value is 0 or infinite no further step changes it: a huge exponent ends at once.
    if (exponent > 0) {
        for (int i = 0; i < exponent && acc != 0.0f && !std::isinf(acc); ++i)
            acc = acc * 10.0f;
    } else if (exponent < 0) {
        for (long long i = 0; i > (long long)exponent && acc != 0.0f && !std::isinf(acc); --i)
            acc = acc / 10.0f;
    }
    if (negative)
        acc = -acc;
    for (int i = 0; i < places; ++i)
        acc = acc / 10.0f;
    return acc;
}
