// The translate, rotate and scale tools on the virtual X server with Mesa's GL: drags on the
// handles of their gizmos with mouse events sent to the view, their undo steps, what hiding a
// property takes away, the gizmos' sizes and pick colours read back from the pick pass, and drags
// that have nothing to measure.
#include "kyviewtooltest.h"

#include "kymessagecatcher.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyguid.h"
#include "base/kyline3.h"
#include "base/kyquat.h"
#include "base/kyundostack.h"
#include "elements/kybasiccamera.h"
#include "elements/kyscene.h"
#include "interface/kymenu.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyglutility.h"
#include "opengl/kypickstyle.h"
#include "opengl/kyrotatetool.h"
#include "opengl/kyscaletool.h"
#include "opengl/kytransformtool.h"
#include "opengl/kytranslatetool.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtWidgets/QMenu>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <gtest/gtest.h>

#include <cmath>

using namespace KyViewToolTest;

namespace {

// Draws the whole view in the code of one handle in the pick pass when asked: a press anywhere
// then lands on that handle, also where the handle itself has no size to hit.
void kyCoverView(const KyDrawStyle& style, Ky3DViewport* view, int handle)
{
    // A handle of 0 leaves the gizmo as the base tool drew it, and passes other than the pick pass
    // return here too, so the visible picture does not change.
    if (handle == 0 || style.shadeStyle() != KyDrawStyle::PICK)
        return;
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(QOpenGLContext::currentContext());
    // The attribute stack keeps the enables and the current colour. The matrices are not on it, so
    // both of them are pushed and popped separately below.
    gl->glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    // With the depth test on, nearer parts of the gizmo already drawn would hide the rectangle and
    // keep their own codes.
    gl->glDisable(GL_DEPTH_TEST);
    gl->glMatrixMode(GL_PROJECTION);
    gl->glPushMatrix();
    gl->glLoadIdentity();
    // One unit is one pixel here, so the rectangle from 0, 0 to the view's width and height fills
    // the view exactly.
    gl->glOrtho(0, view->width(), view->height(), 0, -1, 1);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glPushMatrix();
    gl->glLoadIdentity();
    // A handle's code is its number in red, 0 in green and 128 in blue, the same triple that
    // kyIsHandle() looks for.
    gl->glColor3ub(GLubyte(handle), 0, 128);
    gl->glRectf(0, 0, float(view->width()), float(view->height()));
    gl->glPopMatrix();
    gl->glMatrixMode(GL_PROJECTION);
    gl->glPopMatrix();
    // The matrix mode is not among the attributes pushed above, so popping them would not bring it
    // back. It is set by hand, after the projection matrix has been popped in its own mode.
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glPopAttrib();
}

} // namespace

// A translate tool whose pick pass can be flooded with one handle. Q_OBJECT gives it a meta object
// of its own, and with it the class name by which the last test asks findTool() for it.
class KyCoveringTranslateTool : public KyTranslateTool
{
    Q_OBJECT
public:
    void draw(const KyDrawStyle& style, Ky3DViewport* view) const override
    {
        // The real gizmo comes first, so that the cover is drawn over it and wins at each pixel.
        KyTranslateTool::draw(style, view);
        kyCoverView(style, view, cover);
    }
    // The number of the handle that fills the view, or 0 for none. It acts at the next draw, so
    // the tests repaint after setting it and before they press.
    int cover = 0;
};

// The same for the rotate tool. The two classes differ in their base alone and share the drawing
// in kyCoverView().
class KyCoveringRotateTool : public KyRotateTool
{
    Q_OBJECT
public:
    void draw(const KyDrawStyle& style, Ky3DViewport* view) const override
    {
        KyRotateTool::draw(style, view);
        kyCoverView(style, view, cover);
    }
    int cover = 0;
};

// Makes a test tool known to the viewport manager. T needs a meta object of its own and a
// constructor without arguments, and each T gets a different Id, as the class ID is built from it.
template <class T, unsigned int Id>
class KyTestToolFactory : public KyClassFactory
{
public:
    KyTestToolFactory()
        : KyClassFactory(&T::staticMetaObject, KyGUID::fromLegacyClassID(Id))
    {
    }
    QObject* createInstance() const override { return new T; }
    // Script arguments are ignored: the test tools are made the same way with or without them.
    QObject* createInstance(const QJSValueList&) const override { return createInstance(); }
};

