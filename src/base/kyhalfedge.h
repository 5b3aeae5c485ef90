#pragma once

#include <QtCore/QtGlobal>

#include <type_traits>

// One corner of a mesh face: its vertex, its entry of the mesh's UV list and its entry of the
// normal array (which the meshes keep equal to the vertex). Face lists copy corners byte for byte.
struct KyHalfEdge
{
    qint32 vertIdx = 0;
    qint32 uvwIdx = 0;
    qint32 normIdx = 0;
};

static_assert(std::is_trivially_copyable_v<KyHalfEdge>);
