/*
 * Turns a pointer drag into camera motion, with one object living as long as the drag. The
 * constructor opens an edit on the camera and records its starting state; doMove sets the camera
 * from that state and the whole offset since the start, so calls do not add up; the destructor
 * closes the edit and names the undo step.
 */
#include "opengl/kyviewaction.h"

#include "base/kyapp.h"
#include "base/kymatrix3.h"
#include "base/kyquat.h"
#include "base/kyundostackhold.h"
#include "base/kyvec3.h"
#include "elements/kybasiccamera.h"
#include "elements/kycamera.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <new>

namespace {

// A drag of 100 pixels gives 0.2 of angle, 10 of distance or 20 of focal length.
constexpr float kyAnglePerPixel = 0.002f;
constexpr float kyDistancePerPixel = 0.1f;
constexpr float kyFocalLengthPerPixel = 0.2f;

// a, then b: the order in which a node's rotation is combined with its parent's.
KyQuat kyThen(const KyQuat& a, const KyQuat& b)
{
    KyQuat product = a;
    product *= b;
    return product;
}

KyQuat kyAbout(double x, double y, double z, float angle)
{
    return KyQuat(KyVec3(x, y, z), angle);
}

// Indexed by the action type, so a new type needs its caption at the matching place.
const char* const kyMoveCaptions[] = {
    QT_TRANSLATE_NOOP("KyViewAction", "Orbit Camera"), QT_TRANSLATE_NOOP("KyViewAction", "Rotate Camera"),
    QT_TRANSLATE_NOOP("KyViewAction", "Bank Camera"),  QT_TRANSLATE_NOOP("KyViewAction", "Pan Camera"),
    QT_TRANSLATE_NOOP("KyViewAction", "Dolly Camera"), QT_TRANSLATE_NOOP("KyViewAction", "Zoom Camera"),
    QT_TRANSLATE_NOOP("KyViewAction", "Zoom Camera"),
};

} // namespace

struct KyViewAction::Private
{
    // Turns null if the camera is deleted during the drag, which doMove and the destructor test
    // for.
    QPointer<KyCamera> camera;
    ActionType type = Orbit;
    bool active = false;
    std::unique_ptr<KyUndoStackHold> hold;
    KyVec3 position;
    KyQuat rotation;
    KyVec3 focalPoint;
    float focalDistance = 0;
    float focalLength = 0;
    // The camera's translate and rotate values at the start, as its properties hold them, so that
    // a move back to the start gives them back to the last bit.
    float startValues[6] = {};

    // 0 to 2 are the position's x, y and z, and the rest the rotation's. The camera is used
    // untested, so callers check it first.
    KyFloatProperty* control(int which) const
    {
        switch (which) {
        case 0: return camera->getXPosControl();
        case 1: return camera->getYPosControl();
        case 2: return camera->getZPosControl();
        case 3: return camera->getXRotControl();
        case 4: return camera->getYRotControl();
        default: return camera->getZRotControl();
        }
    }
    // A move of the place alone sets the translate values; the rotation is not set again (its
    // angles would come back from the rotation rounded).
    void setPosition(const KyVec3& pos) const
    {
        control(0)->setValue(pos.x);
        control(1)->setValue(pos.y);
        control(2)->setValue(pos.z);
    }
};

KyViewAction::KyViewAction(KyCamera* camera, ActionType type)
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->camera = camera;
    d->type = type;
    // Without a camera the action stays inactive and has neither a hold nor an open edit to end.
    if (!camera)
        return;
    // The hold is made before beginEdit and accepted after finishEdit, so it encloses the whole
    // edit. For a view camera there is none, and the destructor then accepts nothing.
    if (!camera->isViewCamera()) {
        d->hold.reset(new (std::nothrow) KyUndoStackHold);
        if (!d->hold)
            throw QStringLiteral("Out of Memory");
    }
    const auto* basic = qobject_cast<const KyBasicCamera*>(camera);
    // A basic camera without perspective can't be orbited or rotated. The edit is opened all the
    // same, which keeps the destructor's finishEdit paired.
    d->active = !((type == Orbit || type == Rotate) && basic && !basic->isPerspective());
    camera->beginEdit();
    KyMatrix3 scale;
    camera->getLocalTransform(d->position, d->rotation, scale);
    d->focalPoint = camera->getFocalPoint();
    d->focalDistance = float(camera->getFocalDistance());
    d->focalLength = float(camera->getFocalLength());
    for (int i = 0; i < 6; ++i)
        d->startValues[i] = float(d->control(i)->getValue());
}

