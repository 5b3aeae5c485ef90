#pragma once

#include "base/kycoreexport.h"

// The faces round one welded vertex pair: the welded mesh's triangles, quads and polygons, then
// the target mesh's, as face indices of each kind, with the six counts that divide the list.
class KYCORE_EXPORT KyWeldFaceList
{
public:
    static constexpr int growth = 16;
    // The counts in order: welded triangles, quads, polygons, then target triangles, quads,
    // polygons.
    enum Count { WeldedTris = 0, WeldedQuads, WeldedPolys, TargetTris, TargetQuads, TargetPolys };

    KyWeldFaceList() = default;
    KyWeldFaceList(const KyWeldFaceList& other);
    KyWeldFaceList& operator=(const KyWeldFaceList& other);
    // Moves hand the array over: a growing map moves its pairs instead of copying every list.
    KyWeldFaceList(KyWeldFaceList&& other) noexcept;
    KyWeldFaceList& operator=(KyWeldFaceList&& other) noexcept;
    ~KyWeldFaceList();

    // Grows by the growth step when full; throws "Out of Memory" when it cannot.
    void append(int face);
    // Empties the list and the six counts; the room stays.
    void clear();

    int count() const { return m_count; }
    int capacity() const { return m_capacity; }
    const int* faces() const { return m_faces; }
    int getCount(Count which) const { return m_counts[which]; }
    void addToCount(Count which, int n) { m_counts[which] += n; }

private:
    int m_count = 0;
    int m_capacity = 0;
    int* m_faces = nullptr;
    int m_counts[6] = {0, 0, 0, 0, 0, 0};
};
