#pragma once

#include "base/kycoreexport.h"
#include "base/kypair.h"
#include "base/kyrefcounteditem.h"
#include "base/kytarray.h"
#include "base/kytblockarray.h"

#include <QtCore/QtGlobal>

#include <memory>

// What a polygon mesh's buffer objects still need, and the tables that lay out its split vertices:
// buffer vertex k < n is mesh vertex k with the UV of entry k of the per-vertex table, buffer vertex
// n + j is the extra pair j (mesh vertex, UV index). Shared by a mesh and the copies that share its
// faces, so a pose seen through one of them is seen by all.
class KYCORE_EXPORT KyUpdateVBOData : public KyRefCountedItem
{
public:
    enum Flag : quint8 {
        VertexBuffer = 0x01,
        NormalBuffer = 0x02,
        UVBuffer = 0x04,
        IndexBuffers = 0x08,
    };

    KyUpdateVBOData();
    ~KyUpdateVBOData() override;
    KyUpdateVBOData(const KyUpdateVBOData&) = delete;
    KyUpdateVBOData& operator=(const KyUpdateVBOData&) = delete;

    bool has(quint8 flag) const { return (flags & flag) != 0; }
    void set(quint8 flag, bool onOff) { flags = onOff ? quint8(flags | flag) : quint8(flags & ~flag); }
    // All flags set and no table filled: what a new record is.
    bool isFresh() const { return flags == 0xFF && perVertexUV.count() == 0 && extra->count() == 0; }
    void clearTables();

    quint8 flags = 0xFF;
    KyTArray<int> perVertexUV{8};
    std::unique_ptr<KyTBlockArray<KyPair<int>>> extra;
};
