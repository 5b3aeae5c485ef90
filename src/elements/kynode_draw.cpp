// The node's drawing in the viewports, its part in a render, its icon and its boxes.
#include "elements/kynode.h"

#include "base/kyapp.h"
#include "base/kyfloatcolor.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "interface/kymainwindow.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kypickstyle.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "render/kymaterial.h"
#include "render/kyrendersettings.h"
#include "shapes/kyfacegroup.h"
#include "shapes/kygeometry.h"
#include "shapes/kyshape.h"
#include "style/kystyle.h"

#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

namespace {

// Half the edge of the box and the reach of the cross of a node without an object.
constexpr float kyNodeNullReach = 10.0f;
// The grey of a wire box, and of a solid one when getMajorColor() finds no colour.
constexpr float kyNodeBoxGrey = 0.7f;
constexpr float kyNodeMaxPickLineWidth = 10.0f;

// Null without a current context, and also when that context cannot supply the 2.1 functions, so a
// caller has to test the result before drawing.
QOpenGLFunctions_2_1* kyNodeGL()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
}

bool kyNodeIsBoxStyle(int shade)
{
    return shade == KyDrawStyle::WIRE_BOX || shade == KyDrawStyle::SOLID_BOX;
}

// The draw style of the active view, which decides how a picking pass shows nodes.
const KyDrawStyle* kyNodeActiveViewStyle()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyViewportMgr* mgr = window ? window->getViewportMgr() : nullptr;
    KyViewport* viewport = mgr ? mgr->getActiveViewport() : nullptr;
    Ky3DViewport* view = viewport ? viewport->get3DViewport() : nullptr;
    return view ? view->getDrawStyle() : nullptr;
}

void kyNodePickColor(QOpenGLFunctions_2_1* gl, int code)
{
    KyPickStyle::setGLPickColor(gl, code);
}

} // namespace

// The scene index moved up by one: index 0 gives code 1, which leaves 0 for a node without a
// scene. drawBoundingBox() draws nothing in a picking pass for a code below 1.
int KyNode::pickCode() const
{
    return kyScene ? kyScene->findNodeIndex(this) + 1 : 0;
}

void KyNode::draw(const KyDrawStyle& style)
{
    // Comes before the visibility test, so a hidden node is still brought up to date.
    update(style.renderQuality());
    if (!isVisible())
        return;
    if (style.drawShadowCastersOnly() && !castsShadow())
        return;
    const int shade = style.shadeStyle();
    const bool skeleton = inherits("KySkeleton");
    if (shade == KyDrawStyle::PICK && style.pickMode() == KyDrawStyle::PICK_NODES) {
        if (!isSelectable())
            return;
        // Nodes are picked the way the active view shows them: boxes in the box styles.
        const KyDrawStyle* viewStyle = kyNodeActiveViewStyle();
        // Without an active view this falls back to PICK, which is not a box style, so the node is
        // then picked by its geometry.
        const int viewShade = viewStyle ? viewStyle->shadeStyle() : KyDrawStyle::PICK;
        if (kyNodeIsBoxStyle(viewShade)) {
            // A skeleton has no box in the box styles, neither here nor in the normal pass below,
            // so it cannot be picked there either.
            if (!skeleton)
                drawBoundingBox(viewShade != KyDrawStyle::WIRE_BOX, true);
            return;
        }
    }
    // Only this branch calls finalize(), since the box styles need no more than the updated box. A
    // selected node gets its wire box in addition to its geometry.
    if (!kyNodeIsBoxStyle(shade)) {
        finalize(style.renderQuality());
        if (isSelected() && style.drawCues())
            drawBoundingBox(false, false);
        drawGeometry(style);
        return;
    }
    if (!skeleton)
        drawBoundingBox(shade != KyDrawStyle::WIRE_BOX, false);
}

void KyNode::drawGeometry(const KyDrawStyle& style)
{
    if (KyObject* object = getObject())
        object->draw(style, this);
    else
        drawNull(style);
}