namespace {

// The pixels at which the view picks the given handle. The list is empty when the handle does not
// show, which callers check before they use a pixel. Those that need just some pixel of the handle
// pass a step of 2.
QList<QPoint> kyHandle(Ky3DViewport* view, int handle, int step = 1)
{
    return scan(view, [&](QPoint p) { return view->pickOnGizmo(p) == handle; }, step);
}

// The handles that show anywhere in the view.
QSet<int> kyHandles(Ky3DViewport* view)
{
    QSet<int> found;
    // The scan serves for its side effect: the predicate notes each handle it meets and answers
    // false, so no pixel counts as a match. A pick of 0 means no handle and is left out.
    scan(view, [&](QPoint p) {
        if (int id = view->pickOnGizmo(p))
            found.insert(id);
        return false;
    });
    return found;
}

// The handle's pixel nearest to the point.
QPoint kyNearest(const QList<QPoint>& points, QPointF to)
{
    // An empty list gives (-1, -1) back, so a handle that does not show can be told from a real
    // pixel. Of pixels equally near, the first in the list is kept, as the comparison below is
    // strict.
    QPoint best(-1, -1);
    double least = 1e30;
    for (const QPoint& p : points) {
        const double d = std::hypot(p.x() - to.x(), p.y() - to.y());
        if (d < least) {
            least = d;
            best = p;
        }
    }
    return best;
}

// The parameter, along the line from a to b, of the point nearest the view's ray through the pixel.
float kyParameter(Ky3DViewport* view, QPoint pixel, const KyVec3& a, const KyVec3& b)
{
    // pixelToRay() is given a pixel and no view, so the view's context and camera have to be set
    // up in GL first.
    EXPECT_TRUE(view->makeCurrent() && view->setUpCameraGL());
    const KyLine3 ray = KyGLUtility::pixelToRay(pixel.x(), pixel.y());
    // t runs along the line from a to b and s along the ray; s is not needed. With a and b one
    // unit apart, as the scale test passes them, t is a distance in world units.
    float t = 0, s = 0;
    EXPECT_TRUE(KyLine3(a, b).minDistance(ray, t, s));
    return t;
}

// Both sides of the exact comparisons below go through this one conversion to float, so no
// difference in precision between two reads can upset them.
float kyValue(KyFloatProperty* property)
{
    return float(property->getValue());
}

// Puts the camera at a point and turns it to the origin. The position has to be set first, as the
// direction to the origin depends on it. The focal distance is then the distance to the origin:
// about 559 for (300, 250, 400).
void kyAim(KyBasicCamera* camera, const KyVec3& from)
{
    camera->setLocalPos(from);
    camera->aimAt(KyVec3(0, 0, 0));
    camera->setFocalDistance(from.length());
}

} // namespace

TEST(KyTranslateTool, AnArrowDragMovesAlongItsAxisAndBackGivesTheStartExactlyInOneStep)
{
    run([](KyViewParts& p) {
        activate(p.mgr, "KyTranslateTool");
        KyNode* prop = addBox(QStringLiteral("Prop"), KyVec3(0, 0, 0), 8, Qt::red);
        // A start other than 0 tells a return to the start from a reset to 0. 0.375 has an exact
        // binary form, so the property's value can be compared without a tolerance.
        prop->getXPosControl()->setValue(0.375f);
        prop->select(true);
        p.view->repaint();
        const QPointF origin = project(p.view, prop->getWSPos());
        // The arrow is about 80 pixels long and its cone begins at 0.85 of that, at 68, so a pixel
        // near 50 lies on the shaft, clear of both the cone and the cube in the middle.
        const QPoint onArrow = kyNearest(kyHandle(p.view, KyTransformTool::TranslateX), origin + QPointF(50, 0));
        ASSERT_NE(onArrow, QPoint(-1, -1));
        // Adding, moving and selecting the box may leave undo items; with the stack emptied, the
        // count below is that of the drag alone.
        kyUndoStack->clearAll();
        const float start = kyValue(prop->getXPosControl());
        press(p.view, onArrow);
        // The 3 pixels down are across the arrow's axis, so they must not show in the Y position.
        move(p.view, onArrow + QPoint(25, 3));
        const float moved = kyValue(prop->getXPosControl());
        EXPECT_GT(moved, start + 5);
        EXPECT_EQ(kyValue(prop->getYPosControl()), 0.0f);
        // Back at the press pixel the value has to be the start to the last bit. Small steps added
        // up from move to move could leave a rounding error here.
        move(p.view, onArrow);
        EXPECT_EQ(kyValue(prop->getXPosControl()), start) << "back at the press point";
        move(p.view, onArrow + QPoint(25, 3));
        release(p.view, onArrow + QPoint(25, 3));
        // The same pixel gives the same value as on the first visit, whatever path the mouse took
        // in between.
        EXPECT_EQ(kyValue(prop->getXPosControl()), moved);
        // Three moves between one press and one release make a single undo step.
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Translate"));
        kyUndoStack->undo();
        EXPECT_EQ(kyValue(prop->getXPosControl()), start);

        // The right button during a drag takes it back, and opens no menu.
        int menus = 0;
        // This connection lasts to the end of the test. It counts no menu for the cancelled drag
        // and one for the plain right click further down.
        QObject::connect(p.view, &Ky3DViewport::contextMenuAboutToShow, p.view, [&](KyMenu*, const QPoint&) { ++menus; });
        kyUndoStack->clearAll();
        p.view->repaint();
        press(p.view, onArrow);
        move(p.view, onArrow + QPoint(30, 0));
        EXPECT_NE(kyValue(prop->getXPosControl()), start);
        press(p.view, onArrow + QPoint(30, 0), Qt::RightButton);
        release(p.view, onArrow + QPoint(30, 0), Qt::RightButton);
        EXPECT_EQ(kyValue(prop->getXPosControl()), start);
        EXPECT_EQ(menus, 0);
        // The left button is still down after the cancel. Its release must not turn the abandoned
        // drag into an undo step.
        release(p.view, onArrow + QPoint(30, 0));
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0);
        // A right click without a drag is the node's menu.
        p.view->repaint();
        // The timer fires once control is back in the event loop, after this handler has returned.
        // Without it an open menu would wait for a user and hold up the test.
        QObject::connect(p.view, &Ky3DViewport::contextMenuAboutToShow, p.view,
                         [](KyMenu* menu, const QPoint&) { QTimer::singleShot(0, menu, &QMenu::close); });
        press(p.view, onArrow, Qt::RightButton);
        release(p.view, onArrow, Qt::RightButton);
        EXPECT_EQ(menus, 1);

        // A second press while a drag is open warns and takes the first one back.
        p.view->repaint();
        kyUndoStack->clearAll();
        press(p.view, onArrow);
        move(p.view, onArrow + QPoint(20, 0));
        {
            // The catcher lives in this block alone, so the list holds what the second press
            // reported and nothing from the steps around it.
            KyMessageCatcher catcher;
            press(p.view, onArrow + QPoint(20, 0), Qt::MiddleButton);
            EXPECT_EQ(catcher.warnings(),
                      QStringList{QStringLiteral("Undo Stack hold already started in KyTransformTool::mousePress()")});
        }
        EXPECT_EQ(kyValue(prop->getXPosControl()), start);
        // The second press has opened a drag of its own, which the middle button carries on from
        // 20 to 40 pixels.
        move(p.view, onArrow + QPoint(40, 0), Qt::MiddleButton);
        EXPECT_NE(kyValue(prop->getXPosControl()), start);
        release(p.view, onArrow + QPoint(40, 0), Qt::MiddleButton);
        // The one item belongs to the second drag; the first was taken back and left none.
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
    });
}

