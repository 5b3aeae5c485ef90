/*
 * Runs a test body against a live view in a shown window, and gives it a scene to fill, a way to
 * find nodes on screen and mouse input to send. The helpers share the global kyScene and the view,
 * so they belong inside a body that run() has started. The usual path is to add boxes or figures,
 * ask pointOn() where a node shows, then press, move and release there. Both kinds of scenery get
 * their geometry from giveBox(), and the mouse helpers all end in kySend().
 */
#include "kyviewtooltest.h"

#include "base/kyapp.h"
#include "base/kyquat.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "opengl/kyviewtool.h"
#include "render/kydefaultmaterial.h"
#include "render/kyrenderoptions.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <GL/glu.h>

#include <gtest/gtest.h>

namespace KyViewToolTest {

// Everything happens inside the callback of core.run(). A failed wait in there leaves the callback
// alone, so body is skipped while the core still ends in order.
void run(const std::function<void(KyViewParts&)>& body, float distance, QSize size)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([&]() {
        // The render frame would take the film's edges from the view; the tests measure the whole.
        if (KyRenderOptions* options = kyApp->getRenderOptions())
            options->setRenderViewport(true);
        // The window lives on the callback's stack: what parts points to must not be kept after
        // body returns.
        QWidget host;
        host.resize(size);
        KyViewParts parts;
        parts.host = &host;
        parts.mgr = new KyViewportMgr(&host);
        parts.mgr->setGeometry(0, 0, size.width(), size.height());
        parts.mgr->setLayout(KyViewportMgr::SINGLE_PANE);
        parts.view = parts.mgr->getViewport(0)->get3DViewport();
        host.show();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return host.isVisible() && parts.view->isValid(); }));
        parts.view->setFloorStyle(Ky3DViewport::NO_FLOOR);
        parts.view->setAxesOn(false);
        parts.camera = new KyBasicCamera;
        parts.camera->setLabel(QStringLiteral("Shot"));
        kyScene->addNode(parts.camera);
        parts.camera->setLocalPos(KyVec3(0, 0, distance));
        // The distance doubles as focal distance, which puts the focal point on the origin: a
        // camera at z = 500 focuses 500 units ahead, at z = 0.
        parts.camera->setFocalDistance(distance);
        parts.view->setCamera(parts.camera);
        parts.view->repaint();
        body(parts);
    }));
}

void giveBox(KyNode* node, const KyVec3& c, float h, const QColor& color)
{
    auto* mesh = new KyPolyMesh();
    mesh->beginEdit(false);
    // The bits of i choose the corner: 4 for x, 2 for y, 1 for z. Corner 5 is thus +x, -y, +z, and
    // the faces below rely on this numbering.
    for (int i = 0; i < 8; ++i)
        mesh->addVertex(c.x + (i & 4 ? h : -h), c.y + (i & 2 ? h : -h), c.z + (i & 1 ? h : -h));
    mesh->activateMaterial(0);
    // Counter-clockwise seen from outside.
    static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& face : faces) {
        mesh->startFace();
        for (int corner : face)
            mesh->addFaceEdge(corner, 0);
        mesh->finishFace();
    }
    mesh->finishEdit();
    auto* material = new KyDefaultMaterial();
    material->setDiffuseColor(color);
    // The material is named after the node, so the node needs its label before giveBox() is
    // called.
    material->setLabel(node->getLabel() + QStringLiteral(" Surface"));
    auto* shape = new KyPolyShape;
    shape->setPolyMesh(mesh);
    shape->addMaterial(material);
    auto* object = new KyObject;
    object->addShape(shape);
    node->setObject(object);
}

KyNode* addBox(const QString& label, const KyVec3& centre, float half, const QColor& color)
{
    auto* node = new KyNode;
    node->setLabel(label);
    giveBox(node, centre, half, color);
    EXPECT_TRUE(kyScene->addNode(node));
    return node;
}

// Gives null wherever the chain breaks: no node, no object, no shape, no material, or a first
// material of another class.
KyDefaultMaterial* materialOf(KyNode* node)
{
    KyObject* object = node ? node->getObject() : nullptr;
    KyShape* shape = object ? object->getCurrentShape() : nullptr;
    return shape && shape->getNumMaterials() > 0 ? qobject_cast<KyDefaultMaterial*>(shape->getMaterial(0)) : nullptr;
}

