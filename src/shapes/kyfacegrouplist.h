#pragma once

#include "base/kycoreexport.h"
#include "base/kyrefcounteditem.h"
#include "base/kytsimplearray.h"

class KyFaceGroup;

// The named face groups or the material groups of a facet set, shared between the facet sets of
// mesh copies. The list owns its groups.
class KYCORE_EXPORT KyFaceGroupList : public KyRefCountedItem
{
public:
    KyFaceGroupList();
    ~KyFaceGroupList() override;
    KyFaceGroupList(const KyFaceGroupList&) = delete;
    KyFaceGroupList& operator=(const KyFaceGroupList&) = delete;

    // Deletes the groups from position n on and keeps the first n.
    void truncate(int n);

    KyTSimpleArray<KyFaceGroup*> groups{8};
};
