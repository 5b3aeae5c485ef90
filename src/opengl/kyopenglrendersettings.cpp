/*
 * Holds the parameters of one OpenGL render in a private struct behind plain getters and setters,
 * which store and return values unchecked. Construction allocates that struct and takes or makes
 * the progress, so getProgress has an object to return for as long as the settings live. The
 * static size test uses none of this state, so a caller can turn a picture down before setting
 * anything up.
 */
#include "opengl/kyopenglrendersettings.h"

#include "opengl/kyopenglrenderprogress.h"

#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <climits>
#include <new>

struct KyOpenGLRenderSettings::Private
{
    std::unique_ptr<KyOpenGLRenderProgress> progress;
    // Not owned: nothing here deletes it, so it has to outlive its use through getCamera.
    KyCamera* camera = nullptr;
    int width = 0;
    int height = 0;
    // The negative sides make QRect::isValid() false until setRect gives a real rectangle.
    QRect rect = QRect(0, 0, -1, -1);
    bool flag = true;
    int currentStep = 0;
    int numSteps = 0;
};

KyOpenGLRenderSettings::KyOpenGLRenderSettings() : KyOpenGLRenderSettings(nullptr)
{
}

KyOpenGLRenderSettings::KyOpenGLRenderSettings(KyOpenGLRenderProgress* progress)
{
    // Owned at once, so that the given progress is freed when an allocation below throws.
    std::unique_ptr<KyOpenGLRenderProgress> owned(progress);
    d.reset(new (std::nothrow) Private);
    if (!d)
        throw QString(QStringLiteral("Out of Memory"));
    if (!owned) {
        owned.reset(new (std::nothrow) KyOpenGLRenderProgress);
        if (!owned)
            throw QString(QStringLiteral("Out of Memory"));
    }
    d->progress = std::move(owned);
}

KyOpenGLRenderSettings::~KyOpenGLRenderSettings()
{
    d->progress.reset();
}

KyOpenGLRenderProgress* KyOpenGLRenderSettings::getProgress() const
{
    return d->progress.get();
}

KyCamera* KyOpenGLRenderSettings::getCamera() const
{
    return d->camera;
}

int KyOpenGLRenderSettings::getWidth() const
{
    return d->width;
}

int KyOpenGLRenderSettings::getHeight() const
{
    return d->height;
}

const QRect& KyOpenGLRenderSettings::getRect() const
{
    return d->rect;
}

int KyOpenGLRenderSettings::getCurrentStep() const
{
    return d->currentStep;
}

int KyOpenGLRenderSettings::getNumSteps() const
{
    return d->numSteps;
}

bool KyOpenGLRenderSettings::getFlag() const
{
    return d->flag;
}

void KyOpenGLRenderSettings::setCamera(KyCamera* camera)
{
    d->camera = camera;
}

void KyOpenGLRenderSettings::setWidth(int width)
{
    d->width = width;
}

void KyOpenGLRenderSettings::setHeight(int height)
{
    d->height = height;
}

void KyOpenGLRenderSettings::setRect(const QRect& rect)
{
    d->rect = rect;
}

void KyOpenGLRenderSettings::setCurrentStep(int step)
{
    d->currentStep = step;
}

void KyOpenGLRenderSettings::setNumSteps(int steps)
{
    d->numSteps = steps;
}

void KyOpenGLRenderSettings::setFlag(bool onOff)
{
    d->flag = onOff;
}

bool KyOpenGLRenderSettings::isRenderableSize(const QSize& size)
{
    if (size.width() < 1 || size.height() < 1)
        return false;
    // A square of side 23170 takes 2,147,395,600 bytes and passes; side 23171 takes 2,147,580,964,
    // above INT_MAX, and fails.
    return qint64(size.width()) * qint64(size.height()) * 4 <= qint64(INT_MAX);
}
