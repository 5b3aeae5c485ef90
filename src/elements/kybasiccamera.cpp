/*
 * Turns five lens properties and the node's world transform into OpenGL matrices, renderer calls
 * and a file section. Changes of the perspective switch, focal length and focal distance run
 * through updateProjection, which announces them as projectionChanged. setGL reads back the
 * matrices and viewport it ends up with, and cursorToScene and cursorToRay undo exactly those, so
 * they need a setGL before them. While a file is read, setPointer binds the lens to the properties
 * the file refers to; postLoadFile then makes sure the three projection channels exist and are
 * listed by this camera.
 */
#include "elements/kybasiccamera.h"

#include "base/kyline3.h"
#include "base/kyquat.h"
#include "base/kyrotationorder.h"
#include "base/kyundostack.h"
#include "elements/kyscene.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyboolproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "render/kyrenderer.h"
#include "render/kyrendersettings.h"

#include <QtCore/QPointer>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

const short kyCameraLensSection = 0x40;
// The ids under which save writes the references and setPointer receives them. Their order matters
// too: bindLens takes ids up to kyLensFocalLength as the projection's channels, which may not be
// null and are connected to updateProjection.
enum : short { kyLensPerspective = 16, kyLensFocalDistance = 17, kyLensFocalLength = 18, kyLensFStop = 19, kyLensDOF = 20 };

// Files before this one labelled the lens by other texts; files from 0x01020101 up to 0x01020802
// may miss the f/stop and depth-of-field references, which they keep under their names.
const unsigned int kyCameraOldLabelsVersion = 0x00091705;
const unsigned int kyCameraNamedLensFrom = 0x01020101;
// Exclusive: a file of exactly this version is no longer searched by name in postLoadFile.
const unsigned int kyCameraNamedLensUntil = 0x01020802;

// Degrees in one radian. Fields of view and rotation angles are held in radians here, while OpenGL
// and the renderer are given degrees.
const float kyCameraDegrees = 57.295780181884766f;
// Floor applied by setFocalDistance and setFocalLength. getOrthoZoom divides by the focal length,
// so a zero let through there would make the zoom infinite.
const float kyCameraMinLens = 0.01f;
const KyTimeRange kyCameraAllTime(-1, 0x7FFFFFFF);

// Null when no context is current on this thread; setGL then leaves everything as it was.
QOpenGLFunctions_2_1* kyBasicCameraGL()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
}

// A starting place for reset: position, and a turn by angle (radians) about axis.
struct KyCameraPose
{
    bool perspective;
    KyVec3 pos;
    KyVec3 axis;
    float angle;
};

// The pose for a camera type, used as the index into the table. The angle is the one setGL hands
// to glRotatef, so it turns the scene into the eye's frame. Entry 2 shows this: seen from (360,
// 105, 0), the point (0, 105, 0) lies at (-360, 0, 0), and -90 degrees about y brings it to (0, 0,
// -360), straight ahead of the eye.
const KyCameraPose& kyCameraPose(KyCamera::CameraType type)
{
    static const KyCameraPose poses[9] = {
        {false, {0, 105, 360}, {0, 0, 1}, 0.0f},
        {false, {0, 105, -360}, {0, 1, 0}, 3.1415927f},
        {false, {360, 105, 0}, {0, 1, 0}, -1.5707963f},
        {false, {-360, 105, 0}, {0, 1, 0}, 1.5707963f},
        {false, {0, 360, 0}, {1, 0, 0}, 1.5707963f},
        {false, {0, -360, 0}, {1, 0, 0}, -1.5707963f},
        {true, {0, 105, 360}, {0, 0, 1}, 0.0f},
        {false, {0, 105, 360}, {0, 0, 1}, 0.0f},
        {true, {0, 105, 360}, {0, 0, 1}, 0.0f},
    };
    const int i = int(type);
    // A type outside 0 to 8 gets the last entry, the perspective front pose, instead of reading
    // past the table.
    return poses[i >= 0 && i < 9 ? i : 8];
}

} // namespace

struct KyBasicCamera::Private
{
    // Guarded: a file can point the lens at a property that another element owns, or that the
    // read displaces and deletes.
    QPointer<KyBoolProperty> perspective;
    QPointer<KyFloatProperty> focalDistance;
    QPointer<KyFloatProperty> focalLength;
    QPointer<KyFloatProperty> fStop;
    QPointer<KyBoolProperty> dof;
    // Written by the orthographic branch of setGL alone: zero before its first run, and unchanged
    // by a perspective one.
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    // Column by column, as OpenGL returns them and gluUnProject expects them.
    double projection[16] = {};
    double modelview[16] = {};
    int viewport[4] = {};
};

