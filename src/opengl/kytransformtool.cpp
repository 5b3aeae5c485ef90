/*
 * Turns a press on a gizmo handle into an undoable edit of the primary selected node. mousePress
 * picks the handle, opens the edit and the undo hold, and records start values, pivot, axes and
 * view matrices. Each mouseMove has getHitPoint measure the pointer along the handle and sets the
 * node from the start values, not from the previous move. mouseRelease keeps the result, while a
 * right press takes it back. Hovering and pressing both rely on the pick pass of the gizmo
 * drawing, which writes the handle's number as a colour.
 */
#include "opengl/kytransformtool.h"

#include "base/kyapp.h"
#include "base/kycircle3.h"
#include "base/kyline3.h"
#include "base/kymatrix3.h"
#include "base/kyquat.h"
#include "base/kyrotationorder.h"
#include "base/kyundostackhold.h"
#include "elements/kycamera.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "interface/kyhelpmgr.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyglutility.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The constants of a drag: a ring turns by pi/6 over 0.04 of the camera's distance, a scale
// moves by 0.01 a world unit, the free disc by 0.01 radians a pixel.
constexpr float kyRingTurn = 0.5235988f;
constexpr float kyDegreesPerRadian = 57.29578f;
constexpr float kyScalePerUnit = 0.01f;
constexpr float kyFreePerPixel = 0.01f;
// Below this the camera stands at the node: a ring drag has no measure and changes nothing.
constexpr float kyLeastDistance = 1e-6f;

// Indexed by the handle's number, so the entries must stay in step with the handle enumeration.
// getHandleCaption turns away numbers below RotateX, which keeps the null entry from being
// translated.
const char* const kyHandleCaptions[] = {
    nullptr,
    QT_TRANSLATE_NOOP("KyTransformTool", "Rotate on X"),
    QT_TRANSLATE_NOOP("KyTransformTool", "Rotate on Y"),
    QT_TRANSLATE_NOOP("KyTransformTool", "Rotate on Z"),
    QT_TRANSLATE_NOOP("KyTransformTool", "Rotate in the View Plane"),
    QT_TRANSLATE_NOOP("KyTransformTool", "Free Rotate"),
    QT_TRANSLATE_NOOP("KyTransformTool", "Translate on X"),
    QT_TRANSLATE_NOOP("KyTransformTool", "Translate on Y"),
    QT_TRANSLATE_NOOP("KyTransformTool", "Translate on Z"),
    QT_TRANSLATE_NOOP("KyTransformTool", "Translate in X and Y"),
    QT_TRANSLATE_NOOP("KyTransformTool", "Translate in Y and Z"),
    QT_TRANSLATE_NOOP("KyTransformTool", "Translate in Z and X"),
    QT_TRANSLATE_NOOP("KyTransformTool", "Translate in the View Plane"),
    QT_TRANSLATE_NOOP("KyTransformTool", "Scale in X"),
    QT_TRANSLATE_NOOP("KyTransformTool", "Scale in Y"),
    QT_TRANSLATE_NOOP("KyTransformTool", "Scale in Z"),
    QT_TRANSLATE_NOOP("KyTransformTool", "Scale in X and Y"),
    QT_TRANSLATE_NOOP("KyTransformTool", "Scale in Y and Z"),
    QT_TRANSLATE_NOOP("KyTransformTool", "Scale in Z and X"),
    QT_TRANSLATE_NOOP("KyTransformTool", "General Scale"),
};

// The start values, in the order they are kept.
enum KyStart { TX, TY, TZ, SX, SY, SZ, RX, RY, RZ, SG, KyStartCount };

// Maps a KyStart value to the node's property. Callers add an axis number to TX, SX or RX, so each
// group has to stay in X, Y, Z order: SX + 1 is SY. SG takes the default branch.
KyFloatProperty* kyControl(const KyNode* node, int which)
{
    switch (which) {
    case TX: return node->getXPosControl();
    case TY: return node->getYPosControl();
    case TZ: return node->getZPosControl();
    case SX: return node->getXScaleControl();
    case SY: return node->getYScaleControl();
    case SZ: return node->getZScaleControl();
    case RX: return node->getXRotControl();
    case RY: return node->getYRotControl();
    case RZ: return node->getZRotControl();
    default: return node->getScaleControl();
    }
}

// A right-handed turn by angle (radians) about coordinate axis 0, 1 or 2, as the node's own
// rotation properties turn.
KyQuat kyTurn(int axis, float angle)
{
    // KyQuat turns left-handed about its axis, so the negated axis gives the right-handed turn.
    // The same difference in hand is behind the minus sign before glRotatef's angle in
    // drawAxesGizmoAt.
    const KyVec3 negative(axis == 0 ? -1.0f : 0.0f, axis == 1 ? -1.0f : 0.0f, axis == 2 ? -1.0f : 0.0f);
    return KyQuat(negative, angle);
}

