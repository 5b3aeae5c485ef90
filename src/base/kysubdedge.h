#pragma once

#include <QtCore/QtGlobal>

#include <type_traits>

// One edge of a subdivision surface's edge table. A side is named 4 × patch + side number; a new
// edge names no vertex and no side.
struct KySubDEdge
{
    enum Flag : quint32 { UVSeamFlag = 0x1000 };

    qint32 lowVert = -1;
    qint32 highVert = -1;
    qint32 side1 = -1;
    // -1 on a boundary.
    qint32 side2 = -1;
    // The edge's own position in the table.
    qint32 index = -1;
    quint32 flags = 0;
};

static_assert(std::is_trivially_copyable_v<KySubDEdge>);