TEST(KyTranslateTool, TheViewPlaneCubeMovesTheNodeOntoTheRayAndHiddenAxesTakeTheirHandles)
{
    run([](KyViewParts& p) {
        // Seen from a slant all three axes and squares have some area on the screen. From straight
        // ahead along Z, two of the squares would be seen edge on.
        kyAim(p.camera, KyVec3(300, 250, 400));
        activate(p.mgr, "KyTranslateTool");
        KyNode* prop = addBox(QStringLiteral("Prop"), KyVec3(0, 0, 0), 5, Qt::red);
        prop->select(true);
        p.view->repaint();
        EXPECT_EQ(kyHandles(p.view), QSet<int>({6, 7, 8, 9, 10, 11, 12}));

        // The hover captions, and the node's highlight gives way over a handle.
        const QHash<int, QString> captions{{6, QStringLiteral("Translate on X")},      {7, QStringLiteral("Translate on Y")},
                                           {8, QStringLiteral("Translate on Z")},      {9, QStringLiteral("Translate in X and Y")},
                                           {10, QStringLiteral("Translate in Y and Z")}, {11, QStringLiteral("Translate in Z and X")},
                                           {12, QStringLiteral("Translate in the View Plane")}};
        for (auto it = captions.cbegin(); it != captions.cend(); ++it) {
            const QList<QPoint> on = kyHandle(p.view, it.key(), 2);
            ASSERT_FALSE(on.isEmpty()) << it.key();
            // The middle of a handle's pixels need not lie on the handle itself, as another part
            // may cover it there, so the nearest pixel that does is taken.
            move(p.view, kyNearest(on, middle(on)), Qt::NoButton);
            EXPECT_EQ(p.view->toolTip(), it.value());
            EXPECT_EQ(kyScene->getHighlightNode(), nullptr);
        }
        move(p.view, QPoint(3, 3), Qt::NoButton);
        EXPECT_EQ(p.view->toolTip(), QString());

        // Pressed off the cube's middle, the node jumps onto the ray at the first move.
        const QList<QPoint> cube = kyHandle(p.view, KyTransformTool::TranslateView);
        const QPointF origin = project(p.view, prop->getWSPos());
        // The offset of (6, 5) is about 7.8 pixels from the middle, enough to tell a jump onto the
        // ray from a node that stayed where it was.
        const QPoint off = kyNearest(cube, origin + QPointF(6, 5));
        press(p.view, off);
        // The mouse moves to the pixel it is already on: the jump comes from the press being off
        // the middle, not from any distance dragged.
        move(p.view, off);
        release(p.view, off);
        const QPointF now = project(p.view, prop->getWSPos());
        EXPECT_NEAR(now.x(), off.x(), 1.0);
        EXPECT_NEAR(now.y(), off.y(), 1.0);
        // The two checks above allow a pixel of error each; this one makes sure that the node has
        // really left its old place.
        EXPECT_GT(std::hypot(now.x() - origin.x(), now.y() - origin.y()), 3.0);

        // Without its Y property the Y arrow, both squares with Y and the cube are gone.
        prop->getYPosControl()->setHidden(true);
        p.view->repaint();
        // 7, 9, 10 and 12 are gone. 11 stays, as the square in Z and X needs no Y.
        EXPECT_EQ(kyHandles(p.view), QSet<int>({6, 8, 11}));
    });
}

