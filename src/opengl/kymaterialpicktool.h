#pragma once

#include "opengl/kyviewtool.h"

#include <memory>

class KyMaterial;

// Selects the surface (material) under the mouse: a press selects it (after deselecting every
// surface unless Control is held), hovering highlights it and names it in the view's tool tip,
// and the context menu selects surfaces alike in colour or texture map.
class KYCORE_EXPORT KyMaterialPickTool : public KyViewTool
{
    Q_OBJECT
public:
    Q_INVOKABLE KyMaterialPickTool();
    ~KyMaterialPickTool() override;

    void deactivate() override;
    bool mousePress(Ky3DViewport* view, QMouseEvent* event) override;
    void mouseOver(Ky3DViewport* view, QMouseEvent* event) override;
    void mouseLeave(Ky3DViewport* view, QEvent* event) override;
    void contextMenu(Ky3DViewport* view, KyMenu* menu, const QPoint& position) override;
    // The highlight is the material's own drawing: nothing here.
    void draw(const KyDrawStyle& style, Ky3DViewport* view) const override;
    QString whatsThisText() const override;

    // The surface highlighted now; null when none is.
    KyMaterial* getHighlightMaterial() const;

private slots:
    void clearHighlighting();
    void menuSelection(int id);

private:
    void setHighlightMaterial(KyMaterial* material, Ky3DViewport* view);
    // Every surface of the scene's shapes is selected, or, against a reference, selected when it
    // shares the reference's diffuse colour (or colour map's file) and deselected when not.
    void selectAllMaterials(bool on, const KyMaterial* reference, bool byTextureMap);

    struct Private;
    std::unique_ptr<Private> d;
};
