/*
 * A light with parallel rays that can also act as a camera to take its own shadow map. Its values
 * live in properties, and a change to one of them announces that the drawn data changed. In a
 * viewport, setGLShadow sets up the view from the light, the scene is drawn, and unsetGLShadow
 * copies the depth into a texture; setGLLighting then loads the light and binds that texture, and
 * unsetGLLighting undoes the binding. For the renderer, setShadowTransform describes the view of
 * the map and create the light itself. Files keep the properties as references, which setPointer
 * puts back by their ids.
 */
#include "elements/kydistantlight.h"

#include "base/kyfloatcolor.h"
#include "base/kyquat.h"
#include "base/kyundostack.h"
#include "elements/kyscene.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyembeddedmesh.h"
#include "properties/kyboolproperty.h"
#include "properties/kycolorproperty.h"
#include "properties/kyenumproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "render/kyrenderer.h"
#include "render/kyrenderoptions.h"
#include "render/kyrendersettings.h"

#include <QtCore/QPointer>
#include <QtOpenGL/QOpenGLFunctions_2_1>

#include <cmath>

namespace {

// Marks this class's own part of a file; loadSection and setPointer pass other sections on to
// KyLight. The ids below are stored in files as well, so changing a number makes existing files
// unreadable for that value.
const short kyDistantLightSection = 0x40;
enum : short {
    kyLightIllumination = 16,
    // Read but no longer written: setPointer still accepts it, save leaves it out.
    kyLightOldCastShadows = 17,
    kyLightColor = 18,
    kyLightIntensity = 19,
    kyLightSoftness = 20,
    kyLightBias = 21
};
// Degrees in a radian, for the OpenGL and renderer calls that take degrees.
const float kyLightDegrees = 57.29578f;
// The smallest side of a shadow map and the start of the doubling in setGLShadow. A viewport
// smaller than this in either direction gets no shadow pass.
const int kyLightMinShadowMap = 128;

const KyCamera::Avatar& kyDistantAvatar()
{
    static const KyCamera::Avatar avatar = KyCamera::findAvatar("DistantlightAvatar");
    return avatar;
}

} // namespace

struct KyDistantLight::Private
{
    // Guarded: a file can point the light at properties other elements own.
    QPointer<KyEnumProperty> illumination;
    // When its property is deleted, a pointer here turns null and the getter falls back to a fixed
    // value: white, full intensity, no softness, a bias of 1.
    QPointer<KyColorProperty> color;
    QPointer<KyFloatProperty> intensity;
    QPointer<KyFloatProperty> softness;
    QPointer<KyFloatProperty> bias;
    // 0 until the first shadow pass; bindGLShadow takes that as having no map to bind.
    GLuint shadowTexture = 0;
    int shadowMapSize = kyLightMinShadowMap;
    // Takes world positions to texture coordinates and depth in the map, each from 0 to 1. Written
    // by setGLShadow, used by bindGLShadow.
    KyMatrix4 shadowMatrix;
    // The viewport found by setGLShadow, for unsetGLShadow to put back.
    float viewport[4] = {};
    // A shadow pass was started and is to be copied into the texture.
    bool shadowPass = false;
};

KyDistantLight::KyDistantLight() : d(kyPropertyNew<Private>())
{
    kyDistantAvatar();
    // Keeps the creation of the properties off the undo stack.
    if (kyUndoStack)
        kyUndoStack->lock();
    auto* illumination = kyPropertyNew<KyEnumProperty>(QStringLiteral("Illumination"), true, false);
    illumination->addItem(tr("Off"), Off);
    illumination->addItem(tr("Diffuse Only"), DiffuseOnly);
    illumination->addItem(tr("Specular Only"), SpecularOnly);
    illumination->addItem(tr("On"), On);
    illumination->setDefaultValue(On);
    illumination->setValue(On);
    addLightProperty(illumination, tr("Illumination"), "/Light");
    d->illumination = illumination;
    d->color = kyPropertyNew<KyColorProperty>(QStringLiteral("Color"), true, false, QColor(255, 255, 255));
    addLightProperty(d->color, tr("Color"), "/Light");
    auto fraction = [&](const char* name, float value, float max, bool percent, const QString& label,
                        const char* path) {
        // Despite the lambda's name the upper limit varies: 2 for intensity, 1 for softness, 20
        // for bias. The lower one is 0 for all three, and values are clamped to the range.
        auto* prop = kyPropertyNew<KyFloatProperty>(QLatin1String(name), true, false, value);
        prop->setMinMax(0.0f, max);
        prop->setIsClamped(true);
        prop->setDisplayAsPercent(percent);
        addLightProperty(prop, label, path);
        return prop;
    };
    d->intensity = fraction("Intensity", 1.0f, 2.0f, true, tr("Intensity"), "/Light");
    d->softness = fraction("Shadow Softness", 0.0f, 1.0f, true, tr("Shadow Softness"), "/Shadow");
    d->bias = fraction("Shadow Bias", 1.0f, 20.0f, false, tr("Shadow Bias"), "/Shadow");
    setEndPoint(KyVec3(0.0f, 0.0f, -1.0f));
    if (kyUndoStack)
        kyUndoStack->unlock();
}

