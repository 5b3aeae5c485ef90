/*
 * Holds what scene cameras, view cameras and lights that act as cameras have in common: a wire
 * avatar, a head light made on demand, lens helpers and the jittered projections of multi-pass
 * drawing. The OpenGL parts do nothing without usable 2.1 functions of the current context. For a
 * perspective view, accPerspective cuts the frustum down to the wanted part and hands it to
 * accFrustum, which adds the pass's shifts. Both multiply onto the current matrices, so the caller
 * has to load its starting matrices first.
 */
#include "elements/kycamera.h"

#include "base/kyquat.h"
#include "base/kyundostack.h"
#include "base/kyundostackhold.h"
#include "elements/kyheadlight.h"
#include "elements/kyscene.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyembeddedmesh.h"
#include "opengl/kypickstyle.h"
#include "properties/kyboolproperty.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"
#include "style/kystyle.h"

#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

#include <cmath>
#include <new>

namespace {

// All values lie strictly between 0 and 1, so a pass never shifts the picture by a whole pixel.
// jitter and accFrustum wrap at 16 and rely on the table having exactly that many entries.
const float kyCameraJitter[16][2] = {
    {0.375f, 0.4375f}, {0.625f, 0.0625f}, {0.875f, 0.1875f}, {0.125f, 0.0625f},
    {0.375f, 0.6875f}, {0.875f, 0.4375f}, {0.625f, 0.5625f}, {0.375f, 0.9375f},
    {0.625f, 0.3125f}, {0.125f, 0.5625f}, {0.125f, 0.8125f}, {0.375f, 0.1875f},
    {0.875f, 0.9375f}, {0.875f, 0.6875f}, {0.125f, 0.3125f}, {0.625f, 0.8125f},
};

// Shared by every camera and light; made by the first.
const KyCamera::Avatar& kyCameraAvatar()
{
    static const KyCamera::Avatar avatar = KyCamera::findAvatar("CameraAvatar");
    return avatar;
}

QOpenGLFunctions_2_1* kyCameraGL()
{
    // Null without a current context, or when the context can't supply the 2.1 functions. Callers
    // have to test the result.
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
}

} // namespace

struct KyCamera::Private
{
    CameraType type;
    bool viewCamera;
    // Null until getHeadlight makes it; owned here from then on.
    std::unique_ptr<KyLight> headlight;
};

KyCamera::KyCamera(CameraType type, bool isViewCamera) : d(std::make_unique<Private>(Private{type, isViewCamera}))
{
    // Setting up the new node must not land on the undo stack, so it stays locked until the unlock
    // at the end.
    if (kyUndoStack)
        kyUndoStack->lock();
    // One unit along -z, the direction in which getFocalPoint also looks.
    setEndPoint(KyVec3(0.0f, 0.0f, -1.0f));
    kyCameraAvatar();
    if (KyBoolProperty* shadow = getShadowControl())
        shadow->setHidden(true);
    if (isViewCamera) {
        for (KyFloatProperty* prop : {getXPosControl(), getYPosControl(), getZPosControl(), getXRotControl(),
                                      getYRotControl(), getZRotControl(), getScaleControl(), getXScaleControl(),
                                      getYScaleControl(), getZScaleControl()}) {
            if (prop)
                prop->setCanAnimate(false);
        }
    }
    if (kyUndoStack)
        kyUndoStack->unlock();
}

KyCamera::~KyCamera()
{
    // The head light follows this camera's transform: it goes while the camera is whole.
    d->headlight.reset();
}

KyLight* KyCamera::getHeadlight() const
{
    // The method is const but can still fill the pointer, since d only points to the data. The
    // grey, 204 of 255 or 80 %, is set on creation only, so a colour given to the light later
    // survives further calls.
    if (!d->headlight) {
        auto* light = new (std::nothrow) KyHeadLight(const_cast<KyCamera*>(this));
        if (!light)
            throw QString(QStringLiteral("Out of Memory"));
        d->headlight.reset(light);
        if (KyColorProperty* color = light->getDiffuseColorControl())
            color->setColorValue(QColor(204, 204, 204));
    }
    return d->headlight.get();
}