TEST(KyRotateTool, ARingDragTurnsByTheDistanceAndTheFreeDiscTurnsInTheCamerasFrame)
{
    run([](KyViewParts& p) {
        // A long lens: a pixel is small against the drag, which is measured in world units.
        p.camera->setFocalLength(200);
        activate(p.mgr, "KyRotateTool");
        KyNode* prop = addBox(QStringLiteral("Prop"), KyVec3(0, 0, 0), 4, Qt::red);
        prop->select(true);
        p.view->repaint();
        const float d = 500.0f;
        // The Z ring faces the camera; pressed at its right, the tangent runs down.
        const QPointF origin = project(p.view, KyVec3(0, 0, 0));
        const QList<QPoint> ring = kyHandle(p.view, KyTransformTool::RotateZ);
        ASSERT_FALSE(ring.isEmpty());
        // A point 200 pixels to the right lies far outside the ring, whose radius is about 40, so
        // the ring's pixel nearest to it is its rightmost one.
        const QPoint right = kyNearest(ring, origin + QPointF(200, 0));
        // The target is 0.04 * 500 = 20 units below the origin. Its 20 units to the right run
        // across the vertical tangent and should add nothing to the turn.
        const QPoint target = project(p.view, KyVec3(20, -0.04f * d, 0)).toPoint();
        kyUndoStack->clearAll();
        const float start = kyValue(prop->getZRotControl());
        press(p.view, right);
        move(p.view, target);
        // 20 units down along the tangent lower the Z rotation by 30. The tolerance of 0.5 takes
        // up the rounding of the target to a whole pixel.
        EXPECT_NEAR(kyValue(prop->getZRotControl()), start - 30.0f, 0.5f);
        release(p.view, target);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Rotate"));
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
        kyUndoStack->undo();
        EXPECT_EQ(kyValue(prop->getZRotControl()), start);

        // The free disc: 100 pixels to the left turn by 1 radian about the camera's up.
        p.view->repaint();
        const QList<QPoint> disc = kyHandle(p.view, KyTransformTool::RotateFree);
        ASSERT_FALSE(disc.isEmpty());
        // Up and to the right of the middle, the press keeps clear of the X and Y rings, which
        // this camera sees edge on as lines through the middle.
        const QPoint inside = kyNearest(disc, origin + QPointF(8, -8));
        press(p.view, inside);
        // The end point is well outside the disc: once pressed, the handle keeps the drag wherever
        // the mouse goes.
        move(p.view, inside - QPoint(100, 0));
        release(p.view, inside - QPoint(100, 0));
        const KyQuat expected(KyVec3(0, 1, 0), 1.0f);
        // The rotations are compared by what they do to the three axes, because a quaternion and
        // its negative are the same rotation and their components could differ.
        for (const KyVec3& v : {KyVec3(1, 0, 0), KyVec3(0, 0, 1), KyVec3(0, 1, 0)}) {
            const KyVec3 a = prop->getLocalRot().multVec(v), b = expected.multVec(v);
            EXPECT_NEAR(a.x, b.x, 1e-3);
            EXPECT_NEAR(a.y, b.y, 1e-3);
            EXPECT_NEAR(a.z, b.z, 1e-3);
        }
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Rotate"));
    });
}

