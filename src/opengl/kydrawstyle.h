#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"
#include "base/kyrefcounteditem.h"

class KyPolySorter;
class KySceneShader;

// How a viewport draws the scene, handed to everything that draws. Shared by reference count:
// whoever keeps one holds a reference. The shade style says what is drawn (boxes, lines, shaded
// or textured surfaces, pick colours); the flags say which passes and which nodes.
class KYCORE_EXPORT KyDrawStyle : public KyBase, public KyRefCountedItem
{
    Q_OBJECT
public:
    enum ShadeStyle {
        WIRE_BOX = 0,
        SOLID_BOX = 1,
        WIREFRAME = 2,
        LIT_WIREFRAME = 3,
        HIDDEN_LINE = 4,
        WIRE_SHADED = 5,
        SMOOTH_SHADED = 6,
        WIRE_TEXTURED = 7,
        TEXTURED = 8,
        DEFAULT_SHADED = 9,
        UNSHADED = 10,
        PICK = 11
    };
    Q_ENUM(ShadeStyle)
    // What a picking pass colours: nodes by their scene index, materials by their global index.
    enum PickMode { NO_PICK = 0, PICK_NODES = 3, PICK_MATERIALS = 4 };
    Q_ENUM(PickMode)
    // Which materials a pass draws; any other value draws both.
    enum TransMode { OPAQUE_ONLY = 0, NON_OPAQUE_ONLY = 1, ALL_MATERIALS = 2 };
    Q_ENUM(TransMode)

    explicit KyDrawStyle(int shadeStyle);
    ~KyDrawStyle() override;

    int shadeStyle() const { return m_shadeStyle; }
    int pickMode() const { return m_pickMode; }
    int transMode() const { return m_transMode; }
    void setTransMode(int mode) { m_transMode = mode; }
    int pass() const { return m_pass; }
    void setPass(int pass) { m_pass = pass; }
    // Selection boxes, axis crosses and the other aids that are no part of the scene: drawn as the
    // default says, but never in a render of objects or shadow casters only, nor in a pick image.
    bool drawCues() const;
    bool getDrawCuesDefault() const { return m_drawCues; }
    void setDrawCuesDefault(bool onOff) { m_drawCues = onOff; }
    bool drawObjectsOnly() const { return m_objectsOnly; }
    void setDrawObjectsOnly(bool onOff) { m_objectsOnly = onOff; }
    bool drawShadowCastersOnly() const { return m_shadowCastersOnly; }
    void setDrawShadowCastersOnly(bool onOff) { m_shadowCastersOnly = onOff; }
    // The styles that draw with shadow maps; nodes update as they would for a render.
    bool renderQuality() const { return m_renderQuality; }
    void setRenderQuality(bool onOff) { m_renderQuality = onOff; }
    // Turns the shade style into the nearest lit one: the boxes and wireframes into the lit
    // wireframe, hidden line, the shaded and the unshaded styles into smooth shading; the scene
    // shader's style stays, and the rest become textured.
    void forceUseLighting();
    // Collects the non-opaque polygons for drawing back to front later; null draws them at once.
    KyPolySorter* nonOpaqueSorter() const { return m_sorter; }
    void setNonOpaqueSorter(KyPolySorter* sorter) { m_sorter = sorter; }
    // The style's scene shader; null for the fixed-function styles.
    virtual KySceneShader* shader() const;
    // One of the styles a user chooses for a viewport.
    virtual bool isUserStyle() const;

protected:
    void setPickMode(int mode) { m_pickMode = mode; }

private:
    int m_shadeStyle;
    int m_pickMode = NO_PICK;
    int m_transMode = ALL_MATERIALS;
    int m_pass = 0;
    bool m_drawCues = true;
    bool m_objectsOnly = false;
    bool m_shadowCastersOnly = false;
    bool m_renderQuality = false;
    KyPolySorter* m_sorter = nullptr;
};