KyVec3 kyUnit(int axis)
{
    return KyVec3(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
}

} // namespace

struct KyTransformTool::Private
{
    // The handle under the pointer or being dragged. Hovering sets it too, so a handle here does
    // not mean that a drag is on; a non-null node does.
    int handle = NoHandle;
    // Set from press to release or cancel. As a QPointer it turns null if the node is deleted
    // during the drag, and mouseMove then does nothing.
    QPointer<KyNode> node;
    double projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    KyVec3 pressHit;
    KyVec3 pivot;
    KyVec3 ringNormals[3];
    KyVec3 viewDirection;
    KyVec3 axes[3];
    // The property values at the press. Moves are computed from these, so rounding does not build
    // up over a drag.
    float start[KyStartCount] = {};
    KyQuat cameraRot;
    KyQuat localRot;
    float dragAngle = 0.0f;
    std::unique_ptr<KyUndoStackHold> hold;
    QPointer<Ky3DViewport> view;
    int pressX = 0;
    int pressY = 0;
    KyVec3 lastHit;
    // The parameters getHitPoint gave at the press of a line, plane or cube handle. Subtracting
    // them keeps the node from jumping when a handle is grabbed away from its origin. Ring drags
    // measure from the press point itself and do without them.
    float pf1 = 0.0f;
    float pf2 = 0.0f;
    // 0.04 of the camera's distance at the press: the length of pull along a ring's tangent that
    // turns by kyRingTurn.
    float distanceScale = 0.0f;
    KyMatrix3 parentScale;
    mutable bool hitFound = true;
    // The view's matrices and viewport at the press: every move of the drag looks through them,
    // without asking the context again.
    bool dragView = false;
    double dragModelview[16] = {};
    double dragProjection[16] = {};
    int dragViewport[4] = {};

    // Ends a drag without keeping what it did: the node's edit and the undo step are undone.
    void cancelDrag()
    {
        // The handle is left as it is; mousePress sets it after calling this.
        if (node)
            node->cancelEdit();
        hold.reset();
        node = nullptr;
        view = nullptr;
        dragView = false;
    }

    // The pointer's ray at view pixel (x, y): through the press's matrices during a drag.
    bool ray(int x, int y, KyLine3& line) const
    {
        Ky3DViewport* v = view;
        if (!v)
            return false;
        // Event positions are in device-independent pixels, the GL viewport in device pixels: at a
        // ratio of 2, (100, 50) becomes (200, 100).
        const qreal ratio = v->devicePixelRatioF();
        const int px = int(x * ratio), py = int(y * ratio);
        if (dragView) {
            line = KyGLUtility::pixelToRay(px, py, dragModelview, dragProjection, dragViewport);
            return true;
        }
        // This pixelToRay is given no matrices, so the context must be current and the camera set
        // up first. A drag comes here as well when its matrices could not be read at the press.
        if (!v->makeCurrent() || !v->setUpCameraGL())
            return false;
        line = KyGLUtility::pixelToRay(px, py);
        return true;
    }
};

KyTransformTool::KyTransformTool(const char* name)
    : KyPickTool(name)
    , t(new (std::nothrow) Private)
{
    if (!t)
        throw QStringLiteral("Out of Memory");
}

// A hold still open cancels what the drag recorded.
KyTransformTool::~KyTransformTool() = default;

int KyTransformTool::getHandle() const
{
    return t->handle;
}

bool KyTransformTool::isDragging() const
{
    return t->node != nullptr;
}

QString KyTransformTool::getHandleCaption(int handle)
{
    if (handle < RotateX || handle > ScaleGeneral)
        return QString();
    // For the axis rings the selected node's own property label is shown, which may differ from
    // the fixed text. With nothing selected the caption table serves.
    if (handle <= RotateZ) {
        if (KyNode* primary = kyScene ? kyScene->getPrimarySelection() : nullptr)
            return kyControl(primary, RX + handle - RotateX)->getLabel();
    }
    return QCoreApplication::translate("KyTransformTool", kyHandleCaptions[handle]);
}

bool KyTransformTool::hitFound() const
{
    return t->hitFound;
}

KyNode* KyTransformTool::getDragNode() const
{
    return t->node;
}

const KyVec3& KyTransformTool::getPressHitPoint() const
{
    return t->pressHit;
}

const KyVec3& KyTransformTool::getPivot() const
{
    return t->pivot;
}

const KyVec3& KyTransformTool::getRingNormal(int axis) const
{
    // An axis out of range gives the nearest ring rather than reading outside the array.
    return t->ringNormals[std::clamp(axis, 0, 2)];
}

const KyVec3& KyTransformTool::getViewDirection() const
{
    return t->viewDirection;
}