TEST(KyRotateTool, TheRingsCaptionsAndWhatHidingARotationTakesAway)
{
    run([](KyViewParts& p) {
        kyAim(p.camera, KyVec3(300, 250, 400));
        activate(p.mgr, "KyRotateTool");
        KyNode* prop = addBox(QStringLiteral("Prop"), KyVec3(0, 0, 0), 4, Qt::red);
        EXPECT_EQ(KyTransformTool::getHandleCaption(1), QStringLiteral("Rotate on X"));
        EXPECT_EQ(KyTransformTool::getHandleCaption(20), QString());
        prop->getXRotControl()->setLabel(QStringLiteral("Twist"));
        prop->select(true);
        // With the node selected and its X rotation relabelled, handle 1 is captioned with that
        // label in place of the default text checked above.
        EXPECT_EQ(KyTransformTool::getHandleCaption(1), QStringLiteral("Twist"));
        p.view->repaint();
        EXPECT_EQ(kyHandles(p.view), QSet<int>({1, 2, 3, 4, 5}));
        const QList<QPoint> xRing = kyHandle(p.view, KyTransformTool::RotateX, 2);
        ASSERT_FALSE(xRing.isEmpty());
        // The middle of a ring's pixels lies inside the ring rather than on it. The shift by 30
        // pixels settles which side of the ring is hovered.
        move(p.view, kyNearest(xRing, middle(xRing) + QPointF(30, 30)), Qt::NoButton);
        EXPECT_EQ(p.view->toolTip(), QStringLiteral("Twist"));
        const QList<QPoint> viewRing = kyHandle(p.view, KyTransformTool::RotateView, 2);
        move(p.view, viewRing.first(), Qt::NoButton);
        EXPECT_EQ(p.view->toolTip(), QStringLiteral("Rotate in the View Plane"));

        prop->getYRotControl()->setHidden(true);
        p.view->repaint();
        // The view ring (4) and the free disc (5) go along with the Y ring, as their turns need
        // all three rotations. The X and Z rings need just their own.
        EXPECT_EQ(kyHandles(p.view), QSet<int>({1, 3}));
    });
}

TEST(KyScaleTool, ADragOfOneUnitScalesByAHundredthAndTheCubeScalesTheWhole)
{
    // The last argument of run() is the camera's distance, here 150 to bring the box close.
    run(
        [](KyViewParts& p) {
        // Close and through a long lens: a world unit is some 25 pixels.
        p.camera->setFocalLength(200);
        activate(p.mgr, "KyScaleTool");
        KyNode* prop = addBox(QStringLiteral("Prop"), KyVec3(0, 0, 0), 0.5f, Qt::red);
        prop->select(true);
        p.view->repaint();
        const QPointF origin = project(p.view, KyVec3(0, 0, 0));
        const QPoint onAxis = kyNearest(kyHandle(p.view, KyTransformTool::ScaleX), origin + QPointF(40, 0));
        // Where on the X axis the press lands, in world units. The target is then placed one unit
        // further along.
        const float pressed = kyParameter(p.view, onAxis, KyVec3(0, 0, 0), KyVec3(1, 0, 0));
        const QPoint target = project(p.view, KyVec3(pressed + 1.0f, 0, 0)).toPoint();
        // The target was rounded to a whole pixel. At some 25 pixels to a unit, half a pixel is
        // about 0.02 units, so the distance really dragged is measured again from that pixel.
        const float reached = kyParameter(p.view, target, KyVec3(0, 0, 0), KyVec3(1, 0, 0));
        EXPECT_NEAR(reached - pressed, 1.0f, 0.05f);
        kyUndoStack->clearAll();
        const float start = kyValue(prop->getXScaleControl());
        const float startY = kyValue(prop->getYScaleControl());
        const float general = kyValue(prop->getScaleControl());
        dragAlong(p.view, {onAxis, target});
        // Checked twice: closely against the distance measured, then against the plain 0.01 for
        // one unit, with a tolerance of 0.0005 that matches the 0.05 units allowed above.
        EXPECT_NEAR(kyValue(prop->getXScaleControl()) - start, (reached - pressed) * 0.01f, 1e-5f);
        EXPECT_NEAR(kyValue(prop->getXScaleControl()) - start, 0.01f, 0.0005f);
        EXPECT_EQ(kyValue(prop->getYScaleControl()), startY);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Scale"));
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);

        // The cube in the middle: the general scale alone.
        p.view->repaint();
        const QList<QPoint> cube = kyHandle(p.view, KyTransformTool::ScaleGeneral);
        ASSERT_FALSE(cube.isEmpty());
        const QPoint onCube = kyNearest(cube, origin + QPointF(5, 5));
        const float x = kyValue(prop->getXScaleControl());
        dragAlong(p.view, {onCube, onCube + QPoint(30, -30)});
        EXPECT_NE(kyValue(prop->getScaleControl()), general);
        EXPECT_EQ(kyValue(prop->getXScaleControl()), x);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Scale"));
        // The stack was not emptied between the two drags, so the axis drag and the cube drag make
        // two steps.
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 2);
        },
        150.0f);
}