KyViewAction::~KyViewAction()
{
    if (d->camera)
        d->camera->finishEdit();
    if (d->hold)
        d->hold->accept(QCoreApplication::translate("KyViewAction", kyMoveCaptions[d->type]));
}

bool KyViewAction::isActive() const
{
    return d->active;
}

KyViewAction::ActionType KyViewAction::getType() const
{
    return d->type;
}

void KyViewAction::doMove(int dx, int dy)
{
    KyCamera* camera = d->camera;
    if (!camera || !d->active || d->type > FocalZoom)
        return;
    // The camera's own axes at the start, expressed in the space its position is given in.
    const KyQuat& s = d->rotation;
    const KyVec3 x = s.multVec(KyVec3(1, 0, 0));
    const KyVec3 y = s.multVec(KyVec3(0, 1, 0));
    const KyVec3 z = s.multVec(KyVec3(0, 0, 1));
    // Back at the start, the recorded values are written instead of computed ones, including the
    // focal distance and length that an earlier move may have changed.
    if (dx == 0 && dy == 0) {
        for (int i = 0; i < 6; ++i)
            d->control(i)->setValue(d->startValues[i]);
        camera->setFocalDistance(d->focalDistance);
        camera->setFocalLength(d->focalLength);
        return;
    }
    const float fx = float(dx);
    const float fy = float(dy);
    switch (d->type) {
    // The turn q undoes the start rotation, tilts about x, applies the start rotation again and
    // then turns about the fixed y axis. Applied after the start rotation it leaves tilt, start,
    // turn, the same rotation as Rotate gives. Turning the offset from the focal point by the same
    // q keeps the camera's distance to it. With dy 0, q is just the turn about y.
    case Orbit: {
        KyQuat conjugate = s;
        conjugate.invert();
        const KyQuat q = kyThen(kyThen(kyThen(conjugate, kyAbout(1, 0, 0, kyAnglePerPixel * fy)), s),
                                kyAbout(0, 1, 0, kyAnglePerPixel * fx));
        camera->setLocalRot(kyThen(s, q));
        d->setPosition(d->focalPoint + q.multVec(d->position - d->focalPoint));
        break;
    }
    case Rotate:
        camera->setLocalRot(
            kyThen(kyThen(kyAbout(1, 0, 0, kyAnglePerPixel * fy), s), kyAbout(0, 1, 0, kyAnglePerPixel * fx)));
        break;
    case Bank:
        // Applied before the start rotation, so the roll is about the camera's own z axis: dx 30
        // and dy 10 give an angle of -0.04.
        camera->setLocalRot(kyThen(kyAbout(0, 0, 1, kyAnglePerPixel * (fy - fx)), s));
        break;
    case Pan:
        // The camera goes against dx: dx 10 and dy 5 move it by -1 along its x axis and 0.5 along
        // its y axis.
        d->setPosition(d->position + x * (-kyDistancePerPixel * fx) + y * (kyDistancePerPixel * fy));
        break;
    // The step along z is also added to the focal distance, so the point that distance down the
    // negative z axis stays put: dy 20 gives a step of -2 for both. The sideways part of the drag
    // does shift that point.
    case Dolly: {
        const float step = -kyDistancePerPixel * fy;
        d->setPosition(d->position + x * (-kyDistancePerPixel * fx) + z * step);
        camera->setFocalDistance(d->focalDistance + step);
        break;
    }
    // Like Dolly but without the sideways part, both directions feeding the step: dx 30 and dy 10
    // give +2.
    case DollyZoom: {
        const float step = -kyDistancePerPixel * (fy - fx);
        d->setPosition(d->position + z * step);
        camera->setFocalDistance(d->focalDistance + step);
        break;
    }
    // Changes the lens alone and leaves the camera in place: dx 10 and dy 30 add 4 to the starting
    // focal length.
    case FocalZoom:
        camera->setFocalLength(d->focalLength + kyFocalLengthPerPixel * (fy - fx));
        break;
    }
}
