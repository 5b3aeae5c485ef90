#pragma once

#include "base/kycoreexport.h"
#include "shapes/kysubdbase.h"

#include <memory>

class KyIntProperty;
class KySkeleton;
class KySubDMesh;
Q_MOC_INCLUDE("elements/kyskeleton.h")
Q_MOC_INCLUDE("properties/kyintproperty.h")
Q_MOC_INCLUDE("shapes/kysubdmesh.h")

// The shape of a subdivided figure. It joins the deformed base meshes of the figure's bones
// (each bone carrying a subdivision shape) into one mesh, so that one surface spans the bones;
// face group i of it, and of every subdivision of it, holds the patches of bone i. It subdivides
// that mesh to its viewport or render level and draws and renders it.
class KYCORE_EXPORT KySubDFigure : public KySubDBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KySubDFigure();
    ~KySubDFigure() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;

    // The joined mesh of the skeleton's bones with their current positions and visibility; built
    // again after the bones' UVs changed.
    virtual KySubDMesh* getWSGeom(const KySkeleton* skeleton);

    KyVertexMesh* getModifiableGeom(bool isRender) const override;
    void draw(const KyDrawStyle& style, const KyGeometry* geom, const KyNode* node) const override;
    void render(const KyRenderSettings& settings, const KyGeometry* geom, const KyNode* node) const override;
    bool hasMultipleLOD() const override;

public slots:
    KyIntProperty* getInteractiveLevelControl() const;
    KyIntProperty* getRenderLevelControl() const;
    KyMaterial* getLocalMaterial(int which) const override;
    KyGeometry* getGeometry() const override;

protected:
    void finalize(KyNode& node, KyGeometry& geom, bool isRender) override;

protected slots:
    void updateUVs() override;

private slots:
    void updateIALevel();
    void updateRLevel();
    void endManip();
    void visChanged();

private:
    void setLevelControl(bool render, KyIntProperty* level);
    void buildMap(const KySkeleton* skeleton);
    void updateCache();
    void doVisUpdate();

    struct Private;
    std::unique_ptr<Private> d;
};
