/*
 * Chooses how many samples a view's surface asks for and later reads back how many it got. The
 * constructor sets the format, so it belongs before the view creates its context; the support
 * answer behind that choice is worked out once and kept for the process.
 */
#include "opengl/kyglcontext.h"

#include "opengl/kyopengl.h"

#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>
#include <QtOpenGLWidgets/QOpenGLWidget>

#ifndef GL_SAMPLES
#define GL_SAMPLES 0x80A9
#endif

namespace {

// 0 not yet known, 1 supported, -1 not.
int kyAntialiasingSupported = 0;

} // namespace

KyGLContext::KyGLContext(QOpenGLWidget* view) : m_view(view)
{
    if (m_view)
        m_view->setFormat(chooseFormat(m_view->format()));
}

bool KyGLContext::antialiasing() const
{
    if (!m_view || !m_view->isValid())
        return false;
    // The view draws into its own frame buffer, which is bound while its context is current: its
    // sample count is what the driver gave.
    QOpenGLContext* previous = QOpenGLContext::currentContext();
    QSurface* previousSurface = previous ? previous->surface() : nullptr;
    m_view->makeCurrent();
    GLint samples = 0;
    if (QOpenGLContext* context = QOpenGLContext::currentContext())
        context->functions()->glGetIntegerv(GL_SAMPLES, &samples);
    m_view->doneCurrent();
    // doneCurrent leaves no context current, so a caller that was drawing elsewhere gets its own
    // context back here.
    if (previous && previousSurface)
        previous->makeCurrent(previousSurface);
    return samples > 0;
}

bool KyGLContext::antialiasingSupported()
{
    if (!KyOpenGL::isOGLInitialized() || !kyOGL)
        return false;
    // 1.3f widened to double is about 1.29999995, so a version held as 1.3 passes in either
    // precision.
    if (kyAntialiasingSupported == 0)
        kyAntialiasingSupported = kyOGL->getOpenGLVersion() >= double(1.3f)
                && kyOGL->isOGLExtensionSupported(QStringLiteral("GL_ARB_multisample"))
            ? 1
            : -1;
    return kyAntialiasingSupported > 0;
}

bool KyGLContext::antialiasingEnabled()
{
    return antialiasingSupported() && kyOGL->isMultisampleEnabled();
}

QSurfaceFormat KyGLContext::chooseFormat(QSurfaceFormat format)
{
    format.setSamples(antialiasingEnabled() ? 4 : 0);
    return format;
}
