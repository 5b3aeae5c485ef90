/*
 * Feeds a GLSL program with the camera, material and map values it needs for lighting a scene.
 * setLightSources() assembles the program's text, setGL() then looks up the variable locations and
 * resets the map switches, and setCurrentMaterial() writes the values of one material.
 * unsetCurrentMaterial() releases the texture units that the material took. Locations are kept in
 * m_uniforms, where a negative one means that the program lacks the variable and the write is
 * skipped.
 */
#include "opengl/kyogldefaultshader.h"

#include "base/kygldiagnostics.h"
#include "opengl/kyembeddedshadersource.h"
#include "opengl/kyglextensions.h"
#include "opengl/kyopengl.h"

#include "elements/kycamera.h"
#include "render/kydefaultmaterial.h"
#include "render/kymaterial.h"
#include "render/kytexture.h"

#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>
#include <QtOpenGL/QOpenGLFunctions_2_1>

#include <algorithm>

namespace {

// Entry i is looked up into m_uniforms[i], so the order must follow the Uniform values and the
// number of names must be NumUniforms.
const char* const kyDefaultShaderUniforms[] = {
    "u_diffuseStrength", "u_textureMap", "u_hasTextureMap", "u_opacityMap", "u_hasOpacityMap",
    "u_bumpMapSize",     "u_bumpMap",    "u_shadowMapSize",  "u_shadowMap",  "u_eyePosition",
    "u_specularColor",   "u_glossiness", "u_bumpStrength",   "u_materialType", "u_multSpecOpac",
};

void kyColor4(const QColor& c, float alpha, float (&out)[4])
{
    out[0] = float(c.redF());
    out[1] = float(c.greenF());
    out[2] = float(c.blueF());
    out[3] = alpha;
}

} // namespace

KyOGLDefaultShader::KyOGLDefaultShader()
{
    // Until setGL() has looked the locations up, -1 turns every uniform write into nothing.
    std::fill(std::begin(m_uniforms), std::end(m_uniforms), -1);
}

KyOGLDefaultShader::~KyOGLDefaultShader() = default;

void KyOGLDefaultShader::setLightSources(const char* lightText)
{
    // The fragment shader is joined from three pieces: declarations, the light code named by
    // lightText, and the main part. GLSL needs a name declared before its use, so their order
    // matters.
    setVertexShader(QString::fromLatin1(kyFindEmbeddedShaderSource("default_vert")));
    setFragmentShader(QString::fromLatin1(kyFindEmbeddedShaderSource("defaultvars_frag"))
                      + QString::fromLatin1(kyFindEmbeddedShaderSource(lightText))
                      + QString::fromLatin1(kyFindEmbeddedShaderSource("defaultmain_frag")));
}

void KyOGLDefaultShader::getVariableLocations()
{
    // Locations belong to one linked program and may differ in another, so setGL() asks for them
    // again each time.
    for (int i = 0; i < NumUniforms; ++i)
        m_uniforms[i] = getUniformLocation(kyDefaultShaderUniforms[i]);
    m_sLocation = getAttributeLocation("a_svec");
    m_tLocation = getAttributeLocation("a_tvec");
}

void KyOGLDefaultShader::setUniform(Uniform u, int value) const
{
    if (m_uniforms[u] >= 0)
        kyGLEntryPoints.glUniform1iARB(m_uniforms[u], value);
}

void KyOGLDefaultShader::setUniform(Uniform u, float value) const
{
    if (m_uniforms[u] >= 0)
        kyGLEntryPoints.glUniform1fARB(m_uniforms[u], value);
}