void KyDistantLight::addLightProperty(KyProperty* prop, const QString& label, const char* path)
{
    prop->setLabel(label);
    prop->setPath(QLatin1String(path));
    addPropertyToList(prop);
    // followLightProperty undoes exactly this connection when a file replaces the property, so the
    // two have to name the same signal and slot.
    connect(prop, &KyProperty::currentValueChanged, this, &KyNode::drawnDataChanged);
}

void KyDistantLight::followLightProperty(KyProperty* replaced, KyProperty* prop)
{
    // Without this, changes to a property the light no longer uses would still announce a change
    // of the light.
    if (replaced)
        disconnect(replaced, &KyProperty::currentValueChanged, this, &KyNode::drawnDataChanged);
    if (prop)
        connect(prop, &KyProperty::currentValueChanged, this, &KyNode::drawnDataChanged);
}

KyDistantLight::~KyDistantLight()
{
    // A light that never took a shadow map has no texture and needs no OpenGL here.
    if (d->shadowTexture) {
        if (QOpenGLFunctions_2_1* f = gl())
            f->glDeleteTextures(1, &d->shadowTexture);
    }
}

// ---------------------------------------------------------------------------------------------
// Values

void KyDistantLight::setFocalLength(float)
{
}

int KyDistantLight::getIllumination() const
{
    return d->illumination ? d->illumination->getValue() : On;
}

double KyDistantLight::getIntensity() const
{
    return d->intensity ? d->intensity->getValue() : 1.0;
}

float KyDistantLight::getShadowSoftness() const
{
    return d->softness ? float(d->softness->getValue()) : 0.0f;
}

float KyDistantLight::getShadowBias() const
{
    return d->bias ? float(d->bias->getValue()) : 1.0f;
}

QColor KyDistantLight::getDiffuseColor() const
{
    return d->color ? d->color->getColorValue() : QColor(255, 255, 255);
}

bool KyDistantLight::isOn() const
{
    // An intensity of 0 counts as off, so create sends no light to the renderer for it.
    return getIllumination() != Off && getIntensity() != 0.0;
}

KyEnumProperty* KyDistantLight::getIlluminationControl() const
{
    return d->illumination;
}

KyFloatProperty* KyDistantLight::getShadowSoftnessControl() const
{
    return d->softness;
}

KyFloatProperty* KyDistantLight::getShadowBiasControl() const
{
    return d->bias;
}

KyColorProperty* KyDistantLight::getDiffuseColorControl() const
{
    return d->color;
}

KyFloatProperty* KyDistantLight::getIntensityControl() const
{
    return d->intensity;
}

KyVec3 KyDistantLight::getWSDirection() const
{
    return KyLight::getWSDirection();
}

double KyDistantLight::getNearClippingPlane() const
{
    // Negative because a parallel view has no eye point: the planes lie on both sides of the
    // light. A scene of size 10 gives -10 here and 10 for the far plane, the same range as in
    // setGL.
    return kyScene ? -double(kyScene->getBoundingBox(0).getSize()) : 0.0;
}

double KyDistantLight::getFarClippingPlane() const
{
    return kyScene ? double(kyScene->getBoundingBox(0).getSize()) : 0.0;
}

KyBox3 KyDistantLight::getLocalBoundingBox()
{
    return kyDistantAvatar().box;
}

int KyDistantLight::getShadowMapSize() const
{
    return d->shadowMapSize;
}

const KyMatrix4& KyDistantLight::getShadowTextureMatrix() const
{
    return d->shadowMatrix;
}

void KyDistantLight::getWSAxisAngle(KyVec3& axis, float& degrees) const
{
    float angle = 0.0f;
    // The sign matters to callers. setGL and setShadowTransform turn the world into the light's
    // frame with +degrees; pushGLLightFrame and create place the light in the world with -degrees.
    getWSRot().getValue(axis, angle);
    degrees = angle * kyLightDegrees;
}

