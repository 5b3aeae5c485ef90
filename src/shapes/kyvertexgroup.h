#pragma once

#include "base/kycoreexport.h"
#include "shapes/kyindexlist.h"

class KyGeometry;
Q_MOC_INCLUDE("shapes/kygeometry.h")

// A named set of a geometry's vertices; the object name is the group name.
class KYCORE_EXPORT KyVertexGroup : public KyIndexList
{
    Q_OBJECT
public:
    KyVertexGroup(KyGeometry* owner, const QString& name);
    KyVertexGroup(const KyVertexGroup& other);
    ~KyVertexGroup() override;

public slots:
    KyGeometry* getOwner() const;

private:
    KyGeometry* m_owner = nullptr;
};
