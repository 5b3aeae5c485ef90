/*
 * Draws the scene without a window and hands it out as a QImage. redraw covers the view's size
 * with a grid of tiles; for each tile getImageGL has drawGL make the pixel buffer current and
 * draw, then reads the pixels back, and redraw puts them in their place in the image. The setters
 * store a value and emit signals but do not draw, so the image shows a change after the next
 * redraw. hardwareRender goes past the image and gives the handler and camera straight to the
 * pixel buffer.
 */
#include "opengl/kypbufferview.h"

#include "base/kybox3.h"
#include "base/kygldiagnostics.h"
#include "base/kyscriptownership.h"
#include "elements/kybasiccamera.h"
#include "elements/kylight.h"
#include "elements/kyscene.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyimagetiles.h"
#include "opengl/kyopengl.h"
#include "opengl/kypbuffer.h"
#include "opengl/kysceneframe.h"
#include "opengl/kytexturedstyle.h"
#include "render/kytexture.h"

#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>

#include <GL/glu.h>

#include <new>

namespace {

// The camera of every view that was given no other: made on first use and kept for the process.
KyCamera* kySharedViewCamera()
{
    static KyBasicCamera* camera = nullptr;
    if (!camera) {
        camera = new (std::nothrow) KyBasicCamera(KyCamera::PERSPECTIVE_CAMERA, true);
        if (!camera)
            throw QString(QStringLiteral("Out of Memory"));
    }
    // Views that were given no camera of their own share this one, so aiming, framing or resetting
    // it through one view moves it for the others too.
    return camera;
}

KyPBuffer* kyViewPBuffer()
{
    return kyOGL ? kyOGL->getPBuffer() : nullptr;
}

// The style reaches scripts through getDrawStyle while the view holds it.
void kyKeepStyle(KyDrawStyle* style)
{
    // This reference is given back by the destructor, or by setDrawStyle when another style takes
    // over.
    style->ref();
    KyScriptOwnership::keep(style);
}

} // namespace

struct KyPBufferView::Private
{
    // Set in the constructor alone, so a buffer that appears later does not revive the view;
    // redraw also asks the buffer itself, which can be gone by then.
    bool valid = false;
    bool floorOn = false;
    bool axesOn = false;
    bool tiling = false;
    QSize size = QSize(-1, -1);
    QColor background;
    QImage image;
    KyCamera* camera = nullptr;
    KyDrawStyle* style = nullptr;
};

KyPBufferView::KyPBufferView() : KyPBufferView(QSize(-1, -1))
{
}

KyPBufferView::KyPBufferView(const QSize& size)
{
    d.reset(new (std::nothrow) Private);
    if (!d)
        throw QString(QStringLiteral("Out of Memory"));
    d->style = new (std::nothrow) KyTexturedStyle;
    if (!d->style)
        throw QString(QStringLiteral("Out of Memory"));
    kyKeepStyle(d->style);
    d->camera = kySharedViewCamera();
    KyPBuffer* pbuffer = kyViewPBuffer();
    if (pbuffer && pbuffer->isValid()) {
        d->valid = true;
        // One negative side is enough to replace both: (-1, 300) with a buffer of 1024 by 1024
        // gives a view of 1024 by 1024, not 1024 by 300.
        d->size = size.width() < 0 || size.height() < 0 ? QSize(pbuffer->getWidth(), pbuffer->getHeight()) : size;
        d->image = QImage(d->size, QImage::Format_ARGB32);
    } else {
        d->size = QSize(0, 0);
    }
}

KyPBufferView::~KyPBufferView()
{
    d->style->unref();
}

QImage KyPBufferView::getImage() const
{
    return d->image;
}

bool KyPBufferView::isValid() const
{
    return d->valid;
}

QSize KyPBufferView::size() const
{
    return d->size;
}

void KyPBufferView::resize(const QSize& size)
{
    if (!d->valid || size == d->size || size.width() < 0 || size.height() < 0)
        return;
    d->size = size;
    // The old picture is dropped, and the new one has no defined pixels until redraw fills it.
    d->image = QImage(size, QImage::Format_ARGB32);
    emit sizeChanged(size);
    emit viewChanged();
}

