/*
 * Asks the driver at start what it can do, keeps the answers beside the user's OpenGL settings and
 * hands out both. The constructor loads the settings first, then takes the full or the safe route
 * if a context is current; the getters read what was stored. While neither route has run, the
 * shader, shadow and light queries ask the current context instead. The static helpers at the end
 * need no KyOpenGL object: they find the entry points of the calling thread's current context, or
 * borrow the share context for one piece of work.
 */
#include "opengl/kyopengl.h"

#include "opengl/kyglextensions.h"
#include "opengl/kypbuffer.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kygldiagnostics.h"

#include <QtCore/QVariant>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtGui/QGuiApplication>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <GL/glu.h>

#include <algorithm>
#include <atomic>

#include <new>

#ifndef GL_MAX_TEXTURE_UNITS
#define GL_MAX_TEXTURE_UNITS 0x84E2
#endif

KyOpenGL* kyOGL = nullptr;

namespace {

// Set by both initialisation routes and not tied to the object's life: it stays true after a
// KyOpenGL is destroyed.
bool kyOGLInitialized = false;

void kyOGLLog(const QString& text)
{
    if (kyApp)
        kyApp->log(text);
}

// A null answer from the driver becomes an empty array, which callers can split, parse or log
// without a check.
QByteArray kyOpenGLString(QOpenGLFunctions* gl, GLenum name)
{
    const GLubyte* text = gl->glGetString(name);
    return text ? QByteArray(reinterpret_cast<const char*>(text)) : QByteArray();
}

const QString kyOGLGroup = QStringLiteral("OpenGL");
const QString kyAntiAliasingKey = QStringLiteral("AntiAliasing");
const QString kyTextureQualityKey = QStringLiteral("TextureQuality");
const QString kyDisplayOptimizationKey = QStringLiteral("DisplayOptimization");

// A core without viewports initialises nothing; its renders and tests make their own contexts,
// and what those can do is asked of them.
QOpenGLContext* kyOGLOwnContext()
{
    // Null also when no context is current; callers then fall back on the stored values, which
    // still hold their defaults.
    return kyOGLInitialized ? nullptr : QOpenGLContext::currentContext();
}

// Depth textures with compare mode: core from OpenGL 1.4, else the two extensions.
bool kyOGLHasShadowing(QOpenGLContext* context)
{
    const QPair<int, int> v = context->format().version();
    // Version 2.0 passes by its major number and 1.4 by its minor; 1.3 needs both extensions.
    if (v.first > 1 || (v.first == 1 && v.second >= 4))
        return true;
    return context->hasExtension("GL_ARB_depth_texture") && context->hasExtension("GL_ARB_shadow");
}

} // namespace

// The defaults are what a core without viewports reports: no features, zero limits and version
// 1.0, which is too low for multisampling.
struct KyOpenGL::Private
{
    QStringList extensions;
    bool glsl = false;
    bool shadowing = false;
    bool vbo = false;
    // The user's wish, kept even where the hardware cannot follow it; isMultisampleEnabled
    // combines the two.
    bool multisampleEnabled = true;
    int numLights = 0;
    int auxBuffers = 0;
    int textureUnits = 0;
    int depthBits = 0;
    int maxTextureSize = 0;
    float version = 1.0f;
    // As stored: a value outside the enumeration is kept and caps at the hardware maximum.
    int textureQuality = OGLMed;
    bool displayOptimization = true;
    // Filled by initExtensions alone, so it stays null in safe mode and without an interface.
    std::unique_ptr<KyPBuffer> pbuffer;
};

