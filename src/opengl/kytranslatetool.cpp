/*
 * Draws the axes gizmo in its moving form on top of what the pick tool draws; dragging is
 * inherited.
 */
#include "opengl/kytranslatetool.h"

KyTranslateTool::KyTranslateTool()
    : KyTransformTool("Translate")
{
}

KyTranslateTool::~KyTranslateTool() = default;

void KyTranslateTool::draw(const KyDrawStyle& style, Ky3DViewport* view) const
{
    KyPickTool::draw(style, view);
    drawAxesGizmo(style, false);
}

QString KyTranslateTool::whatsThisText() const
{
    return helpText("TranslateTool");
}
