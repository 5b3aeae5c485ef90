#pragma once

#include "base/kycoreexport.h"
#include "base/kyrefcounteditem.h"
#include "base/kytsharedpointer.h"
#include "shapes/kyfacegrouplist.h"
#include "shapes/kypolylist.h"
#include "shapes/kytfacelist.h"

#include <QtCore/QString>

class KyPolyMesh;

// The faces of a polygon mesh: the three face lists, the named face groups and the material
// groups (group i holds the faces of material i). Shared by reference count between mesh copies;
// a copy is shallow, the mesh's deep copy then gives it face lists of its own.
class KYCORE_EXPORT KyFacetSet : public KyRefCountedItem
{
public:
    explicit KyFacetSet(const QString& name);
    KyFacetSet(const KyFacetSet& other);
    ~KyFacetSet() override;
    KyFacetSet& operator=(const KyFacetSet&) = delete;

    // Rebuilds the material groups from the faces' material bytes in one pass, unless they are
    // valid; new groups are owned by mesh.
    void buildMaterialGroups(KyPolyMesh* mesh);
    // Replaces the three face lists with copies of their own (corner arrays duplicated).
    void copyFaceLists();

    QString name;
    KyTSharedPointer<KyTriList> tris;
    KyTSharedPointer<KyQuadList> quads;
    KyTSharedPointer<KyPolyList> polys;
    KyTSharedPointer<KyFaceGroupList> faceGroups;
    KyTSharedPointer<KyFaceGroupList> materialGroups;
    bool materialGroupsValid = false;
};
