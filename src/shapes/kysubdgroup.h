#pragma once

#include "base/kycoreexport.h"
#include "base/kyrefcounteditem.h"
#include "shapes/kyindexlist.h"

class KySubDMesh;
Q_MOC_INCLUDE("shapes/kysubdmesh.h")

// The patch indices of one material or face group of a subdivision mesh.
class KYCORE_EXPORT KySubDGroup : public KyIndexList, public KyRefCountedItem
{
    Q_OBJECT
public:
    // With all set, the group holds every patch of the owner.
    KySubDGroup(KySubDMesh* owner, const QString& name, bool all);
    KySubDGroup(const KySubDGroup& other);
    ~KySubDGroup() override;

public slots:
    KySubDMesh* getOwner() const;

private:
    KySubDMesh* m_owner = nullptr;
};