KyCamera::Avatar KyCamera::findAvatar(const char* name)
{
    Avatar avatar;
    avatar.mesh = kyFindEmbeddedMesh(name);
    // The test of the mesh in the loop condition leaves the box empty for an unknown name.
    // Vertices are packed as three floats each, so vertex i starts at 3 * i.
    for (int i = 0; avatar.mesh && i < avatar.mesh->numVerts; ++i) {
        const float* v = avatar.mesh->verts + 3 * i;
        avatar.box.include(v[0], v[1], v[2]);
    }
    return avatar;
}

void KyCamera::setAspectRatio(double)
{
}

double KyCamera::getAspectRatio() const
{
    return 1.0;
}

KyCamera::CameraType KyCamera::getType() const
{
    return d->type;
}

int KyCamera::getTypeAsInt() const
{
    return int(d->type);
}

void KyCamera::setCameraType(CameraType type)
{
    d->type = type;
}

bool KyCamera::isViewCamera() const
{
    return d->viewCamera;
}

void KyCamera::changeAsStep(const QString& caption, const std::function<void()>& change)
{
    if (isViewCamera()) {
        change();
        return;
    }
    // The caption is accepted only after change has returned; if change throws, accept is not
    // reached.
    KyUndoStackHold hold;
    change();
    hold.accept(caption);
}

unsigned int KyCamera::setLabel(const QString& label)
{
    if (d->viewCamera && label != objectName())
        return 0;
    return KyNode::setLabel(label);
}

KyVec3 KyCamera::getFocalPoint() const
{
    KyVec3 pos;
    KyQuat rot;
    KyMatrix3 scale;
    getWSTransform(pos, rot, scale);
    KyVec3 ahead(0.0f, 0.0f, -1.0f);
    // Scaled before the rotation, which keeps the length, so the point lies at the focal distance
    // whichever way the camera is turned.
    ahead.setLength(float(getFocalDistance()));
    return rot.multVec(ahead) + pos;
}

double KyCamera::getFieldOfView() const
{
    // A focal length of 35 gives 2 * atan(0.5), about 0.93 radians or 53 degrees; a longer lens
    // gives a smaller angle.
    return 2.0f * std::atan(35.0f / (2.0f * float(getFocalLength())));
}

KyBox3 KyCamera::getLocalBoundingBox()
{
    return kyCameraAvatar().box;
}

QPixmap KyCamera::getIcon() const
{
    // The style and its pixmaps need a widgets application; a process without one gets a null
    // pixmap.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QPixmap();
    const QStyleOption option;
    const unsigned int number = d->viewCamera ? KyStyle::ViewCameraPixmap : KyStyle::CameraPixmap;
    return QApplication::style()->standardPixmap(QStyle::StandardPixmap(number), &option);
}

const float (&KyCamera::jitter(int i))[2]
{
    // The remainder of a negative i is negative in C++, hence the second step: -1 gives -1, then
    // 15, the last entry.
    return kyCameraJitter[((i % 16) + 16) % 16];
}

void KyCamera::draw(const KyDrawStyle& style)
{
    static const float grey[3] = {0.6f, 0.6f, 0.6f};
    drawAvatar(style, kyCameraAvatar().mesh, grey);
}

