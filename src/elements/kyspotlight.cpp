/*
 * Carries one value, the full cone angle in degrees, into the forms OpenGL and the renderer want:
 * a half-angle cutoff with an exponent, a half angle in radians, or a field of view. setGL and
 * setShadowTransform look out from the light as a camera would, while setGLLighting and create set
 * it up as a light source. unsetGLLighting has to follow setGLLighting, or the cone stays in the
 * OpenGL state. The spread is a property that loading may exchange for the file's own, so
 * getSpread reads it afresh at each use.
 */
#include "elements/kyspotlight.h"

#include "base/kyquat.h"
#include "base/kyrotationorder.h"
#include "base/kyundostack.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "opengl/kyembeddedmesh.h"
#include "properties/kyfloatproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "render/kyrenderer.h"
#include "render/kyrendersettings.h"
#include "style/kystyle.h"

#include <QtCore/QPointer>
#include <QtOpenGL/QOpenGLFunctions_2_1>

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace {

const short kySpotLightSection = 0x50;
const short kySpotSpread = 16;
// Files before this one kept half the cone.
const unsigned int kySpotHalfConeVersion = 0x00090F0D;
// Degrees times this give radians.
const float kySpotRadians = 0.01745329f;

// Looked up on the first call and then shared by all spot lights; the constructor calls it so that
// the search is over before the first draw.
const KyCamera::Avatar& kySpotAvatar()
{
    static const KyCamera::Avatar avatar = KyCamera::findAvatar("SpotlightAvatar");
    return avatar;
}

} // namespace

struct KySpotLight::Private
{
    // Becomes null by itself when the property is deleted; getSpread then falls back to 60, the
    // constructor's default.
    QPointer<KyFloatProperty> spread;
    float focalDistance = 1.0f;
};

KySpotLight::KySpotLight() : d(kyPropertyNew<Private>())
{
    // The stack stays locked while the light sets itself up, so that its default property leaves
    // no undo steps. Each lock needs its unlock below.
    if (kyUndoStack)
        kyUndoStack->lock();
    auto* spread = kyPropertyNew<KyFloatProperty>(QStringLiteral("Spread Angle"), true, false, 60.0f);
    // Half of this range is 0 to 90, which is what GL_SPOT_CUTOFF accepts besides 180.
    spread->setMinMax(0.0f, 180.0f);
    spread->setIsClamped(true);
    addLightProperty(spread, tr("Spread Angle"), "/Light");
    d->spread = spread;
    kySpotAvatar();
    if (kyUndoStack)
        kyUndoStack->unlock();
}

KySpotLight::~KySpotLight() = default;

float KySpotLight::getSpread() const
{
    return d->spread ? float(d->spread->getValue()) : 60.0f;
}

KyFloatProperty* KySpotLight::getSpreadAngleControl() const
{
    return d->spread;
}

bool KySpotLight::isDirectional() const
{
    return false;
}

double KySpotLight::getFocalDistance() const
{
    return d->focalDistance;
}

void KySpotLight::setFocalDistance(float distance)
{
    d->focalDistance = distance;
}

KyBox3 KySpotLight::getLocalBoundingBox()
{
    return kySpotAvatar().box;
}

QPixmap KySpotLight::getIcon() const
{
    return stylePixmap(KyStyle::SpotLightPixmap);
}

// The wider the cone, the lower the exponent. A spread of 60 gives half = 30 and 128 / (7.1505 +
// 0.2058), about 17.4; below a spread of about 20 the quotient passes 128 and the limit takes
// over.
float KySpotLight::spotExponent(float spread)
{
    const float half = spread / 2.0f;
    // Narrow cones ask for more than the 128 OpenGL accepts; more would be refused whole.
    return std::min(128.0f, 128.0f / (0.007945f * half * half + 0.2058f));
}

void KySpotLight::aimAt(const KyVec3& target)
{
    const KyVec3 dir = target - getWSPos();
    float h = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    if (dir.z > 0.0f)
        h = -h;
    // For a target on the +Z side h is negative, so this pitch lies beyond a quarter turn until
    // the branch below folds it back.
    float pitch = std::atan2(-dir.y, h);
    const float yaw = std::atan2(dir.x, -dir.z);
    // The yaw already turns the light round to the +Z side, so the pitch must only tip it up or
    // down. With dir (0, -1, 1) yaw is 180 degrees and pitch 135; negated and moved by half a turn
    // it becomes 45, the same as for (0, -1, -1) straight ahead.
    if (std::fabs(yaw) > 1.5707963268f) {
        pitch = -pitch;
        pitch = pitch <= 0.0f ? pitch + 3.1415927f : pitch - 3.1415927f;
    }
    KyQuat rot;
    rot.setValue(KyRotationOrder(0), KyVec3(-pitch, -yaw, 0.0f));
    setWSRot(rot);
    setFocalDistance(std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z));
}

