#pragma once

#include "base/kycoreexport.h"
#include "base/kytsharedpointer.h"

#include <vector>

class KyFaceGroup;
class KyMaterial;
class KyPolyMesh;

// Collects the non-opaque faces of a draw, with their materials, so that they can be drawn back to
// front once everything opaque is down. Shapes hand it whole face groups.
class KYCORE_EXPORT KyPolySorter
{
public:
    KyPolySorter();
    virtual ~KyPolySorter();
    KyPolySorter(const KyPolySorter&) = delete;
    KyPolySorter& operator=(const KyPolySorter&) = delete;

    // Takes the group's faces of mesh with their material; the sorter keeps the mesh and the
    // material alive until it is cleared. A null argument adds nothing.
    virtual void addPolygons(const KyPolyMesh* mesh, const KyFaceGroup* group, const KyMaterial* material);
    // The faces collected since the last clear.
    int getNumPolygons() const;
    void clear();

private:
    struct Entry
    {
        KyTSharedPointer<KyPolyMesh> mesh;
        const KyFaceGroup* group;
        KyTSharedPointer<KyMaterial> material;
    };
    std::vector<Entry> m_entries;
    int m_numPolygons = 0;
};
