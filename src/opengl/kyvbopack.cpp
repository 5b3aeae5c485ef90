/*
 * Feeds a mesh's buffer objects to OpenGL's fixed-function client arrays and draws indexed
 * primitives from them. The setters only record bindings; nothing reaches OpenGL until bindVBOs
 * turns the recorded ones into enabled arrays, which drawPrimIndexBuffers does itself before it
 * walks its index buffers. The buffers are held as plain pointers, so they must outlive the last
 * draw made with the pack.
 */
#include "opengl/kyvbopack.h"

#include "opengl/kyglextensions.h"

#include "base/kygldiagnostics.h"
#include "shapes/kyprimindexbuffer.h"

#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <algorithm>

namespace {

const QString kyPackFile = QStringLiteral(".\\opengl\\kyvbopack");

// Gives the 2.1 functions of the current context, or null when none is current, on which the
// callers do nothing.
QOpenGLFunctions_2_1* kyPackGL()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return nullptr;
    // A context made without the start-up's loader run (an off-screen tool) resolves the pack's
    // entry points itself.
    if (!kyGLEntryPoints.glBindBufferARB || !kyGLEntryPoints.glGetBufferParameterivARB)
        KyGLExtensions::initialize(context, "GL_ARB_vertex_buffer_object");
    // Multitexturing is a separate extension, so its entry point is tested and resolved apart from
    // the buffer ones.
    if (!kyGLEntryPoints.glClientActiveTextureARB)
        KyGLExtensions::initialize(context, "GL_ARB_multitexture");
    return QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context);
}

GLuint kyBound(QOpenGLFunctions_2_1* gl, GLenum binding)
{
    GLint name = 0;
    gl->glGetIntegerv(binding, &name);
    return GLuint(name);
}

} // namespace

KyVBOPack::KyVBOPack()
{
    if (QOpenGLFunctions_2_1* gl = kyPackGL()) {
        GLint units = 0;
        gl->glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
        // Keeps the count within m_tex: a context reporting 32 units gives 8, one reporting 4
        // gives 4. Without a context it stays 0, and setTexCoordBuffer then ignores every unit.
        m_numTexUnits = std::clamp(int(units), 0, kMaxTexUnits);
    }
}

void KyVBOPack::setArraysUsed(bool vertices, bool normals, bool texCoords)
{
    m_useVertices = vertices;
    m_useNormals = normals;
    m_useTexCoords = texCoords;
}

void KyVBOPack::setVertexBuffer(const KyVertexBuffer* buffer, int components, unsigned int type, int stride)
{
    m_vertex = {true, buffer, components, type, stride};
}

void KyVBOPack::setNormalBuffer(const KyVertexBuffer* buffer, unsigned int type, int stride)
{
    // Normals have three components by definition; glNormalPointer takes no count.
    m_normal = {true, buffer, 3, type, stride};
}

void KyVBOPack::setTexCoordBuffer(const KyVertexBuffer* buffer, int unit, int components, unsigned int type, int stride)
{
    if (unit < 0 || unit >= m_numTexUnits)
        return;
    m_tex[unit] = {true, buffer, components, type, stride};
}