namespace {

// The tool's pick pass drawn alone into a picture of the view's size: the bytes of every pixel.
QImage kyPickPass(Ky3DViewport* view, KyViewTool* tool)
{
    // The GL functions fetched next belong to the current context, and the framebuffer object is
    // created in it, so the view's context has to be current first.
    EXPECT_TRUE(view->makeCurrent());
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(QOpenGLContext::currentContext());
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::Depth);
    QOpenGLFramebufferObject target(view->size(), format);
    EXPECT_TRUE(target.bind());
    gl->glPushAttrib(GL_ALL_ATTRIB_BITS);
    // Blending, multisampling and dithering would mix or shift colours, and a handle's code can be
    // read back only when its bytes arrive unchanged.
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_MULTISAMPLE);
    gl->glDisable(GL_DITHER);
    gl->glEnable(GL_DEPTH_TEST);
    // Cleared to 0, a pixel that the tool leaves alone has no handle bit and matches no handle.
    gl->glClearColor(0, 0, 0, 0);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    view->setUpCameraGL();
    auto* style = new KyPickStyle(KyDrawStyle::PICK_NODES);
    // The style is counted by reference, so it is made on the heap, held for the length of the
    // draw and given up with unref() instead of delete.
    style->ref();
    tool->draw(*style, view);
    style->unref();
    gl->glPopAttrib();
    // With false the rows stay in GL's order, the bottom one first, while mouse positions count
    // from the top. Distances from a point at half the height are the same either way.
    const QImage image = target.toImage(false);
    target.release();
    return image;
}

// The distances from the point of the pixels of the given colour.
QList<double> kyDistances(const QImage& image, QPointF from, const std::function<bool(QRgb)>& colour)
{
    // Distances are taken to the centres of the pixels, hence the 0.5: from (0, 0), pixel (3, 4)
    // is at hypot(3.5, 4.5), about 5.7.
    QList<double> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (colour(image.pixel(x, y)))
                found << std::hypot(x + 0.5 - from.x(), y + 0.5 - from.y());
    return found;
}

// Where the arrow's cone along the screen's x from the origin comes to a point: the straight line
// through its widths, column by column, from the cone's base at 0.85 of the length on, meets 0.
double kyConeTip(const QImage& image, QPointF origin, int handle)
{
    QList<QPointF> widths;
    // The cone runs from 68 to 80 pixels. Columns 70 to 76 leave out the edge of its base and the
    // thin end, where whole pixels no longer follow its width.
    for (int x = int(origin.x() + 70); x < int(origin.x() + 77) && x < image.width(); ++x) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            count += qRed(image.pixel(x, y)) == handle && qBlue(image.pixel(x, y)) == 128 ? 1 : 0;
        if (count > 0)
            widths << QPointF(x + 0.5 - origin.x(), count);
    }
    // A line needs two columns. The 0 returned otherwise is far from the 80 the caller expects, so
    // a missing cone fails the test.
    if (widths.size() < 2)
        return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const QPointF& w : widths) {
        sx += w.x();
        sy += w.y();
        sxx += w.x() * w.x();
        sxy += w.x() * w.y();
    }
    const double n = double(widths.size());
    // A least squares line, width = offset + slope * x, which is 0 at -offset / slope. Widths of
    // 10 at 70 and 5 at 75 give a slope of -1 and an offset of 80, so the tip is at 80.
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double offset = (sy - slope * sx) / n;
    return -offset / slope;
}

// No pixels give 0 instead of a division by zero, and 0 fails the checks for a radius of 40 or 52.
double kyMean(const QList<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.isEmpty() ? 0 : sum / double(values.size());
}

bool kyIsHandle(QRgb pixel, int handle)
{
    return qRed(pixel) == handle && qGreen(pixel) == 0 && qBlue(pixel) == 128;
}

} // namespace

