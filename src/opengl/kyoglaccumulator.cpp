/*
 * Adds up weighted frames read from the frame buffer and returns the sum as pixels or as an image.
 * The constructor allocates two float buffers of four components a pixel: m_read receives each
 * frame and m_sum holds the total. accumulate() is called once a pass while that frame is still in
 * the buffer; drawPixels() or getImage() follows the last pass. If allocation fails or the
 * rectangle is empty, both pointers stay null, and the methods test for that.
 */
#include "opengl/kyoglaccumulator.h"

#include "base/kygldiagnostics.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyopengl.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"

#include <QtOpenGL/QOpenGLFunctions_2_1>

#include <GL/glu.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// The background of the active viewport's 3D view; black without one.
QColor kyAccumulatorBackground()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyViewportMgr* mgr = window ? window->getViewportMgr() : nullptr;
    KyViewport* viewport = mgr ? mgr->getActiveViewport() : nullptr;
    Ky3DViewport* view = viewport ? viewport->get3DViewport() : nullptr;
    return view ? view->getBackground() : QColor(Qt::black);
}

inline unsigned char kyAccumulatorByte(float v)
{
    // The fraction is cut off, not rounded: 0.5 gives 127.5 and so 127. Clamping first keeps the
    // conversion within a byte.
    return (unsigned char)(std::clamp(v, 0.0f, 1.0f) * 255.0f);
}

} // namespace

KyOGLAccumulator::KyOGLAccumulator(const QRect& rect) : m_rect(rect)
{
    const int64_t width = std::max(0, rect.width());
    const int64_t height = std::max(0, rect.height());
    if (width < 1 || height < 1)
        return;
    // In 64 bits, and refused before the byte count could overflow.
    const int64_t pixels = width * height;
    // A pixel takes 16 bytes: 1920 by 1080 is 2073600 pixels and 33177600 bytes for each buffer.
    const bool fits = pixels <= int64_t(SIZE_MAX / (4 * sizeof(float)));
    const size_t count = fits ? size_t(pixels) * 4 : 0;
    m_read = fits ? static_cast<float*>(std::malloc(count * sizeof(float))) : nullptr;
    // The sum has to start at zero, since accumulate() only adds to it.
    m_sum = m_read ? static_cast<float*>(std::calloc(count, sizeof(float))) : nullptr;
    if (!m_read || !m_sum) {
        if (kyApp)
            kyApp->log(QStringLiteral("Error: Out of memory when trying to allocate accumulation buffer in KyOGLAccumulator"));
        // One buffer alone is of no use; with both released, a null m_read stands for the whole
        // failure.
        std::free(m_read);
        std::free(m_sum);
        m_read = nullptr;
        m_sum = nullptr;
    }
}

KyOGLAccumulator::~KyOGLAccumulator()
{
    std::free(m_read);
    std::free(m_sum);
}

void KyOGLAccumulator::accumulate(float weight)
{
    if (!m_read)
        return;
    QOpenGLFunctions_2_1* gl = KyOpenGL::currentFunctions21();
    if (!gl)
        return;
    // A row of four floats a pixel is always a multiple of 4 bytes, so rows are packed without
    // gaps, as the flat loop below expects.
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glReadPixels(m_rect.x(), m_rect.y(), m_rect.width(), m_rect.height(), GL_RGBA, GL_FLOAT, m_read);
    const size_t count = size_t(m_rect.width()) * size_t(m_rect.height()) * 4;
    const float* __restrict in = m_read;
    float* __restrict sum = m_sum;
    for (size_t i = 0; i < count; i += 4) {
        // Colours are weighted sums: two passes of weight 0.5 with red 0.8 and 0.4 give 0.6.
        // Weights that add up to 1 keep the sum in range.
        sum[i] += in[i] * weight;
        sum[i + 1] += in[i + 1] * weight;
        sum[i + 2] += in[i + 2] * weight;
        // Coverage, not blending: a NaN counts as covered too.
        sum[i + 3] += in[i + 3] == 0.0f ? 0.0f : weight;
    }
    // Counted only after a frame was really read, as getImage() takes a count of 0 for no picture.
    ++m_passes;
}

void KyOGLAccumulator::drawPixels()
{
    if (!m_read)
        return;
    QOpenGLFunctions_2_1* gl = KyOpenGL::currentFunctions21();
    if (!gl)
        return;
    const QColor background = kyAccumulatorBackground();
    clearGLErrors();
    const size_t count = size_t(m_rect.width()) * size_t(m_rect.height()) * 4;
    // The read buffer serves as byte storage here, which saves an allocation. Its floats are lost,
    // but the next accumulate() overwrites them anyway.
    auto* bytes = reinterpret_cast<unsigned char*>(m_read);
    for (size_t i = 0; i < count; ++i) {
        const float v = std::clamp(m_sum[i], 0.0f, 1.0f);
        // The clamped value is stored back, so a later pass would add to the clamped sum.
        m_sum[i] = v;
        bytes[i] = (unsigned char)(v * 255.0f);
    }
    GLint viewport[4] = {0, 0, 0, 0};
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    // These groups cover the switches turned off below and the clear colour, so the matching pop
    // restores them for the caller.
    gl->glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_PIXEL_MODE_BIT);
    // The sum replaces what is there: no test, blend or texture may change it.
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDisable(GL_LIGHTING);
    gl->glDisable(GL_TEXTURE_2D);
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_ALPHA_TEST);
    gl->glMatrixMode(GL_PROJECTION);
    gl->glPushMatrix();
    gl->glLoadIdentity();
    // One unit is one pixel of the rectangle's size. Both matrices are saved on their own stacks,
    // as the attribute groups do not include them.
    gluOrtho2D(0, m_rect.width(), 0, m_rect.height());
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glPushMatrix();
    gl->glLoadIdentity();
    gl->glClearColor(float(background.redF()), float(background.greenF()), float(background.blueF()), 0.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glRasterPos2i(m_rect.x(), m_rect.y());
    gl->glDrawPixels(m_rect.width(), m_rect.height(), GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    // Each pop acts on the stack selected just before it. The mode is left at the modelview
    // matrix.
    gl->glMatrixMode(GL_PROJECTION);
    gl->glPopMatrix();
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glPopMatrix();
    gl->glPopAttrib();
    const GLenum error = gl->glGetError();
    if (error != GL_NO_ERROR && kyApp) {
        const char* text = reinterpret_cast<const char*>(gluErrorString(error));
        kyApp->statusLine(QObject::tr("Error while writing back accumulated OpenGL passes: %1")
                              .arg(QString::fromLatin1(text ? text : "")));
    }
}

QImage KyOGLAccumulator::getImage() const
{
    return getImageFromBuffer(m_sum);
}

QImage KyOGLAccumulator::getImageFromBuffer(const float* buffer) const
{
    const int width = std::max(0, m_rect.width());
    const int height = std::max(0, m_rect.height());
    // Also covers a failed allocation, where the buffer is null.
    if (m_passes < 1 || !buffer) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::black);
        return image;
    }
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        // The buffer's first row is the bottom of the window.
        const float* in = buffer + size_t(height - 1 - y) * size_t(width) * 4;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, in += 4)
            out[x] = qRgba(kyAccumulatorByte(in[0]), kyAccumulatorByte(in[1]), kyAccumulatorByte(in[2]),
                           kyAccumulatorByte(in[3]));
    }
    return image;
}
