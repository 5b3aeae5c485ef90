#include "kyparseint.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

int parseInt(const char* token)
{
    errno = 0;
    const long value = std::strtol(token, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}