KyDrawStyle* KyPBufferView::getDrawStyle() const
{
    return d->style;
}

void KyPBufferView::setDrawStyle(KyDrawStyle* style)
{
    if (!style || style == d->style)
        return;
    // The new style gets its reference before the old one loses its own, and the pointer is
    // switched before the signals, so a listener that calls getDrawStyle gets the new style.
    kyKeepStyle(style);
    d->style->unref();
    d->style = style;
    emit drawStyleChanged(style);
    emit viewChanged();
}

QColor KyPBufferView::getBackground() const
{
    return d->background;
}

void KyPBufferView::setBackground(const QColor& color)
{
    if (color == d->background)
        return;
    d->background = color;
    emit backgroundColorChanged(color);
    emit viewChanged();
}

bool KyPBufferView::getFloorOn() const
{
    return d->floorOn;
}

void KyPBufferView::setFloorOn(bool onOff)
{
    if (onOff == d->floorOn)
        return;
    d->floorOn = onOff;
    emit floorOnChanged(onOff);
}

bool KyPBufferView::getAxesOn() const
{
    return d->axesOn;
}

void KyPBufferView::setAxesOn(bool onOff)
{
    if (onOff == d->axesOn)
        return;
    d->axesOn = onOff;
    emit axesOnChanged(onOff);
}

KyCamera* KyPBufferView::getCamera() const
{
    return d->camera;
}

void KyPBufferView::setCamera(KyCamera* camera)
{
    if (!camera || camera == d->camera)
        return;
    d->camera = camera;
    emit activeCameraChanged(camera);
    emit viewChanged();
}

void KyPBufferView::aimCamera()
{
    KyNode* primary = kyScene ? kyScene->getPrimarySelection() : nullptr;
    if (!primary || !d->camera)
        return;
    const KyBox3 box = primary->getWSBoundingBox();
    const KyVec3 centre = box.getMin() + (box.getMax() - box.getMin()) / 2.0f;
    KyCamera* camera = d->camera;
    camera->changeAsStep(tr("Aim Camera"), [camera, centre]() { camera->aimAt(centre); });
}

void KyPBufferView::frameCamera()
{
    if (!kyScene || !d->camera)
        return;
    KyBox3 box;
    if (KyNode* primary = kyScene->getPrimarySelection()) {
        box = primary->getWSBoundingBox();
        for (int i = 0; i < kyScene->getNumSelectedNodes(); ++i)
            box.include(kyScene->getSelectedNode(i)->getWSBoundingBox());
    } else {
        box = kyScene->getBoundingBox();
    }
    // An empty box has no centre to frame: the camera would be sent to no place at all.
    if (box.isEmpty())
        return;
    // Width over height, 800 by 600 giving about 1.33; a view of no height counts as square, which
    // avoids a division by zero.
    const float aspect = d->size.height() > 0 ? float(d->size.width()) / float(d->size.height()) : 1.0f;
    KyCamera* camera = d->camera;
    camera->changeAsStep(tr("Frame Selection"), [camera, box, aspect]() { camera->frame(box, aspect); });
}

void KyPBufferView::resetCamera()
{
    if (!d->camera)
        return;
    KyCamera* camera = d->camera;
    camera->changeAsStep(tr("Reset Camera"), [camera]() { camera->reset(); });
}

KyNode* KyPBufferView::pickOnNode(const QPoint&) const
{
    return nullptr;
}

KyMaterial* KyPBufferView::pickOnMaterial(const QPoint&) const
{
    return nullptr;
}

int KyPBufferView::pickOnGizmo(const QPoint&) const
{
    return -1;
}

bool KyPBufferView::hardwareRender(KyRenderHandler* handler)
{
    KyPBuffer* pbuffer = kyViewPBuffer();
    return d->style && pbuffer && pbuffer->hardwareRender(handler, d->camera);
}