KyBox3 KyDistantLight::castersBox()
{
    // Stays empty without a scene or without casters, so callers that divide by its size or build
    // a window from it have to handle 0.
    KyBox3 box;
    if (!kyScene)
        return box;
    QListIterator<KyNode*> nodes = kyScene->nodeListIterator();
    while (nodes.hasNext()) {
        KyNode* node = nodes.next();
        if (node->castsShadow())
            box.include(node->getWSBoundingBox());
    }
    return box;
}

// ---------------------------------------------------------------------------------------------
// OpenGL

void KyDistantLight::setGL(int, int, const QRect&, int pass, int, bool)
{
    QOpenGLFunctions_2_1* f = gl();
    if (!f || !kyScene)
        return;
    const KyBox3 box = kyScene->getBoundingBox(0);
    // Half the scene's size. For a size of 10 the window runs from -5 to 5 and the depth range
    // from -10 to 10. The test below is written as a negation so that a NaN fails it too.
    const float r = box.getSize() / 2.0f;
    // No box, or one without bounds: no view to take a map from.
    if (!(r > 0.0f) || !std::isfinite(r))
        return;
    const KyVec3 c = box.getCenter();
    KyVec3 axis;
    float degrees = 0.0f;
    getWSAxisAngle(axis, degrees);
    // Past the table's 16 entries the passes take it round again.
    const float(&j)[2] = KyCamera::jitter(pass);
    f->glMatrixMode(GL_PROJECTION);
    f->glLoadIdentity();
    f->glOrtho(-r, r, -r, r, -2.0 * r, 2.0 * r);
    f->glMatrixMode(GL_MODELVIEW);
    f->glLoadIdentity();
    // OpenGL applies these calls to a point in reverse order: the scene's centre moves to the
    // origin, the jitter tips it by less than a degree about each axis, the light's rotation
    // follows, and the last step pushes it back by r. Points within r of the centre thus end
    // between z = -2r and 0, inside the depth range.
    f->glTranslatef(0.0f, 0.0f, -r);
    f->glRotatef(degrees, axis.x, axis.y, axis.z);
    f->glRotatef(j[0], 1.0f, 0.0f, 0.0f);
    f->glRotatef(j[1], 0.0f, 1.0f, 0.0f);
    f->glTranslatef(-c.x, -c.y, -c.z);
}

void KyDistantLight::loadGLColors(int enumerant) const
{
    QOpenGLFunctions_2_1* f = gl();
    KyFloatColor color(getDiffuseColor());
    // OpenGL gets no separate intensity, so it is multiplied into the colour; getSourceValues
    // keeps the two apart for the renderer.
    color *= float(getIntensity());
    static const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const int m = getIllumination();
    const GLenum e = GLenum(enumerant);
    // A term the illumination mode leaves out is sent as black, since OpenGL would otherwise keep
    // the light's earlier colour. f is not tested here: call this only with a usable context, as
    // setGLLighting does once it has the light frame.
    f->glLightfv(e, GL_DIFFUSE, m == SpecularOnly ? black : color.getValue());
    f->glLightfv(e, GL_SPECULAR, m == DiffuseOnly ? black : color.getValue());
}

QOpenGLFunctions_2_1* KyDistantLight::pushGLLightFrame(int enumerant) const
{
    QOpenGLFunctions_2_1* f = gl();
    // 0x4000 is GL_LIGHT0, so a smaller value names no OpenGL light. On null nothing has been
    // pushed; otherwise the caller owes a glPopMatrix.
    if (enumerant < 0x4000 || !f)
        return nullptr;
    const KyVec3 pos = getWSPos();
    KyVec3 axis;
    float degrees = 0.0f;
    getWSAxisAngle(axis, degrees);
    f->glPushMatrix();
    f->glTranslatef(pos.x, pos.y, pos.z);
    f->glRotatef(-degrees, axis.x, axis.y, axis.z);
    return f;
}