void KySpotLight::frame(const KyBox3& box, float aspect)
{
    const KyVec3 half = (box.getMax() - box.getMin()) * 0.5f;
    const KyVec3 c = box.getMin() + half;
    float a = getSpread() * 0.5f * kySpotRadians;
    // The largest half-extent serves as the radius of a sphere about the centre. With r = 10 and a
    // spread of 60, a is 30 degrees and the distance 10 / 0.5 = 20, where the cone's edge touches
    // that sphere.
    const float r = std::max({half.x, half.y, half.z});
    // In a view taller than wide the width is the tighter side; a smaller angle puts the light
    // further back.
    if (aspect < 1.0f)
        a *= aspect;
    // A cone of no spread takes in nothing from any distance: the light stays.
    if (std::sin(a) <= 0.0f)
        return;
    const float dist = r / std::sin(a);
    // The light shines down its -Z, so +Z in its own frame leads backwards. The rotation is left
    // as it is.
    setWSPos(c + getWSRot().multVec(KyVec3(0.0f, 0.0f, dist)));
    setFocalDistance(dist);
}

void KySpotLight::setGL(int width, int height, const QRect&, int pass, int, bool)
{
    QOpenGLFunctions_2_1* f = gl();
    if (!f || height <= 0)
        return;
    float fov = getSpread();
    // gluPerspective needs an angle below 180, so the last 20 degrees are squeezed into 18: 170
    // becomes 169 and 180 becomes 178, with no jump at 160.
    if (fov > 160.0f)
        fov = 160.0f + (fov - 160.0f) * 0.9f;
    KyVec3 axis;
    float degrees = 0.0f;
    getWSAxisAngle(axis, degrees);
    const KyVec3 pos = getWSPos();
    const float(&j)[2] = KyCamera::jitter(pass);
    f->glMatrixMode(GL_PROJECTION);
    f->glLoadIdentity();
    gluPerspective(fov, double(width) / double(height), 5.0, 5000.0);
    f->glMatrixMode(GL_MODELVIEW);
    f->glLoadIdentity();
    // This is the view from the light, world to light: the move to the origin is given last and so
    // acts first. The angle goes in unchanged here, whereas create, which goes from light to
    // world, negates it.
    f->glRotatef(degrees, axis.x, axis.y, axis.z);
    f->glTranslatef(1.5f * j[0], 1.5f * j[1], 0.0f);
    f->glTranslatef(-pos.x, -pos.y, -pos.z);
}

void KySpotLight::setGLLighting(const KyDrawStyle& style, int, int)
{
    const int e = getLightIndex();
    // A non-null result comes with a pushed matrix, which the glPopMatrix below takes off again.
    QOpenGLFunctions_2_1* f = pushGLLightFrame(e);
    if (!f)
        return;
    static const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    static const float ahead[3] = {0.0f, 0.0f, -1.0f};
    // OpenGL transforms position and direction by the matrix current at the call, so both must be
    // set before the pop. The fourth component of 1 makes this a light at a point rather than one
    // at infinity.
    f->glLightfv(GLenum(e), GL_POSITION, origin);
    f->glLightfv(GLenum(e), GL_SPOT_DIRECTION, ahead);
    loadGLColors(e);
    const float s = getSpread();
    // The cutoff is measured from the axis to the edge, hence half the spread.
    f->glLightf(GLenum(e), GL_SPOT_CUTOFF, s / 2.0f);
    f->glLightf(GLenum(e), GL_SPOT_EXPONENT, spotExponent(s));
    f->glPopMatrix();
    bindGLShadow(style);
}

void KySpotLight::unsetGLLighting(const KyDrawStyle& style)
{
    const int e = getLightIndex();
    QOpenGLFunctions_2_1* f = gl();
    // 0x4000 is GL_LIGHT0; a lower number names no OpenGL light.
    if (e < 0x4000 || !f)
        return;
    // 180 is OpenGL's value for no cone at all; otherwise the next light given this number would
    // inherit ours.
    f->glLightf(GLenum(e), GL_SPOT_CUTOFF, 180.0f);
    KyDistantLight::unsetGLLighting(style);
}

