#pragma once

#include <cstddef>

// Whether a token is exactly the keyword, compared in line byte by byte: every line of a Poser
// file is matched against keywords, and a library call for each comparison was the larger part
// of the line loop's own time. Reads nothing past the token's terminating NUL.
template <std::size_t N>
inline bool kyPz3Is(const char* token, const char (&keyword)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        if (token[i] != keyword[i])
            return false;
    }
    return true;
}
