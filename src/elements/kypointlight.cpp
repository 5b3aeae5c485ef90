/*
 * Sets up a point light for OpenGL and writes it out for the renderer. setGLLighting() loads a
 * positional light into the slot that getLightIndex() names, and unsetGLLighting() takes its
 * fall-off out again; create() describes the same light as a light source of the renderer. The
 * shape drawn in the viewport and the bounding box come from one avatar that the lights of this
 * class share.
 */
#include "elements/kypointlight.h"

#include "base/kyfloatcolor.h"
#include "base/kyundostack.h"
#include "opengl/kyembeddedmesh.h"
#include "properties/kyfloatproperty.h"
#include "render/kyrenderer.h"
#include "render/kyrenderoptions.h"
#include "render/kyrendersettings.h"
#include "style/kystyle.h"

#include <QtOpenGL/QOpenGLFunctions_2_1>

namespace {

const KyCamera::Avatar& kyPointAvatar()
{
    static const KyCamera::Avatar avatar = KyCamera::findAvatar("PointlightAvatar");
    return avatar;
}

} // namespace

KyPointLight::KyPointLight()
{
    // Hiding properties of a light under construction is no step of the user's, so the undo stack
    // is locked around it. Each lock() needs its unlock().
    if (kyUndoStack)
        kyUndoStack->lock();
    for (KyFloatProperty* prop : {getXRotControl(), getYRotControl(), getZRotControl(), getXScaleControl(),
                                  getYScaleControl(), getZScaleControl(), getShadowSoftnessControl()}) {
        if (prop)
            prop->setHidden(true);
    }
    kyPointAvatar();
    if (kyUndoStack)
        kyUndoStack->unlock();
}

KyPointLight::~KyPointLight() = default;

void KyPointLight::setGLShadow(int, int, int*)
{
}

void KyPointLight::unsetGLShadow()
{
}

bool KyPointLight::isDirectional() const
{
    return false;
}

bool KyPointLight::canViewThrough() const
{
    return false;
}

KyBox3 KyPointLight::getLocalBoundingBox()
{
    return kyPointAvatar().box;
}

QPixmap KyPointLight::getIcon() const
{
    return stylePixmap(KyStyle::PointLightPixmap);
}

void KyPointLight::setGLLighting(const KyDrawStyle&, int, int)
{
    const int e = getLightIndex();
    QOpenGLFunctions_2_1* f = gl();
    // Slots start at 0x4000, GL_LIGHT0; a light that got none has a lower index and sets nothing.
    if (e < 0x4000 || !f)
        return;
    const KyVec3 pos = getWSPos();
    f->glPushMatrix();
    f->glTranslatef(pos.x, pos.y, pos.z);
    // OpenGL transforms a light's position by the matrix current at the call, so the translation
    // must be in place first. The fourth value 1 makes it a point; 0 would make it a direction.
    static const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    f->glLightfv(GLenum(e), GL_POSITION, origin);
    loadGLColors(e);
    // With the linear term at its default of 0 the factor is 1 / (0.001 * d * d): 1 at a distance
    // of about 31.6, 0.1 at 100 and 0.025 at 200.
    f->glLightf(GLenum(e), GL_CONSTANT_ATTENUATION, 0.0f);
    f->glLightf(GLenum(e), GL_QUADRATIC_ATTENUATION, 0.001f);
    f->glPopMatrix();
}

void KyPointLight::unsetGLLighting(const KyDrawStyle&)
{
    const int e = getLightIndex();
    QOpenGLFunctions_2_1* f = gl();
    if (e < 0x4000 || !f)
        return;
    // The OpenGL defaults, so the slot can serve any light next.
    f->glLightf(GLenum(e), GL_CONSTANT_ATTENUATION, 1.0f);
    f->glLightf(GLenum(e), GL_QUADRATIC_ATTENUATION, 0.0f);
}

void KyPointLight::create(const KyRenderSettings& settings, const QString&) const
{
    KyRenderer* r = settings.renderEngine();
    if (!r || !isOn() || !isVisible())
        return;
    const KyVec3 pos = getWSPos();
    r->KiTransformBegin();
    // The identity drops the transform that was current, so the translation alone places the light
    // and "from" can stay at the origin.
    r->KiIdentity();
    r->KiTranslate(pos.x, pos.y, pos.z);
    const KyFloatColor c(getDiffuseColor());
    float color[3] = {c.red(), c.green(), c.blue()};
    float intensity = float(getIntensity());
    float scale = 1000.0f;
    float decay = 2.0f;
    float from[3] = {0.0f, 0.0f, 0.0f};
    const int m = getIllumination();
    // The two flags exclude a part: DiffuseOnly sends 1 for nonspecular, SpecularOnly sends 1 for
    // nondiffuse, and other modes send 0 for both.
    float nonSpecular = m == DiffuseOnly ? 1.0f : 0.0f;
    float nonDiffuse = m == SpecularOnly ? 1.0f : 0.0f;
    if (getShadowType() == Raytraced) {
        const KyRenderOptions* options = settings.renderOptions();
        float samples = options ? float(options->getShadowSamples()) : 1.0f;
        float blur = getShadowSoftness();
        float bias = 0.0f;
        char* map = const_cast<char*>("raytrace");
        // Parameters are pairs of a name and an address, ended by the null pointer. A string goes
        // as the address of a char pointer, hence &map.
        r->KiLightSource(const_cast<char*>("shadowpointlight"), "float intensity", &intensity, "float intensityscale",
                         &scale, "color lightcolor", color, "point from", from, "float decay", &decay,
                         "string shadowmap_posx", &map, "string shadowmap_negx", &map, "string shadowmap_posy", &map,
                         "string shadowmap_negy", &map, "string shadowmap_posz", &map, "string shadowmap_negz", &map,
                         "float samples", &samples, "float blur", &blur, "float bias", &bias, "float __nonspecular",
                         &nonSpecular, "float __nondiffuse", &nonDiffuse, nullptr);
    } else {
        r->KiLightSource(const_cast<char*>("pointlight"), "float intensity", &intensity, "float intensityscale", &scale,
                         "color lightcolor", color, "point from", from, "float decay", &decay, "float __nonspecular",
                         &nonSpecular, "float __nondiffuse", &nonDiffuse, nullptr);
    }
    r->KiTransformEnd();
}

void KyPointLight::draw(const KyDrawStyle& style)
{
    drawAvatar(style, kyPointAvatar().mesh, nullptr);
}
