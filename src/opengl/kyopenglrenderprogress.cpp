#include "opengl/kyopenglrenderprogress.h"

#include "base/kyapp.h"

KyOpenGLRenderProgress::KyOpenGLRenderProgress() = default;

KyOpenGLRenderProgress::~KyOpenGLRenderProgress() = default;

void KyOpenGLRenderProgress::setMessage(const QString& text, bool writeToLog)
{
    m_message = text;
    if (kyApp) {
        kyApp->statusLine(text, writeToLog);
    }
}

bool KyOpenGLRenderProgress::wasCancelled() const
{
    return m_cancelled;
}

void KyOpenGLRenderProgress::cancel()
{
    m_cancelled = true;
}
