/*
 * Implements a light that renders through a list of shaders and takes its further properties from
 * a definition script. Colour and intensity are made here; "Spread Angle", "Illumination" and
 * "Intensity Scale" are looked up by name when needed, and the code copes when they are absent.
 * The light type steers the avatar, the icon, the GL parameters and whether the light can be
 * looked through. For a render, create runs the shaders and setShadowTransform places the shadow
 * camera; for viewports, setGLLighting is undone by unsetGLLighting. A loaded light gets its state
 * from the file, without running the script again.
 */
#include "kyshaderlight.h"

#include "kyrslshader.h"
#include "kyshaderlightavatar.h"
#include "kyshaderlist.h"
#include "kyscriptsfolder.h"
#include "kyshadersupportscript.h"
#include "kyundolock.h"

#include "base/kyapp.h"
#include "base/kymatrix3.h"
#include "base/kyquat.h"
#include "elements/kyscene.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "interface/kymainwindow.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyembeddedmesh.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kycolorproperty.h"
#include "properties/kyenumproperty.h"
#include "properties/kyfloatproperty.h"
#include "render/kyrenderer.h"
#include "render/kyrendersettings.h"
#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtOpenGL/QOpenGLFunctions_2_1>

#include <cmath>

namespace {

// These numbers are the file format: save writes them and loadSection matches them, so changing
// one makes existing files unreadable at that section. Other ids go to KyLight, so a new one must
// not clash with the base class.
enum : short {
    kyLightNameSection = 80,
    kyLightTypeSection = 81,
    kyLightPropertiesSection = 82,
    kyLightDefinitionSection = 83,
    kyLightShadersSection = 84,
    kyLightFocalSection = 85,
};

// Tell setPointer which of the two properties a pointer in the properties section belongs to.
enum : short { kyLightColorPointer = 18, kyLightIntensityPointer = 19 };

// 180 / pi, to turn radians into degrees.
constexpr float kyLightDegrees = 57.29578f;
constexpr float kyLightDefaultSpread = 60.0f;
constexpr float kyLightDefaultAttenuation = 0.001f;

// Gives the rotation as an axis and an angle in degrees, the form that glRotatef and KiRotate
// take.
void kyLightAxisAngle(const KyQuat& rot, KyVec3& axis, float& degrees)
{
    float angle = 0.0f;
    rot.getValue(axis, angle);
    degrees = angle * kyLightDegrees;
}

// The camera of the first of the four viewports whose 3D view is current.
KyCamera* kyCurrentViewCamera()
{
    // With no application, window or viewport manager the result is null, and setGLLighting then
    // uses the light's own position.
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyViewportMgr* viewports = window ? window->getViewportMgr() : nullptr;
    if (!viewports)
        return nullptr;
    for (int i = 0; i < 4; ++i) {
        KyViewport* viewport = viewports->getViewport(i);
        Ky3DViewport* view = viewport ? viewport->get3DViewport() : nullptr;
        if (view && view->isCurrent())
            return view->getCamera();
    }
    return nullptr;
}

// The renderer keeps its screen window for cameras; a light's shadow camera needs it too.
struct KyLightScreenWindow : KyRenderer
{
    using KyRenderer::KiScreenWindow;
};

} // namespace

struct KyShaderLight::Private
{
    // loadSection returns nothing, so a failed shader load is kept here until finishLoad reports
    // it.
    unsigned int sectionError = 0;
    // Held weakly: a file may put other properties of these names in their place.
    QPointer<KyColorProperty> color;
    // May become null, so readers fall back to an intensity of 1 and to white.
    QPointer<KyFloatProperty> intensity;
    // Follows lightType; setLightType sets the two together.
    const KyEmbeddedMesh* avatar = nullptr;
    int lightType = NullLight;
    QString lightName = QStringLiteral("Custom");
    // Once this is not empty the light counts as defined and setDefinitionFile refuses another
    // name.
    QString definitionFile;
    KyShaderList shaders;
    bool localShaderSpace = false;
    double focalDistance = 1.0;
    // Set only while create runs, for the render-time scripts of the shaders.
    mutable QString shadowMapPath;
};

