#include "opengl/kyopenglrendersettings.h"

#include <algorithm>

KyOpenGLRenderSettings::KyOpenGLRenderSettings(KyOpenGLRenderProgress* progress, KyCamera* camera, int width,
                                               int height, const QRect& rect, bool flag, int currentStep,
                                               int numSteps)
    : m_progress(progress), m_camera(camera), m_width(width), m_height(height), m_rect(rect), m_flag(flag),
      m_currentStep(currentStep), m_numSteps(std::max(1, numSteps))
{
}
