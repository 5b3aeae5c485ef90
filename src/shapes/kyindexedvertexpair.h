#pragma once

#include <algorithm>
#include <type_traits>

// An edge as the face-group queries report it: its two vertices, smaller first, how many of the
// group's face sides lie on it, and the face that produced it within its own kind of face. Only
// the vertices take part in comparisons.
struct KyIndexedVertexPair
{
    int vertex1 = 0;
    int vertex2 = 0;
    int count = 1;
    int face = 0;

    KyIndexedVertexPair() = default;
    KyIndexedVertexPair(int a, int b)
        : vertex1(std::min(a, b))
        , vertex2(std::max(a, b))
    {
    }

    void setVerts(int a, int b)
    {
        vertex1 = std::min(a, b);
        vertex2 = std::max(a, b);
    }

    bool operator==(const KyIndexedVertexPair& other) const
    {
        return vertex1 == other.vertex1 && vertex2 == other.vertex2;
    }
    bool operator<(const KyIndexedVertexPair& other) const
    {
        return vertex1 < other.vertex1 || (vertex1 == other.vertex1 && vertex2 < other.vertex2);
    }
};

static_assert(std::is_trivially_copyable_v<KyIndexedVertexPair>);
