/*
 * Draws the rotate gizmo at the primary selection and marks ring drags; the drag itself runs in
 * KyTransformTool. The same draw serves the visible pass and the pick pass, where a handle's
 * number goes into the red channel in place of its colour. The circles that face the camera come
 * first, then the three rings nested in rotation order, then during a ring drag the sweep from the
 * press to the current turn. The rings have to be drawn in the frames from which
 * KyTransformTool::mousePress computes the ring normals, or a drag would not follow the ring
 * shown.
 */
#include "opengl/kyrotatetool.h"

#include "base/kyquat.h"
#include "base/kyrotationorder.h"
#include "elements/kycamera.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyglutility.h"
#include "properties/kyfloatproperty.h"

#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <new>

namespace {

constexpr float kyDegrees = 57.29578f;
constexpr int kySegments = 60;

// Null without a current context or when it offers no 2.1 functions, so callers test the result
// before drawing.
QOpenGLFunctions_2_1* kyRotateGL()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
}

void kyRotateGLBy(QOpenGLFunctions_2_1* gl, const KyQuat& rotation)
{
    KyVec3 axis;
    float angle = 0.0f;
    rotation.getValue(axis, angle);
    // KyQuat's angle is in radians and of the opposite hand to glRotatef's, so pi/2 goes in as
    // about -90 degrees.
    gl->glRotatef(-angle * kyDegrees, axis.x, axis.y, axis.z);
}

KyFloatProperty* kyRotateControl(const KyNode* node, int axis)
{
    return axis == 0 ? node->getXRotControl() : axis == 1 ? node->getYRotControl() : node->getZRotControl();
}

} // namespace

struct KyRotateTool::Private
{
    // Set by a press that starts a drag on one of the four rings. The right button can end a drag
    // and leave this set until the release, which is why draw also asks isDragging().
    bool ringDrag = false;
};

KyRotateTool::KyRotateTool()
    : KyTransformTool("Rotate")
    , r(new (std::nothrow) Private)
{
    if (!r)
        throw QStringLiteral("Out of Memory");
}

KyRotateTool::~KyRotateTool() = default;

QString KyRotateTool::whatsThisText() const
{
    return helpText("RotateTool");
}

bool KyRotateTool::mousePress(Ky3DViewport* view, QMouseEvent* event)
{
    const bool result = KyTransformTool::mousePress(view, event);
    // Tested after the base class call, which picks the handle and opens the drag.
    if (getHandle() >= RotateX && getHandle() <= RotateView && isDragging())
        r->ringDrag = true;
    return result;
}

void KyRotateTool::mouseRelease(Ky3DViewport* view, QMouseEvent* event)
{
    KyTransformTool::mouseRelease(view, event);
    r->ringDrag = false;
}

void KyRotateTool::drawViewCircles(KyNode* node, KyCamera* camera, float radius, bool pick) const
{
    QOpenGLFunctions_2_1* gl = kyRotateGL();
    if (!gl || !camera)
        return;
    const KyVec3 towards = node->getWSPos() - camera->getWSPos();
    gl->glPushMatrix();
    // Circles about Z face the camera: their axis turned onto the line of sight.
    kyRotateGLBy(gl, KyVec3(0, 0, 1).getRotationTo(towards));
    // With colour writes off the filled disc goes to the depth buffer alone. It has to come before
    // the rings in draw: their parts behind it then fail the depth test.
    gl->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    KyGLUtility::drawCircle(kySegments, radius, 2, true, 0.1f * radius);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The view ring and the free disc are not tied to one rotation property, so a single hidden
    // one takes both away, and the grey circle with them.
    bool allShown = true;
    for (int axis = 0; axis < 3; ++axis)
        allShown = allShown && !kyRotateControl(node, axis)->isHidden();
    if (allShown) {
        // The view circle is no handle: grey in the pick pass too.
        gl->glColor3f(0.4f, 0.4f, 0.4f);
        KyGLUtility::drawCircle(kySegments, radius, 2, false, 0.0f);
        if (pick)
            gl->glColor3ub(GLubyte(RotateView), 0, 128);
        else if (getHandle() == RotateView)
            gl->glColor3f(1.0f, 1.0f, 0.0f);
        else
            gl->glColor3f(0.6f, 0.6f, 0.6f);
        KyGLUtility::drawCircle(kySegments, 1.3f * radius, 2, false, 0.0f);
        if (pick)
            gl->glColor3ub(GLubyte(RotateFree), 0, 128);
        else if (getHandle() == RotateFree)
            gl->glColor4f(1.0f, 1.0f, 0.0f, 0.25f);
        else
            gl->glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
        KyGLUtility::drawCircle(kySegments, 0.8f * radius, 2, true, 0.0f);
    }
    gl->glPopMatrix();
}