void KyNode::drawNull(const KyDrawStyle& style)
{
    const bool picking = style.shadeStyle() == KyDrawStyle::PICK;
    // The cross shows in a picking pass only when nodes are being picked, and in any other pass
    // only when the style draws cues.
    if (picking ? style.pickMode() != KyDrawStyle::PICK_NODES : !style.drawCues())
        return;
    QOpenGLFunctions_2_1* gl = kyNodeGL();
    if (!gl)
        return;
    // The line bit brings back the width and the lighting bit the lighting switch when the
    // attributes are popped at the end.
    gl->glPushAttrib(GL_LINE_BIT | GL_LIGHTING_BIT);
    gl->glDisable(GL_LIGHTING);
    gl->glPushMatrix();
    multWSTransformGL();
    if (picking) {
        // The wider line covers more pixels, which makes the thin cross easier to hit.
        gl->glLineWidth(5.0f);
        kyNodePickColor(gl, pickCode());
    } else {
        gl->glLineWidth(1.0f);
    }
    static const float ends[3][3] = {{kyNodeNullReach, 0, 0}, {0, kyNodeNullReach, 0}, {0, 0, kyNodeNullReach}};
    gl->glBegin(GL_LINES);
    // Each axis runs through the origin to both sides, the first from (10, 0, 0) to (-10, 0, 0) in
    // red. In a picking pass the colour must stay the node's code, so the axis colours are left
    // out.
    for (int i = 0; i < 3; ++i) {
        if (!picking)
            gl->glColor3f(i == 0 ? 0.8f : 0.0f, i == 1 ? 0.8f : 0.0f, i == 2 ? 0.8f : 0.0f);
        gl->glVertex3f(ends[i][0], ends[i][1], ends[i][2]);
        gl->glVertex3f(-ends[i][0], -ends[i][1], -ends[i][2]);
    }
    gl->glEnd();
    gl->glPopMatrix();
    gl->glPopAttrib();
}

// Multiplies onto the current matrix without saving it, so the caller has to push and pop around
// the call, as drawNull() does. GL applies the last factor to a vertex first: scale, then
// rotation, then translation. Changing the order of the calls would move the node.
void KyNode::multWSTransformGL() const
{
    QOpenGLFunctions_2_1* gl = kyNodeGL();
    if (!gl)
        return;
    KyVec3 pos;
    KyQuat rot;
    KyMatrix3 scale;
    getWSTransform(pos, rot, scale);
    KyVec3 axis;
    float angle = 0.0f;
    rot.getValue(axis, angle);
    gl->glTranslatef(pos.x, pos.y, pos.z);
    // The rotation type turns against GL's sense about the same axis.
    gl->glRotatef(-qRadiansToDegrees(angle), axis.x, axis.y, axis.z);
    gl->glMultMatrixf(scale.matrix4().getValue());
}

// Draws from the origin 5 units along each positive axis, under whatever matrix is current: the
// node's transform is not applied here.
void KyNode::drawLocalAxis()
{
    QOpenGLFunctions_2_1* gl = kyNodeGL();
    if (!gl)
        return;
    gl->glBegin(GL_LINES);
    for (int i = 0; i < 3; ++i) {
        gl->glColor3d(i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0);
        gl->glVertex3f(0.0f, 0.0f, 0.0f);
        gl->glVertex3f(i == 0 ? 5.0f : 0.0f, i == 1 ? 5.0f : 0.0f, i == 2 ? 5.0f : 0.0f);
    }
    gl->glEnd();
}

void KyNode::drawBoundingBox(bool solid, bool pick)
{
    QOpenGLFunctions_2_1* gl = kyNodeGL();
    if (!gl)
        return;
    // The box is already in world space, so the node's transform must not be multiplied onto the
    // matrix as well.
    const KyOrientedBox3 box = getWSOrientedBox();
    gl->glPushAttrib(GL_LINE_BIT);
    if (pick) {
        const int code = pickCode();
        // The attributes were pushed above, so this early way out has to pop them too, or the
        // attribute stack would grow with each such node.
        if (code < 1) {
            gl->glPopAttrib();
            return;
        }
        GLfloat width = 1.0f;
        gl->glGetFloatv(GL_LINE_WIDTH, &width);
        // Keeps the width the caller has set up to the limit: 3 stays 3, while 12 becomes 10.
        gl->glLineWidth(qMin(width, kyNodeMaxPickLineWidth));
        kyNodePickColor(gl, code);
    } else {
        KyFloatColor color(kyNodeBoxGrey, kyNodeBoxGrey, kyNodeBoxGrey, 1.0f);
        if (solid) {
            KyFloatColor major;
            if (getMajorColor(major))
                color = major;
        }
        gl->glColor3fv(color.getValue());
    }
    // With black for both, a lit box gets nothing from the ambient and specular terms.
    static const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    gl->glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    gl->glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    box.glDraw(solid);
    gl->glPopAttrib();
}