KyShaderLight::KyShaderLight()
    : d(new (std::nothrow) Private)
{
    // The nothrow allocation gives null on failure, which is turned into a QString exception here.
    if (!d)
        throw QStringLiteral("Out of Memory");
    makeProperties();
    // Looks redundant beside the member's default, but it also sets the avatar.
    setLightType(NullLight);
    setEndPoint(KyVec3(0.0f, 0.0f, -1.0f));
}

KyShaderLight::KyShaderLight(const QString& definitionFile, LightType type)
    : KyShaderLight()
{
    // The type is set before the definition, so the script finds it in place when it runs.
    setLightType(type);
    const KyUndoLock lock;
    setDefinitionFile(definitionFile);
}

KyShaderLight::~KyShaderLight() = default;

void KyShaderLight::makeProperties()
{
    const KyUndoLock lock;
    d->color = new KyColorProperty(QStringLiteral("Color"), true, false, QColor(255, 255, 255));
    d->color->setLabel(QCoreApplication::translate("KyShaderLight", "Color"));
    addProperty(d->color);
    d->intensity = new KyFloatProperty(QStringLiteral("Intensity"), true, false, 1.0f);
    // Clamped to 0 to 2, which the percent display shows as 0 to 200; the default of 1 is 100
    // percent.
    d->intensity->setMinMax(0.0f, 2.0f);
    d->intensity->setIsClamped(true);
    d->intensity->setDisplayAsPercent(true);
    d->intensity->setLabel(QCoreApplication::translate("KyShaderLight", "Intensity"));
    addProperty(d->intensity);
}

// Makes a changed value of a property redraw the light. It covers the properties present at the
// time, so it has to run after a definition or a load has added theirs. The unique connection lets
// it run again without doubling the signal.
void KyShaderLight::connectProperties()
{
    for (int i = 0; i < getNumProperties(); ++i) {
        if (KyProperty* prop = getProperty(i))
            connect(prop, &KyProperty::currentValueChanged, this, &KyNode::drawnDataChanged, Qt::UniqueConnection);
    }
}

// Null both when no property has the name and when it is of another type; callers then use a
// default or skip the step.
KyFloatProperty* KyShaderLight::findFloat(const char* name) const
{
    return qobject_cast<KyFloatProperty*>(findProperty(QLatin1String(name)));
}

int KyShaderLight::getNumShaders() const
{
    return d->shaders.size();
}

KyRSLShader* KyShaderLight::getShader(int index) const
{
    return d->shaders.at(index);
}

// ---------------------------------------------------------------------------------------------
// Values

void KyShaderLight::setLightName(const QString& name)
{
    // The former name is kept, so the light does not end up nameless through this call.
    if (name.isEmpty()) {
        qWarning("Empty name passed to KyShaderLight::setLightName()");
        return;
    }
    d->lightName = name;
}

QString KyShaderLight::getLightName() const
{
    return d->lightName;
}

// Type changes must pass through here, loading included, or the avatar would still show the former
// type.
void KyShaderLight::setLightType(KyShaderLight::LightType type)
{
    d->lightType = type;
    d->avatar = kyShaderLightAvatar(type);
}

KyShaderLight::LightType KyShaderLight::getLightType() const
{
    return LightType(d->lightType);
}

void KyShaderLight::setUseLocalShaderSpace(bool onOff)
{
    d->localShaderSpace = onOff;
}

bool KyShaderLight::usesLocalShaderSpace() const
{
    return d->localShaderSpace;
}

QString KyShaderLight::getDefinitionFile() const
{
    return d->definitionFile;
}

KyColorProperty* KyShaderLight::getColorControl() const
{
    return d->color;
}

KyFloatProperty* KyShaderLight::getIntensityControl() const
{
    return d->intensity;
}

// Without the property the light counts as full strength, not as off.
double KyShaderLight::getIntensity() const
{
    return d->intensity ? d->intensity->getValue() : 1.0;
}

