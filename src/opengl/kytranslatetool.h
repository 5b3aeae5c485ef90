#pragma once

#include "opengl/kytransformtool.h"

// Moves the selected node by the handles of its gizmo: an arrow along each axis of its parent, a
// square for each pair of axes, and a cube in the middle that moves it in the view's plane.
class KYCORE_EXPORT KyTranslateTool : public KyTransformTool
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTranslateTool();
    ~KyTranslateTool() override;

    void draw(const KyDrawStyle& style, Ky3DViewport* view) const override;
    QString whatsThisText() const override;
};