// Builds the lens with its defaults and places the camera by its type. The undo stack stays locked
// throughout, so that the defaults do not become undo steps; the unlock at the end has to match.
KyBasicCamera::KyBasicCamera(CameraType type, bool isViewCamera)
    : KyCamera(type, isViewCamera), d(kyPropertyNew<Private>())
{
    if (kyUndoStack)
        kyUndoStack->lock();
    // Viewport cameras get lens properties that are not animated. The depth-of-field switch is not
    // animated for either kind.
    const bool animate = !isViewCamera;
    auto place = [this](KyProperty* prop, const QString& label) {
        prop->setLabel(label);
        addPropertyToList(prop);
        prop->setPath(QStringLiteral("/Camera"));
    };
    d->perspective = kyPropertyNew<KyBoolProperty>(QStringLiteral("Perspective"), animate, false, true);
    place(d->perspective, tr("Perspective"));
    d->focalLength = kyPropertyNew<KyFloatProperty>(QStringLiteral("Focal Length"), animate, false, 50.0f);
    place(d->focalLength, tr("Focal Length (mm)"));
    d->dof = kyPropertyNew<KyBoolProperty>(QStringLiteral("DOF"), false, false, false);
    place(d->dof, tr("Depth of Field"));
    // Name and label differ: the property named "Depth of Field" holds the focal distance, and the
    // switch is named "DOF". keepProjectionListed and postLoadFile search by these names, so a
    // changed name would no longer be found.
    d->focalDistance = kyPropertyNew<KyFloatProperty>(QStringLiteral("Depth of Field"), animate, false, 360.0f);
    place(d->focalDistance, tr("Focal Distance"));
    // The spelling of this name is part of the lookup in postLoadFile and has to stay the same in
    // both places.
    d->fStop = kyPropertyNew<KyFloatProperty>(QStringLiteral("Aperature"), animate, false, 22.0f);
    place(d->fStop, tr("F/Stop"));
    // F/stop and depth of field are left out, as they do not count as projection changes. bindLens
    // moves these connections along when a channel is replaced.
    for (KyProperty* prop : {static_cast<KyProperty*>(d->perspective), static_cast<KyProperty*>(d->focalLength),
                             static_cast<KyProperty*>(d->focalDistance)})
        connect(prop, &KyProperty::currentValueChanged, this, &KyBasicCamera::updateProjection);
    // During construction this call reaches this class's reset, even when a derived class
    // overrides it.
    reset();
    if (kyUndoStack)
        kyUndoStack->unlock();
}

// Defined here because the unique_ptr needs the complete Private to delete it.
KyBasicCamera::~KyBasicCamera() = default;

// ---------------------------------------------------------------------------------------------
// Lens

bool KyBasicCamera::isPerspective() const
{
    // Read without a null test, like focal length and focal distance: bindLens refuses null for
    // these three, and keepProjectionListed replaces lost ones at the end of a load.
    return d->perspective->getValue() != 0;
}

void KyBasicCamera::setPerspective(bool onOff)
{
    if (isPerspective() != onOff)
        d->perspective->setValue(onOff ? 1 : 0);
}

void KyBasicCamera::setType(KyCamera::CameraType type)
{
    // The type has to be set first, since reset picks the pose by getType.
    setCameraType(type);
    reset();
}

double KyBasicCamera::getFocalDistance() const
{
    return d->focalDistance->getValue();
}

double KyBasicCamera::getFocalLength() const
{
    return d->focalLength->getValue();
}

double KyBasicCamera::getFStop() const
{
    // A file can leave the lens without an f/stop property; the answer is then the constructor's
    // default.
    return d->fStop ? d->fStop->getValue() : 22.0;
}

bool KyBasicCamera::getDepthOfField() const
{
    return d->dof && d->dof->getValue() != 0;
}

void KyBasicCamera::setFocalDistance(double distance)
{
    // The value is in place before the signal goes out, so a listener reads the new one. A
    // distance of 0 is stored as 0.01.
    d->focalDistance->setValue(std::max(float(distance), kyCameraMinLens));
    emit focalDistanceChanged(kyCameraAllTime);
}

void KyBasicCamera::setFocalLength(double length)
{
    d->focalLength->setValue(std::max(float(length), kyCameraMinLens));
    emit focalLengthChanged(kyCameraAllTime);
}

