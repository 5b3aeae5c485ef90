#pragma once

#include "base/kycoreexport.h"

#include <memory>

class KyDrawStyle;
class KyFaceGroup;
class KyMaterial;
class KyPolyMesh;
class KyVec3;
struct KyBSPFace;

// Draws the non-opaque polygons of a frame back to front, so that blending composes them. The
// polygons are filed, as the shapes hand them in, into a tree that splits the space by their
// planes (a polygon straddling the plane of one filed before it is cut in two); one walk of the
// tree for an eye point gives the order, and the polygons are drawn in it with the materials
// they came with. Nothing is ever taken out: a new frame takes a new sorter.
class KYCORE_EXPORT KyPolySorter
{
public:
    KyPolySorter();
    virtual ~KyPolySorter();
    KyPolySorter(const KyPolySorter&) = delete;
    KyPolySorter& operator=(const KyPolySorter&) = delete;

    // Files every triangle, quad and polygon of the group with the material, which the sorter
    // keeps alive; a null argument is warned about and adds nothing.
    virtual void addPolygons(const KyPolyMesh* mesh, const KyFaceGroup* faces, const KyMaterial* material);
    // The order back to front as seen from eye (world space), for the next draw.
    void doSort(const KyVec3& eye);
    // The sorted polygons in the layout the style's shade style and pass need.
    void draw(const KyDrawStyle& style) const;

    // The polygons in the tree, pieces of split ones counted one by one.
    int getNumPolygons() const;
    // The order the last doSort found.
    int getNumSorted() const;
    const KyBSPFace* getSorted(int index) const;

private:
    void drawV(const KyDrawStyle& style) const;
    void drawNV(const KyDrawStyle& style) const;
    void drawNTV(const KyDrawStyle& style) const;
    void drawNTTV(const KyDrawStyle& style) const;

    struct Private;
    std::unique_ptr<Private> d;
};