void KyDistantLight::setGLLighting(const KyDrawStyle& style, int, int)
{
    const int e = getLightIndex();
    QOpenGLFunctions_2_1* f = pushGLLightFrame(e);
    if (!f)
        return;
    // The 0 in the fourth place makes this a direction rather than a position. It points towards
    // the light, so the rays run along -z, as the end point does. OpenGL transforms it by the
    // model-view matrix current at the call, which is why it is set inside the light's frame.
    static const float ahead[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    f->glLightfv(GLenum(e), GL_POSITION, ahead);
    loadGLColors(e);
    f->glPopMatrix();
    // Has to follow the pop: OpenGL multiplies eye planes by the inverse of the current model-view
    // matrix. With the view's own matrix in place, the unit planes yield world positions; inside
    // the light's frame they would yield positions relative to the light.
    bindGLShadow(style);
}

void KyDistantLight::bindGLShadow(const KyDrawStyle& style) const
{
    QOpenGLFunctions_2_1* f = gl();
    if (!f || getShadowType() == None || !style.renderQuality() || !d->shadowTexture)
        return;
    // Each texture unit has its own matrix and coordinate generation, so unit 2 has to be active
    // before any of it is set. Unit 0 and the model-view mode are put back at the end for the
    // drawing that follows.
    f->glActiveTexture(GL_TEXTURE2);
    f->glMatrixMode(GL_TEXTURE);
    f->glLoadIdentity();
    f->glMultMatrixf(d->shadowMatrix.getValue());
    static const float planes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
    static const GLenum gens[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    for (int i = 0; i < 4; ++i) {
        f->glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        f->glTexGenfv(coords[i], GL_EYE_PLANE, planes[i]);
        f->glEnable(gens[i]);
    }
    f->glBindTexture(GL_TEXTURE_2D, d->shadowTexture);
    f->glEnable(GL_TEXTURE_2D);
    f->glMatrixMode(GL_MODELVIEW);
    f->glActiveTexture(GL_TEXTURE0);
}

void KyDistantLight::unbindGLShadow() const
{
    QOpenGLFunctions_2_1* f = gl();
    if (!f || getShadowType() == None || !d->shadowTexture)
        return;
    f->glActiveTexture(GL_TEXTURE2);
    for (GLenum gen : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
        f->glDisable(gen);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    f->glDisable(GL_TEXTURE_2D);
    f->glActiveTexture(GL_TEXTURE0);
}

void KyDistantLight::unsetGLLighting(const KyDrawStyle& style)
{
    QOpenGLFunctions_2_1* f = gl();
    if (!f || !style.renderQuality())
        return;
    f->glDisable(GL_LIGHT0);
    unbindGLShadow();
}

void KyDistantLight::setGLShadow(int pass, int totalPasses, int* shadowMapSize)
{
    QOpenGLFunctions_2_1* f = gl();
    // Cleared first, so that after an early return unsetGLShadow restores the viewport but copies
    // nothing.
    d->shadowPass = false;
    if (!f)
        return;
    // Saved ahead of the size checks, because unsetGLShadow restores it even when no pass was
    // started.
    f->glGetFloatv(GL_VIEWPORT, d->viewport);
    const float width = d->viewport[2];
    const float height = d->viewport[3];
    if (width < kyLightMinShadowMap || height < kyLightMinShadowMap)
        return;
    // A scene box of nothing gives no view to take the map from.
    if (isDirectional()) {
        // The same condition under which setGL returns without loading matrices; going on would
        // build the shadow matrix from whatever was loaded before.
        const float size = kyScene ? kyScene->getBoundingBox(0).getSize() : 0.0f;
        if (!(size > 0.0f) || !std::isfinite(size))
            return;
    }
    // Finds a power of two that fits the viewport, as the map is drawn in the framebuffer and
    // copied from there. For 1024 x 768 it goes 128, 256, 512 and stops, since 1024 is not below
    // 768. The comparison is strict, so 256 x 256 stays at 128.
    int s = kyLightMinShadowMap;
    while (2.0f * float(s) < width && 2.0f * float(s) < height)
        s *= 2;
    f->glViewport(0, 0, s, s);
    if (shadowMapSize)
        *shadowMapSize = s;
    d->shadowMapSize = s;
    f->glActiveTexture(GL_TEXTURE2);
    if (!d->shadowTexture)
        f->glGenTextures(1, &d->shadowTexture);
    f->glBindTexture(GL_TEXTURE_2D, d->shadowTexture);
    // Only reserves the storage; the depth values arrive with the copy in unsetGLShadow.
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, s, s, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, nullptr);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup return the result of a comparison instead of the stored depth: a point passes
    // when it is no farther from the light than what the map holds there.
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    f->glActiveTexture(GL_TEXTURE0);
    f->glEnable(GL_TEXTURE_2D);
    setGL(s, s, QRect(0, 0, s, s), pass, totalPasses, false);
    float projection[16];
    float modelview[16];
    f->glGetFloatv(GL_PROJECTION_MATRIX, projection);
    f->glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    // Uses the model-view stack to multiply the matrices, relying on setGL having left that mode
    // current. The translation and scale take clip coordinates from -1..1 to 0..1: -1 becomes 0
    // and 1 becomes 1. The pop brings back the light's view, through which the casters are then
    // drawn.
    f->glPushMatrix();
    f->glLoadIdentity();
    f->glTranslatef(0.5f, 0.5f, 0.5f);
    f->glScalef(0.5f, 0.5f, 0.5f);
    f->glMultMatrixf(projection);
    f->glMultMatrixf(modelview);
    f->glGetFloatv(GL_MODELVIEW_MATRIX, d->shadowMatrix.data());
    f->glPopMatrix();
    // Set last, when the texture and matrix are both ready.
    d->shadowPass = true;
}

void KyDistantLight::unsetGLShadow()
{
    QOpenGLFunctions_2_1* f = gl();
    if (!f)
        return;
    f->glViewport(int(d->viewport[0]), int(d->viewport[1]), int(d->viewport[2]), int(d->viewport[3]));
    if (!d->shadowPass)
        return;
    d->shadowPass = false;
    f->glBindTexture(GL_TEXTURE_2D, d->shadowTexture);
    // The texture has a depth format, so this copies from the depth buffer, from the lower left
    // corner where setGLShadow put its viewport. It has to run after the casters are drawn and
    // before anything else overwrites that depth.
    f->glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, d->shadowMapSize, d->shadowMapSize);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    f->glDisable(GL_TEXTURE_2D);
}

void KyDistantLight::draw(const KyDrawStyle& style)
{
    drawAvatar(style, kyDistantAvatar().mesh, nullptr);
}

void KyDistantLight::drawAvatar(const KyDrawStyle& style, const KyEmbeddedMesh* mesh, const char* failure)
{
    KyFloatColor color(getDiffuseColor());
    color *= float(getIntensity());
    // The wire shows the light's colour at its intensity, so a dimmed light has a darker avatar.
    const float wire[3] = {color.red(), color.green(), color.blue()};
    KyCamera::drawAvatar(style, mesh, wire, failure);
}

// ---------------------------------------------------------------------------------------------
// Renderer

void KyDistantLight::create(const KyRenderSettings& settings, const QString& shadowMap) const
{
    KyRenderer* r = settings.renderEngine();
    if (!r || !isOn() || !isVisible())
        return;
    KyVec3 axis;
    float degrees = 0.0f;
    getWSAxisAngle(axis, degrees);
    r->KiTransformBegin();
    r->KiIdentity();
    r->KiTranslate(0.0f, 0.0f, -200.0f);
    r->KiRotate(-degrees, axis.x, axis.y, axis.z);
    // The renderer's argument list takes addresses and ends with nullptr, so the values sit in
    // local variables that outlive the call.
    SourceValues v = getSourceValues();
    float from[3] = {0.0f, 0.0f, 100.0f};
    float to[3] = {0.0f, 0.0f, 0.0f};
    if (getShadowType() == None) {
        r->KiLightSource(const_cast<char*>("distantlight"), "float intensity", &v.intensity, "color lightcolor",
                         v.color, "point from", from, "point to", to, "float __nonspecular", &v.nonSpecular,
                         "float __nondiffuse", &v.nonDiffuse, nullptr);
    } else {
        float bias = getShadowBias();
        float blur = getShadowSoftness();
        // Without a map file the shader gets the name raytrace instead. The array has to live
        // until the call, because map points into it.
        QByteArray name = shadowMap.isEmpty() ? QByteArray("raytrace") : shadowMap.toUtf8();
        if (!shadowMap.isEmpty()) {
            // No casters, no box: the blur stays as it is rather than divided by nothing.
            const float b = castersBox().getSize();
            // Keeps blur times box size at 10 times the softness, however large the casters are: a
            // softness of 0.5 gives 0.25 for a size of 20 and 1 for a size of 5.
            if (b > 0.0f)
                blur = blur / (b / 10.0f);
        }
        float samples = getShadowSamples(settings);
        char* map = name.data();
        r->KiLightSource(const_cast<char*>("shadowdistantlight"), "float intensity", &v.intensity,
                         "color lightcolor", v.color, "point from", from, "point to", to, "string shadowmap", &map,
                         "float samples", &samples, "float blur", &blur, "float bias", &bias,
                         "float __nonspecular", &v.nonSpecular, "float __nondiffuse", &v.nonDiffuse, nullptr);
    }
    r->KiTransformEnd();
}

KyDistantLight::SourceValues KyDistantLight::getSourceValues() const
{
    const KyFloatColor c(getDiffuseColor());
    const int m = getIllumination();
    // The last two are switches that take a term away, so they work in reverse: DiffuseOnly sets
    // nonSpecular, SpecularOnly sets nonDiffuse, and On sets neither.
    return SourceValues{{c.red(), c.green(), c.blue()},
                        float(getIntensity()),
                        m == DiffuseOnly ? 1.0f : 0.0f,
                        m == SpecularOnly ? 1.0f : 0.0f};
}

float KyDistantLight::getShadowSamples(const KyRenderSettings& settings)
{
    const KyRenderOptions* options = settings.renderOptions();
    // One sample when the settings carry no options.
    return options ? float(options->getShadowSamples()) : 1.0f;
}

void KyDistantLight::setShadowTransform(const KyRenderSettings& settings, const KyCamera*) const
{
    KyRenderer* r = settings.renderEngine();
    if (!r)
        return;
    // The window is as wide as the casters' box, the same size create uses to scale the blur. Keep
    // the two in step.
    float half = castersBox().getSize() / 2.0f;
    // Without casters a unit window stands in for one of no extent.
    if (half <= 0.0f)
        half = 1.0f;
    KyVec3 axis;
    float degrees = 0.0f;
    getWSAxisAngle(axis, degrees);
    // Half a window along the light's direction. Applied first to a point, it moves the world
    // origin to z = -half in the light's frame; the scale by -1 then turns that into half, in
    // front of the view.
    const KyVec3 v = getWSRot().multVec(KyVec3(0.0f, 0.0f, -half));
    r->KiScreenWindow(-half, half, -half, half);
    r->KiProjection(const_cast<char*>("orthographic"), nullptr);
    r->KiIdentity();
    r->KiScale(1.0f, 1.0f, -1.0f);
    r->KiRotate(degrees, axis.x, axis.y, axis.z);
    r->KiTranslate(v.x, v.y, v.z);
}

// ---------------------------------------------------------------------------------------------
// File

void KyDistantLight::save(KyOutFile* file) const
{
    KyLight::save(file);
    file->startSection(kyDistantLightSection);
    file->writePointer(d->illumination, kyLightIllumination);
    file->writePointer(d->color, kyLightColor);
    file->writePointer(d->intensity, kyLightIntensity);
    file->writePointer(d->softness, kyLightSoftness);
    file->writePointer(d->bias, kyLightBias);
    file->endSection();
}

void KyDistantLight::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId != kyDistantLightSection) {
        KyLight::loadSection(file, sectionId);
        return;
    }
    // Goes on as long as readPointer returns 0. The references are sorted to their properties in
    // setPointer, so nothing is stored here.
    while (file->readPointer() == 0) {
    }
}