float KyTransformTool::getDragAngle() const
{
    return t->dragAngle;
}

void KyTransformTool::setProjectionMatrix(const double* matrix) const
{
    std::copy(matrix, matrix + 16, t->projection);
}

const double* KyTransformTool::getProjectionMatrix() const
{
    return t->projection;
}

bool KyTransformTool::mousePress(Ky3DViewport* view, QMouseEvent* event)
{
    if (!view)
        return false;
    const QPoint at = event->position().toPoint();
    const int id = view->pickOnGizmo(at);
    KyCamera* camera = view->getCamera();
    if (event->button() == Qt::RightButton) {
        // The right button during a drag takes the drag back, and opens no menu.
        if (t->node) {
            t->cancelDrag();
            t->handle = NoHandle;
            event->accept();
            kyScene->update();
        }
        return false;
    }
    event->accept();
    // A drag still open at a new press, for instance after a release that never arrived, is taken
    // back before the next one starts, so two edits never overlap.
    if (t->node) {
        qWarning("Undo Stack hold already started in KyTransformTool::mousePress()");
        t->cancelDrag();
    }
    t->handle = id;
    if (id == NoHandle)
        return KyPickTool::mousePress(view, event);
    KyNode* node = kyScene ? kyScene->getPrimarySelection() : nullptr;
    // No drag opens here: node stays null, so moves do nothing, and the release clears the handle.
    if (!node || !camera)
        return false;
    t->view = view;
    KyVec3 cameraPos;
    KyMatrix3 cameraScale;
    camera->getWSTransform(cameraPos, t->cameraRot, cameraScale);
    t->node = node;
    // Answered by finishEdit in mouseRelease or by cancelEdit in cancelDrag.
    node->beginEdit();
    if (t->hold) {
        qWarning("Undo Stack hold already started in KyTransformTool::mousePress()");
        t->hold.reset();
    }
    // Opened before the first value is set, so that the whole drag becomes a single undo step,
    // named and accepted at the release.
    t->hold.reset(new (std::nothrow) KyUndoStackHold);
    if (!t->hold)
        throw QStringLiteral("Out of Memory");

    for (int i = 0; i < KyStartCount; ++i)
        t->start[i] = float(kyControl(node, i)->getValue());
    t->localRot = node->getLocalRot();
    // The pivot is the node's origin in the world; the axes are its parent's.
    KyVec3 nodePos;
    KyQuat nodeRot;
    KyMatrix3 nodeScale;
    node->getWSTransform(nodePos, nodeRot, nodeScale);
    t->pivot = nodePos;
    KyQuat parentRot;
    if (KyNode* parent = node->getNodeParent()) {
        KyVec3 parentPos;
        parent->getWSTransform(parentPos, parentRot, t->parentScale);
    } else {
        t->parentScale.makeIdentity();
    }
    // With no parent, parentRot keeps its starting value and these are the world axes.
    // drawAxesGizmo takes its rotation from the parent too; the two must agree, or a drag would
    // leave the drawn axis.
    for (int i = 0; i < 3; ++i)
        t->axes[i] = parentRot.multVec(kyUnit(i));

    // The ring normals as the gimbal is drawn: each ring in the frame of the turns outside it, in
    // the node's rotation order, from the node's orientation in its parent.
    int order[3] = {0, 1, 2};
    node->getRotationOrder().getAxisOrder(order[0], order[1], order[2]);
    KyQuat frame = node->getOrientation();
    frame *= parentRot;
    const float angles[3] = {t->start[RX] / kyDegreesPerRadian, t->start[RY] / kyDegreesPerRadian,
                             t->start[RZ] / kyDegreesPerRadian};
    for (int position = 0; position < 3; ++position) {
        // The turns are gathered from the next one outwards, then the parent's. For the order 0,
        // 1, 2 the X ring's normal is turned by Y, then Z, then frame; the Y ring's by Z and
        // frame; the Z ring's by frame alone.
        KyQuat outer;
        for (int o = position + 1; o < 3; ++o)
            outer *= kyTurn(order[o], angles[order[o]]);
        outer *= frame;
        t->ringNormals[order[position]] = outer.multVec(kyUnit(order[position]));
    }
    // From the camera to the node; with the camera at the node there is no direction (0, 0, 0).
    t->viewDirection = nodePos - cameraPos;
    // normalize returns the length it had: a camera 100 units away gives 4. A camera at the node
    // gives 0, which mouseMove tests before it divides.
    t->distanceScale = t->viewDirection.normalize() * 0.04f;
    t->pressX = at.x();
    t->pressY = at.y();

    // If any of these steps fails, dragView is false and ray() sets up the view again for each
    // pointer position.
    t->dragView = view->makeCurrent() && view->setUpCameraGL()
                  && KyGLUtility::readView(t->dragModelview, t->dragProjection, t->dragViewport);
    if (id >= RotateX && id <= RotateView) {
        // Stays at the pivot when there is no ray. The tangent in getHitPoint then has no length,
        // so the moves find no hit and the node is left alone.
        t->pressHit = t->pivot;
        KyLine3 ray;
        if (t->ray(at.x(), at.y(), ray)) {
            const KyVec3& normal = id == RotateView ? t->viewDirection : t->ringNormals[id - RotateX];
            KyVec3 onRay;
            // The press point is taken on a circle of fixed radius 20 about the pivot, in the
            // ring's plane, whatever size the ring is drawn at.
            KyCircle3(t->pivot, normal, 20.0f).minDistToLine(ray, onRay, t->pressHit);
        }
    } else {
        float f1 = 0.0f, f2 = 0.0f;
        t->pressHit = getHitPoint(at.x(), at.y(), f1, f2);
        t->pf1 = f1;
        t->pf2 = f2;
    }
    t->lastHit = t->pressHit;
    return true;
}

