#include "opengl/ky3dviewport.h"

#include "base/kyapp.h"
#include "elements/kybackdrop.h"
#include "elements/kycamera.h"
#include "elements/kyscene.h"
#include "opengl/kyopengl.h"
#include "opengl/kypbuffer.h"
#include "opengl/kytexturedstyle.h"
#include "opengl/kyviewport.h"
#include "render/kyrenderhandler.h"
#include "render/kyrenderoptions.h"

#include <QtCore/QPointer>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

struct Ky3DViewport::Private
{
    KyViewport* viewport = nullptr;
    KyDrawStyle* style = nullptr;
    QPointer<KyCamera> camera;
    QColor background = QColor(128, 128, 128);
};

Ky3DViewport::Ky3DViewport(KyViewport* viewport) : KyView(viewport), d(std::make_unique<Private>())
{
    d->viewport = viewport;
    d->style = new KyTexturedStyle();
    d->style->ref();
}

Ky3DViewport::~Ky3DViewport()
{
    d->style->unref();
}

KyViewport* Ky3DViewport::getViewport() const
{
    return d->viewport;
}

KyDrawStyle* Ky3DViewport::getDrawStyle() const
{
    return d->style;
}

void Ky3DViewport::setDrawStyle(KyDrawStyle* style)
{
    if (!style) {
        qWarning("NULL style passed to Ky3DViewport::setDrawStyle.");
        return;
    }
    if (style == d->style)
        return;
    style->ref();
    d->style->unref();
    d->style = style;
    emit drawStyleChanged(style);
    update();
}

void Ky3DViewport::setCamera(KyCamera* camera)
{
    if (camera == d->camera)
        return;
    d->camera = camera;
    emit cameraChanged(camera);
    update();
}

KyCamera* Ky3DViewport::getCamera() const
{
    return d->camera;
}

void Ky3DViewport::setBackground(const QColor& color)
{
    if (color == d->background)
        return;
    d->background = color;
    update();
}

QColor Ky3DViewport::getBackground() const
{
    return d->background;
}

bool Ky3DViewport::isHardwareRenderable() const
{
    KyPBuffer* pbuffer = kyOGL ? kyOGL->getPBuffer() : nullptr;
    return pbuffer && pbuffer->isValid();
}

void Ky3DViewport::renderThumbnail(KyRenderHandler* handler)
{
    if (handler)
        hardwareRender(handler);
}

bool Ky3DViewport::hardwareRender(KyRenderHandler* handler)
{
    if (!handler) {
        qWarning("NULL pointer passed to Ky3DViewport::hardwareRender()");
        return false;
    }
    KyPBuffer* pbuffer = kyOGL ? kyOGL->getPBuffer() : nullptr;
    if (!pbuffer)
        return false;
    KyDrawStyle* style = d->style;
    KyCamera* camera = d->camera;
    return pbuffer->renderFrames(handler, [style, camera](int width, int height) {
        drawScene(*style, camera, width, height);
    });
}

QRect Ky3DViewport::getAspectFrameRect() const
{
    const KyRenderOptions* options = kyApp ? kyApp->getRenderOptions() : nullptr;
    const double aspect = options ? options->getAspect() : 0.0;
    if (!(aspect > 0.0) || width() <= 0 || height() <= 0)
        return rect();
    int w = width();
    int h = int(w / aspect + 0.5);
    if (h > height()) {
        h = height();
        w = qMax(1, int(h * aspect + 0.5));
    }
    h = qMax(1, h);
    return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

QImage Ky3DViewport::captureImage()
{
    QImage still = grabFramebuffer();
    if (still.size() != size())
        still = still.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return still;
}

void Ky3DViewport::paintGL()
{
    QOpenGLFunctions_2_1* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context());
    if (!gl)
        return;
    gl->glClearColor(d->background.redF(), d->background.greenF(), d->background.blueF(), 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const qreal ratio = devicePixelRatioF();
    drawScene(*d->style, d->camera, int(width() * ratio), int(height() * ratio));
}

void Ky3DViewport::drawScene(KyDrawStyle& style, KyCamera* camera, int width, int height)
{
    if (!kyScene || width <= 0 || height <= 0)
        return;
    const QRect whole(0, 0, width, height);
    if (KyBackdrop* backdrop = kyScene->getBackdrop())
        backdrop->draw(style, width, height, whole);
    if (!camera)
        return;
    camera->setGL(width, height, whole, 0, 1, false);
    QListIterator<KyNode*> nodes = kyScene->nodeListIterator();
    while (nodes.hasNext()) {
        KyNode* node = nodes.next();
        if (node != static_cast<KyNode*>(camera))
            node->draw(style);
    }
}
