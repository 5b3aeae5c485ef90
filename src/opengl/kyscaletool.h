#pragma once

#include "opengl/kytransformtool.h"

// Scales the selected node by the handles of its gizmo: an axis with a cube end for each axis of
// its parent, a square for each pair of axes, and a cube in the middle for the general scale.
class KYCORE_EXPORT KyScaleTool : public KyTransformTool
{
    Q_OBJECT
public:
    Q_INVOKABLE KyScaleTool();
    ~KyScaleTool() override;

    void draw(const KyDrawStyle& style, Ky3DViewport* view) const override;
    QString whatsThisText() const override;
};