// Empty except while create is running the shaders.
QString KyShaderLight::getShadowMapPath() const
{
    return d->shadowMapPath;
}

QColor KyShaderLight::getDiffuseColor() const
{
    return d->color ? d->color->getColorValue() : QColor(255, 255, 255);
}

bool KyShaderLight::isDirectional() const
{
    return d->lightType == DistantLight;
}

// Gates the shadow camera, the view through the light, aiming, framing and the focal distance;
// other types leave those methods early.
bool KyShaderLight::canViewThrough() const
{
    return d->lightType == DistantLight || d->lightType == SpotLight;
}

bool KyShaderLight::isOn() const
{
    // A light without a visibility property is not held to be hidden.
    const KyBoolProperty* visible = getVisibilityControl();
    if (visible && !isVisible())
        return false;
    if (getIntensity() == 0.0)
        return false;
    // Item 0 switches the light off. Without the property, visibility and intensity alone decide.
    if (const auto* illumination = qobject_cast<const KyEnumProperty*>(findProperty(QStringLiteral("Illumination"))))
        return illumination->getValue() >= 1;
    return true;
}

QPixmap KyShaderLight::getIcon() const
{
    switch (d->lightType) {
    case PointLight:
        return stylePixmap(KyStyle::PointLightPixmap);
    case DistantLight:
        return stylePixmap(KyStyle::DistantLightPixmap);
    case SpotLight:
        return stylePixmap(KyStyle::SpotLightPixmap);
    default:
        return stylePixmap(KyStyle::NullNodePixmap);
    }
}

// A distant light keeps at least 0.01, so 0 is stored as 0.01, while a spotlight stores the value
// as given. For other types the call does nothing.
void KyShaderLight::setFocalDistance(double distance)
{
    if (d->lightType == DistantLight)
        d->focalDistance = std::max(distance, 0.01);
    else if (d->lightType == SpotLight)
        d->focalDistance = distance;
}

double KyShaderLight::getFocalDistance() const
{
    // The stored value starts at 1, but types that cannot be looked through report 0.
    return canViewThrough() ? d->focalDistance : 0.0;
}

// Negative, so that parts of the scene behind the light are in range as well: a scene box of size
// 20 gives planes at -20 and 20. Without a scene both are 0.
double KyShaderLight::getNearClippingPlane() const
{
    return kyScene ? -double(kyScene->getBoundingBox(0).getSize()) : 0.0;
}

double KyShaderLight::getFarClippingPlane() const
{
    return kyScene ? double(kyScene->getBoundingBox(0).getSize()) : 0.0;
}

void KyShaderLight::setGLShadow(int, int, int*)
{
}

void KyShaderLight::setGLShadow(int, int)
{
}

void KyShaderLight::unsetGLShadow()
{
}

// ---------------------------------------------------------------------------------------------
// Definition and shaders

void KyShaderLight::setDefinitionFile(const QString& definitionFile)
{
    // The definition can be given once; a second call warns and leaves the light as it is.
    if (!d->definitionFile.isEmpty()) {
        qWarning("Light already has definition in KyShaderLight::setDefinitionFile(), light can not be redefined!");
        return;
    }
    // Refused before anything is stored, so a later call with a real name can still define the
    // light.
    if (definitionFile.isEmpty()) {
        qWarning("Empty definition file name passed to KyShaderLight::setDefinitionFile(), light can not be defined!");
        return;
    }
    // Fixed before the script runs, so a failed script blocks later definitions too.
    d->definitionFile = definitionFile;
    {
        // The inner block ends the lock as soon as the script is done.
        const KyUndoLock lock;
        KyShaderSupportScript script(this, QStringLiteral("Light"));
        // Only the resolved path is loaded, while the light and its file keep the name as it was
        // given.
        const QString path = kyScriptInScriptsFolder(definitionFile);
        if (path.isEmpty())
            qWarning("Invalid render time file name passed to KyShaderLight::setDefinitionFile().");
        else if (!script.loadFromFile(path))
            qWarning("Error loading definition file in KyShaderLight::setDefinitionFile().");
        else if (!script.execute())
            qWarning("Error executing definition file in KyShaderLight::setDefinitionFile().");
    }
    // Runs after a failed script too, so that colour and intensity still redraw the light.
    connectProperties();
}