// Measures the pointer along the current handle. f1 and f2 receive the parameters, and the return
// value is the offset they stand for, not a world position. On failure hitFound stays false and f1
// and f2 keep what the caller put in, so callers must look at hitFound: a zero vector is also a
// valid result.
KyVec3 KyTransformTool::getHitPoint(int x, int y, float& f1, float& f2) const
{
    t->hitFound = false;
    KyLine3 ray;
    if (t->view && !t->ray(x, y, ray))
        return KyVec3();
    const KyVec3& P = t->pivot;
    // The parameter of the ray's nearest point on the line from a to b.
    const auto alongLine = [&ray](const KyVec3& a, const KyVec3& b, float& f) {
        float s = 0.0f;
        return KyLine3(a, b).minDistance(ray, f, s);
    };
    // Where the ray meets the plane through P with the normal, as parameters on two axes.
    const auto inPlane = [&ray, &P](const KyVec3& normal, const KyVec3& first, const KyVec3& second, float& p1,
                                    float& p2) {
        float along = 0.0f;
        KyVec3 hit;
        // Fails when the ray does not meet the plane, as when it runs parallel to it.
        if (!ray.planeIntersect(P, normal, along, hit))
            return false;
        KyLine3(P, P + second).minDistance(hit, p2, false);
        KyLine3(P, P + first).minDistance(hit, p1, false);
        return true;
    };
    const KyVec3* X = &t->axes[0];
    const KyVec3* Y = &t->axes[1];
    const KyVec3* Z = &t->axes[2];
    float a = f1, b = f2;
    switch (t->handle) {
    case RotateX:
    case RotateY:
    case RotateZ:
    case RotateView: {
        const KyVec3& normal = t->handle == RotateView ? t->viewDirection : t->ringNormals[t->handle - RotateX];
        // The ring is followed along its tangent at the press point, not around the circle. With
        // the press at (20, 0, 0) from the pivot and a normal of (0, 0, 1), the tangent is (0, -1,
        // 0), so a pull towards -Y counts as positive. A press at the pivot or a zero normal
        // leaves no tangent.
        KyVec3 tangent = (t->pressHit - P).cross(normal);
        if (tangent.normalize() <= 0.0f || !alongLine(t->pressHit, t->pressHit + tangent, a))
            return KyVec3();
        f1 = a;
        t->hitFound = true;
        return tangent * a;
    }
    case TranslateX:
    case TranslateY:
    case TranslateZ:
    case ScaleX:
    case ScaleY:
    case ScaleZ: {
        // The subtraction gives the axis number, so each group of handles must be consecutive in
        // X, Y, Z order: ScaleZ - ScaleX is 2.
        const KyVec3& axis = t->axes[(t->handle - (t->handle >= ScaleX ? ScaleX : TranslateX))];
        if (!alongLine(P, P + axis, a))
            return KyVec3();
        f1 = a;
        t->hitFound = true;
        return axis * a;
    }
    case TranslateXY:
    case ScaleXY:
    case TranslateYZ:
    case ScaleYZ:
    case TranslateZX:
    case ScaleZX: {
        // XY: f1 on X, f2 on Y; YZ: f1 on Y, f2 on Z; ZX: f1 on Z, f2 on X.
        const int plane = (t->handle - (t->handle >= ScaleXY ? ScaleXY : TranslateXY));
        const KyVec3* normal = plane == 0 ? Z : plane == 1 ? X : Y;
        const KyVec3* first = plane == 0 ? X : plane == 1 ? Y : Z;
        const KyVec3* second = plane == 0 ? Y : plane == 1 ? Z : X;
        if (!inPlane(*normal, *first, *second, a, b))
            return KyVec3();
        f1 = a;
        f2 = b;
        t->hitFound = true;
        return *second * b + *first * a;
    }
    case TranslateView: {
        const KyVec3 right = t->cameraRot.multVec(KyVec3(1, 0, 0));
        const KyVec3 up = t->cameraRot.multVec(KyVec3(0, 1, 0));
        // f1 carries the camera's up and f2 its right; mouseMove puts the offset together in that
        // order.
        if (!alongLine(P, P + right, b) || !alongLine(P, P + up, a))
            return KyVec3();
        f1 = a;
        f2 = b;
        t->hitFound = true;
        return right * b + up * a;
    }
    case ScaleGeneral: {
        // Left at its length of sqrt(3), so the parameter counts steps along all three axes at
        // once: 10 stands for the offset (10, 10, 10) in the parent's axes.
        const KyVec3 diagonal = *X + *Y + *Z;
        if (!alongLine(P, P + diagonal, a))
            return KyVec3();
        f1 = a;
        t->hitFound = true;
        return diagonal * a;
    }
    default:
        // The free disc comes here. It needs no point on the gizmo, since mouseMove works from the
        // pixel distance.
        f1 = 0.0f;
        t->hitFound = true;
        return KyVec3();
    }
}

