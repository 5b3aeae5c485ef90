#pragma once

// One OpenGL context on the X server for a benchmark's uploads, made on first use; not ready
// without a display. The suite runs benchmarks on the offscreen platform, which has no OpenGL, so
// the toolkit application is made here on the X platform.
#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>

#include <cstdlib>
#include <memory>

struct KyBenchGL
{
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
    bool ready = false;
};

inline KyBenchGL& kyBenchGL(const char* program)
{
    static KyBenchGL gl;
    static bool tried = false;
    if (tried)
        return gl;
    tried = true;
    if (!std::getenv("DISPLAY"))
        return gl;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(program), nullptr};
    gl.app = std::make_unique<QGuiApplication>(argc, argv);
    gl.surface = std::make_unique<QOffscreenSurface>();
    gl.surface->create();
    gl.context = std::make_unique<QOpenGLContext>();
    gl.context->setShareContext(QOpenGLContext::globalShareContext());
    gl.ready = gl.context->create() && gl.context->makeCurrent(gl.surface.get());
    return gl;
}

// Ends the benchmark's OpenGL: the context goes before the toolkit application, and both before
// the program's statics.
inline void kyBenchGLRelease(const char* program)
{
    KyBenchGL& gl = kyBenchGL(program);
    if (gl.context)
        gl.context->doneCurrent();
    gl.context.reset();
    gl.surface.reset();
    gl.app.reset();
}