KyOpenGL::KyOpenGL(StartMode mode)
{
    setObjectName(QStringLiteral("OpenGL"));
    try {
        d = std::make_unique<Private>();
    } catch (const std::bad_alloc&) {
        throw QStringLiteral("Out of Memory");
    }
    kyOGL = this;
    // The settings must be read before the early return below, because the destructor writes them
    // back in every mode and would otherwise store the defaults over the user's choices.
    // readLimits also logs the texture quality.
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr) {
        settings->pushPath(kyOGLGroup);
        d->multisampleEnabled = settings->getBoolValue(kyAntiAliasingKey, true);
        d->textureQuality = settings->getIntValue(kyTextureQualityKey, OGLMed);
        d->displayOptimization = settings->getBoolValue(kyDisplayOptimizationKey, true);
        settings->popPath();
    }
    // NoInterface ignores a context even if one happens to be current.
    QOpenGLContext* context = mode == NoInterface ? nullptr : QOpenGLContext::currentContext();
    if (!context) {
        kyOGLLog(QStringLiteral("OpenGL not initialized."));
        return;
    }
    if (mode == Safe)
        initSafe(context);
    else
        initExtensions(context);
}

KyOpenGL::~KyOpenGL()
{
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr) {
        // The path pushed here must be popped again, or later users of the settings manager would
        // work inside this group.
        settings->pushPath(kyOGLGroup);
        settings->setBoolValue(kyAntiAliasingKey, d->multisampleEnabled);
        settings->setIntValue(kyTextureQualityKey, d->textureQuality);
        settings->setBoolValue(kyDisplayOptimizationKey, d->displayOptimization);
        settings->popPath();
    }
    d->pbuffer.reset();
    // Another object may have taken over the global pointer since; it is cleared only if it still
    // points here.
    if (kyOGL == this)
        kyOGL = nullptr;
}

void KyOpenGL::initExtensions(QOpenGLContext* context)
{
    QOpenGLFunctions* gl = context->functions();
    // Errors left over from earlier calls would otherwise be reported by the glGetError at the end
    // as errors of this initialisation.
    clearGLErrors();
    // There is no window-system extension string to add here: the toolkit's context stands in for
    // the window system's.
    const QList<QByteArray> candidates = kyOpenGLString(gl, GL_EXTENSIONS).split(' ');
    kyOGLLog(QStringLiteral("Supported OpenGL extensions:"));
    for (const QByteArray& name : candidates) {
        // Splitting at blanks gives an empty entry for a trailing blank, and for an empty
        // extension string as a whole.
        if (name.isEmpty())
            continue;
        const QString text = QString::fromLatin1(name);
        // An extension counts as supported only when its entry points could be set up too. A name
        // the driver lists but the loader refuses stays out of the list, and so out of the feature
        // tests below.
        if (KyGLExtensions::initialize(context, name)) {
            kyOGLLog(QStringLiteral("\t%1").arg(text));
            d->extensions.append(text);
        } else {
            kyOGLLog(QStringLiteral("\t%1 : NOT INITIALIZED").arg(text));
        }
    }
    // From here on the feature queries answer from the stored values instead of asking the current
    // context.
    kyOGLInitialized = true;

    kyOGLLog(QStringLiteral("OpenGL features for current hardware:"));
    kyOGLLog(QStringLiteral("\tOpenGL provider: ") + QString::fromLatin1(kyOpenGLString(gl, GL_VENDOR)));
    kyOGLLog(QStringLiteral("\tOpenGL renderer: ") + QString::fromLatin1(kyOpenGLString(gl, GL_RENDERER)));
    const QByteArray version = kyOpenGLString(gl, GL_VERSION);
    d->version = parseVersion(version);
    kyOGLLog(QStringLiteral("\tOpenGL version: ") + QString::fromLatin1(version));
    readLimits(gl);

    // The zeros remain, and are logged, if the driver rejects one of these queries.
    GLint bits[4] = {0, 0, 0, 0};
    gl->glGetIntegerv(GL_RED_BITS, &bits[0]);
    gl->glGetIntegerv(GL_GREEN_BITS, &bits[1]);
    gl->glGetIntegerv(GL_BLUE_BITS, &bits[2]);
    gl->glGetIntegerv(GL_ALPHA_BITS, &bits[3]);
    kyOGLLog(QStringLiteral("\tRGBA color bitplane resolutions: %1 %2 %3 %4").arg(bits[0]).arg(bits[1]).arg(bits[2]).arg(bits[3]));

    // True only if each name is in the list of initialised extensions; a single missing one is
    // enough for false.
    const auto all = [this](std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (!d->extensions.contains(QLatin1String(name)))
                return false;
        return true;
    };
    d->glsl = all({"GL_ARB_shader_objects", "GL_ARB_fragment_shader", "GL_ARB_vertex_shader", "GL_ARB_shading_language_100"});
    kyOGLLog(d->glsl ? QStringLiteral("\tGLSL supported") : QStringLiteral("\tGLSL not supported"));
    // Stricter than kyOGLHasShadowing: it goes by the extension names, not the version, and wants
    // multitexture as well.
    d->shadowing = all({"GL_ARB_multitexture", "GL_ARB_shadow", "GL_ARB_depth_texture"});
    kyOGLLog(d->shadowing ? QStringLiteral("\tShadow mapping supported") : QStringLiteral("\tShadow mapping not supported"));
    d->vbo = all({"GL_ARB_vertex_buffer_object"});
    kyOGLLog(d->vbo ? QStringLiteral("\tVBO supported") : QStringLiteral("\tVBO not supported"));

    try {
        d->pbuffer = std::make_unique<KyPBuffer>();
    } catch (const std::bad_alloc&) {
        // Allocation failures leave this class as a QString, here as in the constructor, so
        // callers catch one type.
        throw QStringLiteral("Out of Memory");
    }

    const GLenum error = gl->glGetError();
    if (error != GL_NO_ERROR && kyApp) {
        // gluErrorString can return null for a code it does not know, hence the empty text below.
        const char* text = reinterpret_cast<const char*>(gluErrorString(error));
        kyApp->statusLine(tr("Error while initializing OpenGL extensions: %1").arg(QString::fromLatin1(text ? text : "")));
    }
}