bool KyShaderLight::addShader(KyRSLShader* shader)
{
    if (!shader) {
        qWarning("NULL pointer passed to KyShaderLight::addShader()!");
        return false;
    }
    return d->shaders.add(this, shader);
}

void KyShaderLight::create(const KyRenderSettings& settings, const QString& shadowMap) const
{
    // isOn passes over visibility when there is no visibility property, so isVisible is asked as
    // well.
    if (!isOn() || !isVisible())
        return;
    // Must be set before the loop: scripts run by setShader can read it through getShadowMapPath.
    // It is cleared afterwards so that no later call sees a path from this render.
    d->shadowMapPath = shadowMap;
    for (const QPointer<KyRSLShader>& s : d->shaders.shaders()) {
        if (s)
            s->setShader(settings);
    }
    d->shadowMapPath.clear();
}

// Sets the renderer's projection and its transform from world space into the light's space. A
// distant light gets an orthographic window sized to the shadow casters, a spotlight a perspective
// as wide as its spread.
void KyShaderLight::setShadowTransform(const KyRenderSettings& settings, const KyCamera*) const
{
    KyRenderer* r = settings.renderEngine();
    if (!r || !canViewThrough())
        return;
    KyVec3 pos;
    KyQuat rot;
    if (d->lightType == DistantLight) {
        KyBox3 box;
        if (kyScene) {
            // Objects that cast no shadow are left out, which keeps the window small and the
            // shadow map's detail on the casters.
            QListIterator<KyNode*> nodes = kyScene->nodeListIterator();
            while (nodes.hasNext()) {
                KyNode* node = nodes.next();
                if (node->castsShadow())
                    box.include(node->getWSBoundingBox());
            }
        }
        // Half the size reaches from the centre to each side: a size of 10 gives a window from -5
        // to 5. Naming the method through KyLightScreenWindow makes it accessible, and the
        // resulting member pointer can be used on a plain KyRenderer.
        const float half = box.getSize() / 2.0f;
        (r->*(&KyLightScreenWindow::KiScreenWindow))(-half, half, -half, half);
        r->KiProjection(const_cast<char*>("orthographic"), nullptr);
        r->KiIdentity();
        // The position of a distant light plays no part; the offset is made from its rotation and
        // the box size.
        rot = getWSRot();
        pos = rot.multVec(KyVec3(0.0f, 0.0f, -half));
    } else {
        const KyFloatProperty* spread = findFloat("Spread Angle");
        float fov = spread ? float(spread->getValue()) : kyLightDefaultSpread;
        r->KiProjection(const_cast<char*>("perspective"), "fov", &fov, nullptr);
        KyMatrix3 scale;
        getWSTransform(pos, rot, scale);
        // Negated because the transform has to bring the light to the origin.
        pos = KyVec3(-pos.x, -pos.y, -pos.z);
    }
    // Points go through these calls in reverse order: they are moved, then turned, then mirrored
    // in z. The mirror turns the light's view direction, -z, into +z.
    r->KiScale(1.0f, 1.0f, -1.0f);
    KyVec3 axis;
    float degrees = 0.0f;
    kyLightAxisAngle(rot, axis, degrees);
    r->KiRotate(degrees, axis.x, axis.y, axis.z);
    r->KiTranslate(pos.x, pos.y, pos.z);
}

// ---------------------------------------------------------------------------------------------
// Viewports

void KyShaderLight::draw(const KyDrawStyle& style)
{
    // The wire colour follows the brightness, so an intensity of 0 draws the avatar black.
    const float k = float(getIntensity());
    const QColor c = getDiffuseColor();
    const float wire[3] = {float(c.redF()) * k, float(c.greenF()) * k, float(c.blueF()) * k};
    drawAvatar(style, d->avatar, wire);
}

