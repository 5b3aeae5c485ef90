/*
 * Makes, fills and deletes OpenGL buffer objects through the functions of the current context.
 * Binding and uploading look those functions up on each call and do nothing when there are none,
 * and an object built without a context keeps the name 0. Uploads bind first, because glBufferData
 * and glBufferSubData act on whatever buffer the target has bound, and they leave the buffer
 * bound. The template bodies live here and are instantiated at the end for the two kinds of buffer
 * in use.
 */
#include "shapes/kybufferobject.h"

#include "opengl/kyopengl.h"

#include <QtGui/QOpenGLFunctions>

template <unsigned int Target, unsigned int Binding>
KyBufferObject<Target, Binding>::KyBufferObject()
{
    if (QOpenGLFunctions* gl = KyOpenGL::currentFunctions())
        gl->glGenBuffers(1, &m_name);
}

template <unsigned int Target, unsigned int Binding>
KyBufferObject<Target, Binding>::~KyBufferObject()
{
    if (!m_name)
        return;
    // A copy of the name goes into the lambda, so the deletion reads nothing from the object being
    // destroyed.
    const GLuint name = m_name;
    KyOpenGL::withContext([name](QOpenGLFunctions* gl) { gl->glDeleteBuffers(1, &name); });
}

template <unsigned int Target, unsigned int Binding>
void KyBufferObject<Target, Binding>::bind() const
{
    QOpenGLFunctions* gl = KyOpenGL::currentFunctions();
    if (!gl)
        return;
    GLint bound = 0;
    gl->glGetIntegerv(Binding, &bound);
    if (GLuint(bound) != m_name)
        gl->glBindBuffer(Target, m_name);
}

template <unsigned int Target, unsigned int Binding>
void KyBufferObject<Target, Binding>::setData(qint64 size, const void* data, unsigned int usage) const
{
    QOpenGLFunctions* gl = KyOpenGL::currentFunctions();
    if (!gl)
        return;
    bind();
    // A reserve of the storage the buffer already has, with nothing in it, would only make the
    // driver free and allocate it again: a pose re-uploads every frame.
    if (!data && size == m_size && usage == m_usage)
        return;
    gl->glBufferData(Target, GLsizeiptr(size), data, usage);
    // Remembered for the early return above. The size starts at -1, which no valid size equals, so
    // the first reserve does allocate.
    m_size = size;
    m_usage = usage;
}

template <unsigned int Target, unsigned int Binding>
void KyBufferObject<Target, Binding>::setSubData(qint64 offset, qint64 size, const void* data) const
{
    QOpenGLFunctions* gl = KyOpenGL::currentFunctions();
    if (!gl)
        return;
    bind();
    // GL refuses a range that reaches past the buffer's storage, so setData() must have provided
    // it before.
    gl->glBufferSubData(Target, GLintptr(offset), GLsizeiptr(size), data);
}

template <unsigned int Target, unsigned int Binding>
unsigned int KyBufferObject<Target, Binding>::getBoundBuffer()
{
    QOpenGLFunctions* gl = KyOpenGL::currentFunctions();
    if (!gl)
        return 0;
    GLint bound = 0;
    gl->glGetIntegerv(Binding, &bound);
    return unsigned(bound);
}

template <unsigned int Target, unsigned int Binding>
void KyBufferObject<Target, Binding>::bindBuffer(unsigned int name)
{
    if (QOpenGLFunctions* gl = KyOpenGL::currentFunctions())
        gl->glBindBuffer(Target, name);
}

// The header spells the targets as plain numbers; these checks tie them to the GL constants at
// compile time.
static_assert(GL_ARRAY_BUFFER == 34962 && GL_ARRAY_BUFFER_BINDING == 34964);
static_assert(GL_ELEMENT_ARRAY_BUFFER == 34963 && GL_ELEMENT_ARRAY_BUFFER_BINDING == 34965);

template class KYCORE_EXPORT KyBufferObject<34962, 34964>;
template class KYCORE_EXPORT KyBufferObject<34963, 34965>;