void KyTransformTool::mouseMove(Ky3DViewport*, QMouseEvent* event)
{
    KyNode* node = t->node;
    if (!node)
        return;
    const QPoint at = event->position().toPoint();
    float f1 = t->pf1, f2 = t->pf2;
    t->hitFound = true;
    const KyVec3 hit = getHitPoint(at.x(), at.y(), f1, f2);
    // A ray that meets no line or plane of the handle leaves the node as the last move set it.
    if (!t->hitFound)
        return;
    t->lastHit = hit;
    const auto set = [node](int which, float value) { kyControl(node, which)->setValue(value); };
    const float* s = t->start;
    const int h = t->handle;
    switch (h) {
    case RotateX:
    case RotateY:
    case RotateZ:
    case RotateView: {
        if (t->distanceScale < kyLeastDistance)
            return;
        // With the camera 100 units away distanceScale is 4, so a pull of 4 units gives 0.5236
        // radians, or 30 degrees, and a pull of 2 gives 15. Dividing by the distance keeps the
        // feel of the drag alike near and far. The axis rings subtract the angle because their
        // properties turn right-handed, against KyQuat's sense.
        const float angle = f1 * kyRingTurn / t->distanceScale;
        t->dragAngle = angle;
        if (h == RotateView) {
            KyQuat turned = t->localRot;
            turned *= KyQuat(t->viewDirection, angle);
            node->setLocalRot(turned);
        } else {
            set(RX + h - RotateX, s[RX + h - RotateX] - angle * kyDegreesPerRadian);
        }
        break;
    }
    case RotateFree: {
        // A pull of 100 pixels to the left gives +1 radian about the camera's Y axis, one to the
        // right -1; vertical pulls do the same about its X axis.
        const KyQuat A(KyVec3(0, 1, 0), float(t->pressX - at.x()) * kyFreePerPixel);
        const KyQuat B(KyVec3(1, 0, 0), float(t->pressY - at.y()) * kyFreePerPixel);
        // Into the camera's axes, the two turns there, and back out. The node thus turns about the
        // screen's directions however the camera is oriented.
        KyQuat inCamera = t->cameraRot;
        inCamera.invert();
        inCamera *= B;
        inCamera *= A;
        inCamera *= t->cameraRot;
        KyQuat turned = t->localRot;
        turned *= inCamera;
        node->setLocalRot(turned);
        break;
    }
    case TranslateX:
    case TranslateY:
    case TranslateZ:
        set(TX + h - TranslateX, f1 - t->pf1 + s[TX + h - TranslateX]);
        // With a start value of 10 and a press at parameter 3, a pointer at 8 sets 15.
        break;
    case TranslateXY:
        set(TX, f1 - t->pf1 + s[TX]);
        set(TY, f2 - t->pf2 + s[TY]);
        break;
    case TranslateYZ:
        set(TY, f1 - t->pf1 + s[TY]);
        set(TZ, f2 - t->pf2 + s[TZ]);
        break;
    case TranslateZX:
        set(TZ, f1 - t->pf1 + s[TZ]);
        set(TX, f2 - t->pf2 + s[TX]);
        break;
    case TranslateView: {
        // The full offset of the ray from the pivot: a press off the cube's middle moves the node
        // by that offset at the first move.
        const KyVec3 offset = t->cameraRot.multVec(KyVec3(0, 1, 0)) * f1 + t->cameraRot.multVec(KyVec3(1, 0, 0)) * f2;
        set(TX, s[TX] + offset.x);
        set(TY, s[TY] + offset.y);
        set(TZ, s[TZ] + offset.z);
        break;
    }
    case ScaleX:
    case ScaleY:
    case ScaleZ:
        set(SX + h - ScaleX, (f1 - t->pf1) * kyScalePerUnit + s[SX + h - ScaleX]);
        // The pull is added to the start value, not multiplied: 50 units on a scale of 1 give 1.5,
        // and 50 units back give 0.5.
        break;
    case ScaleXY:
        set(SX, (f1 - t->pf1) * kyScalePerUnit + s[SX]);
        set(SY, (f2 - t->pf2) * kyScalePerUnit + s[SY]);
        break;
    case ScaleYZ:
        set(SY, (f1 - t->pf1) * kyScalePerUnit + s[SY]);
        set(SZ, (f2 - t->pf2) * kyScalePerUnit + s[SZ]);
        break;
    case ScaleZX:
        set(SZ, (f1 - t->pf1) * kyScalePerUnit + s[SZ]);
        set(SX, (f2 - t->pf2) * kyScalePerUnit + s[SX]);
        break;
    case ScaleGeneral:
        set(SG, (f1 - t->pf1) * kyScalePerUnit + s[SG]);
        break;
    default:
        return;
    }
    if (kyScene)
        kyScene->update();
}