void KyBasicCamera::setFStop(double fStop)
{
    if (d->fStop)
        d->fStop->setValue(float(fStop));
    emit fStopChanged(kyCameraAllTime);
}

void KyBasicCamera::setDepthOfField(bool onOff)
{
    if (d->dof)
        d->dof->setValue(onOff ? 1 : 0);
    emit depthOfFieldChanged();
}

double KyBasicCamera::getNearClippingPlane() const
{
    // An orthographic view begins 4000 units behind the eye, so things beside or behind the camera
    // still show. Perspective needs a positive near plane.
    return isPerspective() ? 5.0 : -4000.0;
}

double KyBasicCamera::getFarClippingPlane() const
{
    const KyBox3 box = kyScene ? kyScene->getBoundingBox(KyScene::KyIncludeAllFlag) : KyBox3();
    KyVec3 pos;
    KyQuat rot;
    KyMatrix3 scale;
    getWSTransform(pos, rot, scale);
    // The camera looks along its own negative z axis. minDistance gives in t how far along that
    // line the box centre lies, and half the box's size is added to get behind it. With t = 6000
    // and a size of 2000 the plane is at 7000; with t = 360 and a size of 400 the sum is 560,
    // which is raised to 4000.
    const KyLine3 line(pos, pos + rot.multVec(KyVec3(0.0f, 0.0f, -1.0f)));
    float t = 0.0f;
    line.minDistance(box.getCenter(), t, false);
    return std::max(double(t + 0.5f * box.getSize()), 4000.0);
}

double KyBasicCamera::getCurrentViewWidth() const
{
    return d->viewWidth;
}

double KyBasicCamera::getCurrentViewHeight() const
{
    return d->viewHeight;
}

float KyBasicCamera::getOrthoZoom() const
{
    // At 360 units from the focal point and a 50 mm lens the result is 360 / 50 * 17 = 122.4, so
    // the view is 244.8 units high. The floor of 0.001 keeps the zoom above zero, as glOrtho
    // refuses a view of no width.
    const float distance = std::max((getFocalPoint() - getWSPos()).length(), 0.001f);
    return distance / float(getFocalLength()) * 17.0f;
}

KyFloatProperty* KyBasicCamera::getFocalDistChannel() const
{
    return d->focalDistance;
}

KyFloatProperty* KyBasicCamera::getFocalLengthChannel() const
{
    return d->focalLength;
}

KyFloatProperty* KyBasicCamera::getFStopChannel() const
{
    return d->fStop;
}

KyBoolProperty* KyBasicCamera::getDepthOfFieldChannel() const
{
    return d->dof;
}

void KyBasicCamera::updateProjection()
{
    emit projectionChanged();
}

// ---------------------------------------------------------------------------------------------
// Placing the camera

void KyBasicCamera::reset()
{
    // Set on the properties directly, so focalDistanceChanged and focalLengthChanged are not
    // emitted here. F/stop and depth of field keep their values.
    d->focalDistance->setValue(360.0f);
    d->focalLength->setValue(50.0f);
    const KyCameraPose& pose = kyCameraPose(getType());
    setPerspective(pose.perspective);
    setWSPos(pose.pos);
    KyQuat rot;
    rot.setValue(pose.axis, pose.angle);
    setWSRot(rot);
}

void KyBasicCamera::aimAt(const KyVec3& target)
{
    if (isPerspective())
        aimPerspective(target);
    else
        aimOrtho(target);
}

void KyBasicCamera::aimPerspective(const KyVec3& target)
{
    // Yaw is measured from negative z toward positive x. The horizontal length h gets a minus sign
    // for a target with positive z, and the pitch then comes out beyond a quarter turn until it is
    // folded back below.
    const KyVec3 delta = target - getWSPos();
    double h = std::sqrt(double(delta.x) * delta.x + double(delta.z) * delta.z);
    if (delta.z > 0.0f)
        h = -h;
    double pitch = std::atan2(-double(delta.y), h);
    const double yaw = std::atan2(double(delta.x), -double(delta.z));
    // Folds the pitch back for a target behind the starting direction, as the yaw already turns
    // the camera round. For a delta of (0, 50, 100) the pitch starts as atan2(-50, -100) = -2.678,
    // is negated to 2.678 and becomes -0.464, the same as for (0, 50, -100). The limit lies just
    // above half of pi, so a target exactly to the side is not folded.
    if (std::fabs(yaw) > 1.5707963268) {
        pitch = -pitch;
        pitch = pitch > 0.0 ? pitch - M_PI : pitch + M_PI;
    }
    KyQuat rot;
    rot.setValue(KyRotationOrder(0), KyVec3(float(-pitch), float(-yaw), 0.0f));
    setWSRot(rot);
    // Puts the focus on the target.
    setFocalDistance(delta.length());
}