void KyDistantLight::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId != kyDistantLightSection) {
        KyLight::setPointer(file, sectionId, pointerId, target);
        return;
    }
    // A null reference keeps the light's own value.
    auto bind = [this](auto& slot, auto* prop) {
        if (!prop || slot == prop)
            return;
        // Must come before the assignment, while slot still holds the old property to disconnect
        // from.
        followLightProperty(slot, prop);
        slot = prop;
    };
    switch (pointerId) {
    case kyLightIllumination:
        bind(d->illumination, kyPropertyCast<KyEnumProperty>(target, "KyEnumProperty"));
        break;
    case kyLightColor:
        bind(d->color, kyPropertyCast<KyColorProperty>(target, "KyColorProperty"));
        break;
    case kyLightIntensity:
        bind(d->intensity, kyPropertyCast<KyFloatProperty>(target, "KyFloatProperty"));
        break;
    case kyLightSoftness:
        bind(d->softness, kyPropertyCast<KyFloatProperty>(target, "KyFloatProperty"));
        break;
    case kyLightBias:
        bind(d->bias, kyPropertyCast<KyFloatProperty>(target, "KyFloatProperty"));
        break;
    case kyLightOldCastShadows:
        if (auto* shadow = kyPropertyCast<KyBoolProperty>(target, "KyBoolProperty")) {
            bcCastShadowsProperty(shadow);
            // A unique connection, so the same property named twice in a file does not announce
            // each change twice.
            connect(shadow, &KyProperty::currentValueChanged, this, &KyNode::drawnDataChanged, Qt::UniqueConnection);
        }
        break;
    default:
        break;
    }
}
