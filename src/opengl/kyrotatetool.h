#pragma once

#include "opengl/kytransformtool.h"

#include <memory>

class KyCamera;

// Turns the selected node by the handles of its gizmo: a gimbal of three rings, one about each
// rotation axis in the frame of the turns outside it, a ring that turns it in the view's plane,
// and a disc that turns it freely. While a ring is dragged, the sweep of the turn is drawn.
class KYCORE_EXPORT KyRotateTool : public KyTransformTool
{
    Q_OBJECT
public:
    Q_INVOKABLE KyRotateTool();
    ~KyRotateTool() override;

    bool mousePress(Ky3DViewport* view, QMouseEvent* event) override;
    void mouseRelease(Ky3DViewport* view, QMouseEvent* event) override;
    void draw(const KyDrawStyle& style, Ky3DViewport* view) const override;
    QString whatsThisText() const override;

private:
    // The circles that face the camera: the depth-only disc that hides the rings' far halves,
    // the grey view circle, the view-plane ring and the free-rotation disc.
    void drawViewCircles(KyNode* node, KyCamera* camera, float radius, bool pick) const;

    struct Private;
    std::unique_ptr<Private> r;
};