void KyBasicCamera::aimOrtho(const KyVec3& target)
{
    // The rotation stays, so a front or side view remains one; the camera slides until the target
    // lies at the focal distance ahead. Unturned, with a target of (10, 20, 30) and a distance of
    // 360, it goes to (10, 20, 390).
    const KyQuat rot = getWSRot();
    setWSPos(target + rot.multVec(KyVec3(0.0f, 0.0f, float(getFocalDistance()))));
}

void KyBasicCamera::frame(const KyBox3& box, float aspect)
{
    const KyVec3 half = (box.getMax() - box.getMin()) / 2.0f;
    const KyVec3 centre = box.getMin() + half;
    // Half the longest side plus a quarter as margin. A box of 200 x 100 x 50 gives r = 125, and a
    // half angle of 0.25 radians then asks for a distance of about 125 / 0.2553 = 490.
    const float r = std::max({half.x, half.y, half.z}) * 1.25f;
    float a = float(getFieldOfView()) * 0.5f;
    // A window narrower than high sees less to the sides, so the angle shrinks with it and the
    // camera moves further back.
    if (aspect < 1.0f)
        a *= aspect;
    float dist = r / std::tan(a);
    // A tiny box would lie wholly before the perspective near plane at 5. From r + 5 its near side
    // is just at that plane; a box of no size is seen from 5.
    if (dist + r < 5.0f)
        dist = r + 5.0f;
    setWSPos(centre + getWSRot().multVec(KyVec3(0.0f, 0.0f, dist)));
    setFocalDistance(dist);
}

// ---------------------------------------------------------------------------------------------
// OpenGL and the renderer

void KyBasicCamera::setGL(int width, int height, const QRect& view, int pass, int, bool depthOfField)
{
    QOpenGLFunctions_2_1* gl = kyBasicCameraGL();
    // The matrices of the previous call stay in use for the cursor methods.
    if (!gl || width <= 0 || height <= 0)
        return;
    // Pass 0 is drawn without antialiasing and depth of field; passes with another number may use
    // both.
    if (pass == 0)
        depthOfField = false;
    const bool antiAlias = pass != 0;
    const KyVec3 pos = getWSPos();
    KyVec3 axis;
    float angle = 0.0f;
    getWSRot().getValue(axis, angle);
    const float degrees = angle * kyCameraDegrees;
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    if (isPerspective()) {
        accPerspective(float(getFieldOfView()) * kyCameraDegrees, float(width) / float(height),
                       float(getNearClippingPlane()), float(getFarClippingPlane()), float(d->focalDistance->getValue()),
                       antiAlias, depthOfField, pass, QRect(0, 0, width, height), view);
    } else {
        // Scene units per pixel. With a zoom of 122.4 in an 800 x 600 window, k is 0.408, and the
        // full view runs from left = -163.2 and top = 122.4 over 326.4 x 244.8 units. A smaller
        // view rectangle cuts its part out of the same picture.
        const float k = 2.0f * getOrthoZoom() / float(height);
        const float left = (float(view.left()) - float(width) / 2.0f) * k;
        const float top = (float(height) / 2.0f - float(view.top())) * k;
        // QRect's right and bottom name the last pixel inside, hence the + 1.
        const float w = float(view.right() - view.left() + 1) * k;
        const float h = float(view.bottom() - view.top() + 1) * k;
        d->viewWidth = w;
        d->viewHeight = h;
        gl->glMatrixMode(GL_PROJECTION);
        gl->glOrtho(left, left + w, top - h, top, getNearClippingPlane(), getFarClippingPlane());
    }
    gl->glMatrixMode(GL_MODELVIEW);
    // OpenGL applies the later call first: points are moved relative to the eye, then turned.
    gl->glRotatef(degrees, axis.x, axis.y, axis.z);
    gl->glTranslatef(-pos.x, -pos.y, -pos.z);
    // Read back instead of computed, so the cursor methods also get what accPerspective set.
    gl->glGetDoublev(GL_PROJECTION_MATRIX, d->projection);
    gl->glGetDoublev(GL_MODELVIEW_MATRIX, d->modelview);
    gl->glGetIntegerv(GL_VIEWPORT, d->viewport);
}

