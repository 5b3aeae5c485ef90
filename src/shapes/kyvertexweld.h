#pragma once

#include "shapes/kyweldfacelist.h"

// One welded vertex pair: the vertex of the welded mesh that is moved, the vertex of the target
// mesh it is moved onto, and the faces round both. Two pairs are equal when their vertices are.
struct KyVertexWeld
{
    KyVertexWeld() = default;
    KyVertexWeld(int welded, int target) : weldedVertex(welded), targetVertex(target) {}

    bool operator==(const KyVertexWeld& other) const
    {
        return weldedVertex == other.weldedVertex && targetVertex == other.targetVertex;
    }

    int weldedVertex = 0;
    int targetVertex = 0;
    KyWeldFaceList faces;
};
