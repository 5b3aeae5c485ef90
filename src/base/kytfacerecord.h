#pragma once

#include "base/kyhalfedge.h"

// A face of a fixed number of corners. The first two bytes are the header every face record
// starts with, the polygon's too.
template <int N>
struct KyTFaceRecord
{
    // Neither read nor set by the meshes.
    quint8 reserved = 0;
    // The low 8 bits of the material index the face was made with.
    quint8 material = 0;
    // In winding order.
    KyHalfEdge edges[N];
};