KyFigure addFigure(const QString& label, float x, float half, const QColor& color)
{
    KyFigure figure;
    figure.skeleton = new KySkeleton;
    figure.skeleton->setLabel(label);
    EXPECT_TRUE(kyScene->addNode(figure.skeleton));
    KyNode* parent = figure.skeleton;
    for (const char* name : {"hip", "chest"}) {
        auto* bone = new KyBone;
        bone->setObjectName(QLatin1String(name));
        bone->setLabel(QString::fromLatin1(name).replace(0, 1, QString::fromLatin1(name).left(1).toUpper()));
        // The hip runs from y = -60 to -20 and the chest from 20 to 60, so their boxes stay apart
        // while half is below 40.
        const float y = qstrcmp(name, "hip") == 0 ? -40.0f : 40.0f;
        bone->setOrigin(KyVec3(x, y - 20, 0));
        bone->setEndPoint(KyVec3(x, y + 20, 0));
        parent->addNodeChild(bone);
        EXPECT_TRUE(kyScene->addNode(bone));
        giveBox(bone, KyVec3(x, y, 0), half, color);
        (qstrcmp(name, "hip") == 0 ? figure.hip : figure.chest) = bone;
        // The next bone hangs below this one: skeleton, hip, chest.
        parent = bone;
    }
    return figure;
}

QList<QPoint> scan(Ky3DViewport* view, const std::function<bool(QPoint)>& test, int step)
{
    QList<QPoint> found;
    for (int y = 0; y < view->height(); y += step)
        for (int x = 0; x < view->width(); x += step)
            if (test(QPoint(x, y)))
                found << QPoint(x, y);
    return found;
}

// The mean of the points, cut to whole pixels. It need not be one of them: a ring or two separate
// patches have their middle in the gap.
QPoint middle(const QList<QPoint>& points)
{
    if (points.isEmpty())
        return QPoint(-1, -1);
    qint64 x = 0, y = 0;
    for (const QPoint& p : points) {
        x += p.x();
        y += p.y();
    }
    return QPoint(int(x / points.size()), int(y / points.size()));
}

// Only pixels where the node is the one picked count, so what hides it shifts the middle. A view
// of 400 x 300 takes 200 * 150 = 30000 picks.
QPoint pointOn(Ky3DViewport* view, const KyNode* node)
{
    return middle(scan(view, [&](QPoint p) { return view->pickOnNode(p) == node; }, 2));
}

namespace {

// sendEvent() delivers at once, so the view's handlers have run when this returns.
void kySend(Ky3DViewport* view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
            Qt::KeyboardModifiers modifiers)
{
    const QPointF local(at);
    QMouseEvent event(type, local, view->mapToGlobal(local), button, buttons, modifiers);
    QApplication::sendEvent(view, &event);
}

} // namespace

void press(Ky3DViewport* view, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    kySend(view, QEvent::MouseButtonPress, at, button, button, modifiers);
}

void move(Ky3DViewport* view, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    kySend(view, QEvent::MouseMove, at, Qt::NoButton, buttons, modifiers);
}

// The buttons still held are none here, while a press already counts its own button as held.
void release(Ky3DViewport* view, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    kySend(view, QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
}

void doubleClick(Ky3DViewport* view, QPoint at, Qt::MouseButton button)
{
    kySend(view, QEvent::MouseButtonDblClick, at, button, button, Qt::NoModifier);
}

// A single point gives a press and a release without a move, which is a click.
void dragAlong(Ky3DViewport* view, const QList<QPoint>& points, Qt::MouseButton button)
{
    if (points.isEmpty())
        return;
    press(view, points.first(), button);
    for (const QPoint& p : points.mid(1))
        move(view, p, button);
    release(view, points.last(), button);
}

void activate(KyViewportMgr* mgr, const char* className)
{
    KyViewTool* tool = mgr->findTool(className);
    ASSERT_NE(tool, nullptr) << className;
    mgr->setActiveTool(tool);
}

// The matrices are read back from OpenGL, so the camera must be set up first. gluProject() counts
// y from the bottom: 200 in a viewport 300 high becomes 100. A view that cannot be set up gives
// (-1, -1).
QPointF project(Ky3DViewport* view, const KyVec3& point)
{
    if (!view->makeCurrent() || !view->setUpCameraGL())
        return QPointF(-1, -1);
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(QOpenGLContext::currentContext());
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    gl->glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    gl->glGetDoublev(GL_PROJECTION_MATRIX, projection);
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble x = 0, y = 0, z = 0;
    gluProject(point.x, point.y, point.z, modelview, projection, viewport, &x, &y, &z);
    return QPointF(x, double(viewport[3]) - y);
}

} // namespace KyViewToolTest