void KyOpenGL::initSafe(QOpenGLContext* context)
{
    QOpenGLFunctions* gl = context->functions();
    // Fixed at 1.0 whatever the driver says, so that multisampling, which needs 1.3, is off. The
    // extension list stays empty and the feature flags false because nothing here fills them; only
    // the limits are read.
    d->version = 1.0f;
    kyOGLInitialized = true;
    kyOGLLog(QStringLiteral("Initializing OpenGL in safe mode, no extensions will be available."));
    kyOGLLog(QStringLiteral("OpenGL features for current hardware:"));
    kyOGLLog(QStringLiteral("\tOpenGL provider: ") + QString::fromLatin1(kyOpenGLString(gl, GL_VENDOR)));
    kyOGLLog(QStringLiteral("\tOpenGL renderer: ") + QString::fromLatin1(kyOpenGLString(gl, GL_RENDERER)));
    kyOGLLog(QStringLiteral("\tOpenGL version: ") + QString::fromLatin1(kyOpenGLString(gl, GL_VERSION)));
    kyOGLLog(QStringLiteral("   Using: 1.0"));
    readLimits(gl);
}

void KyOpenGL::readLimits(QOpenGLFunctions* gl)
{
    // Each limit keeps its initial 0 if the driver rejects the query.
    gl->glGetIntegerv(GL_MAX_LIGHTS, &d->numLights);
    kyOGLLog(QStringLiteral("\tMaximum number of lights: %1").arg(d->numLights));
    gl->glGetIntegerv(GL_AUX_BUFFERS, &d->auxBuffers);
    kyOGLLog(QStringLiteral("\tNumber of auxiliary buffers: %1").arg(d->auxBuffers));
    gl->glGetIntegerv(GL_MAX_TEXTURE_UNITS, &d->textureUnits);
    kyOGLLog(QStringLiteral("\tNumber of texture units: %1").arg(d->textureUnits));
    gl->glGetIntegerv(GL_DEPTH_BITS, &d->depthBits);
    kyOGLLog(QStringLiteral("\tDepth buffer bit resolution: %1").arg(d->depthBits));
    gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &d->maxTextureSize);
    kyOGLLog(QStringLiteral("\tMaximum OpenGL texture size: %1 x %1").arg(d->maxTextureSize));
    kyOGLLog(QStringLiteral("\tCurrent OpenGL Texture Quality Setting: %1").arg(textureQualityText(d->textureQuality)));
}

