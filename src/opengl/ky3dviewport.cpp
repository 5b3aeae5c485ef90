#include "opengl/ky3dviewport.h"

#include "elements/kybackdrop.h"
#include "elements/kycamera.h"
#include "elements/kyscene.h"
#include "opengl/kyopengl.h"
#include "opengl/kypbuffer.h"
#include "opengl/kytexturedstyle.h"
#include "opengl/kyviewport.h"
#include "render/kyrenderdata.h"
#include "render/kyrenderhandler.h"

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
    KyPBuffer* pbuffer = kyOGL ? kyOGL->getPBuffer() : nullptr;
    const QSize size = handler ? handler->getSize() : QSize();
    if (!pbuffer || !pbuffer->bindFramebuffer(size))
        return;
    QOpenGLFunctions_2_1* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(QOpenGLContext::currentContext());
    if (!gl)
        return;
    const QColor back = handler->getBackColor();
    gl->glViewport(0, 0, size.width(), size.height());
    gl->glClearColor(back.redF(), back.greenF(), back.blueF(), 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawScene(size.width(), size.height());
    gl->glFinish();
    const QImage image = pbuffer->toImage().convertToFormat(QImage::Format_RGBA8888);
    pbuffer->doneCurrent();
    handler->beginRender();
    handler->beginFrame(0);
    handler->passData(KyRenderData(0, 0, image));
    handler->finishFrame();
    handler->finishRender();
}

void Ky3DViewport::paintGL()
{
    QOpenGLFunctions_2_1* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context());
    if (!gl)
        return;
    gl->glClearColor(d->background.redF(), d->background.greenF(), d->background.blueF(), 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const qreal ratio = devicePixelRatioF();
    drawScene(int(width() * ratio), int(height() * ratio));
}

void Ky3DViewport::drawScene(int width, int height)
{
    if (!kyScene || width <= 0 || height <= 0)
        return;
    const QRect whole(0, 0, width, height);
    if (KyBackdrop* backdrop = kyScene->getBackdrop())
        backdrop->draw(*d->style, width, height, whole);
    if (!d->camera)
        return;
    d->camera->setGL(width, height, whole, 0, 1, false);
    QListIterator<KyNode*> nodes = kyScene->nodeListIterator();
    while (nodes.hasNext()) {
        KyNode* node = nodes.next();
        if (node != static_cast<KyNode*>(d->camera.data()))
            node->draw(*d->style);
    }
}