void KySpotLight::create(const KyRenderSettings& settings, const QString& shadowMap) const
{
    KyRenderer* r = settings.renderEngine();
    if (!r || !isOn() || !isVisible())
        return;
    // The name decides the shader: empty means no shadow. A deep shadow map needs a map passed in
    // and ray tracing needs none passed in; any other pairing leaves the light without a shadow.
    QByteArray name;
    if (!shadowMap.isEmpty() && getShadowType() == DeepShadowMap)
        name = shadowMap.toUtf8();
    else if (shadowMap.isEmpty() && getShadowType() == Raytraced)
        name = QByteArrayLiteral("raytrace");
    const KyVec3 pos = getWSPos();
    KyVec3 axis;
    float degrees = 0.0f;
    getWSAxisAngle(axis, degrees);
    r->KiTransformBegin();
    r->KiIdentity();
    r->KiTranslate(pos.x, pos.y, pos.z);
    r->KiRotate(-degrees, axis.x, axis.y, axis.z);
    // The renderer's spot lights shine along their frame's +Z, ours down its -Z: turned round,
    // the cone points where the light is aimed, as in the viewports and the shadow map's view.
    r->KiRotate(180.0f, 0.0f, 1.0f, 0.0f);
    SourceValues v = getSourceValues();
    float scale = 1.0f;
    // Half the spread in radians: 60 degrees become about 0.524.
    float outside = getSpread() * kySpotRadians * 0.5f;
    float inside = 0.0f;
    float beam = 0.0f;
    float decay = 0.0f;
    if (name.isEmpty()) {
        r->KiLightSource(const_cast<char*>("spotlight"), "float intensity", &v.intensity, "float intensityscale",
                         &scale, "color lightcolor", v.color, "float coneoutside", &outside, "float coneinside",
                         &inside, "float beamdistribution", &beam, "float decay", &decay, "float __nonspecular",
                         &v.nonSpecular, "float __nondiffuse", &v.nonDiffuse, nullptr);
    } else {
        float samples = getShadowSamples(settings);
        float bias = getShadowBias();
        float blur = getShadowSoftness();
        // A cone of no spread leaves the blur as it is rather than divided by nothing.
        const float t = std::tan(outside);
        // A wider cone spreads the map over more of the scene, so the blur shrinks with the
        // tangent: at a spread of 60 a softness of 1 becomes 1 / (75 * 0.577), about 0.023.
        if (t > 0.0f)
            blur = blur / (75.0f * t);
        // A string parameter is passed as the address of a char pointer. This one points into
        // name, which must stay unchanged until the call is done.
        char* map = name.data();
        r->KiLightSource(const_cast<char*>("shadowspotlight"), "float intensity", &v.intensity,
                         "float intensityscale", &scale, "color lightcolor", v.color, "float coneoutside", &outside,
                         "float coneinside", &inside, "float beamdistribution", &beam, "float decay", &decay,
                         "string shadowmap", &map, "float samples", &samples, "float blur", &blur, "float bias", &bias,
                         "float __nonspecular", &v.nonSpecular, "float __nondiffuse", &v.nonDiffuse, nullptr);
    }
    r->KiTransformEnd();
}

void KySpotLight::setShadowTransform(const KyRenderSettings& settings, const KyCamera*) const
{
    KyRenderer* r = settings.renderEngine();
    if (!r)
        return;
    float fov = getSpread();
    KyVec3 axis;
    float degrees = 0.0f;
    getWSAxisAngle(axis, degrees);
    const KyVec3 pos = getWSPos();
    r->KiProjection(const_cast<char*>("perspective"), "fov", &fov, nullptr);
    // The renderer's camera looks along +Z, the light down its -Z; the flip brings the two
    // together.
    r->KiScale(1.0f, 1.0f, -1.0f);
    r->KiRotate(degrees, axis.x, axis.y, axis.z);
    r->KiTranslate(-pos.x, -pos.y, -pos.z);
}

void KySpotLight::draw(const KyDrawStyle& style)
{
    drawAvatar(style, kySpotAvatar().mesh, "Error drawing KySpotLight");
}

void KySpotLight::save(KyOutFile* file) const
{
    KyDistantLight::save(file);
    file->writePointerSection(kySpotLightSection, d->spread, kySpotSpread);
}

void KySpotLight::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId != kySpotLightSection) {
        KyDistantLight::loadSection(file, sectionId);
        return;
    }
    // The section holds references only; reading goes on until readPointer returns something other
    // than 0.
    while (file->readPointer() == 0) {
    }
}

void KySpotLight::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId != kySpotLightSection) {
        KyDistantLight::setPointer(file, sectionId, pointerId, target);
        return;
    }
    if (pointerId != kySpotSpread)
        return;
    auto* spread = kyPropertyCast<KyFloatProperty>(target, "KyFloatProperty");
    // A null reference keeps the light's own spread.
    if (!spread || spread == d->spread)
        return;
    // Called while d->spread still names the old property, since it needs both the old and the new
    // one.
    followLightProperty(d->spread, spread);
    d->spread = spread;
}

void KySpotLight::postLoadFile(const KyInFile* file)
{
    if (file->getVersion() < kySpotHalfConeVersion && d->spread) {
        KyFloatProperty* spread = d->spread;
        // The maximum is raised first, so that a lower one from the file can't cut the doubled
        // values: a stored 50 has to become 100. Default and keys are doubled alike.
        spread->setMax(180.0f);
        spread->setDefaultValue(float(spread->getDefaultValue()) * 2.0f);
        for (int i = 0; i < spread->getNumKeys(); ++i)
            spread->setKeyValue(i, float(spread->getKeyValue(i)) * 2.0f);
    }
    KyDistantLight::postLoadFile(file);
}
