/*
 * Holds the fixed-function texture setup that scene shaders share: a map is bound to a unit, and
 * the units are switched off again afterwards.
 */
#include "opengl/kysceneshader.h"

#include "render/kytexture.h"

#include <QtOpenGL/QOpenGLFunctions_2_1>

KySceneShader::KySceneShader() = default;

KySceneShader::~KySceneShader() = default;

void KySceneShader::bindMapOn(QOpenGLFunctions_2_1* gl, unsigned int unit, const KyTexture* map)
{
    gl->glActiveTexture(unit);
    gl->glEnable(GL_TEXTURE_2D);
    gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    map->setGLTexture(gl);
}

void KySceneShader::releaseMapUnits(QOpenGLFunctions_2_1* gl, bool bumpUnit)
{
    if (bumpUnit) {
        gl->glActiveTexture(GL_TEXTURE3);
        gl->glDisable(GL_TEXTURE_2D);
    }
    // glDisable and glBindTexture act on the active unit, so the unit is selected first.
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glDisable(GL_TEXTURE_2D);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glDisable(GL_TEXTURE_2D);
}
