#pragma once

#include <QtCore/QtGlobal>

#include <type_traits>

// One face of a subdivision surface: a quad, or a triangle whose fourth corner repeats the third.
// Side k runs from corner k to corner (k + 1) mod 4. Patch lists copy patches byte for byte.
struct KySubDPatch
{
    enum Flag : quint8 { HiddenFlag = 0x02 };

    // Copied to every child patch of a subdivision.
    quint8 flags = 0;
    quint8 material = 0;
    quint16 faceGroup = 0;
    qint32 verts[4] = {0, 0, 0, 0};
    qint32 uvs[4] = {0, 0, 0, 0};
    qint32 normals[4] = {0, 0, 0, 0};
    // The entry of each side in the mesh's edge table.
    qint32 edges[4] = {0, 0, 0, 0};

    // Back to the values of a new patch.
    void clear() { *this = KySubDPatch(); }
};

static_assert(std::is_trivially_copyable_v<KySubDPatch>);
