#pragma once

#include "base/kycoreexport.h"
#include "shapes/kypolyshape.h"

#include <memory>

class KyEnumProperty;
class KyMRMMesh;
Q_MOC_INCLUDE("properties/kyenumproperty.h")
Q_MOC_INCLUDE("shapes/kymrmmesh.h")

// The polygon shape of a multi-resolution mesh. It carries the property through which the user
// picks a level of detail; the switching itself is done by its clients (the dynamic level-of-
// detail plug-in), which read the control and the mesh and use the mesh's level operations, so
// the shape's own reactions are empty.
class KYCORE_EXPORT KyMRMShape : public KyPolyShape
{
    Q_OBJECT
public:
    Q_INVOKABLE KyMRMShape();
    ~KyMRMShape() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;

    using KyPolyShape::finalize;
    virtual void finalize(KyNode* node, KyGeometry* geom, bool isRender);

public slots:
    void setMRMMesh(KyMRMMesh* geom);
    KyMRMMesh* getMRMMesh() const;
    KyEnumProperty* getMRMControl() const;

private slots:
    void updateMRMControl();
    void updateFacetSetList();
    void updateFacetSet(int which);

private:
    void subdivideCatmullClark(KyPolyMesh* mesh, int level);
    void setControl(KyEnumProperty* control);

    struct Private;
    std::unique_ptr<Private> d;
};