void KyOGLDefaultShader::setGL(const KyCamera* camera)
{
    // A uniform write goes to the program in use, so the base class has its turn before the first
    // write here.
    KySceneShader::setGL(camera);
    getVariableLocations();
    // Uniforms keep their values in the program, so switches left from an earlier use are turned
    // off. A shadow map has to be set after this call, as its size is reset too.
    setUniform(HasTextureMap, 0);
    setUniform(HasOpacityMap, 0);
    setUniform(BumpMapSize, 0);
    setUniform(ShadowMapSize, 0);
    if (!camera) {
        qWarning("NULL camera pointer passed to KyOGLDefaultShader::setGL()");
        return;
    }
    if (m_uniforms[EyePosition] >= 0) {
        const KyVec3 eye = camera->getWSPos();
        const float v[3] = {eye.x, eye.y, eye.z};
        kyGLEntryPoints.glUniform3fvARB(m_uniforms[EyePosition], 1, v);
    }
    clearGLErrors();
    m_mapsBound = false;
}

void KyOGLDefaultShader::setCurrentMaterial(const KyMaterial* material)
{
    if (!material) {
        qWarning("NULL camera material passed to KyOGLDefaultShader::setCurrentMaterial()");
        return;
    }
    QOpenGLFunctions_2_1* gl = KyOpenGL::currentFunctions21();
    if (!gl)
        return;
    // These values hold for a material that is not a KyDefaultMaterial: full diffuse strength, a
    // dim grey ambient and no specular light.
    float diffuseStrength = 1.0f;
    float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    int surfaceType = 0;
    bool multThroughOpacity = false;
    float diffuse[4];
    kyColor4(material->getDiffuseColor(), float(material->getBaseOpacity()), diffuse);
    const auto* dm = qobject_cast<const KyDefaultMaterial*>(material);
    if (dm) {
        diffuseStrength = float(dm->getDiffuseStrength());
        const float a = float(dm->getAmbientStrength());
        kyColor4(dm->getAmbientColor(), float(dm->getAmbientColor().alphaF()), ambient);
        // The strength scales alpha as well as the three colours.
        for (float& c : ambient)
            c *= a;
        surfaceType = dm->getSurfaceType();
        multThroughOpacity = dm->isMultThroughOpacity();
    }
    // Diffuse colour and opacity travel as the current OpenGL colour, not as a uniform.
    gl->glColor4fv(diffuse);
    gl->glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);

    const KyTexture* colorMap = material->getColorMap();
    const KyTexture* opacityMap = material->getOpacityMap();
    const KyTexture* bumpMap = nullptr;
    float glossiness = 0.0f;
    float bumpStrength = 0.0f;
    if (dm) {
        bumpMap = dm->getBumpMap();
        const float s = float(dm->getSpecularStrength());
        // The specular alpha is 0 when the highlight is multiplied through opacity and 1
        // otherwise, before the strength scales it.
        kyColor4(dm->getSpecularColor(), multThroughOpacity ? 0.0f : 1.0f, specular);
        for (float& c : specular)
            c *= s;
        // The cube makes the curve steep at first and flat towards the end: strength 0.5 gives 1 -
        // 0.52 cubed, about 0.859, and strength 1 gives 0.999992, just short of 1.
        const float rough = 1.02f - float(dm->getGlossinessStrength());
        glossiness = 1.0f - rough * rough * rough;
        bumpStrength = float(dm->getBumpStrength());
    }
    setUniform(DiffuseStrength, diffuseStrength);
    setUniform(MaterialType, surfaceType);
    setUniform(MultSpecOpac, multThroughOpacity ? 1 : 0);
    if (m_uniforms[SpecularColor] >= 0)
        kyGLEntryPoints.glUniform4fvARB(m_uniforms[SpecularColor], 1, specular);
    setUniform(Glossiness, glossiness);
    setUniform(BumpStrength, bumpStrength);

    // The switches still have to be cleared here, or the program would go on sampling the maps of
    // the material before.
    if (!colorMap && !opacityMap && !bumpMap) {
        clearTextureMap();
        clearOpacityMap();
        clearBumpMap();
        m_needsBump = false;
        m_mapsBound = false;
        return;
    }
    if (colorMap) {
        // The unit bound and the number handed to the sampler must agree: colour uses 0, opacity 1
        // and bump 3.
        bindMapOn(gl, GL_TEXTURE0, colorMap);
        setTextureMap(0);
    } else {
        clearTextureMap();
    }
    if (opacityMap) {
        bindMapOn(gl, GL_TEXTURE1, opacityMap);
        setOpacityMap(1);
    } else {
        clearOpacityMap();
    }
    m_needsBump = bumpMap != nullptr;
    if (bumpMap) {
        bindMapOn(gl, GL_TEXTURE3, bumpMap);
        // The width doubles as the switch, since clearBumpMap() writes a size of 0.
        setBumpMap(3, bumpMap->getGLTextureSize().toSize().width());
    } else {
        clearBumpMap();
    }
    // Later texture calls act on the active unit, so unit 0 is made active again after the binds
    // above.
    gl->glActiveTexture(GL_TEXTURE0);
    m_mapsBound = true;
}

