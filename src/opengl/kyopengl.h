#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>

class KyPBuffer;
class QOpenGLContext;
class QOpenGLFunctions;

// The OpenGL facts of this machine and the way the viewports use OpenGL (global kyOGL, the
// scripts' OpenGL). Only the application object makes it; with an interface an OpenGL context is
// current while it is made, so the driver can be asked.
class KYCORE_EXPORT KyOpenGL : public QObject
{
    Q_OBJECT
    friend class KyApp;

public:
    // Safe mode uses no extensions; NoInterface is a core without viewports.
    enum StartMode { Normal = 0, Safe = 1, NoInterface = 2 };
    Q_ENUM(StartMode)

    ~KyOpenGL() override;

public slots:
    int getStartMode() const;
    bool isSafeMode() const;
    QString getVendor() const;
    QString getRenderer() const;
    QString getVersion() const;
    // The extensions the driver offers; none in safe mode and without interface.
    QStringList getExtensions() const;
    bool hasExtension(const QString& name) const;
    // Buffer objects are used only in normal mode, by a driver that has them.
    bool isVBOSupported() const;
    // Meshes draw from buffer objects: the driver has them and the user's "DisplayOptimization"
    // setting (group "OpenGL") is on.
    bool isDisplayOptimizationEnabled() const;
    void setDisplayOptimizationEnabled(bool onOff);
    // The OpenGL lights of the current context (GL_MAX_LIGHTS), else of the context met at start.
    int getNumLights() const;
    // Depth textures with compare mode, which the lights' shadow maps need; not in safe mode.
    bool isShadowingSupported() const;
    // GLSL programs; not in safe mode.
    bool isOGLShaderLanguageSupported() const;

public:
    // The off-screen picture of hardware renders, made on first use; null without an interface.
    KyPBuffer* getPBuffer();

signals:
    void displayOptimizationEnabled(bool onOff);

public:
    // The entry points (buffer objects among them) of the current context; null while none is.
    static QOpenGLFunctions* currentFunctions();
    // The context that buffers share with every viewport: the toolkit's global share context.
    static QOpenGLContext* getShareContext();
    // Runs work with a context current: the current one, else the share context, made current on
    // an offscreen surface for the call (a mesh may release its buffers when no viewport is
    // current). False, without running work, when there is neither.
    static bool withContext(const std::function<void(QOpenGLFunctions*)>& work);

private:
    explicit KyOpenGL(StartMode mode);

    struct Private;
    std::unique_ptr<Private> d;
};

KYCORE_EXPORT extern KyOpenGL* kyOGL;
