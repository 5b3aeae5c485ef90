#pragma once

#include "base/kycoreexport.h"
#include "shapes/kyshape.h"

class KyMaterial;
class KySubDGroup;
class KySubDMesh;

// The base of the shapes of subdivision surfaces. It draws a subdivided mesh material group by
// material group in the way the draw style asks, and sends it to the renderer; the derived shapes
// choose the mesh and the material of each material group.
class KYCORE_EXPORT KySubDBase : public KyShape
{
    Q_OBJECT
public:
    KySubDBase();
    ~KySubDBase() override;

protected:
    // The material of material group which.
    virtual KyMaterial* getLocalMaterial(int which) const;

    void drawGeometry(const KyDrawStyle& style, const KyGeometry* geom, const KyNode* node) const;
    void renderGeometry(const KyRenderSettings& settings, const KyGeometry* geom, const KyNode* node) const;

    template <typename S, typename G, typename M>
    friend void kyDrawMaterialGroupAs(const S&, const KyMaterial*, const G*, const KyDrawStyle&, const M*);
    void drawMaterialGroup(int which, const KyDrawStyle& style, const KySubDMesh* mesh) const;
    void drawTextured(const KyMaterial* material, const KySubDGroup* group, const KyDrawStyle& style,
                      const KySubDMesh* mesh) const;
    void drawSceneShaded(const KyMaterial* material, const KySubDGroup* group, const KyDrawStyle& style,
                         const KySubDMesh* mesh) const;
    void drawSmoothShaded(const KyMaterial* material, const KySubDGroup* group, const KyDrawStyle& style,
                          const KySubDMesh* mesh) const;
    void drawWireFrame(const KyMaterial* material, const KySubDGroup* group, bool useMaterialColor,
                       const KySubDMesh* mesh) const;

    // The vertex paths: one quad list each, hidden patches left out.
    static void drawV(const KySubDGroup* group, const KySubDMesh* mesh);
    static void drawNV(const KySubDGroup* group, const KySubDMesh* mesh);
    static void drawNTV(const KySubDGroup* group, const KySubDMesh* mesh);
    static void drawNTTV(const KySubDGroup* group, const KySubDMesh* mesh);
    // The pick colour of code: its low two bytes as red and green.
    static void setPickColor(int code);
};
