#pragma once

#include "base/kycoreexport.h"
#include "shapes/kysubdbase.h"

#include <memory>

class KyNode;
class KyPolyShape;
class KySkeleton;
class KySubDMesh;
Q_MOC_INCLUDE("shapes/kypolyshape.h")
Q_MOC_INCLUDE("shapes/kysubdmesh.h")

// The shape that stores a subdivision mesh. On its own it draws nothing: the bones of a
// subdivided figure carry these and the figure draws their joined mesh; stand-alone objects use
// the prop, which subdivides and draws. Beside the mesh it keeps a working mesh that carries the
// UV sets its materials chose.
class KYCORE_EXPORT KySubDShape : public KySubDBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KySubDShape();
    ~KySubDShape() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;
    void setStorablePaths(const QString& path) override;

    KyVertexMesh* getModifiableGeom(bool isRender) const override;
    void draw(const KyDrawStyle& style, const KyGeometry* geom, const KyNode* node) const override;
    void render(const KyRenderSettings& settings, const KyGeometry* geom, const KyNode* node) const override;

    // Turns the polygon shapes of node into subdivision shapes, or of its whole figure when it is
    // a skeleton or a bone: 0, 0x53 for a bone without a skeleton, 0x62 for a shape that is not a
    // polygon shape (the shapes before it stay converted), 0x65 when the conversion failed. The
    // level is not used: new shapes start at their own default levels.
    static unsigned int convertToSubD(KyNode* node, int level);
    // Whether the user agrees to a conversion that cannot be undone; true at once when the user
    // turned the warning off.
    static bool doSubDUndoWarning();

public slots:
    void setSubDMesh(KySubDMesh* mesh);
    void fromPolyShape(const KyPolyShape* shape);
    KySubDMesh* getSubDMesh() const;
    KyGeometry* getGeometry() const override;

signals:
    void uvsChanged();

protected slots:
    void updateUVs() override;

private:
    void makeWorkingMesh() const;
    static unsigned int convertFigure(KySkeleton* skeleton);
    static unsigned int convertNode(KyNode* node, bool figureBone);

    struct Private;
    std::unique_ptr<Private> d;
};