// Prepares getHitPoint for a drag that has no node behind it: no edit and no undo hold are opened,
// isDragging stays false and mouseMove does nothing. The axes are the world's. The press point and
// ring normals are not set here. clearToolDrag ends it.
void KyTransformTool::setToolDrag(Ky3DViewport* view, const KyVec3& pivot, int handle)
{
    t->view = view;
    t->handle = handle;
    t->pivot = pivot;
    for (int i = 0; i < 3; ++i)
        t->axes[i] = kyUnit(i);
    t->viewDirection = KyVec3();
    if (KyCamera* camera = view ? view->getCamera() : nullptr) {
        KyVec3 cameraPos;
        KyMatrix3 cameraScale;
        camera->getWSTransform(cameraPos, t->cameraRot, cameraScale);
        t->viewDirection = pivot - cameraPos;
        t->viewDirection.normalize();
    }
    t->dragView = view && view->makeCurrent() && view->setUpCameraGL()
                  && KyGLUtility::readView(t->dragModelview, t->dragProjection, t->dragViewport);
}

void KyTransformTool::clearToolDrag()
{
    t->view = nullptr;
    // Otherwise ray() would go on looking through the matrices of the finished drag.
    t->dragView = false;
    t->handle = NoHandle;
}

void KyTransformTool::mouseRelease(Ky3DViewport*, QMouseEvent*)
{
    // After a drag taken back by the right button both are already clear, so the release that
    // follows has nothing to finish.
    if (t->handle == NoHandle && !t->node)
        return;
    t->view = nullptr;
    t->dragView = false;
    // Finished while the hold is still open, before the step is accepted. The node may have been
    // deleted since the press.
    if (t->node)
        t->node->finishEdit();
    if (t->hold) {
        const int h = t->handle;
        // Chosen by ranges, so the handles must be numbered in the order rotate, translate, scale.
        // Without a caption the hold is dropped unaccepted, which cancels what it recorded.
        const char* caption = h >= RotateX && h <= RotateFree           ? QT_TR_NOOP("Rotate")
                              : h >= TranslateX && h <= TranslateView   ? QT_TR_NOOP("Translate")
                              : h >= ScaleX && h <= ScaleGeneral        ? QT_TR_NOOP("Scale")
                                                                        : nullptr;
        if (caption)
            t->hold->accept(tr(caption));
        t->hold.reset();
    }
    t->handle = NoHandle;
    t->node = nullptr;
}

void KyTransformTool::mouseOver(Ky3DViewport* view, QMouseEvent* event)
{
    if (!view)
        return;
    const int id = view->pickOnGizmo(event->position().toPoint());
    if (id == NoHandle) {
        // Redraws are asked for when the handle changes, not at each pointer move.
        if (t->handle != NoHandle) {
            t->handle = NoHandle;
            view->setToolTipText(QString());
            emit drawnDataChanged();
        }
        KyPickTool::mouseOver(view, event);
        return;
    }
    if (id == t->handle)
        return;
    // A handle lies over the scene, so the highlight of a node behind it goes.
    setHighlightNode(nullptr);
    t->handle = id;
    view->setToolTipText(getHandleCaption(id));
    emit drawnDataChanged();
}

// ---------------------------------------------------------------------------------------------
// The gizmos of the translate and scale tools

namespace {

QOpenGLFunctions_2_1* kyToolGL()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
}

// A one-pixel checkerboard, the rows alternating 0xAA and 0x55.
const GLubyte* kyStipple()
{
    // 32 rows of 4 bytes make the 32 by 32 bits that glPolygonStipple reads. The lambda runs once,
    // at the first call, when the static flag is initialised.
    static GLubyte pattern[128];
    static const bool filled = [] {
        for (int row = 0; row < 32; ++row)
            for (int b = 0; b < 4; ++b)
                pattern[row * 4 + b] = row % 2 == 0 ? 0xAA : 0x55;
        return true;
    }();
    (void)filled;
    return pattern;
}

