/*
 * Feeds the cartoon fragment program its uniforms and, for each material, the current colour and
 * up to two texture maps. setGL puts the band settings and map flags into a known state,
 * setCurrentMaterial then applies a material, and unsetCurrentMaterial releases the texture units.
 * m_mapsBound tells that last step whether there is anything to release.
 */
#include "opengl/kycartoonshader.h"

#include "opengl/kyembeddedshadersource.h"
#include "opengl/kyopengl.h"

#include "render/kymaterial.h"

#include <QtOpenGL/QOpenGLFunctions_2_1>

KyCartoonShader::KyCartoonShader()
{
    setFragmentShader(QString::fromLatin1(kyFindEmbeddedShaderSource("cartoon_frag")));
}

KyCartoonShader::~KyCartoonShader() = default;

void KyCartoonShader::setGL(const KyCamera* camera)
{
    KySceneShader::setGL(camera);
    setNumClamps(5);
    setBlendValue(0.1f);
    clearTextureMap();
    clearOpacityMap();
    m_mapsBound = false;
}

void KyCartoonShader::setNumClamps(int n)
{
    setUniform1f("u_numClamps", float(n));
}

void KyCartoonShader::setBlendValue(float b)
{
    setUniform1f("u_blendValue", b);
}

void KyCartoonShader::setTextureMap(int unit)
{
    // The sampler takes the unit's index, not the GL constant: 0 stands for GL_TEXTURE0.
    setUniform1i("u_textureMap", unit);
    setUniform1i("u_hasTextureMap", 1);
}

void KyCartoonShader::setOpacityMap(int unit)
{
    setUniform1i("u_opacityMap", unit);
    setUniform1i("u_hasOpacityMap", 1);
}

void KyCartoonShader::clearTextureMap()
{
    setUniform1i("u_hasTextureMap", 0);
}

void KyCartoonShader::clearOpacityMap()
{
    setUniform1i("u_hasOpacityMap", 0);
}

void KyCartoonShader::setCurrentMaterial(const KyMaterial* material)
{
    if (!material) {
        qWarning("NULL camera material passed to KyCartoonShader::setCurrentMaterial()");
        return;
    }
    QOpenGLFunctions_2_1* gl = KyOpenGL::currentFunctions21();
    if (!gl)
        return;
    const QColor c = material->getDiffuseColor();
    // Alpha comes from the material's base opacity; the diffuse colour's own alpha is ignored.
    const float colour[4] = {float(c.redF()), float(c.greenF()), float(c.blueF()), float(material->getBaseOpacity())};
    gl->glColor4fv(colour);
    // Without a UV set there are no coordinates to look a map up with, so the flags a previous
    // material left are cleared and the plain colour is drawn.
    if (material->getNumUVMaps() < 1) {
        clearTextureMap();
        clearOpacityMap();
        m_mapsBound = false;
        return;
    }
    if (const KyTexture* map = material->getColorMap()) {
        bindMapOn(gl, GL_TEXTURE0, map);
        setTextureMap(0);
    } else {
        clearTextureMap();
    }
    if (const KyTexture* map = material->getOpacityMap()) {
        bindMapOn(gl, GL_TEXTURE1, map);
        setOpacityMap(1);
    } else {
        clearOpacityMap();
    }
    gl->glActiveTexture(GL_TEXTURE0);
    // Set for a material with UVs even if it has neither map, so the release runs then too.
    m_mapsBound = true;
}

void KyCartoonShader::unsetCurrentMaterial() const
{
    if (!m_mapsBound)
        return;
    if (QOpenGLFunctions_2_1* gl = KyOpenGL::currentFunctions21())
        releaseMapUnits(gl, false);
    m_mapsBound = false;
}
