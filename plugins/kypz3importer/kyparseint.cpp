#include "kyparseint.h"

#include <climits>

int parseInt(const char* token)
{
    return parseInt(token, nullptr);
}

int parseInt(const char* token, const char** end)
{
    // Most integer fields are a few digits and nothing else, which cannot leave the int range.
    unsigned int plain = 0;
    int n = 0;
    for (unsigned int digit; n < 9 && (digit = unsigned(token[n]) - unsigned('0')) < 10; ++n)
        plain = plain * 10 + digit;
    if (n > 0 && unsigned(token[n]) - unsigned('0') >= 10) [[likely]] {
        if (end)
            *end = token + n;
        return int(plain);
    }
    const char* p = token;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    const char* digits = p;
    // Beyond the int range the value only needs to stay beyond it.
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        if (value <= INT_MAX)
            value = value * 10 + (*p - '0');
        ++p;
    }
    if (p == digits) {
        if (end)
            *end = token;
        return 0;
    }
    if (end)
        *end = p;
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}
