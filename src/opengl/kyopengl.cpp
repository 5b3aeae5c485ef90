#include "opengl/kyopengl.h"

#include "opengl/kypbuffer.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>

#include <algorithm>

KyOpenGL* kyOGL = nullptr;

static QString kyOpenGLString(QOpenGLFunctions* gl, GLenum name)
{
    const GLubyte* text = gl->glGetString(name);
    return text ? QString::fromLatin1(reinterpret_cast<const char*>(text)) : QString();
}

static QString kyOpenGLVersionText(QOpenGLFunctions* gl)
{
    return kyOpenGLString(gl, GL_VERSION);
}

struct KyOpenGL::Private
{
    std::unique_ptr<KyPBuffer> pbuffer;
    KyOpenGL::StartMode mode = KyOpenGL::Normal;
    QString vendor;
    QString renderer;
    QString version;
    QStringList extensions;
    bool vbo = false;
    bool displayOptimization = true;
    double glVersion = 1.0;
    int maxTextureSize = 0;
    KyOpenGL::OGLTexQuality texQuality = KyOpenGL::OGLMed;
    bool limitsRead = false;

    // The version number and the texture limit, from the first context there is.
    void readLimits(QOpenGLFunctions* gl)
    {
        limitsRead = true;
        // "major.minor[.release] vendor text": the first two numbers.
        const QString text = kyOpenGLVersionText(gl);
        const QStringList numbers = text.section(QLatin1Char(' '), 0, 0).split(QLatin1Char('.'));
        if (numbers.size() >= 2)
            glVersion = numbers.at(0).toInt() + numbers.at(1).left(1).toInt() / 10.0;
        GLint size = 0;
        gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        if (maxTextureSize == 0)
            maxTextureSize = size;
    }
    // A core without viewports asks the context its textures are drawn in.
    void readLimitsOnce()
    {
        if (!limitsRead) {
            if (QOpenGLFunctions* gl = KyOpenGL::currentFunctions())
                readLimits(gl);
        }
    }
};


KyOpenGL::KyOpenGL(StartMode mode) : d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("OpenGL"));
    d->mode = mode;
    kyOGL = this;
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr) {
        settings->pushPath(QStringLiteral("OpenGL"));
        d->displayOptimization = settings->getBoolValue(QStringLiteral("DisplayOptimization"), true);
        d->texQuality = OGLTexQuality(settings->getIntValue(QStringLiteral("TextureQuality"), OGLMed));
        settings->popPath();
    }
    QOpenGLContext* context = mode == NoInterface ? nullptr : QOpenGLContext::currentContext();
    if (!context)
        return;
    QOpenGLFunctions* gl = context->functions();
    d->vendor = kyOpenGLString(gl, GL_VENDOR);
    d->renderer = kyOpenGLString(gl, GL_RENDERER);
    d->version = kyOpenGLString(gl, GL_VERSION);
    d->readLimits(gl);
    if (mode == Normal) {
        const QSet<QByteArray> names = context->extensions();
        for (const QByteArray& name : names)
            d->extensions.append(QString::fromLatin1(name));
        d->extensions.sort();
        d->vbo = gl->hasOpenGLFeature(QOpenGLFunctions::Buffers);
    }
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

bool KyOpenGL::isOGLExtensionSupported(const QString& name) const
{
    return hasExtension(name);
}

double KyOpenGL::getOpenGLVersion() const
{
    d->readLimitsOnce();
    return d->glVersion;
}

int KyOpenGL::getMaxTextureSize() const
{
    d->readLimitsOnce();
    return d->maxTextureSize;
}

void KyOpenGL::setMaxTextureSize(int size)
{
    d->maxTextureSize = size;
}

KyOpenGL::OGLTexQuality KyOpenGL::getTextureQuality() const
{
    return d->texQuality;
}

void KyOpenGL::setTextureQuality(KyOpenGL::OGLTexQuality quality)
{
    if (quality == d->texQuality)
        return;
    d->texQuality = quality;
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr) {
        settings->pushPath(QStringLiteral("OpenGL"));
        settings->setIntValue(QStringLiteral("TextureQuality"), int(quality));
        settings->popPath();
    }
    emit textureQualityChanged(quality);
}

int KyOpenGL::getTextureQualityMaxSize() const
{
    const int most = getMaxTextureSize();
    switch (d->texQuality) {
    case OGLLow:
        return std::min(most, 512);
    case OGLMed:
        return std::min(most, 1024);
    case OGLHigh:
        return std::min(most, 2048);
    default:
        return most;
    }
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
