#include "opengl/kypbuffer.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kygldiagnostics.h"
#include "elements/kyscene.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyopengl.h"
#include "opengl/kytexturedstyle.h"
#include "render/kyrenderdata.h"
#include "render/kyrenderhandler.h"

#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <GL/glu.h>

struct KyPBuffer::Private
{
    // Made when the buffer is first asked about: most runs never draw off screen, and a context
    // of its own made at start-up costs the start for nothing.
    void make();

    bool made = false;
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    // The context's state is set up the first time it is made current.
    bool initialized = false;
};

namespace {

// What every drawing in the picture's context relies on: hidden surfaces removed by depth, lit
// faces on both sides, material colours tracking the drawn colour, textures modulated and
// transparency blended (alpha accumulating where the blend function allows it).
void kyPBufferInitializeGL(QOpenGLContext& context)
{
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(&context);
    if (!gl)
        return;
    clearGLErrors();
    gl->glFrontFace(GL_CCW);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    gl->glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    gl->glEnable(GL_COLOR_MATERIAL);
    gl->glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl->glEnable(GL_BLEND);
    gl->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    gl->glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    gl->glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    const GLenum error = gl->glGetError();
    if (error != GL_NO_ERROR && kyApp) {
        const QString text = QStringLiteral("Error while initializing OpenGL PBuffer: %1")
                                 .arg(QString::fromLatin1(reinterpret_cast<const char*>(gluErrorString(error))));
        kyApp->statusLine(text, true);
    }
}

} // namespace

void KyPBuffer::Private::make()
{
    if (made)
        return;
    made = true;
    QOpenGLContext* share = KyOpenGL::getShareContext();
    if (!share)
        return;
    surface.setFormat(share->format());
    surface.create();
    context.setFormat(share->format());
    context.setShareContext(share);
    context.create();
}

KyPBuffer::KyPBuffer() : d(std::make_unique<Private>()) {}

KyPBuffer::~KyPBuffer()
{
    if (d->fbo && d->context.isValid() && d->surface.isValid()) {
        d->context.makeCurrent(&d->surface);
        d->fbo.reset();
        d->context.doneCurrent();
    }
    // Without the context current the frame buffer's names die with the context.
    (void)d->fbo.release();
}

bool KyPBuffer::isValid() const
{
    d->make();
    return d->surface.isValid() && d->context.isValid();
}

bool KyPBuffer::makeCurrent()
{
    if (!isValid() || !d->context.makeCurrent(&d->surface))
        return false;
    if (!d->initialized) {
        d->initialized = true;
        kyPBufferInitializeGL(d->context);
    }
    return true;
}

bool KyPBuffer::isSupported() const
{
    return isValid();
}

bool KyPBuffer::isEnabled()
{
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    if (!settings)
        return false;
    settings->pushPath(QStringLiteral("OpenGL"));
    const bool enabled = settings->getBoolValue(QStringLiteral("PixelBuffer"), false);
    settings->popPath();
    return enabled;
}

int KyPBuffer::getWidth() const
{
    return d->fbo ? d->fbo->width() : 0;
}

int KyPBuffer::getHeight() const
{
    return d->fbo ? d->fbo->height() : 0;
}

void KyPBuffer::doneCurrent()
{
    if (QOpenGLContext::currentContext() == &d->context)
        d->context.doneCurrent();
}

bool KyPBuffer::bindFramebuffer(const QSize& size)
{
    if (size.isEmpty() || !makeCurrent())
        return false;
    if (!d->fbo || d->fbo->size() != size)
        d->fbo = std::make_unique<QOpenGLFramebufferObject>(size, QOpenGLFramebufferObject::Depth);
    return d->fbo->isValid() && d->fbo->bind();
}

QImage KyPBuffer::toImage() const
{
    // OpenGL's rows run bottom-up; the image's run from the top.
    return d->fbo ? d->fbo->toImage(true) : QImage();
}

bool KyPBuffer::hardwareRender(KyRenderHandler* handler, KyCamera* camera)
{
    KyDrawStyle* style = new KyTexturedStyle();
    style->ref();
    style->setDrawObjectsOnly(true);
    const bool result = renderFrames(handler, [style, camera](int width, int height) {
        Ky3DViewport::drawScene(*style, camera, width, height);
    });
    style->unref();
    return result;
}

bool KyPBuffer::renderFrames(KyRenderHandler* handler, const std::function<void(int, int)>& draw)
{
    if (!handler)
        return false;
    const QSize size = handler->getSize();
    const KyTime start = handler->getStartingTime();
    handler->beginRender();
    const int frames = handler->getNumFrames();
    const KyTime step = kyScene ? kyScene->getTimeStep() : 160;
    const KyTime before = kyScene ? kyScene->getTime() : 0;
    bool result = true;
    for (int frame = 0; frame < frames; ++frame) {
        const KyTime time = start + frame * step;
        if (kyScene && kyScene->getTime() != time)
            kyScene->setTime(time);
        handler->beginFrame(frame);
        QOpenGLFunctions_2_1* gl = bindFramebuffer(size)
                                       ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(&d->context)
                                       : nullptr;
        if (!gl) {
            doneCurrent();
            result = false;
            break;
        }
        const QColor back = handler->getBackColor();
        gl->glViewport(0, 0, size.width(), size.height());
        gl->glClearColor(back.redF(), back.greenF(), back.blueF(), 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw(size.width(), size.height());
        gl->glFinish();
        // Buckets of 32-bit images are read as ARGB words.
        const QImage image = toImage().convertToFormat(QImage::Format_ARGB32);
        // The handler may save, show or process events: the context is not held over it.
        doneCurrent();
        handler->passData(KyRenderData(0, 0, image));
        handler->finishFrame();
    }
    handler->finishRender();
    if (kyScene && kyScene->getTime() != before)
        kyScene->setTime(before);
    return result;
}
