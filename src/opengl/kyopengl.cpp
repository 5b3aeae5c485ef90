#include "opengl/kyopengl.h"

#include "opengl/kypbuffer.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>

KyOpenGL* kyOGL = nullptr;

struct KyOpenGL::Private
{
    std::unique_ptr<KyPBuffer> pbuffer;
    KyOpenGL::StartMode mode = KyOpenGL::Normal;
    QString vendor;
    QString renderer;
    QString version;
    QStringList extensions;
    bool vbo = false;
    int numLights = 0;
    bool shadowing = false;
    bool glsl = false;
    bool displayOptimization = true;
};

static QString kyOpenGLString(QOpenGLFunctions* gl, GLenum name)
{
    const GLubyte* text = gl->glGetString(name);
    return text ? QString::fromLatin1(reinterpret_cast<const char*>(text)) : QString();
}

// Depth textures with compare mode: core from OpenGL 1.4, else the two extensions.
static bool kyOpenGLHasShadowing(QOpenGLContext* context)
{
    const QPair<int, int> v = context->format().version();
    if (v.first > 1 || (v.first == 1 && v.second >= 4))
        return true;
    return context->hasExtension("GL_ARB_depth_texture") && context->hasExtension("GL_ARB_shadow");
}

KyOpenGL::KyOpenGL(StartMode mode) : d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("OpenGL"));
    d->mode = mode;
    kyOGL = this;
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr) {
        settings->pushPath(QStringLiteral("OpenGL"));
        d->displayOptimization = settings->getBoolValue(QStringLiteral("DisplayOptimization"), true);
        settings->popPath();
    }
    QOpenGLContext* context = mode == NoInterface ? nullptr : QOpenGLContext::currentContext();
    if (!context)
        return;
    QOpenGLFunctions* gl = context->functions();
    d->vendor = kyOpenGLString(gl, GL_VENDOR);
    d->renderer = kyOpenGLString(gl, GL_RENDERER);
    d->version = kyOpenGLString(gl, GL_VERSION);
    if (mode == Normal) {
        const QSet<QByteArray> names = context->extensions();
        for (const QByteArray& name : names)
            d->extensions.append(QString::fromLatin1(name));
        d->extensions.sort();
        d->vbo = gl->hasOpenGLFeature(QOpenGLFunctions::Buffers);
        d->shadowing = kyOpenGLHasShadowing(context);
        d->glsl = gl->hasOpenGLFeature(QOpenGLFunctions::Shaders);
    }
    GLint lights = 0;
    gl->glGetIntegerv(GL_MAX_LIGHTS, &lights);
    d->numLights = lights;
}

KyOpenGL::~KyOpenGL()
{
    if (kyOGL == this)
        kyOGL = nullptr;
}

int KyOpenGL::getStartMode() const
{
    return d->mode;
}

bool KyOpenGL::isSafeMode() const
{
    return d->mode == Safe;
}

QString KyOpenGL::getVendor() const
{
    return d->vendor;
}

QString KyOpenGL::getRenderer() const
{
    return d->renderer;
}

QString KyOpenGL::getVersion() const
{
    return d->version;
}

QStringList KyOpenGL::getExtensions() const
{
    return d->extensions;
}

bool KyOpenGL::hasExtension(const QString& name) const
{
    return d->extensions.contains(name);
}

bool KyOpenGL::isVBOSupported() const
{
    return d->vbo;
}

bool KyOpenGL::isDisplayOptimizationEnabled() const
{
    return d->vbo && d->displayOptimization;
}

void KyOpenGL::setDisplayOptimizationEnabled(bool onOff)
{
    if (onOff == d->displayOptimization)
        return;
    d->displayOptimization = onOff;
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr) {
        settings->pushPath(QStringLiteral("OpenGL"));
        settings->setBoolValue(QStringLiteral("DisplayOptimization"), onOff);
        settings->popPath();
    }
    emit displayOptimizationEnabled(onOff);
}

int KyOpenGL::getNumLights() const
{
    if (QOpenGLFunctions* gl = currentFunctions()) {
        GLint lights = 0;
        gl->glGetIntegerv(GL_MAX_LIGHTS, &lights);
        if (lights > 0)
            return lights;
    }
    return d->numLights;
}

// Both follow the current context, as the renders and the headless core use their own.
bool KyOpenGL::isShadowingSupported() const
{
    if (d->mode == Safe)
        return false;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? kyOpenGLHasShadowing(context) : d->shadowing;
}

bool KyOpenGL::isOGLShaderLanguageSupported() const
{
    if (d->mode == Safe)
        return false;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? context->functions()->hasOpenGLFeature(QOpenGLFunctions::Shaders) : d->glsl;
}

QOpenGLFunctions* KyOpenGL::currentFunctions()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? context->functions() : nullptr;
}

QOpenGLContext* KyOpenGL::getShareContext()
{
    return qGuiApp ? QOpenGLContext::globalShareContext() : nullptr;
}

bool KyOpenGL::withContext(const std::function<void(QOpenGLFunctions*)>& work)
{
    if (QOpenGLFunctions* gl = currentFunctions()) {
        work(gl);
        return true;
    }
    QOpenGLContext* share = getShareContext();
    if (!share)
        return false;
    QOffscreenSurface surface;
    surface.setFormat(share->format());
    surface.create();
    if (!surface.isValid() || !share->makeCurrent(&surface))
        return false;
    work(share->functions());
    share->doneCurrent();
    return true;
}

KyPBuffer* KyOpenGL::getPBuffer()
{
    if (!d->pbuffer && d->mode != NoInterface && getShareContext())
        d->pbuffer = std::make_unique<KyPBuffer>();
    return d->pbuffer.get();
}