void KyRotateTool::draw(const KyDrawStyle& style, Ky3DViewport* view) const
{
    KyPickTool::draw(style, view);
    KyNode* node = kyScene ? kyScene->getPrimarySelection() : nullptr;
    QOpenGLFunctions_2_1* gl = kyRotateGL();
    if (!node || !gl)
        return;
    const bool pick = style.shadeStyle() == KyDrawStyle::PICK;
    int order[3] = {0, 1, 2};
    node->getRotationOrder().getAxisOrder(order[0], order[1], order[2]);

    gl->glPushAttrib(GL_COLOR_BUFFER_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_ENABLE_BIT
                     | GL_CURRENT_BIT);
    gl->glPushMatrix();
    // The scene's depth goes, so the gizmo shows through whatever stands in front of the node;
    // from here on the depth test works among the gizmo's own parts.
    gl->glClear(GL_DEPTH_BUFFER_BIT);
    gl->glDisable(GL_LIGHTING);
    gl->glDisable(GL_TEXTURE_2D);
    gl->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl->glLineWidth(pick ? pickLineWidth() : 1.0f);
    const KyVec3 position = node->getWSPos();
    // The parent's turn: the node's world turn without its own.
    KyQuat frame = node->getLocalRot();
    // A product with *= appends the later turn: the inverse of the node's own rotation, then its
    // world rotation, leaves the parent's.
    frame.invert();
    frame *= node->getWSRot();
    const float S = KyGLUtility::displayToPerspectiveSize(40.0f, position);
    gl->glTranslatef(position.x, position.y, position.z);
    drawViewCircles(node, view ? view->getCamera() : nullptr, S, pick);

    // The rings' frame: the node's orientation within its parent's turn.
    KyQuat oriented = node->getOrientation();
    oriented *= frame;
    kyRotateGLBy(gl, oriented);
    const float values[3] = {float(node->getXRotControl()->getValue()), float(node->getYRotControl()->getValue()),
                             float(node->getZRotControl()->getValue())};
    const auto turn = [gl, &values](int axis) {
        gl->glRotatef(values[axis], axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
    };
    // The hovered ring first, in yellow, so that the others drawn after it do not hide it.
    if (!pick) {
        gl->glPushMatrix();
        for (int i = 2; i >= 0; --i) {
            const int axis = order[i];
            if (getHandle() == RotateX + axis) {
                gl->glColor3f(1.0f, 1.0f, 0.0f);
                KyGLUtility::drawCircle(kySegments, S, axis, false, 0.0f);
            }
            turn(axis);
        }
        gl->glPopMatrix();
    }
    // The gimbal: each ring in the frame of the turns outside it.
    for (int i = 2; i >= 0; --i) {
        // Goes from the outermost turn, order[2], to the innermost, order[0]. The turn at the end
        // of the loop runs for hidden and skipped rings too, since the rings inside depend on it.
        const int axis = order[i];
        const int handle = RotateX + axis;
        if (!kyRotateControl(node, axis)->isHidden() && (pick || getHandle() != handle)) {
            if (pick)
                gl->glColor3ub(GLubyte(handle), 0, 128);
            else
                gl->glColor3f(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 0.9f : 0.0f, axis == 2 ? 0.9f : 0.0f);
            KyGLUtility::drawCircle(kySegments, S, axis, false, 0.0f);
        }
        turn(axis);
    }
    if (!isDragging() && !pick) {
        double projection[16];
        gl->glGetDoublev(GL_PROJECTION_MATRIX, projection);
        setProjectionMatrix(projection);
    }
    gl->glPopMatrix();

    // The sweep of a ring drag, in the world: from the press point's direction to where the
    // turn has taken it.
    if (r->ringDrag && !pick && isDragging()) {
        // The matrix has been popped, so these points are world coordinates. With u = (1, 0, 0), a
        // normal of (0, 0, 1) and an angle of pi/2, v becomes (0, -1, 0), as KyQuat turns
        // left-handed.
        KyVec3 u = getPressHitPoint() - getPivot();
        u.normalize();
        const bool viewRing = getHandle() == RotateView;
        const KyVec3 normal = viewRing ? getViewDirection() : getRingNormal(getHandle() - RotateX);
        const KyVec3 v = KyQuat(normal, getDragAngle()).multVec(u);
        const float radius = viewRing ? 1.3f * S : S;
        const KyVec3& p = getPivot();
        gl->glColor3f(1.0f, 1.0f, 0.0f);
        gl->glBegin(GL_LINES);
        gl->glVertex3f(p.x, p.y, p.z);
        gl->glVertex3f(p.x + u.x * radius, p.y + u.y * radius, p.z + u.z * radius);
        gl->glVertex3f(p.x, p.y, p.z);
        gl->glVertex3f(p.x + v.x * radius, p.y + v.y * radius, p.z + v.z * radius);
        gl->glEnd();
    }
    gl->glPopAttrib();
}