// Tells whether an array may be pointed at the binding: it must have been set, have a buffer
// object, and that object must have storage. A buffer of size 0 counts as no data, so its array
// stays disabled.
bool KyVBOPack::hasData(const Binding& binding) const
{
    if (!binding.set || !binding.buffer || !kyGLEntryPoints.glBindBufferARB)
        return false;
    QOpenGLFunctions_2_1* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(QOpenGLContext::currentContext());
    const GLuint name = binding.buffer->getName();
    // The binding is asked of OpenGL rather than remembered, so the test holds whatever other code
    // bound before.
    if (kyBound(gl, GL_ARRAY_BUFFER_BINDING) != name)
        kyGLEntryPoints.glBindBufferARB(GL_ARRAY_BUFFER, name);
    GLint size = 0;
    kyGLEntryPoints.glGetBufferParameterivARB(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    return size > 0;
}

void KyVBOPack::bindVBOs() const
{
    QOpenGLFunctions_2_1* gl = kyPackGL();
    if (!gl)
        return;
    const QString method = QStringLiteral("KyVBOPack::bindVBOs");
    // Errors left by earlier calls are dropped first, so that the checks below report this
    // method's own.
    clearGLErrors();
    // An array still enabled from earlier drawing would be read through its old pointer, so these
    // are switched off before the wanted ones are set.
    for (const GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_INDEX_ARRAY,
                               GL_COLOR_ARRAY, GL_EDGE_FLAG_ARRAY})
        gl->glDisableClientState(array);
    // The size test leaves the tested buffer bound, so the pointer below reads from it.
    if (m_useVertices && hasData(m_vertex)) {
        gl->glEnableClientState(GL_VERTEX_ARRAY);
        // With a buffer bound the null pointer means offset 0 in it. The call also records that
        // buffer for the array, so binding another one for the normals does not disturb the
        // vertices.
        gl->glVertexPointer(m_vertex.components, m_vertex.type, m_vertex.stride, nullptr);
        checkGLError(method, kyPackFile, __LINE__);
    }
    if (m_useNormals && hasData(m_normal)) {
        gl->glEnableClientState(GL_NORMAL_ARRAY);
        gl->glNormalPointer(m_normal.type, m_normal.stride, nullptr);
        checkGLError(method, kyPackFile, __LINE__);
    }
    if (m_useTexCoords && kyGLEntryPoints.glClientActiveTextureARB) {
        // Both limits apply: 2 sets on 8 units visit units 0 and 1, while 10 sets stop after unit
        // 7. A unit without data is passed over and the later ones are still bound.
        for (int unit = 0; unit < m_numTexCoordSets && unit < m_numTexUnits; ++unit) {
            const Binding& tex = m_tex[unit];
            if (!hasData(tex))
                continue;
            // Enabling and pointing act on the selected client unit, so it must be chosen before
            // both.
            kyGLEntryPoints.glClientActiveTextureARB(GL_TEXTURE0 + unit);
            gl->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            gl->glTexCoordPointer(tex.components, tex.type, tex.stride, nullptr);
            checkGLError(method, kyPackFile, __LINE__);
        }
    }
    checkGLError(method, kyPackFile, __LINE__);
}

void KyVBOPack::drawPrimIndexBuffers(const KyTArray<KyPrimIndexBuffer>& buffers) const
{
    QOpenGLFunctions_2_1* gl = kyPackGL();
    if (!gl || !kyGLEntryPoints.glBindBufferARB)
        return;
    const QString method = QStringLiteral("KyVBOPack::drawPrimIndexBuffers");
    clearGLErrors();
    // Saves the caller's array state, which bindVBOs overwrites. Once pushed, the code must run
    // through to the pop, so no early return may be added between them.
    gl->glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    bindVBOs();
    // Starts from a known binding that agrees with the local variable; otherwise the first
    // comparison below could skip a bind that is needed.
    kyGLEntryPoints.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER, 0);
    GLuint bound = 0;
    for (int i = 0; i < buffers.count(); ++i) {
        const KyPrimIndexBuffer& prim = buffers[i];
        const KyElementBuffer* element = prim.getBuffer();
        const GLuint name = element ? element->getName() : 0;
        // Without an index buffer the indices would be read from client address 0.
        if (name == 0)
            continue;
        // Entries with buffers 5, 5, 0, 5, 7 bind twice, for the first 5 and for 7: the skipped
        // entry leaves the variable and the binding as they were.
        if (name != bound) {
            kyGLEntryPoints.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER, name);
            bound = name;
        }
        // The indices are read as unsigned ints from the start of the bound index buffer.
        gl->glDrawElements(prim.getMode(), prim.getCount(), GL_UNSIGNED_INT, nullptr);
    }
    checkGLError(method, kyPackFile, __LINE__);
    kyGLEntryPoints.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER, 0);
    kyGLEntryPoints.glBindBufferARB(GL_ARRAY_BUFFER, 0);
    gl->glPopClientAttrib();
    checkGLError(method, kyPackFile, __LINE__);
}