void KyCamera::drawAvatar(const KyDrawStyle& style, const KyEmbeddedMesh* mesh, const float (&wireColor)[3],
                          const char* failure)
{
    if (style.drawObjectsOnly() || !isVisible() || !mesh)
        return;
    QOpenGLFunctions_2_1* gl = kyCameraGL();
    if (!gl)
        return;
    const bool picking = style.shadeStyle() == KyDrawStyle::PICK;
    if (picking) {
        if (!isSelectable() || style.pickMode() != KyDrawStyle::PICK_NODES)
            return;
        // Index 0 becomes code 1, which leaves 0 for the case without a scene.
        const int code = kyScene ? kyScene->findNodeIndex(this) + 1 : 0;
        KyPickStyle::setGLPickColor(gl, code);
    } else {
        // Pushed only when not picking, and the pop at the end is tied to the same condition.
        // Change both together or the attribute stack gets out of balance.
        gl->glPushAttrib(GL_LIGHTING_BIT | GL_POLYGON_BIT);
        gl->glDisable(GL_LIGHTING);
        gl->glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        gl->glColor3fv(wireColor);
    }
    gl->glPushMatrix();
    multWSTransformGL();
    auto polygons = [&]() {
        for (int p = 0; p < mesh->numPolys; ++p) {
            const KyEmbeddedPolygon& poly = mesh->polys[p];
            gl->glBegin(GL_POLYGON);
            for (int v = 0; v < poly.numVerts; ++v)
                gl->glVertex3fv(mesh->verts + 3 * poly.verts[v]);
            gl->glEnd();
        }
    };
    if (failure && !picking) {
        try {
            polygons();
        } catch (...) {
            qDebug("%s", failure);
        }
    } else {
        polygons();
    }
    gl->glPopMatrix();
    if (!picking)
        gl->glPopAttrib();
}

void KyCamera::accFrustum(float left, float right, float bottom, float top, float zNear, float zFar, float focus,
                          bool antiAlias, bool depthOfField, int pass, const QRect& viewport) const
{
    QOpenGLFunctions_2_1* gl = kyCameraGL();
    if (!gl)
        return;
    const int j = std::abs(pass) % 16;
    const float pdx = antiAlias ? kyCameraJitter[j][0] : 0.0f;
    const float pdy = antiAlias ? kyCameraJitter[j][1] : 0.0f;
    // The eye shift reads the table from the other end, entry 15 for pass 0, so that it is not
    // tied to the pixel shift of the same pass.
    const float edx = depthOfField ? kyCameraJitter[15 - j][0] * 1.1f : 0.0f;
    const float edy = depthOfField ? kyCameraJitter[15 - j][1] * 1.1f : 0.0f;
    const float w = float(viewport.right() - viewport.left() + 1);
    const float h = float(viewport.bottom() - viewport.top() + 1);
    // Turns pixel fractions into near-plane units: a window 2 units wide over 200 pixels moves by
    // 0.00375 for a jitter of 0.375. The eye part is scaled by zNear / focus, which together with
    // the translation below keeps points at the focus distance in place while nearer and farther
    // ones move. focus must not be 0, even with depthOfField off.
    const float dx = -(pdx * (right - left) / w + edx * zNear / focus);
    const float dy = -(pdy * (top - bottom) / h + edy * zNear / focus);
    gl->glMatrixMode(GL_PROJECTION);
    gl->glFrustum(left + dx, right + dx, bottom + dy, top + dy, zNear, zFar);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glTranslatef(-edx, -edy, 0.0f);
}

void KyCamera::accPerspective(float fovy, float aspect, float zNear, float zFar, float focus, bool antiAlias,
                              bool depthOfField, int pass, const QRect& view, const QRect& part) const
{
    const float a = fovy * 3.14159265359f / 180.0f * 0.5f;
    // zNear times the tangent of half the angle: half the window's height at the near plane. At 90
    // degrees it equals zNear.
    const float t = zNear / (std::cos(a) / std::sin(a));
    const float h = 2.0f * t;
    const float w = h * aspect;
    const float wv = float(view.right() - view.left() + 1);
    const float hv = float(view.bottom() - view.top() + 1);
    // Each edge moves in by the share of view that part leaves out. With a view 100 pixels wide
    // and a part covering its left 50, right becomes w / 2 - w * 50 / 100 = 0. QRect counts y
    // downwards and the frustum upwards, so the gap below part raises bottom.
    const float left = -w / 2.0f + w * float(part.left() - view.left()) / wv;
    const float right = w / 2.0f - w * float(view.right() - part.right()) / wv;
    const float bottom = -h / 2.0f + h * float(view.bottom() - part.bottom()) / hv;
    const float top = h / 2.0f - h * float(part.top() - view.top()) / hv;
    accFrustum(left, right, bottom, top, zNear, zFar, focus, antiAlias, depthOfField, pass, part);
}
