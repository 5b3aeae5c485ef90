/*
 * Draws the shared axes gizmo in its scaling form; picking, dragging and undo are left to
 * KyTransformTool.
 */
#include "opengl/kyscaletool.h"

KyScaleTool::KyScaleTool()
    : KyTransformTool("Scale")
{
}

KyScaleTool::~KyScaleTool() = default;

void KyScaleTool::draw(const KyDrawStyle& style, Ky3DViewport* view) const
{
    KyPickTool::draw(style, view);
    drawAxesGizmo(style, true);
}

QString KyScaleTool::whatsThisText() const
{
    return helpText("ScaleTool");
}
