#pragma once

#include "base/kycoreexport.h"

#include <memory>

class KyCamera;
class KyOpenGLRenderProgress;
class QRect;
class QSize;

// What an OpenGL render of the scene through a view draws: through which camera, the whole
// picture's size (the film), the part of it drawn now, whether the backdrop is drawn on the first
// pass, and how many of the job's steps (tiles of frames) are done, for the progress. It owns the
// render's progress.
class KYCORE_EXPORT KyOpenGLRenderSettings
{
public:
    // With a progress of its own.
    KyOpenGLRenderSettings();
    // With the given progress, which the settings take; null makes one of their own.
    explicit KyOpenGLRenderSettings(KyOpenGLRenderProgress* progress);
    ~KyOpenGLRenderSettings();
    KyOpenGLRenderSettings(const KyOpenGLRenderSettings&) = delete;
    KyOpenGLRenderSettings& operator=(const KyOpenGLRenderSettings&) = delete;

    KyOpenGLRenderProgress* getProgress() const;
    KyCamera* getCamera() const;
    int getWidth() const;
    int getHeight() const;
    // (0, 0, -1, -1) until set.
    const QRect& getRect() const;
    int getCurrentStep() const;
    int getNumSteps() const;
    // Whether the backdrop is drawn; set at first.
    bool getFlag() const;

    void setCamera(KyCamera* camera);
    void setWidth(int width);
    void setHeight(int height);
    void setRect(const QRect& rect);
    void setCurrentStep(int step);
    void setNumSteps(int steps);
    void setFlag(bool onOff);

    // Whether an OpenGL render can make a picture of that size: both sides at least 1, and the
    // 32-bit pixels of one frame within what an image and a render bucket can hold (computed in
    // 64 bits).
    static bool isRenderableSize(const QSize& size);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