void KyBasicCamera::getViewportMatrix(int* viewport) const
{
    // The caller provides room for four ints.
    std::copy(std::begin(d->viewport), std::end(d->viewport), viewport);
}

KyVec3 KyBasicCamera::cursorToScene(int x, int y, float z) const
{
    double px = 0.0, py = 0.0, pz = 0.0;
    // Window y counts downward and OpenGL's upward: in a viewport 600 high, y = 10 becomes 590. A
    // z of 0 is the near plane and 1 the far one.
    gluUnProject(x, d->viewport[3] - y, z, d->modelview, d->projection, d->viewport, &px, &py, &pz);
    return KyVec3(float(px), float(py), float(pz));
}

KyVec3 KyBasicCamera::cursorToRay(int x, int y) const
{
    // Unprojects the same point at both ends of the depth range. The difference is not normalized;
    // its length is the stretch between the two planes.
    double near[3] = {}, far[3] = {};
    gluUnProject(x, y, 0.0, d->modelview, d->projection, d->viewport, &near[0], &near[1], &near[2]);
    gluUnProject(x, y, 1.0, d->modelview, d->projection, d->viewport, &far[0], &far[1], &far[2]);
    return KyVec3(float(far[0] - near[0]), float(far[1] - near[1]), float(far[2] - near[2]));
}

void KyBasicCamera::setProjection(const KyRenderSettings& settings, float width, float height) const
{
    KyRenderer* r = settings.renderEngine();
    if (!r || height <= 0.0f)
        return;
    float fov = float(getFieldOfView()) * kyCameraDegrees;
    const float aspect = width / height;
    r->KiFormat(int(width), int(height), 1.0f);
    // In a narrow picture the angle follows the width. A tangent does not shrink in step with its
    // angle, so the second factor adds a little: 40 degrees at an aspect of 0.5 become 20 * 1.0255
    // = 20.51, close to the exact 20.63.
    if (aspect < 1.0f)
        fov = fov * aspect * (1.0f + 0.034f * (1.0f - aspect * aspect));
    if (isPerspective()) {
        r->KiProjection(const_cast<char*>("perspective"), "fov", &fov, nullptr);
    } else {
        // The same half height as in setGL, so the render shows the viewport's extent.
        const float zoom = getOrthoZoom();
        r->KiProjection(const_cast<char*>("orthographic"), nullptr);
        r->KiScreenWindow(-zoom * aspect, zoom * aspect, -zoom, zoom);
    }
    if (getDepthOfField())
        r->KiDepthOfField(float(getFStop()), float(getFocalLength()), float(getFocalDistance()));
    r->KiClipping(float(getNearClippingPlane()), float(getFarClippingPlane()));
    r->KiIdentity();
    // Mirrors depth, as the camera looks along negative z and the renderer is given positive
    // clipping distances ahead. The turn and the move after it are those of setGL.
    r->KiScale(1.0f, 1.0f, -1.0f);
    KyVec3 axis;
    float angle = 0.0f;
    getWSRot().getValue(axis, angle);
    r->KiRotate(angle * kyCameraDegrees, axis.x, axis.y, axis.z);
    const KyVec3 pos = getWSPos();
    r->KiTranslate(-pos.x, -pos.y, -pos.z);
}

// ---------------------------------------------------------------------------------------------
// File

void KyBasicCamera::save(KyOutFile* file) const
{
    KyNode::save(file);
    file->startSection(kyCameraLensSection);
    file->writePointer(d->perspective, kyLensPerspective);
    file->writePointer(d->focalDistance, kyLensFocalDistance);
    file->writePointer(d->focalLength, kyLensFocalLength);
    file->writePointer(d->fStop, kyLensFStop);
    file->writePointer(d->dof, kyLensDOF);
    file->endSection();
}

void KyBasicCamera::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId != kyCameraLensSection) {
        KyNode::loadSection(file, sectionId);
        return;
    }
    // Each call takes one reference, and a result other than 0 ends the section. The targets
    // arrive in setPointer.
    while (file->readPointer() == 0) {
    }
}

