#pragma once

#include "base/kyhalfedge.h"

#include <QtCore/QMetaType>

// A face of 5 to 255 corners, with the header of every face record. The corner array belongs to
// the face list that holds the record: copies of a record share it, and the list frees it.
struct KyPolygon
{
    // Neither read nor set by the meshes; polygons the meshes make start with 0.
    quint8 reserved = 0;
    // The low 8 bits of the material index the face was made with.
    quint8 material = 0;
    // In winding order; null for a polygon without corners.
    KyHalfEdge* edges = nullptr;
    quint8 numEdges = 0;
};

static_assert(std::is_trivially_copyable_v<KyPolygon>);
Q_DECLARE_METATYPE(KyPolygon)
