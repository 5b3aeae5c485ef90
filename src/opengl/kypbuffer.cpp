#include "opengl/kypbuffer.h"

#include "opengl/kyopengl.h"

#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFramebufferObject>

struct KyPBuffer::Private
{
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
};

KyPBuffer::KyPBuffer() : d(std::make_unique<Private>())
{
    QOpenGLContext* share = KyOpenGL::getShareContext();
    if (!share)
        return;
    d->surface.setFormat(share->format());
    d->surface.create();
    d->context.setFormat(share->format());
    d->context.setShareContext(share);
    d->context.create();
}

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
    return d->surface.isValid() && d->context.isValid();
}

bool KyPBuffer::makeCurrent()
{
    return isValid() && d->context.makeCurrent(&d->surface);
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
    return d->fbo ? d->fbo->toImage(false) : QImage();
}
