#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>

class KyPBuffer;
class QOpenGLContext;
class QOpenGLFunctions;
class QOpenGLFunctions_2_1;
Q_MOC_INCLUDE("opengl/kypbuffer.h")

// What this machine's OpenGL can do and the user's three OpenGL settings (global kyOGL, the
// scripts' OpenGL). Only the application object makes it; with an interface an OpenGL context is
// current while it is made, so the driver can be asked: the extensions through the loader, the
// version, the limits, all written to the log.
class KYCORE_EXPORT KyOpenGL : public QObject
{
    Q_OBJECT
    friend class KyApp;

public:
    // Safe mode uses no extensions; NoInterface is a core without viewports, which asks nothing
    // of OpenGL.
    enum StartMode { Normal = 0, Safe = 1, NoInterface = 2 };
    Q_ENUM(StartMode)

    enum OGLTexQuality { OGLLow = 0, OGLMed = 1, OGLHigh = 2, OGLBest = 3 };
    Q_ENUM(OGLTexQuality)

    ~KyOpenGL() override;

    // The version number at the start of a GL_VERSION string: major.minor, 0 when it does not
    // start with one.
    static float parseVersion(const QByteArray& version);
    // Multisampling needs version 1.3.
    static bool isMultisampleVersion(float version);
    // The log text of a texture quality; empty outside 0 … 3.
    static QString textureQualityText(int quality);
    // The texture size cap of a stored quality under a hardware maximum.
    static int textureQualityMaxSize(int quality, int maxTextureSize);

public slots:
    void setMultisampleEnabled(bool onOff);
    void setTextureQuality(KyOpenGL::OGLTexQuality quality);
    void setDisplayOptimizationEnabled(bool onOff);

    static bool isOGLInitialized();
    double getOpenGLVersion() const;
    bool isOGLExtensionSupported(const QString& extension) const;
    // GLSL programs, depth textures with compare mode (the lights' shadow maps) and the OpenGL
    // lights: of the driver met at start; in a core without viewports, of the current context.
    bool isOGLShaderLanguageSupported() const;
    int getNumOGLExtensions() const;
    bool isShadowingSupported() const;
    bool isMultisampleSupported() const;
    bool isMultisampleEnabled() const;
    bool isVBOSupported() const;
    int getNumLights() const;
    int getMaxTextureUnits() const;
    int getMaxTextureSize() const;
    int getDepthBufferBits() const;
    int getNumAuxBuffers() const;
    KyOpenGL::OGLTexQuality getTextureQuality() const;
    int getTextureQualityMaxSize() const;
    // The off-screen picture of hardware renders and thumbnails; null in safe mode and without an
    // interface.
    KyPBuffer* getPBuffer() const;
    // Meshes draw from buffer objects: the driver has them and the user's "DisplayOptimization"
    // setting is on.
    bool isDisplayOptimizationEnabled() const;

signals:
    void multisampleEnabled(bool onOff);
    void textureQualityChanged(KyOpenGL::OGLTexQuality quality);
    void displayOptimizationEnabled(bool onOff);

public:
    // The entry points (buffer objects among them) of the current context; null while none is.
    static QOpenGLFunctions* currentFunctions();
    // The fixed-function entry points of the current context; null while none is current or the
    // context offers no 2.1 compatibility profile. Kept for the last context asked about, so that
    // code called for every material and map of a frame does not resolve them each time.
    static QOpenGLFunctions_2_1* currentFunctions21();
    // Counts the contexts that went away after currentFunctions21 served them: entry points kept
    // from before a change of the count may belong to a context that is gone.
    static quint64 contextGeneration();
    // The context that buffers share with every viewport: the toolkit's global share context;
    // null where the platform has no OpenGL.
    static QOpenGLContext* getShareContext();
    // Runs work with a context current: the current one, else the share context, made current on
    // an offscreen surface for the call (a mesh may release its buffers when no viewport is
    // current). False, without running work, when there is neither.
    static bool withContext(const std::function<void(QOpenGLFunctions*)>& work);
    // Caps the driver's largest texture side: for a driver that takes less than it reports, and
    // for tests of the caps.
    void setMaxTextureSize(int size);

private:
    explicit KyOpenGL(StartMode mode);
    void initExtensions(QOpenGLContext* context);
    void initSafe(QOpenGLContext* context);
    void readLimits(QOpenGLFunctions* gl);

    struct Private;
    std::unique_ptr<Private> d;
};

KYCORE_EXPORT extern KyOpenGL* kyOGL;