// The colour of a part: the handle's code in the pick pass, yellow while hovered, else its own.
void kyPartColor(QOpenGLFunctions_2_1* gl, bool pick, bool hovered, int handle, float r, float g, float b)
{
    if (pick)
        gl->glColor3ub(GLubyte(handle), 0, 128);
    else if (hovered)
        gl->glColor3f(1.0f, 1.0f, 0.0f);
    else
        gl->glColor3f(r, g, b);
}

KyVec3 kyOnAxis(int axis, float length)
{
    return KyVec3(axis == 0 ? length : 0.0f, axis == 1 ? length : 0.0f, axis == 2 ? length : 0.0f);
}

void kyVertex(QOpenGLFunctions_2_1* gl, const KyVec3& v)
{
    gl->glVertex3f(v.x, v.y, v.z);
}

// A closed cube of half-edge h about c, six quads.
void kyDrawCube(QOpenGLFunctions_2_1* gl, const KyVec3& c, float h)
{
    // The bits of a corner's number choose its signs: 4 for x, 2 for y, 1 for z. Corner 5 is (h,
    // -h, h), and the first face, 0 1 3 2, is the side at x = -h.
    static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    KyVec3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = c + KyVec3(i & 4 ? h : -h, i & 2 ? h : -h, i & 1 ? h : -h);
    gl->glBegin(GL_QUADS);
    for (const auto& face : faces)
        for (int corner : face)
            kyVertex(gl, corners[corner]);
    gl->glEnd();
}

// The square of plane p (0 XY, 1 YZ, 2 ZX) of side size: its two far edges, and unless only the
// outline is wanted, the filled square.
void kyDrawPlane(QOpenGLFunctions_2_1* gl, int plane, float size, bool outlineOnly)
{
    const KyVec3 a = kyOnAxis(plane, size);
    // The second axis wraps around: plane 2 runs along axes 2 and 0, the Z and X that getHitPoint
    // uses for the same handle.
    const KyVec3 b = kyOnAxis((plane + 1) % 3, size);
    gl->glBegin(GL_LINE_STRIP);
    kyVertex(gl, a);
    kyVertex(gl, a + b);
    kyVertex(gl, b);
    gl->glEnd();
    if (outlineOnly)
        return;
    gl->glBegin(GL_QUADS);
    kyVertex(gl, a);
    kyVertex(gl, a + b);
    kyVertex(gl, b);
    kyVertex(gl, KyVec3());
    gl->glEnd();
}

// The translate tool's arrow: a line to 0.85 of the length, then a cone to the tip.
void kyDrawArrow(QOpenGLFunctions_2_1* gl, int axis, float length)
{
    const float base = 0.85f * length;
    const float radius = length / 20.0f;
    gl->glBegin(GL_LINES);
    kyVertex(gl, KyVec3());
    kyVertex(gl, kyOnAxis(axis, base));
    gl->glEnd();
    // The circle lies in the other two coordinates, the cosine on the first of them.
    const int first = axis == 0 ? 1 : 0;
    const int second = axis == 2 ? 1 : 2;
    KyVec3 rim[11];
    for (int i = 0; i <= 10; ++i) {
        // A tenth of a full turn per step, so the eleventh point falls on the first and closes the
        // fan.
        const double angle = double(i) * 0.628318530718;
        rim[i] = kyOnAxis(axis, base) + kyOnAxis(first, float(std::cos(angle)) * radius)
               + kyOnAxis(second, float(std::sin(angle)) * radius);
    }
    gl->glBegin(GL_TRIANGLE_FAN);
    kyVertex(gl, kyOnAxis(axis, length));
    for (const KyVec3& point : rim)
        kyVertex(gl, point);
    gl->glEnd();
    // Closes the cone at its base.
    gl->glBegin(GL_POLYGON);
    for (const KyVec3& point : rim)
        kyVertex(gl, point);
    gl->glEnd();
}

// The scale tool's axis: a line to the length with a small cube at its end.
void kyDrawScaleAxis(QOpenGLFunctions_2_1* gl, int axis, float length)
{
    gl->glBegin(GL_LINES);
    kyVertex(gl, KyVec3());
    kyVertex(gl, kyOnAxis(axis, length));
    gl->glEnd();
    kyDrawCube(gl, kyOnAxis(axis, length), 0.05f * length);
}

} // namespace

float KyTransformTool::pickLineWidth()
{
    QOpenGLFunctions_2_1* gl = kyToolGL();
    if (!gl)
        return 1.0f;
    // Wide lines give the pointer more to hit in the pick pass. The width asked for is 10, or the
    // widest the context supports if that is less.
    GLfloat range[2] = {1.0f, 1.0f};
    gl->glGetFloatv(GL_LINE_WIDTH_RANGE, range);
    return std::min(10.0f, range[1]);
}