// Loads this light's GL slot for the viewport. Position and spot direction are fixed while the
// light's own transform is on the matrix stack; the remaining parameters depend on the type.
// unsetGLLighting takes back the attenuation and cutoff set here.
void KyShaderLight::setGLLighting(const KyDrawStyle&, int, int)
{
    const int e = getLightIndex();
    QOpenGLFunctions_2_1* f = gl();
    // An index below GL_LIGHT0 names no GL light, so there is no slot to fill.
    if (e < GL_LIGHT0 || !f || !isOn())
        return;
    const GLenum light = GLenum(e);
    // With w = 0 this is a direction and not a place: light comes from +z and shines along -z.
    // Point and spot lights change it to the origin with w = 1 below.
    float position[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    static const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    KyVec3 pos;
    KyQuat rot;
    KyMatrix3 scale;
    // A null light acts as a head light and takes the transform of the current view's camera.
    const KyCamera* head = d->lightType == NullLight ? kyCurrentViewCamera() : nullptr;
    // Without a current view a head light stays where the light itself stands.
    (head ? static_cast<const KyNode*>(head) : this)->getWSTransform(pos, rot, scale);
    // GL multiplies a light's position and spot direction by the matrix current at the call, so
    // the transform must be in place first. The pop at the end restores the caller's matrix.
    f->glPushMatrix();
    f->glTranslatef(pos.x, pos.y, pos.z);
    // A point light shines the same in all directions, so its rotation is skipped.
    if (d->lightType != PointLight) {
        KyVec3 axis;
        float degrees = 0.0f;
        kyLightAxisAngle(rot, axis, degrees);
        // The negated angle turns from the light's space to the world; setGL uses the plain angle
        // for the opposite way.
        f->glRotatef(-degrees, axis.x, axis.y, axis.z);
    }
    const QColor c = getDiffuseColor();
    const float k = float(getIntensity());
    const float color[4] = {float(c.redF()) * k, float(c.greenF()) * k, float(c.blueF()) * k, 1.0f};
    if (d->lightType == PointLight || d->lightType == SpotLight) {
        position[2] = 0.0f;
        position[3] = 1.0f;
    }
    if (d->lightType != AmbientLight)
        f->glLightfv(light, GL_POSITION, position);
    if (d->lightType == SpotLight) {
        static const float down[3] = {0.0f, 0.0f, -1.0f};
        f->glLightfv(light, GL_SPOT_DIRECTION, down);
    }
    if (d->lightType == AmbientLight) {
        f->glLightfv(light, GL_AMBIENT, color);
    } else if (const auto* illumination =
                   qobject_cast<const KyEnumProperty*>(findProperty(QStringLiteral("Illumination")))) {
        // The choice is compared by its translated text, so the items must be translated in this
        // same context. A text that matches neither name lights both diffuse and specular.
        const QString item = illumination->getItem(illumination->getValue());
        const bool specularOnly = item == QCoreApplication::translate("KyShaderLight", "Specular Only");
        const bool diffuseOnly = item == QCoreApplication::translate("KyShaderLight", "Diffuse Only");
        f->glLightfv(light, GL_DIFFUSE, specularOnly ? black : color);
        f->glLightfv(light, GL_SPECULAR, diffuseOnly ? black : color);
    } else {
        // Without an "Illumination" property the specular colour of the slot is left as it stands.
        f->glLightfv(light, GL_DIFFUSE, color);
    }
    if (d->lightType == SpotLight) {
        if (const KyFloatProperty* spread = findFloat("Spread Angle")) {
            // GL measures the cutoff from the axis, so half the spread is passed. A spread of 60
            // gives a cutoff of 30 and an exponent of 128 / (0.007945 * 900 + 0.2058), about 17.4;
            // a narrower cone gets a higher exponent and so a tighter beam.
            const float half = float(spread->getValue()) / 2.0f;
            f->glLightf(light, GL_SPOT_CUTOFF, half);
            f->glLightf(light, GL_SPOT_EXPONENT, 128.0f / (0.007945f * half * half + 0.2058f));
        }
    }
    if (d->lightType == PointLight) {
        // A larger scale makes the light reach further: a scale of 2 halves the factor from 0.001
        // to 0.0005.
        float q = kyLightDefaultAttenuation;
        // A scale of 0 has no finite falloff: the default one stands in.
        if (const KyFloatProperty* scaleProp = findFloat("Intensity Scale")) {
            if (scaleProp->getValue() != 0.0)
                q = float(1.0 / scaleProp->getValue()) * kyLightDefaultAttenuation;
        }
        // With the constant term at 0 the falloff is purely quadratic as long as the linear term
        // is GL's default of 0. At the default factor the light then has its nominal strength at a
        // distance of about 32, since 0.001 * 32 * 32 is close to 1.
        f->glLightf(light, GL_CONSTANT_ATTENUATION, 0.0f);
        f->glLightf(light, GL_QUADRATIC_ATTENUATION, q);
    }
    f->glPopMatrix();
}

// Puts attenuation and cutoff back to GL's defaults, so that the next light in the slot does not
// inherit them. It does not ask isOn, so a light switched off since setGLLighting is still reset.
void KyShaderLight::unsetGLLighting(const KyDrawStyle&)
{
    const int e = getLightIndex();
    QOpenGLFunctions_2_1* f = gl();
    if (e < GL_LIGHT0 || !f)
        return;
    if (d->lightType == PointLight) {
        f->glLightf(GLenum(e), GL_CONSTANT_ATTENUATION, 1.0f);
        f->glLightf(GLenum(e), GL_QUADRATIC_ATTENUATION, 0.0f);
    } else if (d->lightType == SpotLight) {
        f->glLightf(GLenum(e), GL_SPOT_CUTOFF, 180.0f);
    }
}

// The shorter forms fill in a single pass, number 0 of 1, and end in the last overload.
void KyShaderLight::setGL(int width, int height, const QRect& view)
{
    setGL(width, height, view, 0, 1, false);
}

void KyShaderLight::setGL(int width, int height, const QRect& view, int pass)
{
    setGL(width, height, view, pass, 1, false);
}

void KyShaderLight::setGL(int width, int height, const QRect& view, int pass, int totalPasses)
{
    setGL(width, height, view, pass, totalPasses, false);
}

// Loads the projection and modelview matrices for a view through the light. The pass number picks
// a small offset, so that several passes can be blended. The view rectangle and the pass count
// have no effect here.
void KyShaderLight::setGL(int width, int height, const QRect&, int pass, int, bool)
{
    QOpenGLFunctions_2_1* f = gl();
    if (!f || !canViewThrough())
        return;
    // Past the table's 16 entries the passes take it round again.
    const float(&j)[2] = KyCamera::jitter(pass);
    KyVec3 pos;
    KyQuat rot;
    KyMatrix3 scale;
    getWSTransform(pos, rot, scale);
    KyVec3 axis;
    float degrees = 0.0f;
    kyLightAxisAngle(rot, axis, degrees);
    if (d->lightType == DistantLight) {
        if (!kyScene)
            return;
        const KyBox3 box = kyScene->getBoundingBox(0);
        const float r = box.getSize() / 2.0f;
        const KyVec3 c = box.getCenter();
        f->glMatrixMode(GL_PROJECTION);
        f->glLoadIdentity();
        // The box centre ends up r in front of the eye, so a box of radius r covers depths 0 to
        // 2r: with r = 10, 0 to 20 inside a range of -20 to 20.
        f->glOrtho(-r, r, -r, r, -2.0 * r, 2.0 * r);
        f->glMatrixMode(GL_MODELVIEW);
        f->glLoadIdentity();
        f->glTranslatef(0.0f, 0.0f, -r);
        f->glRotatef(degrees, axis.x, axis.y, axis.z);
        // The offset is a turn in degrees about the box centre, because the centre is moved to the
        // origin before it. Shifting a parallel view would merely slide the picture.
        f->glRotatef(j[0], 1.0f, 0.0f, 0.0f);
        f->glRotatef(j[1], 0.0f, 1.0f, 0.0f);
        f->glTranslatef(-c.x, -c.y, -c.z);
        return;
    }
    const KyFloatProperty* spread = findFloat("Spread Angle");
    double fov = spread ? spread->getValue() : double(kyLightDefaultSpread);
    // Compresses angles above 160 to keep the tangent finite: 180 becomes 178, so the half angle
    // is 89 and not 90.
    if (fov > 160.0)
        fov = 160.0 + (fov - 160.0) * 0.9;
    // A view of no height would divide by zero, so it counts as square.
    const double aspect = height > 0 ? double(width) / double(height) : 1.0;
    // gluPerspective, spelt out.
    const double top = 5.0 * std::tan(fov * M_PI / 360.0);
    f->glMatrixMode(GL_PROJECTION);
    f->glLoadIdentity();
    // top is the half height at the near plane of 5: for 60 degrees it is 5 * tan(30), about 2.89.
    f->glFrustum(-top * aspect, top * aspect, -top, top, 5.0, 5000.0);
    f->glMatrixMode(GL_MODELVIEW);
    f->glLoadIdentity();
    f->glRotatef(degrees, axis.x, axis.y, axis.z);
    // Here the offset moves the eye, by 1.5 units for an offset of 1. It is applied before the
    // rotation, so it runs along the world's x and y axes.
    f->glTranslatef(1.5f * j[0], 1.5f * j[1], 0.0f);
    f->glTranslatef(-pos.x, -pos.y, -pos.z);
}

// Turns the light so that its -z axis meets the target, and makes the distance to it the focal
// distance.
void KyShaderLight::aimAt(const KyVec3& target)
{
    if (!canViewThrough())
        return;
    const KyVec3 p = getWSPos();
    const float x = target.x - p.x;
    const float y = target.y - p.y;
    const float z = target.z - p.z;
    float h = std::sqrt(x * x + z * z);
    // The horizontal distance takes a negative sign when the target lies on the +z side; the
    // correction below undoes its effect on the pitch.
    if (z > 0.0f)
        h = -h;
    float pitch = std::atan2(-y, h);
    const float yaw = std::atan2(x, -z);
    // The yaw passes 90 degrees when the target is on the +z side, and the pitch must then be
    // folded back. For a target 1 up and 1 along +z the pitch starts at -135, flips to 135 and
    // becomes -45, the same as for a target 1 up and 1 along -z.
    if (std::fabs(yaw) > 1.5707963268f) {
        pitch = -pitch;
        pitch = pitch > 0.0f ? pitch - 3.1415927f : pitch + 3.1415927f;
    }
    KyQuat rot;
    rot.setValue(KyRotationOrder(0), KyVec3(-pitch, -yaw, 0.0f));
    setWSRot(rot);
    setFocalDistance(std::sqrt(x * x + y * y + z * z));
}

// Moves the light, without turning it, until the box fits its view, and sets the focal distance to
// match.
void KyShaderLight::frame(const KyBox3& box, float aspect)
{
    if (!canViewThrough())
        return;
    const KyVec3 lo = box.getMin();
    const KyVec3 hi = box.getMax();
    const KyVec3 half((hi.x - lo.x) / 2.0f, (hi.y - lo.y) / 2.0f, (hi.z - lo.z) / 2.0f);
    const KyVec3 c(lo.x + half.x, lo.y + half.y, lo.z + half.z);
    // The largest half extent stands for the whole box.
    float r = std::max({half.x, half.y, half.z});
    // Leaves a quarter more room around the box for a distant light.
    if (d->lightType == DistantLight)
        r *= 1.25f;
    // In radians, as the sine below needs; the spread is in degrees and is converted.
    float halfAngle = float(getFieldOfView()) / 2.0f;
    if (d->lightType == SpotLight) {
        if (const KyFloatProperty* spread = findFloat("Spread Angle"))
            halfAngle = float(spread->getValue()) * 0.01745329f / 2.0f;
    }
    // In a view taller than wide the width is the tighter limit, so the angle shrinks with it.
    if (aspect < 1.0f)
        halfAngle *= aspect;
    // The distance at which a sphere of radius r touches the sides of the view cone: r = 10 with a
    // spread of 60 gives 10 / sin(30) = 20.
    float distance = r / std::sin(halfAngle);
    // Keeps a distant light from coming too close to a small box: r = 1 at a distance of 2 is
    // moved out to 6.
    if (d->lightType == DistantLight && r + distance < 5.0f)
        distance = r + 5.0f;
    // The offset runs along the light's own +z axis, so the light stands back from the centre and
    // looks at it along -z.
    const KyVec3 offset = getWSRot().multVec(KyVec3(0.0f, 0.0f, distance));
    setWSPos(KyVec3(c.x + offset.x, c.y + offset.y, c.z + offset.z));
    setFocalDistance(distance);
}

// ---------------------------------------------------------------------------------------------
// File

void KyShaderLight::save(KyOutFile* file) const
{
    // The base class writes its own sections first.
    KyLight::save(file);
    file->writeStringSection(kyLightNameSection, d->lightName);
    file->writeIntSection(kyLightTypeSection, d->lightType);
    // loadSection reads back exactly two pointers, so one added here needs a matching read there
    // and a case in setPointer.
    file->startSection(kyLightPropertiesSection);
    file->writePointer(d->color.data(), kyLightColorPointer);
    file->writePointer(d->intensity.data(), kyLightIntensityPointer);
    file->endSection();
    file->writeStringSection(kyLightDefinitionSection, d->definitionFile);
    d->shaders.save(file, kyLightShadersSection);
    file->writeDoubleSection(kyLightFocalSection, d->focalDistance);
}

void KyShaderLight::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyLightNameSection:
        file->readString(d->lightName);
        return;
    // Read into a local and passed through setLightType, so that the avatar is set too.
    case kyLightTypeSection: {
        int type = NullLight;
        file->readInt(type);
        setLightType(LightType(type));
        return;
    }
    // The reads just consume the two entries; the objects arrive later through setPointer, told
    // apart by pointer id.
    case kyLightPropertiesSection:
        file->readPointer();
        file->readPointer();
        return;
    case kyLightDefinitionSection:
        // The definition is not run again: the file holds what it made.
        file->readString(d->definitionFile);
        return;
    case kyLightShadersSection:
        // A section that loads well returns 0 and leaves an earlier failure in place.
        if (const unsigned int code = d->shaders.load(file))
            d->sectionError = code;
        return;
    case kyLightFocalSection:
        file->readDouble(d->focalDistance);
        return;
    default:
        KyLight::loadSection(file, sectionId);
    }
}

