#pragma once

#include "base/kycoreexport.h"
#include "base/kytsharedpointer.h"
#include "shapes/kyshape.h"

#include <memory>

Q_MOC_INCLUDE("shapes/kypolymesh.h")

class KyFaceGroup;
class KyMaterial;
class KyPolyMesh;
class KySceneShader;
class KyVertexMap;

// The shape of a polygon mesh. Beside the mesh it keeps a working mesh that carries the UV set
// each material has chosen, hands the object copies of that to deform, and draws the object's
// deformed copy material group by material group in the way the draw style asks. It also writes
// the mesh to the renderer and keeps the per-vertex bump vectors the default scene shader reads.
class KYCORE_EXPORT KyPolyShape : public KyShape
{
    Q_OBJECT
    friend class KyPolyShapeTestAccess;

public:
    Q_INVOKABLE KyPolyShape();
    ~KyPolyShape() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;
    void setStorablePaths(const QString& path) override;

    KyVertexMesh* getModifiableGeom(bool isRender) const override;
    void draw(const KyDrawStyle& style, const KyGeometry* geom, const KyNode* node) const override;
    void render(const KyRenderSettings& settings, const KyGeometry* geom, const KyNode* node) const override;

    // The per-vertex S and T vectors of the object's geometry, for bump mapping: built once from
    // the object's cached mesh, kept until freed. A changed geometry needs a free and a build.
    void cacheBumpMapData();
    void freeBumpMapCache();

public slots:
    void setPolyMesh(KyPolyMesh* mesh);
    KyGeometry* getGeometry() const override;
    KyPolyMesh* getPolyMesh() const;

protected slots:
    void updateUVs() override;

private:
    void updateWorkingMesh() const;
    void buildBumpVecCache();

    template <typename S, typename G, typename M>
    friend void kyDrawMaterialGroupAs(const S&, const KyMaterial*, const G*, const KyDrawStyle&, const M*);
    void drawMaterialGroup(int i, const KyDrawStyle& style, const KyPolyMesh* mesh) const;
    void drawSmoothShaded(const KyMaterial* material, const KyFaceGroup* group, const KyDrawStyle& style,
                          const KyPolyMesh* mesh) const;
    void drawTextured(const KyMaterial* material, const KyFaceGroup* group, const KyDrawStyle& style,
                      const KyPolyMesh* mesh) const;
    void drawSceneShaded(const KyMaterial* material, const KyFaceGroup* group, const KyDrawStyle& style,
                         const KyPolyMesh* mesh) const;
    void drawWireFrame(const KyMaterial* material, const KyFaceGroup* group, bool useMaterialColor,
                       const KyPolyMesh* mesh) const;

    // The attributes a draw path sends per corner.
    enum Attributes { POSITIONS = 0, NORMALS = 1, UVS = 2, UVS_TWO_UNITS = 4 };
    void drawV(const KyFaceGroup* group, const KyPolyMesh* mesh) const;
    void drawNV(const KyFaceGroup* group, const KyPolyMesh* mesh) const;
    void drawNTV(const KyFaceGroup* group, const KyPolyMesh* mesh) const;
    void drawNTTV(const KyFaceGroup* group, const KyPolyMesh* mesh) const;
    void drawBNTTV(const KyFaceGroup* group, KySceneShader* shader, const KyPolyMesh* mesh) const;
    // The buffer-object path when both the mesh and the group allow it, else immediate mode.
    void drawGroup(const KyFaceGroup* group, const KyPolyMesh* mesh, int attributes) const;
    static bool drawBuffers(const KyFaceGroup* group, const KyPolyMesh* mesh, int attributes);
    static void drawImmediate(const KyFaceGroup* group, const KyPolyMesh* mesh, int attributes,
                              const float* bump, const KySceneShader* shader);

    struct Private;
    std::unique_ptr<Private> d;
};
