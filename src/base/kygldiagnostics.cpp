/*
 * Drains the queue of OpenGL errors, either discarding them or turning them into log lines. The
 * check on the current context wraps glGetError in a counted callback and hands it to the overload
 * that does the logging.
 */
#include "base/kygldiagnostics.h"

#include "base/kyapp.h"

#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>

#include <GL/glu.h>

static constexpr int kyMaxPendingGLErrors = 64;

static QOpenGLFunctions* kyGLDiagnosticsFunctions()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? context->functions() : nullptr;
}

bool clearGLErrors()
{
    QOpenGLFunctions* gl = kyGLDiagnosticsFunctions();
    if (!gl)
        return false;
    // A lost context answers an error for ever; a bound ends the loop.
    bool any = false;
    for (int i = 0; i < kyMaxPendingGLErrors && gl->glGetError() != GL_NO_ERROR; ++i)
        any = true;
    return any;
}

bool checkGLError(const QString& method, const QString& file, int line)
{
    QOpenGLFunctions* gl = kyGLDiagnosticsFunctions();
    if (!gl)
        return false;
    // Once 64 codes are read the callback answers 0, which ends the loop in the other overload
    // even if the context still reports errors.
    int left = kyMaxPendingGLErrors;
    return checkGLError(method, file, line, [gl, &left]() { return left-- > 0 ? unsigned(gl->glGetError()) : 0u; });
}

bool checkGLError(const QString& method, const QString& file, int line,
                  const std::function<unsigned int()>& nextError)
{
    bool any = false;
    for (unsigned int code = nextError(); code != 0; code = nextError()) {
        any = true;
        // Arguments are filled in piece by piece, so a percent sign in a method or file name is
        // not taken for a later placeholder.
        QString text = QStringLiteral("OpenGL Error encountered.");
        if (!method.isEmpty())
            text += QStringLiteral(" Method: %1.").arg(method);
        if (!file.isEmpty())
            text += QStringLiteral(" File: %1").arg(file);
        if (line > 0)
            text += QStringLiteral(" Line: %1").arg(line);
        text += QStringLiteral(" Error code: %1.").arg(code);
        const GLubyte* message = gluErrorString(GLenum(code));
        if (message)
            text += QStringLiteral(" Error message: %1").arg(QString::fromLatin1(reinterpret_cast<const char*>(message)));
        // Without an application object the errors are still drained and reported through the
        // return value, just not logged.
        if (kyApp) {
            kyApp->log(text);
            kyApp->flushLogBuffer();
        }
    }
    return any;
}

extern "C" {

void kyPauseVTune() {}

void kyResumeVTune() {}

void kyLockVTune() {}

void kyUnlockVTune() {}
}
