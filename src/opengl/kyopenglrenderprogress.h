#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

// What an OpenGL render tells about its progress, and whether the user has cancelled it.
class KYCORE_EXPORT KyOpenGLRenderProgress
{
public:
    KyOpenGLRenderProgress();
    virtual ~KyOpenGLRenderProgress();

    // Shows text; writes it to the log too when writeToLog.
    virtual void setMessage(const QString& text, bool writeToLog);
    virtual bool wasCancelled() const;
    void cancel();
    QString getMessage() const { return m_message; }

private:
    QString m_message;
    bool m_cancelled = false;
};
