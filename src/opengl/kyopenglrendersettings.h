#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QRect>

class KyCamera;
class KyOpenGLRenderProgress;

// What an OpenGL render of the scene draws: through which camera, the whole picture's size, the
// part of it drawn now, whether the backdrop is drawn, and which step of how many (frames of a
// movie) this is, for the progress.
class KYCORE_EXPORT KyOpenGLRenderSettings
{
public:
    KyOpenGLRenderSettings(KyOpenGLRenderProgress* progress, KyCamera* camera, int width, int height,
                           const QRect& rect, bool flag, int currentStep = 0, int numSteps = 1);

    KyOpenGLRenderProgress* getProgress() const { return m_progress; }
    KyCamera* getCamera() const { return m_camera; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    const QRect& getRect() const { return m_rect; }
    // Whether the backdrop is drawn.
    bool getFlag() const { return m_flag; }
    int getCurrentStep() const { return m_currentStep; }
    // At least 1.
    int getNumSteps() const { return m_numSteps; }

private:
    KyOpenGLRenderProgress* m_progress;
    KyCamera* m_camera;
    int m_width;
    int m_height;
    QRect m_rect;
    bool m_flag;
    int m_currentStep;
    int m_numSteps;
};