bool KyPBufferView::renderThumbnail(KyRenderHandler* handler)
{
    return hardwareRender(handler);
}

bool KyPBufferView::redraw(bool drawGizmos)
{
    KyPBuffer* pbuffer = kyViewPBuffer();
    if (!pbuffer || !pbuffer->isValid() || !d->valid)
        return false;
    const QSize buffer(pbuffer->getWidth(), pbuffer->getHeight());
    const KyImageTiles grid(d->size, buffer);
    if (d->size != buffer) {
        d->tiling = true;
        // Several tiles are copied into the image one at a time, so it is first cleared to
        // transparent; a tile that comes back null leaves a clear gap and not a piece of the last
        // picture.
        if (grid.count() > 1)
            d->image.fill(0);
    }
    const bool single = grid.count() == 1;
    for (int r = 0; r < grid.rows(); ++r) {
        for (int c = 0; c < grid.columns(); ++c) {
            const QImage tile = getImageGL(grid.size(r, c), grid.rect(r, c), drawGizmos);
            if (single) {
                d->image = tile;
            } else if (!tile.isNull()) {
                const QPoint at = grid.position(r, c);
                kyCopyPixels(d->image, at.x(), at.y(), tile);
            }
        }
    }
    d->tiling = false;
    return true;
}

QImage KyPBufferView::getImageGL(const QSize& size, const QRect& rect, bool drawGizmos)
{
    QImage image(size, QImage::Format_ARGB32);
    if (image.isNull())
        return QImage();
    // Drawing comes first because drawGL makes the buffer's context current and leaves it so; the
    // functions fetched next and the read below work on that context.
    drawGL(rect, drawGizmos);
    QOpenGLFunctions_2_1* gl = KyOpenGL::currentFunctions21();
    if (!gl)
        return QImage();
    // Rows follow each other without gaps, as in the image: 100 pixels take 400 bytes, already a
    // multiple of 4.
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // This format and type give 32-bit words of the form 0xAARRGGBB, which is how Format_ARGB32
    // stores a pixel, whatever the machine's byte order.
    gl->glReadPixels(0, 0, size.width(), size.height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, image.bits());
    const GLenum error = gl->glGetError();
    if (error != GL_NO_ERROR) {
        const char* text = reinterpret_cast<const char*>(gluErrorString(error));
        qWarning("%s", qPrintable(tr("Error reading pixels from buffer for image: %1").arg(QString::fromLatin1(text ? text : ""))));
    }
    // OpenGL delivers the bottom row first and QImage keeps the top row first, so the rows are
    // flipped.
    return image.mirrored(false, true);
}

void KyPBufferView::drawGL(const QRect& rect, bool)
{
    if (!d->valid)
        return;
    KyPBuffer* pbuffer = kyViewPBuffer();
    if (!pbuffer || !pbuffer->makeCurrent()) {
        qDebug("Unable to make Pixel Buffer the current context in KyPBufferView::redraw()!");
        return;
    }
    if (!d->style) {
        qWarning("Null drawstyle pointer in KyPBufferView::redraw()!");
        return;
    }
    QOpenGLFunctions_2_1* gl = KyOpenGL::currentFunctions21();
    if (!gl || !kyScene)
        return;
    KyDrawStyle& style = *d->style;
    KyCamera* camera = d->camera;
    const int width = d->size.width();
    const int height = d->size.height();
    // Set on every draw, so that a style used for a light's view does not go on leaving nodes out
    // when an ordinary camera follows.
    style.setDrawShadowCastersOnly(camera && camera->inherits("KyLight"));
    KySceneFrame::clear(gl, pbuffer->getWidth(), pbuffer->getHeight(), d->background);
    KySceneFrame frame;
    if (!frame.begin(style, camera, QSize(width, height), rect, true))
        return;
    clearGLErrors();
    frame.shade();
    if (!style.renderQuality())
        kyScene->draw(style);
    frame.unshade();
    // Errors from drawing are dropped here, or the glGetError after glReadPixels could report them
    // as read errors.
    clearGLErrors();
    frame.end();
}
