#include "opengl/kyview.h"

#include "opengl/kyglcontext.h"
#include "opengl/kyopengl.h"

#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtGui/QWindow>

struct KyView::Private
{
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<KyGLContext> glContext;
};

KyView::KyView(QWidget* parent)
    : QOpenGLWidget(parent)
    , d(std::make_unique<Private>())
{
    d->glContext = std::make_unique<KyGLContext>(this);
}

KyView::~KyView() = default;

const KyGLContext* KyView::getGLContext() const
{
    return d->glContext.get();
}

QString KyView::getDescription() const
{
    return objectName();
}

QPixmap KyView::getIcon() const
{
    return QPixmap();
}

bool KyView::makeCurrent()
{
    if (isValid()) {
        QOpenGLWidget::makeCurrent();
        return QOpenGLContext::currentContext() == context();
    }
    QOpenGLContext* share = KyOpenGL::getShareContext();
    if (!share)
        return false;
    if (!d->surface) {
        d->surface = std::make_unique<QOffscreenSurface>();
        d->surface->setFormat(share->format());
        d->surface->create();
    }
    return d->surface->isValid() && share->makeCurrent(d->surface.get());
}

bool KyView::isCurrent() const
{
    const QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return false;
    const QSurface* surface = context->surface();
    return (d->surface && surface == d->surface.get()) || (isValid() && context == this->context());
}