float KyOpenGL::parseVersion(const QByteArray& version)
{
    // The match is anchored at the start and takes two number groups: "4.6.0 Compatibility" gives
    // 4.6, while "OpenGL ES 3.2" does not start with a number and gives 0. The expression is
    // static so that it is compiled once.
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+\\.\\d+)"));
    const QRegularExpressionMatch match = number.match(QString::fromLatin1(version));
    return match.hasMatch() ? match.captured(1).toFloat() : 0.0f;
}

QString KyOpenGL::textureQualityText(int quality)
{
    switch (quality) {
    case OGLLow:
        return QStringLiteral("Best Performance");
    case OGLMed:
        return QStringLiteral("Good Performance");
    case OGLHigh:
        return QStringLiteral("High Quality");
    case OGLBest:
        return QStringLiteral("Best Quality");
    default:
        return QString();
    }
}

void KyOpenGL::setMultisampleEnabled(bool onOff)
{
    // An unchanged value emits nothing, so a control that is connected both ways does not set off
    // an endless exchange.
    if (onOff == d->multisampleEnabled)
        return;
    d->multisampleEnabled = onOff;
    // The signal carries the wish, not the effect: on version 1.0 it can say true while
    // isMultisampleEnabled still returns false.
    emit multisampleEnabled(onOff);
}

void KyOpenGL::setTextureQuality(KyOpenGL::OGLTexQuality quality)
{
    // Compared as numbers because the stored value may lie outside the enumeration: a stored 7
    // differs from all four qualities, so choosing any of them replaces it and emits.
    if (int(quality) == d->textureQuality)
        return;
    d->textureQuality = int(quality);
    emit textureQualityChanged(quality);
}

void KyOpenGL::setDisplayOptimizationEnabled(bool onOff)
{
    if (onOff == d->displayOptimization)
        return;
    d->displayOptimization = onOff;
    emit displayOptimizationEnabled(onOff);
}

bool KyOpenGL::isOGLInitialized()
{
    return kyOGLInitialized;
}

double KyOpenGL::getOpenGLVersion() const
{
    // Widening keeps the float's rounding: a stored 2.1 comes back as about 2.0999999, so do not
    // compare the result for equality with a double.
    return d->version;
}

bool KyOpenGL::isOGLExtensionSupported(const QString& extension) const
{
    return d->extensions.contains(extension, Qt::CaseSensitive);
}

bool KyOpenGL::isOGLShaderLanguageSupported() const
{
    if (QOpenGLContext* context = kyOGLOwnContext())
        return context->functions()->hasOpenGLFeature(QOpenGLFunctions::Shaders);
    return d->glsl;
}

int KyOpenGL::getNumOGLExtensions() const
{
    return int(d->extensions.size());
}

bool KyOpenGL::isShadowingSupported() const
{
    if (QOpenGLContext* context = kyOGLOwnContext())
        return kyOGLHasShadowing(context);
    return d->shadowing;
}

bool KyOpenGL::isMultisampleVersion(float version)
{
    // Both sides must be floats. A parsed "1.3" is about 1.29999995 as a float, equal to 1.3f but
    // less than the double 1.3.
    return version >= 1.3f;
}

bool KyOpenGL::isMultisampleSupported() const
{
    return isMultisampleVersion(d->version);
}

bool KyOpenGL::isMultisampleEnabled() const
{
    return isMultisampleSupported() && d->multisampleEnabled;
}

bool KyOpenGL::isVBOSupported() const
{
    return d->vbo;
}

int KyOpenGL::getNumLights() const
{
    if (QOpenGLContext* context = kyOGLOwnContext()) {
        // Stays 0 if the context does not know the query.
        GLint lights = 0;
        context->functions()->glGetIntegerv(GL_MAX_LIGHTS, &lights);
        return lights;
    }
    return d->numLights;
}

int KyOpenGL::getMaxTextureUnits() const
{
    return d->textureUnits;
}

int KyOpenGL::getMaxTextureSize() const
{
    return d->maxTextureSize;
}

void KyOpenGL::setMaxTextureSize(int size)
{
    // Replaces the driver's value for getMaxTextureSize and for the quality caps; a negative size
    // becomes 0.
    d->maxTextureSize = std::max(size, 0);
}