// Receives the objects behind the pointers read in loadSection. A null target clears the property
// pointer, which the readers of colour and intensity allow for.
void KyShaderLight::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    switch (sectionId) {
    case kyLightShadersSection:
        d->shaders.take(this, target);
        return;
    case kyLightPropertiesSection:
        if (pointerId == kyLightColorPointer)
            d->color = target ? static_cast<KyColorProperty*>(target->assertCast("KyColorProperty")) : nullptr;
        else if (pointerId == kyLightIntensityPointer)
            d->intensity = target ? static_cast<KyFloatProperty*>(target->assertCast("KyFloatProperty")) : nullptr;
        return;
    default:
        KyLight::setPointer(file, sectionId, pointerId, target);
    }
}

// An error of the base class goes before the light's own. The stored code is cleared either way,
// so that it cannot turn up in a later load.
unsigned int KyShaderLight::finishLoad(const KyInFile* file)
{
    const unsigned int code = KyLight::finishLoad(file);
    const unsigned int own = d->sectionError;
    d->sectionError = 0;
    return code ? code : own;
}

void KyShaderLight::postLoadFile(const KyInFile* file)
{
    // Connections are not part of a file, and the definition script that would lead to them is not
    // run on loading, so they are made here.
    connectProperties();
    KyLight::postLoadFile(file);
}
