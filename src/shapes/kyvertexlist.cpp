/*
 * Copying duplicates the positions but starts a reference count of its own.
 */
#include "shapes/kyvertexlist.h"

KyVertexList::KyVertexList() = default;

KyVertexList::KyVertexList(const KyVertexList& other)
    : KyRefCountedItem()
    , points(other.points)
{
}

KyVertexList::~KyVertexList() = default;
