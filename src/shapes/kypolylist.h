#pragma once

#include "base/kycoreexport.h"
#include "base/kypolygon.h"
#include "shapes/kytfacelist.h"

// The polygons of a mesh. Each record's corner array belongs to the list: a copy of the list
// duplicates the arrays, and the list frees them with itself.
class KYCORE_EXPORT KyPolyList : public KyTFaceList<KyPolygon>
{
public:
    KyPolyList() = default;
    // Every polygon's corners duplicated.
    KyPolyList(const KyPolyList& other);
    ~KyPolyList() override;

    // The count becomes n. Records that go free their corners; new ones start without corners,
    // so a slot left over from an earlier removal never frees an array twice.
    void resize(int n);
    // Frees the polygon's corners and closes the gap.
    void removePolygon(int i);

    // A corner array of n corners ("Out of Memory" when it cannot be had).
    static KyHalfEdge* newCorners(int n);
};
