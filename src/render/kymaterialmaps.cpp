/*
 * Switches a material's colour and opacity maps on before drawing and off again afterwards. Both
 * functions choose their branch from the same arguments, so the undo fits only when it gets the
 * style, flag and maps of the set call. Without GL functions, or in a style that shows no maps,
 * both return at once.
 */
#include "render/kymaterialmaps.h"

#include "opengl/kydrawstyle.h"
#include "render/kytexture.h"

#include <QtOpenGL/QOpenGLFunctions_2_1>

namespace {

bool kyMapsShown(const KyDrawStyle& style)
{
    return style.shadeStyle() == KyDrawStyle::TEXTURED || style.shadeStyle() == KyDrawStyle::WIRE_TEXTURED;
}

} // namespace

void kySetGLMaterialMaps(QOpenGLFunctions_2_1* gl, const KyDrawStyle& style, bool multiTexturing,
                         const KyTexture* colorMap, const KyTexture* opacityMap)
{
    if (!gl || !kyMapsShown(style))
        return;
    if (multiTexturing && colorMap && opacityMap) {
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glEnable(GL_TEXTURE_2D);
        gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        colorMap->setGLTexture(gl);
        gl->glActiveTexture(GL_TEXTURE1);
        gl->glEnable(GL_TEXTURE_2D);
        gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        opacityMap->setGLTransparency(gl);
    } else if (opacityMap) {
        gl->glEnable(GL_TEXTURE_2D);
        opacityMap->setGLTransparency(gl);
    } else if (colorMap) {
        gl->glEnable(GL_TEXTURE_2D);
        colorMap->setGLTexture(gl);
    }
}

void kyUnsetGLMaterialMaps(QOpenGLFunctions_2_1* gl, const KyDrawStyle& style, bool multiTexturing,
                           const KyTexture* colorMap, const KyTexture* opacityMap)
{
    if (!gl || !kyMapsShown(style))
        return;
    if (multiTexturing && opacityMap && colorMap) {
        // Unit 0 comes last so that it is the active one again; later texture calls act on
        // whichever unit is active.
        gl->glActiveTexture(GL_TEXTURE1);
        gl->glDisable(GL_TEXTURE_2D);
        gl->glActiveTexture(GL_TEXTURE0);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glDisable(GL_TEXTURE_2D);
    } else if (opacityMap) {
        // The texture matrix outlives the map and would shift the coordinates of the next texture,
        // so it is reset; the mode then returns to GL_MODELVIEW for later matrix calls.
        gl->glMatrixMode(GL_TEXTURE);
        gl->glLoadIdentity();
        gl->glScalef(1.0f, 1.0f, 1.0f);
        gl->glMatrixMode(GL_MODELVIEW);
        gl->glDisable(GL_TEXTURE_2D);
    } else if (colorMap) {
        gl->glDisable(GL_TEXTURE_2D);
    }
}
