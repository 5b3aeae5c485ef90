#pragma once

#include <type_traits>

// Two values of one type, such as a split buffer vertex: the mesh vertex and the UV index it is
// drawn with.
template <class T>
struct KyPair
{
    T first;
    T second;

    constexpr bool operator==(const KyPair& other) const
    {
        return first == other.first && second == other.second;
    }
};

static_assert(std::is_trivially_copyable_v<KyPair<int>>);