// Tries the node's override colour first, then the diffuse colour of one of the shape's materials.
// The colour is written only when the result is true, so a caller may keep its own default, as
// drawBoundingBox() does. A node without an object gives false even if it has an override colour.
bool KyNode::getMajorColor(KyFloatColor& color) const
{
    const KyObject* object = getObject();
    if (!object)
        return false;
    const QColor over = getManipOverColor();
    if (over.isValid()) {
        color = KyFloatColor(over);
        return true;
    }
    const KyShape* shape = object->getCurrentShape();
    if (!shape)
        return false;
    KyGeometry* geom = shape->getGeometry();
    // Shapes other than polygon meshes use material index 1, hence the test for at least two
    // materials further down.
    int material = 1;
    if (geom && geom->inherits("KyPolyMesh")) {
        // The polygon mesh is asked through its script interface: the group with the most faces,
        // the first of equal ones.
        int groups = 0;
        // The method is looked up by its name at run time. If the call fails, the count stays 0,
        // the loop does not run and the function returns false.
        QMetaObject::invokeMethod(geom, "getNumMaterialGroups", Qt::DirectConnection, Q_RETURN_ARG(int, groups));
        // Starting below zero lets a group without faces win if there is nothing better. With
        // groups of 4, 9 and 9 faces the result is index 1, as the last 9 is not greater than the
        // one before.
        int most = -1;
        material = -1;
        for (int i = 0; i < groups; ++i) {
            KyFaceGroup* group = nullptr;
            QMetaObject::invokeMethod(geom, "getMaterialGroup", Qt::DirectConnection, Q_RETURN_ARG(KyFaceGroup*, group),
                                      Q_ARG(int, i));
            if (group && group->getNumFaces() > most) {
                most = group->getNumFaces();
                material = i;
            }
        }
        // The group's index serves as the material's index, and a mesh may have more groups than
        // the shape has materials.
        if (material < 0 || material >= shape->getNumMaterials())
            return false;
    } else if (shape->getNumMaterials() < 2) {
        return false;
    }
    const KyMaterial* mat = shape->getMaterial(material);
    if (!mat)
        return false;
    const QColor diffuse = mat->getDiffuseColor();
    color = KyFloatColor(diffuse);
    return true;
}

void KyNode::render(const KyRenderSettings& settings)
{
    if (!isVisible() || (settings.isShadowPass() && !castsShadow()))
        return;
    // Both steps run at full quality before the object renders. A node without an object adds
    // nothing to the picture.
    update(true);
    finalize(true);
    if (KyObject* object = getObject())
        object->render(settings, this);
}

QPixmap KyNode::getIcon() const
{
    // A core without an interface has no style to ask.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QPixmap();
    const QStyleOption option;
    // The icons are numbers of the program's own style, passed through Qt's standard pixmap call
    // by a cast, so the application's style has to know them.
    const unsigned int number = getObject() ? KyStyle::ObjectNodePixmap : KyStyle::NullNodePixmap;
    return QApplication::style()->standardPixmap(QStyle::StandardPixmap(number), &option);
}

// ---------------------------------------------------------------------------------------------
// Boxes

KyBox3 KyNode::getLocalBoundingBox()
{
    update(false);
    const KyObject* object = getObject();
    // An object without shapes counts as no object: the box is then a cube from -10 to 10 on each
    // axis, the same reach as the cross in drawNull().
    if (object && object->getNumShapes() > 0)
        return object->getLocalBoundingBox();
    return KyBox3(KyVec3(-kyNodeNullReach, -kyNodeNullReach, -kyNodeNullReach),
                  KyVec3(kyNodeNullReach, kyNodeNullReach, kyNodeNullReach));
}

KyOrientedBox3 KyNode::getLocalOrientedBox()
{
    update(false);
    const KyObject* object = getObject();
    if (object && object->getNumShapes() > 0)
        return object->getLocalOrientedBox();
    const KyBox3 box(KyVec3(-kyNodeNullReach, -kyNodeNullReach, -kyNodeNullReach),
                     KyVec3(kyNodeNullReach, kyNodeNullReach, kyNodeNullReach));
    // The substitute cube carries the node's orientation, with a zero vector and a scale of one.
    return KyOrientedBox3(box, KyVec3(0.0f, 0.0f, 0.0f), getOrientation(), KyVec3(1.0f, 1.0f, 1.0f));
}

KyBox3 KyNode::getWSBoundingBox()
{
    update(false);
    const KyObject* object = getObject();
    // The object's own box is returned as it is, without the node's transform. Only the substitute
    // cube below is multiplied by it.
    if (object && object->getNumShapes() > 0)
        return object->getBoundingBox();
    return getLocalBoundingBox() * getWSTransform();
}

KyOrientedBox3 KyNode::getWSOrientedBox()
{
    // This call updates the node first, so the transform on the next line is read after the
    // update.
    KyOrientedBox3 box = getLocalOrientedBox();
    box.transform(getWSTransform());
    return box;
}
