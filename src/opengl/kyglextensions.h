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

// Resolves the GLSL programs' entry points in the current context when the start-up's loader has
// not (a context of a core without viewports); false when there is no context or one is missing.
KYCORE_EXPORT bool ensureShaderEntryPoints();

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
    // The shader objects of the GLSL programs.
    GLhandleARB(APIENTRY* glCreateShaderObjectARB)(GLenum type) = nullptr;
    void(APIENTRY* glShaderSourceARB)(GLhandleARB shader, GLsizei count, const GLcharARB** text, const GLint* length) = nullptr;
    void(APIENTRY* glCompileShaderARB)(GLhandleARB shader) = nullptr;
    GLhandleARB(APIENTRY* glCreateProgramObjectARB)() = nullptr;
    void(APIENTRY* glAttachObjectARB)(GLhandleARB program, GLhandleARB shader) = nullptr;
    void(APIENTRY* glLinkProgramARB)(GLhandleARB program) = nullptr;
    void(APIENTRY* glUseProgramObjectARB)(GLhandleARB program) = nullptr;
    void(APIENTRY* glDeleteObjectARB)(GLhandleARB object) = nullptr;
    void(APIENTRY* glGetObjectParameterivARB)(GLhandleARB object, GLenum pname, GLint* params) = nullptr;
    void(APIENTRY* glGetInfoLogARB)(GLhandleARB object, GLsizei size, GLsizei* length, GLcharARB* log) = nullptr;
    GLint(APIENTRY* glGetUniformLocationARB)(GLhandleARB program, const GLcharARB* name) = nullptr;
    void(APIENTRY* glUniform1fARB)(GLint location, GLfloat value) = nullptr;
    void(APIENTRY* glUniform1iARB)(GLint location, GLint value) = nullptr;
    void(APIENTRY* glUniform3fvARB)(GLint location, GLsizei count, const GLfloat* value) = nullptr;
    void(APIENTRY* glUniform4fvARB)(GLint location, GLsizei count, const GLfloat* value) = nullptr;
    GLint(APIENTRY* glGetAttribLocationARB)(GLhandleARB program, const GLcharARB* name) = nullptr;
    void(APIENTRY* glVertexAttrib3fvARB)(GLuint index, const GLfloat* value) = nullptr;
};

KYCORE_EXPORT extern KyGLEntryPoints kyGLEntryPoints;
