#pragma once

#include "base/kytsharedpointer.h"
#include "base/kytsimplearray.h"
#include "base/kyvec3.h"
#include "shapes/kypatchedgelist.h"
#include "shapes/kypatchlist.h"
#include "shapes/kysubdgrouplist.h"
#include "shapes/kysubdmesh.h"

// The mesh's own state, shared by the sources that implement its parts.
struct KySubDMesh::Private
{
    int activeMaterial = -1;
    int activeFaceGroup = -1;
    bool editing = false;
    // The caches are rebuilt by const queries.
    mutable bool edgesValid = false;
    mutable bool groupsValid = false;
    mutable bool normalsValid = false;
    KyTSharedPointer<KyPatchList> patches;
    mutable KyTSharedPointer<KyPatchEdgeList> edges;
    mutable KyTSimpleArray<KyVec3> normals{16};
    mutable KyTSharedPointer<KySubDGroupList> materialGroups;
    mutable KyTSharedPointer<KySubDGroupList> faceGroups;
    // The first read failure of the sections: reported by finishLoad.
    unsigned int loadError = 0;
};