TEST(KyTransformTools, GizmosKeepTheirScreenSizeAndCarryTheirHandlesCodes)
{
    // The sizes expected below are the same pixels at both distances, which holds only if the
    // gizmo grows in the world as the camera moves away.
    for (const float distance : {300.0f, 700.0f}) {
        SCOPED_TRACE(distance);
        run(
            [distance](KyViewParts& p) {
                KyNode* prop = addBox(QStringLiteral("Prop"), KyVec3(0, 0, 0), 2, Qt::red);
                prop->select(true);
                p.view->repaint();
                const QPointF origin = project(p.view, KyVec3(0, 0, 0));
                for (const char* name : {"KyTranslateTool", "KyScaleTool"}) {
                    SCOPED_TRACE(name);
                    // The tools are fetched by name and drawn directly by kyPickPass(), so none of
                    // them has to be made the active one.
                    KyViewTool* tool = p.mgr->findTool(name);
                    const QImage pass = kyPickPass(p.view, tool);
                    const int axis = qstrcmp(name, "KyScaleTool") == 0 ? KyTransformTool::ScaleX : KyTransformTool::TranslateX;
                    QList<double> reach = kyDistances(pass, origin, [axis](QRgb c) { return kyIsHandle(c, axis); });
                    ASSERT_FALSE(reach.isEmpty());
                    std::sort(reach.begin(), reach.end());
                    if (axis == KyTransformTool::ScaleX) {
                        // The end cube, of a twentieth of the length about the axis's end, reaches
                        // 4 pixels beyond it.
                        EXPECT_NEAR(reach.last(), 84.0, 2.0);
                    } else {
                        // The cone's point is thinner than a pixel before it ends: where its width
                        // across the axis, column by column, runs out.
                        EXPECT_NEAR(kyConeTip(pass, origin, axis), 80.0, 2.0);
                    }
                    // Only handles' codes carry the handle bit.
                    for (int y = 0; y < pass.height(); ++y)
                        for (int x = 0; x < pass.width(); ++x) {
                            const QRgb c = pass.pixel(x, y);
                            // Tested at every pixel, including the edges between parts, where a
                            // blended colour could otherwise pass for some other handle.
                            if (qBlue(c) & 0x80)
                                ASSERT_TRUE(qGreen(c) == 0 && qBlue(c) == 128 && qRed(c) >= 6 && qRed(c) <= 19)
                                    << x << "," << y << " " << qRed(c) << "," << qGreen(c) << "," << qBlue(c);
                        }
                }
                KyViewTool* rotate = p.mgr->findTool("KyRotateTool");
                const QImage pass = kyPickPass(p.view, rotate);
                // The Z ring faces the camera and shows as a circle, so the mean distance of its
                // pixels from the middle is its radius.
                EXPECT_NEAR(kyMean(kyDistances(pass, origin, [](QRgb c) { return kyIsHandle(c, 3); })), 40.0, 2.0);
                EXPECT_NEAR(kyMean(kyDistances(pass, origin, [](QRgb c) { return kyIsHandle(c, 4); })), 52.0, 2.0);
                // The grey view circle is no handle.
                const QList<double> grey =
                    kyDistances(pass, origin, [](QRgb c) { return qRed(c) == 102 && qGreen(c) == 102 && qBlue(c) == 102; });
                // 102 is 0x66, which has the 0x80 bit clear, so the circle's blue cannot be taken
                // for a handle's.
                ASSERT_FALSE(grey.isEmpty());
                EXPECT_NEAR(kyMean(grey), 40.0, 3.0);
                for (int id : {1, 2, 3, 4, 5})
                    EXPECT_FALSE(kyDistances(pass, origin, [id](QRgb c) { return kyIsHandle(c, id); }).isEmpty()) << id;
            },
            distance);
    }
}

TEST(KyTranslateTool, AHoveredSquareStipplesTheFilledPartsDrawnAfterIt)
{
    run([](KyViewParts& p) {
        activate(p.mgr, "KyTranslateTool");
        KyNode* prop = addBox(QStringLiteral("Prop"), KyVec3(0, 0, 0), 1, Qt::red);
        prop->select(true);
        // On black, a pixel that the stipple leaves out stays dark in red, unless something lit
        // lies behind it.
        p.view->setBackground(Qt::black);
        p.view->repaint();
        const QPoint origin = project(p.view, KyVec3(0, 0, 0)).toPoint();
        // Below right of the middle: inside the cube, away from the axes' lines and the Z cone.
        const auto cubePixels = [&]() {
            const QImage frame = p.view->grabFramebuffer();
            QList<bool> lit;
            // Three neighbours in one row, 7 pixels below the middle, are enough to show a pattern
            // that changes from pixel to pixel.
            for (int dx = 6; dx <= 8; ++dx)
                lit << (qRed(frame.pixel(origin + QPoint(dx, 7))) > 100);
            return lit;
        };
        EXPECT_EQ(cubePixels(), QList<bool>({true, true, true})) << "a plain cube";
        const QList<QPoint> square = kyHandle(p.view, KyTransformTool::TranslateXY, 2);
        ASSERT_FALSE(square.isEmpty());
        move(p.view, middle(square), Qt::NoButton);
        ASSERT_EQ(p.view->toolTip(), QStringLiteral("Translate in X and Y"));
        p.view->repaint();
        const QList<bool> stippled = cubePixels();
        // Every other pixel is left out, so the first and third agree and the second differs.
        // Which of them is lit depends on where the pattern falls in the window, so the test does
        // not fix it.
        EXPECT_NE(stippled.at(0), stippled.at(1));
        EXPECT_EQ(stippled.at(0), stippled.at(2));
    });
}

