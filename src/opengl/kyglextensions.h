#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QByteArray>
#include <QtGui/qopengl.h>

class QOpenGLContext;

// The extension loader: a fixed table of the extensions (and core versions 1.2 to 1.5) this
// program knows, each with the entry points it needs. Initialising a name resolves them through
// the context and succeeds when all resolve; a name the table lacks fails.
namespace KyGLExtensions {

// Resolves the entry points of that extension in the current context; false when the table does
// not know the name or one of its entry points is missing.
KYCORE_EXPORT bool initialize(QOpenGLContext* context, const QByteArray& name);

// How many names the table holds.
KYCORE_EXPORT int tableSize();

} // namespace KyGLExtensions

// The entry points the library calls through the loader, filled by the initialisation of their
// extensions; null before. Tests may wrap them.
struct KyGLEntryPoints
{
    void(APIENTRY* glBindBufferARB)(GLenum target, GLuint buffer) = nullptr;
    void(APIENTRY* glGetBufferParameterivARB)(GLenum target, GLenum pname, GLint* params) = nullptr;
    void(APIENTRY* glClientActiveTextureARB)(GLenum texture) = nullptr;
    void(APIENTRY* glActiveTextureARB)(GLenum texture) = nullptr;
    void(APIENTRY* glBlendFuncSeparateEXT)(GLenum sRGB, GLenum dRGB, GLenum sAlpha, GLenum dAlpha) = nullptr;
    void(APIENTRY* glSampleCoverageARB)(GLfloat value, GLboolean invert) = nullptr;
};

KYCORE_EXPORT extern KyGLEntryPoints kyGLEntryPoints;