// Puts prop into the lens slot of that id and moves the updateProjection connection with it. prop
// has to be null or of the slot's type, because the cast is not checked; the callers see to that.
void KyBasicCamera::bindLens(int id, KyProperty* prop)
{
    // The lens always has its first three: a null reference to one of them keeps the present one.
    const bool projection = id <= kyLensFocalLength;
    auto bind = [this, prop, projection](auto& slot) {
        using Channel = std::remove_pointer_t<decltype(slot.data())>;
        auto* channel = static_cast<Channel*>(prop);
        // Binding the present channel again would connect it twice and announce each change twice.
        if (slot == channel || (!channel && projection))
            return;
        // Has to happen before the slot is overwritten, or the old property would go on announcing
        // projection changes.
        if (slot && projection)
            disconnect(slot, &KyProperty::currentValueChanged, this, &KyBasicCamera::updateProjection);
        slot = channel;
        if (channel && projection)
            connect(channel, &KyProperty::currentValueChanged, this, &KyBasicCamera::updateProjection);
    };
    switch (id) {
    case kyLensPerspective:
        bind(d->perspective);
        break;
    case kyLensFocalDistance:
        bind(d->focalDistance);
        break;
    case kyLensFocalLength:
        bind(d->focalLength);
        break;
    case kyLensFStop:
        bind(d->fStop);
        break;
    case kyLensDOF:
        bind(d->dof);
        break;
    default:
        break;
    }
}

void KyBasicCamera::keepProjectionListed()
{
    // Compares pointers alone, so a property of another element is not found here; null counts as
    // not listed.
    auto listed = [this](const KyProperty* prop) {
        for (int i = 0; prop && i < getNumProperties(); ++i) {
            if (getProperty(i) == prop)
                return true;
        }
        return false;
    };
    auto keep = [&](int id, const QString& name, const QString& label, auto& slot, auto make) {
        if (listed(slot))
            return;
        using Channel = std::remove_pointer_t<decltype(slot.data())>;
        // A property with this name but another type gives null, and a new one is made.
        auto* channel = qobject_cast<Channel*>(findProperty(name));
        if (!channel) {
            channel = make();
            channel->setLabel(label);
            addPropertyToList(channel);
            channel->setPath(QStringLiteral("/Camera"));
        }
        // The one the lens held is gone or belongs elsewhere: drop it without touching it.
        if (slot)
            disconnect(slot, &KyProperty::currentValueChanged, this, &KyBasicCamera::updateProjection);
        // bindLens returns early for a channel the slot already holds; emptied first, the slot is
        // sure to get its connection.
        slot = nullptr;
        bindLens(id, channel);
    };
    const bool animate = !isViewCamera();
    keep(kyLensPerspective, QStringLiteral("Perspective"), tr("Perspective"), d->perspective,
         [&] { return kyPropertyNew<KyBoolProperty>(QStringLiteral("Perspective"), animate, false, true); });
    keep(kyLensFocalDistance, QStringLiteral("Depth of Field"), tr("Focal Distance"), d->focalDistance,
         [&] { return kyPropertyNew<KyFloatProperty>(QStringLiteral("Depth of Field"), animate, false, 360.0f); });
    keep(kyLensFocalLength, QStringLiteral("Focal Length"), tr("Focal Length (mm)"), d->focalLength,
         [&] { return kyPropertyNew<KyFloatProperty>(QStringLiteral("Focal Length"), animate, false, 50.0f); });
}

void KyBasicCamera::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId != kyCameraLensSection) {
        KyNode::setPointer(file, sectionId, pointerId, target);
        return;
    }
    switch (pointerId) {
    case kyLensPerspective:
    case kyLensDOF:
        bindLens(pointerId, kyPropertyCast<KyBoolProperty>(target, "KyBoolProperty"));
        break;
    case kyLensFocalDistance:
    case kyLensFocalLength:
    case kyLensFStop:
        bindLens(pointerId, kyPropertyCast<KyFloatProperty>(target, "KyFloatProperty"));
        break;
    default:
        break;
    }
}

void KyBasicCamera::postLoadFile(const KyInFile* file)
{
    KyNode::postLoadFile(file);
    // Comes before the labels are set, because a read can have deleted the focal length or
    // distance used there.
    keepProjectionListed();
    const unsigned int version = file->getVersion();
    if (version < kyCameraOldLabelsVersion) {
        d->focalLength->setLabel(tr("Focal Length (mm)"));
        d->focalDistance->setLabel(tr("Focal Distance"));
    }
    // bindLens does nothing when the reference was in the file after all.
    if (version >= kyCameraNamedLensFrom && version < kyCameraNamedLensUntil) {
        if (auto* fStop = qobject_cast<KyFloatProperty*>(findProperty(QStringLiteral("Aperature"))))
            bindLens(kyLensFStop, fStop);
        if (auto* dof = qobject_cast<KyBoolProperty*>(findProperty(QStringLiteral("DOF"))))
            bindLens(kyLensDOF, dof);
    }
}