TEST(KyTransformTools, DragsWithNothingToMeasureLeaveTheValuesFiniteAndAsTheyWere)
{
    // The manager is given the addresses of the factories, so they are static and outlive this
    // test. They are registered before run(), so that findTool() can find both tools inside it.
    static const KyTestToolFactory<KyCoveringTranslateTool, 0x7E571031> translateFactory;
    static const KyTestToolFactory<KyCoveringRotateTool, 0x7E571032> rotateFactory;
    KyViewportMgr::addClass(&translateFactory);
    KyViewportMgr::addClass(&rotateFactory);
    run([](KyViewParts& p) {
        // A node where the camera stands: the camera's distance to it is 0.
        KyNode* prop = addBox(QStringLiteral("Prop"), KyVec3(0, 0, 0), 2, Qt::red);
        // At distance 0 the gizmo has no size on the screen to press on, which is why the covering
        // tool is needed, and a turn divided by that distance would not be finite.
        prop->setLocalPos(p.camera->getWSPos());
        prop->select(true);
        auto* rotate = qobject_cast<KyCoveringRotateTool*>(p.mgr->findTool("KyCoveringRotateTool"));
        ASSERT_NE(rotate, nullptr);
        p.mgr->setActiveTool(rotate);
        for (int handle : {KyTransformTool::RotateX, KyTransformTool::RotateZ, KyTransformTool::RotateView}) {
            SCOPED_TRACE(handle);
            rotate->cover = handle;
            p.view->repaint();
            const KyQuat before = prop->getLocalRot();
            // Two moves in different directions, with no return to the press point, so a turn that
            // was applied would remain in the values.
            dragAlong(p.view, {QPoint(150, 150), QPoint(190, 120), QPoint(60, 200)});
            for (KyFloatProperty* r : {prop->getXRotControl(), prop->getYRotControl(), prop->getZRotControl()}) {
                EXPECT_TRUE(std::isfinite(kyValue(r)));
                // This check would reject a NaN as well; the one before it tells in a failure
                // whether the value was broken or merely changed.
                EXPECT_EQ(kyValue(r), 0.0f);
            }
            EXPECT_EQ(prop->getLocalRot(), before);
        }
        rotate->cover = 0;

        // An orthographic camera looks along its Z exactly: its rays run along the YZ and ZX
        // planes, which they never meet.
        prop->setLocalPos(KyVec3(0, 0, 0));
        p.camera->setPerspective(false);
        auto* translate = qobject_cast<KyCoveringTranslateTool*>(p.mgr->findTool("KyCoveringTranslateTool"));
        ASSERT_NE(translate, nullptr);
        p.mgr->setActiveTool(translate);
        // A value other than 0, so that a position reset to 0 would be noticed as well as one that
        // is not finite.
        prop->getXPosControl()->setValue(3.5f);
        // The rays run along Z and the normals of these planes along X and Y, so their product is
        // 0 and there is no point at which ray and plane meet.
        for (int handle : {KyTransformTool::TranslateYZ, KyTransformTool::TranslateZX}) {
            SCOPED_TRACE(handle);
            translate->cover = handle;
            p.view->repaint();
            dragAlong(p.view, {QPoint(150, 150), QPoint(190, 120), QPoint(60, 200)});
            EXPECT_EQ(kyValue(prop->getXPosControl()), 3.5f);
            EXPECT_EQ(kyValue(prop->getYPosControl()), 0.0f);
            EXPECT_EQ(kyValue(prop->getZPosControl()), 0.0f);
        }
        // The XY square faces such a camera: its drag moves the node.
        translate->cover = KyTransformTool::TranslateXY;
        p.view->repaint();
        // The same kind of drag, 40 pixels right and 30 up, now has a plane to meet. It shows that
        // the still values above come from the planes and not from a tool that ignores the mouse.
        dragAlong(p.view, {QPoint(150, 150), QPoint(190, 120)});
        EXPECT_NE(kyValue(prop->getXPosControl()), 3.5f);
        EXPECT_TRUE(std::isfinite(kyValue(prop->getXPosControl())));
        translate->cover = 0;

        // The scene saved now reads back the same values.
        const QString file = KyAppTest::home() + QStringLiteral("/degenerate.kav");
        // The values are copied out before the scene is loaded, and the node is then looked up
        // again by its label, so nothing after the load relies on the old pointer.
        const float values[6] = {kyValue(prop->getXPosControl()), kyValue(prop->getYPosControl()),
                                 kyValue(prop->getZPosControl()), kyValue(prop->getXRotControl()),
                                 kyValue(prop->getYRotControl()), kyValue(prop->getZRotControl())};
        ASSERT_EQ(kyScene->saveScene(file), 0u);
        ASSERT_EQ(kyScene->loadScene(file, KyScene::OpenNew), 0u);
        KyNode* read = nullptr;
        for (int i = 0; i < kyScene->getNumNodes(); ++i)
            if (kyScene->getNode(i)->getLabel() == QLatin1String("Prop"))
                read = kyScene->getNode(i);
        ASSERT_NE(read, nullptr);
        const float again[6] = {kyValue(read->getXPosControl()), kyValue(read->getYPosControl()),
                                kyValue(read->getZPosControl()), kyValue(read->getXRotControl()),
                                kyValue(read->getYRotControl()), kyValue(read->getZRotControl())};
        // Compared without a tolerance: the file has to keep each float exactly, including the X
        // position that the drag left behind.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(again[i], values[i]) << i;
    });
}

#include "test_kytransformtools.moc"
