#pragma once

#include "opengl/kydrawstyle.h"
#include "render/kymaterial.h"

// How a shape draws one material group in a shade style and pass, for every shape that keeps its
// faces in material groups: the shape supplies the ways of drawing a group (wireframe, smooth,
// textured, through the scene shader, and with normals for the highlight), this picks among them
// and draws the highlight over the result. Called by the shapes' own drawMaterialGroup, which
// befriend it.
template <typename Shape, typename Group, typename Mesh>
void kyDrawMaterialGroupAs(const Shape& shape, const KyMaterial* material, const Group* group,
                           const KyDrawStyle& style, const Mesh* mesh)
{
    const bool laterPass = style.pass() >= 2;
    switch (style.shadeStyle()) {
    case KyDrawStyle::WIREFRAME:
    case KyDrawStyle::HIDDEN_LINE:
        shape.drawWireFrame(material, group, true, mesh);
        break;
    case KyDrawStyle::LIT_WIREFRAME:
    case KyDrawStyle::SMOOTH_SHADED:
        shape.drawSmoothShaded(material, group, style, mesh);
        break;
    case KyDrawStyle::WIRE_SHADED:
        if (laterPass)
            shape.drawWireFrame(material, group, false, mesh);
        else
            shape.drawSmoothShaded(material, group, style, mesh);
        break;
    case KyDrawStyle::WIRE_TEXTURED:
    case KyDrawStyle::TEXTURED:
        if (style.shadeStyle() == KyDrawStyle::WIRE_TEXTURED && laterPass)
            shape.drawWireFrame(material, group, false, mesh);
        else if (material->getNumUVMaps() > 0)
            shape.drawTextured(material, group, style, mesh);
        else
            shape.drawSmoothShaded(material, group, style, mesh);
        break;
    case KyDrawStyle::DEFAULT_SHADED:
        shape.drawSceneShaded(material, group, style, mesh);
        break;
    case KyDrawStyle::UNSHADED:
        shape.drawWireFrame(material, group, false, mesh);
        break;
    default:
        // The box styles draw no faces, only the highlight.
        break;
    }
    if (material->isHighlighted()) {
        material->setGLHighlight(style);
        shape.drawNV(group, mesh);
        material->unsetGLHighlight(style);
    }
}
