#pragma once

// A small frame buffer on a compatibility context of the X server's GL, for the drawing cases to
// read their pixels back from.
#include <QtGui/QImage>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <memory>

constexpr int kySize = 64;
// The frame shows x and y from -kyReach to kyReach.
constexpr float kyReach = 20.0f;

inline bool kySameColor(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 1 && qAbs(qGreen(a) - qGreen(b)) <= 1 && qAbs(qBlue(a) - qBlue(b)) <= 1;
}

// A 64 × 64 frame buffer on a current compatibility context, looking down z at ±20 units.
class KyFrame
{
public:
    KyFrame()
    {
        QSurfaceFormat format;
        format.setVersion(2, 1);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        surface.setFormat(format);
        surface.create();
        context.setFormat(format);
        // Buffers and textures made in the frame live in the viewports' shared namespace.
        context.setShareContext(QOpenGLContext::globalShareContext());
        ok = context.create() && context.makeCurrent(&surface);
        if (!ok)
            return;
        gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(&context);
        target = std::make_unique<QOpenGLFramebufferObject>(kySize, kySize);
        ok = gl && target->bind();
        clear();
    }
    ~KyFrame()
    {
        target.reset();
        context.doneCurrent();
    }

    void clear()
    {
        gl->glViewport(0, 0, kySize, kySize);
        gl->glMatrixMode(GL_PROJECTION);
        gl->glLoadIdentity();
        gl->glOrtho(-kyReach, kyReach, -kyReach, kyReach, -100, 100);
        gl->glMatrixMode(GL_MODELVIEW);
        gl->glLoadIdentity();
        gl->glDisable(GL_LIGHTING);
        gl->glDisable(GL_DEPTH_TEST);
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }

    // The pixel that shows the point (x, y).
    QRgb at(float x, float y)
    {
        const int px = qBound(0, int((x + kyReach) / (2 * kyReach) * kySize), kySize - 1);
        const int py = qBound(0, int((y + kyReach) / (2 * kyReach) * kySize), kySize - 1);
        GLubyte rgba[4] = {};
        gl->glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return qRgb(rgba[0], rgba[1], rgba[2]);
    }
    // Whether some pixel within one of the point's has the colour, give or take one step a
    // channel (0.7 of 255 may land on either side).
    bool near(float x, float y, QRgb color)
    {
        const float step = 2 * kyReach / kySize;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (kySameColor(at(x + dx * step, y + dy * step), color))
                    return true;
            }
        }
        return false;
    }
    bool blank()
    {
        const QImage image = target->toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if ((image.pixel(x, y) & 0xFFFFFF) != 0)
                    return false;
            }
        }
        return true;
    }

    QOffscreenSurface surface;
    QOpenGLContext context;
    QOpenGLFunctions_2_1* gl = nullptr;
    std::unique_ptr<QOpenGLFramebufferObject> target;
    bool ok = false;
};
