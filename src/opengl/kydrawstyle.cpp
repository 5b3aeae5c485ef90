/*
 * Gives the base draw style its defaults, no shader and not a user style, and holds the rules for
 * drawing cues and for switching to a lit shade style.
 */
#include "opengl/kydrawstyle.h"

KyDrawStyle::KyDrawStyle(int shadeStyle) : m_shadeStyle(shadeStyle)
{
}

KyDrawStyle::~KyDrawStyle() = default;

KySceneShader* KyDrawStyle::shader() const
{
    return nullptr;
}

bool KyDrawStyle::isUserStyle() const
{
    return false;
}

bool KyDrawStyle::drawCues() const
{
    // Overrides the stored default without changing it.
    if (m_objectsOnly || m_shadowCastersOnly || m_shadeStyle == PICK)
        return false;
    return m_drawCues;
}

void KyDrawStyle::forceUseLighting()
{
    switch (m_shadeStyle) {
    case WIRE_BOX:
    case SOLID_BOX:
    case WIREFRAME:
    case LIT_WIREFRAME:
        m_shadeStyle = LIT_WIREFRAME;
        break;
    case HIDDEN_LINE:
    case WIRE_SHADED:
    case SMOOTH_SHADED:
    case UNSHADED:
        m_shadeStyle = SMOOTH_SHADED;
        break;
    case DEFAULT_SHADED:
        break;
    // Reached by WIRE_TEXTURED, TEXTURED and PICK, and by a value outside the enum.
    default:
        m_shadeStyle = TEXTURED;
        break;
    }
}
