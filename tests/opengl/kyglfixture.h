#pragma once

#include "kyapptestcore.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <gtest/gtest.h>

#include <memory>

// A compatibility-profile context of the X server's Mesa, current on an off-screen surface and
// drawing into a frame-buffer object of the given size, read back as an image.
class KyGLFixture : public testing::Test
{
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 100;

    void SetUp() override
    {
        if (needsApplicationCore()) {
            m_core = needsInterface() ? std::make_unique<KyAppTestCore>(QStringList(), true, false)
                                      : std::make_unique<KyAppTestCore>();
            ASSERT_TRUE(m_core->init());
        }
        static int argc = 1;
        static char name[] = "test_opengl_gl";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance())
            new QGuiApplication(argc, argv);
        m_surface = std::make_unique<QOffscreenSurface>();
        m_surface->create();
        m_context = std::make_unique<QOpenGLContext>();
        ASSERT_TRUE(m_context->create());
        ASSERT_TRUE(m_context->makeCurrent(m_surface.get()));
        gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(m_context.get());
        ASSERT_NE(gl, nullptr);
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::Depth);
        m_fbo = std::make_unique<QOpenGLFramebufferObject>(kWidth, kHeight, format);
        ASSERT_TRUE(m_fbo->bind());
        gl->glViewport(0, 0, kWidth, kHeight);
        gl->glClearColor(0, 0, 0, 0);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl->glMatrixMode(GL_PROJECTION);
        gl->glLoadIdentity();
        gl->glMatrixMode(GL_MODELVIEW);
        gl->glLoadIdentity();
    }
    void TearDown() override
    {
        m_fbo.reset();
        if (m_context)
            m_context->doneCurrent();
        m_context.reset();
        m_surface.reset();
        m_core.reset();
    }

    // A core without interface (its log receives the OpenGL error reports), made before the
    // context.
    virtual bool needsApplicationCore() const { return false; }
    // That core with an interface, whose OpenGL object knows the driver's extensions.
    virtual bool needsInterface() const { return false; }

    // What the frame buffer holds, the bottom row last (as on screen).
    QImage readBack()
    {
        gl->glFinish();
        return m_fbo->toImage(false);
    }

    QOpenGLFunctions_2_1* gl = nullptr;

private:
    std::unique_ptr<KyAppTestCore> m_core;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
};