int KyOpenGL::getDepthBufferBits() const
{
    return d->depthBits;
}

int KyOpenGL::getNumAuxBuffers() const
{
    return d->auxBuffers;
}

KyOpenGL::OGLTexQuality KyOpenGL::getTextureQuality() const
{
    // May yield a number without an enumerator, since the setting is stored unchecked.
    return OGLTexQuality(d->textureQuality);
}

int KyOpenGL::getTextureQualityMaxSize() const
{
    return textureQualityMaxSize(d->textureQuality, d->maxTextureSize);
}

int KyOpenGL::textureQualityMaxSize(int quality, int most)
{
    // With a hardware maximum of 16384, OGLMed gives 1024; with a maximum of 512, OGLHigh gives
    // 512. OGLBest and numbers outside the enumeration reach the default and get the full maximum.
    switch (quality) {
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

KyPBuffer* KyOpenGL::getPBuffer() const
{
    return d->pbuffer.get();
}

bool KyOpenGL::isDisplayOptimizationEnabled() const
{
    // The stored wish alone is not enough: without buffer objects this is false, and the setting
    // survives for a machine that has them.
    return d->vbo && d->displayOptimization;
}

QOpenGLFunctions* KyOpenGL::currentFunctions()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? context->functions() : nullptr;
}

namespace {

// Atomic because contexts may be destroyed on one thread while another compares its cached
// generation.
std::atomic<quint64> kyContextGeneration{0};

} // namespace

QOpenGLFunctions_2_1* KyOpenGL::currentFunctions21()
{
    // Each thread has its own current context. A context that goes away counts up the
    // generation, so one made later at the same address is asked anew.
    struct Served
    {
        QOpenGLContext* context = nullptr;
        QOpenGLFunctions_2_1* functions = nullptr;
        quint64 generation = 0;
    };
    thread_local Served served;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return nullptr;
    // The address alone does not identify a context, since a new one can reuse it. Any watched
    // context's end therefore makes every thread look up its functions again, which costs one
    // lookup but never serves a stale pointer.
    if (context != served.context || kyContextGeneration.load(std::memory_order_acquire) != served.generation) {
        static const char* const watched = "kyServedFunctions";
        // The mark on the context keeps it from being connected again each time a thread switches
        // back to it.
        if (!context->property(watched).toBool()) {
            context->setProperty(watched, true);
            // The direct connection raises the count while the context is being destroyed, before
            // its address can be reused; a queued one could arrive too late.
            QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed, context,
                             [] { kyContextGeneration.fetch_add(1, std::memory_order_acq_rel); }, Qt::DirectConnection);
        }
        served.context = context;
        served.generation = kyContextGeneration.load(std::memory_order_acquire);
        // A null result is cached as well, so a context without a 2.1 profile is not asked again
        // at each call.
        served.functions = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context);
    }
    return served.functions;
}

quint64 KyOpenGL::contextGeneration()
{
    return kyContextGeneration.load(std::memory_order_acquire);
}

QOpenGLContext* KyOpenGL::getShareContext()
{
    // The toolkit keeps its share context even when the platform could not create it.
    QOpenGLContext* share = qGuiApp ? QOpenGLContext::globalShareContext() : nullptr;
    return share && share->isValid() ? share : nullptr;
}

bool KyOpenGL::withContext(const std::function<void(QOpenGLFunctions*)>& work)
{
    // A context that is already current is used and left as it is.
    if (QOpenGLFunctions* gl = currentFunctions()) {
        work(gl);
        return true;
    }
    QOpenGLContext* share = getShareContext();
    if (!share)
        return false;
    QOffscreenSurface surface;
    // The surface must have the context's format before it is created, or makeCurrent may fail. Qt
    // wants create() called on the GUI thread, so this branch belongs there.
    surface.setFormat(share->format());
    surface.create();
    if (!surface.isValid() || !share->makeCurrent(&surface))
        return false;
    work(share->functions());
    // Released before the local surface is destroyed at the end of the function; afterwards no
    // context is current, as before the call.
    share->doneCurrent();
    return true;
}
