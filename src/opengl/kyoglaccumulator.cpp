#include "opengl/kyoglaccumulator.h"

#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <algorithm>
#include <cmath>

namespace {

QOpenGLFunctions_2_1* kyAccumulatorGL()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
}

} // namespace

KyOGLAccumulator::KyOGLAccumulator(const QRect& rect) : m_rect(rect.normalized())
{
    const size_t n = size_t(std::max(0, m_rect.width())) * size_t(std::max(0, m_rect.height())) * 4;
    m_sum.assign(n, 0.0f);
    m_pixels.resize(n);
}

KyOGLAccumulator::~KyOGLAccumulator() = default;

void KyOGLAccumulator::accumulate(float weight)
{
    QOpenGLFunctions_2_1* gl = kyAccumulatorGL();
    if (!gl || m_sum.empty())
        return;
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl->glReadPixels(m_rect.x(), m_rect.y(), m_rect.width(), m_rect.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                     m_pixels.data());
    const float k = weight / 255.0f;
    float* sum = m_sum.data();
    const unsigned char* p = m_pixels.data();
    const size_t n = m_sum.size();
    for (size_t i = 0; i < n; ++i)
        sum[i] += k * float(p[i]);
    ++m_passes;
}

void KyOGLAccumulator::drawPixels()
{
    QOpenGLFunctions_2_1* gl = kyAccumulatorGL();
    if (!gl || m_sum.empty())
        return;
    const size_t n = m_sum.size();
    for (size_t i = 0; i < n; ++i)
        m_pixels[i] = (unsigned char)(std::clamp(m_sum[i], 0.0f, 1.0f) * 255.0f + 0.5f);
    gl->glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDisable(GL_LIGHTING);
    gl->glDisable(GL_TEXTURE_2D);
    gl->glDisable(GL_BLEND);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl->glWindowPos2i(m_rect.x(), m_rect.y());
    gl->glDrawPixels(m_rect.width(), m_rect.height(), GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
    gl->glPopAttrib();
}
