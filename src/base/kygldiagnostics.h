#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

#include <functional>

// Reports of pending OpenGL errors, for drawing code to call around its buffer work: first
// clearGLErrors, so older errors are not charged to the operation, then the operation, then
// checkGLError with the caller's method, source file and line. Both need a current context and
// do nothing without one.

// Discards every pending error; true when there was at least one.
KYCORE_EXPORT bool clearGLErrors();

// Logs every pending error, one line each, flushed to the log file at once; true when there was
// at least one. An empty method or file and a line of 0 or less are left out of the line.
KYCORE_EXPORT bool checkGLError(const QString& method, const QString& file, int line);

// The same with the error codes taken from nextError (0 ends the list) instead of the current
// context.
KYCORE_EXPORT bool checkGLError(const QString& method, const QString& file, int line,
                                const std::function<unsigned int()>& nextError);

// Hooks for pausing, resuming, locking and unlocking a sampling profiler; they do nothing unless a
// profiler is linked in to replace them.
extern "C" {
KYCORE_EXPORT void kyPauseVTune();
KYCORE_EXPORT void kyResumeVTune();
KYCORE_EXPORT void kyLockVTune();
KYCORE_EXPORT void kyUnlockVTune();
}