void KyOGLDefaultShader::unsetCurrentMaterial() const
{
    if (!m_mapsBound)
        return;
    if (QOpenGLFunctions_2_1* gl = KyOpenGL::currentFunctions21())
        releaseMapUnits(gl, true);
    // Cleared so that a second call finds nothing left to release.
    m_mapsBound = false;
}

void KyOGLDefaultShader::setSTLocations(int sLocation, int tLocation)
{
    // Holds until the next setGL(), which looks both attributes up again.
    m_sLocation = sLocation;
    m_tLocation = tLocation;
}

void KyOGLDefaultShader::setSTVectors(const float (&s)[3], const float (&t)[3]) const
{
    // The two vectors are used as a pair, so a program lacking either attribute gets neither.
    if (m_sLocation < 0 || m_tLocation < 0)
        return;
    // The entry points are loaded on first need; if that fails, the vertices go without the
    // vectors.
    if (!kyGLEntryPoints.glVertexAttrib3fvARB && !KyGLExtensions::ensureShaderEntryPoints())
        return;
    // This sets the current attribute value, which applies to the vertices issued after it.
    kyGLEntryPoints.glVertexAttrib3fvARB(GLuint(m_sLocation), s);
    kyGLEntryPoints.glVertexAttrib3fvARB(GLuint(m_tLocation), t);
}

void KyOGLDefaultShader::setTextureMap(int unit) const
{
    // The switch is raised only if the sampler exists too, so the program is not told of a map
    // that it cannot reach.
    if (m_uniforms[TextureMap] >= 0 && m_uniforms[HasTextureMap] >= 0) {
        setUniform(TextureMap, unit);
        setUniform(HasTextureMap, 1);
    }
}

void KyOGLDefaultShader::setOpacityMap(int unit) const
{
    if (m_uniforms[OpacityMap] >= 0 && m_uniforms[HasOpacityMap] >= 0) {
        setUniform(OpacityMap, unit);
        setUniform(HasOpacityMap, 1);
    }
}

void KyOGLDefaultShader::setBumpMap(int unit, int size) const
{
    if (m_uniforms[BumpMap] >= 0 && m_uniforms[BumpMapSize] >= 0) {
        setUniform(BumpMap, unit);
        setUniform(BumpMapSize, size);
    }
}

void KyOGLDefaultShader::setShadowMap(int unit, int size)
{
    // Remembered even when the program has no shadow variables and nothing is written below.
    m_shadowUnit = unit;
    m_shadowSize = size;
    if (m_uniforms[ShadowMap] >= 0 && m_uniforms[ShadowMapSize] >= 0) {
        setUniform(ShadowMap, unit);
        setUniform(ShadowMapSize, size);
    }
}

void KyOGLDefaultShader::clearTextureMap() const
{
    // Only the switch changes; the sampler keeps its unit number until the next setTextureMap().
    setUniform(HasTextureMap, 0);
}

void KyOGLDefaultShader::clearOpacityMap() const
{
    setUniform(HasOpacityMap, 0);
}

void KyOGLDefaultShader::clearBumpMap() const
{
    setUniform(BumpMapSize, 0);
}

void KyOGLDefaultShader::clearShadowMap() const
{
    // Unit 0 is a valid unit, so -1 stands for none.
    m_shadowUnit = -1;
    m_shadowSize = 0;
    setUniform(ShadowMapSize, 0);
}