void KyTransformTool::drawAxesGizmo(const KyDrawStyle& style, bool scaling) const
{
    KyNode* node = kyScene ? kyScene->getPrimarySelection() : nullptr;
    QOpenGLFunctions_2_1* gl = kyToolGL();
    if (!node || !gl)
        return;
    // TX and SX each start a run of three, so adding 0, 1 or 2 reaches the property of that axis.
    const int first = scaling ? SX : TX;
    const bool shown[3] = {!kyControl(node, first)->isHidden(), !kyControl(node, first + 1)->isHidden(),
                           !kyControl(node, first + 2)->isHidden()};
    KyQuat parentRot;
    if (KyNode* parent = node->getNodeParent())
        parentRot = parent->getWSRot();
    drawAxesGizmoAt(style, scaling, node->getWSPos(), parentRot, shown);
}

void KyTransformTool::drawAxesGizmoAt(const KyDrawStyle& style, bool scaling, const KyVec3& position,
                                      const KyQuat& rotation, const bool shown[3]) const
{
    QOpenGLFunctions_2_1* gl = kyToolGL();
    if (!gl)
        return;
    const bool pick = style.shadeStyle() == KyDrawStyle::PICK;
    const int axisHandle = scaling ? ScaleX : TranslateX;
    const int planeHandle = scaling ? ScaleXY : TranslateXY;
    const int cubeHandle = scaling ? ScaleGeneral : TranslateView;

    gl->glPushMatrix();
    gl->glPushAttrib(GL_LIGHTING_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_ENABLE_BIT | GL_CURRENT_BIT);
    gl->glDisable(GL_LIGHTING);
    gl->glDisable(GL_TEXTURE_2D);
    // Nothing in the scene hides the gizmo, and its own parts cover each other purely by the order
    // in which they are drawn.
    gl->glDisable(GL_DEPTH_TEST);
    gl->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl->glLineWidth(pick ? pickLineWidth() : 1.0f);
    const float S = KyGLUtility::displayToPerspectiveSize(80.0f, position);
    KyVec3 axis;
    float angle = 0.0f;
    rotation.getValue(axis, angle);
    gl->glTranslatef(position.x, position.y, position.z);
    gl->glRotatef(-angle * kyDegreesPerRadian, axis.x, axis.y, axis.z);

    // Squares, then the cube, then the axes: where they overlap on the screen the last drawn is
    // hit. Once a hovered square has switched stippling on it stays on for the rest.
    gl->glPolygonStipple(kyStipple());
    for (int plane = 0; plane < 3; ++plane) {
        // A square moves two properties, so it needs both to be shown: plane 2 looks at axes 2 and
        // 0.
        if (!shown[plane] || !shown[(plane + 1) % 3])
            continue;
        const int handle = planeHandle + plane;
        const bool hovered = !pick && t->handle == handle;
        kyPartColor(gl, pick, hovered, handle, 0.7f, 0.7f, 0.7f);
        if (hovered)
            gl->glEnable(GL_POLYGON_STIPPLE);
        // Filled in the pick pass, so that a press inside the square hits it, though the screen
        // shows just its outline until it is hovered.
        kyDrawPlane(gl, plane, S / 2.0f, !pick && !hovered);
    }
    if (shown[0] && shown[1] && shown[2]) {
        kyPartColor(gl, pick, !pick && t->handle == cubeHandle, cubeHandle, 0.9f, 0.9f, 0.9f);
        kyDrawCube(gl, KyVec3(), S / 8.0f);
    }
    for (int a = 0; a < 3; ++a) {
        if (!shown[a])
            continue;
        const int handle = axisHandle + a;
        kyPartColor(gl, pick, !pick && t->handle == handle, handle, a == 0 ? 0.9f : 0.0f, a == 1 ? 0.9f : 0.0f,
                    a == 2 ? 0.9f : 0.0f);
        if (scaling)
            kyDrawScaleAxis(gl, a, S);
        else
            kyDrawArrow(gl, a, S);
    }
    gl->glDisable(GL_POLYGON_STIPPLE);
    // The stored projection stays as it was during a drag, and the pick pass does not overwrite
    // it.
    if (!t->node && !pick) {
        double projection[16];
        gl->glGetDoublev(GL_PROJECTION_MATRIX, projection);
        setProjectionMatrix(projection);
    }
    gl->glPopAttrib();
    gl->glPopMatrix();
}

QString KyTransformTool::helpText(const char* key)
{
    // Without the application object or its help manager the text is empty.
    KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr;
    return help ? help->getHelpString(QLatin1String(key)) : QString();
}
