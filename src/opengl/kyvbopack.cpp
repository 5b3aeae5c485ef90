#include "opengl/kyvbopack.h"

#include "base/kygldiagnostics.h"
#include "shapes/kyprimindexbuffer.h"

#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

KyVBOPack::KyVBOPack() = default;

void KyVBOPack::setVertexBuffer(const KyVertexBuffer* buffer, int components, unsigned int type, int stride)
{
    m_vertex.buffer = buffer;
    m_vertex.components = components;
    m_vertex.type = type;
    m_vertex.stride = stride;
}

void KyVBOPack::setNormalBuffer(const KyVertexBuffer* buffer, unsigned int type, int stride)
{
    m_normal.buffer = buffer;
    m_normal.components = 3;
    m_normal.type = type;
    m_normal.stride = stride;
}

void KyVBOPack::setTexCoordBuffer(const KyVertexBuffer* buffer, int unit, int components, unsigned int type, int stride)
{
    if (unit < 0 || unit >= kMaxTexUnits)
        return;
    m_tex[unit].buffer = buffer;
    m_tex[unit].components = components;
    m_tex[unit].type = type;
    m_tex[unit].stride = stride;
}

void KyVBOPack::setArraysUsed(bool vertex, bool normal, bool texUnit0, bool texUnit1)
{
    m_vertex.used = vertex;
    m_normal.used = normal;
    m_tex[0].used = texUnit0;
    m_tex[1].used = texUnit1;
}

void KyVBOPack::drawPrimIndexBuffers(const KyTArray<KyPrimIndexBuffer>& buffers) const
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    auto* gl = context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
    if (!gl)
        return;
    gl->glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    if (m_vertex.used && m_vertex.buffer) {
        m_vertex.buffer->bind();
        gl->glEnableClientState(GL_VERTEX_ARRAY);
        gl->glVertexPointer(m_vertex.components, m_vertex.type, m_vertex.stride, nullptr);
    }
    if (m_normal.used && m_normal.buffer) {
        m_normal.buffer->bind();
        gl->glEnableClientState(GL_NORMAL_ARRAY);
        gl->glNormalPointer(m_normal.type, m_normal.stride, nullptr);
    }
    bool unitChanged = false;
    for (int unit = 0; unit < kMaxTexUnits; ++unit) {
        const Array& tex = m_tex[unit];
        if (!tex.used || !tex.buffer)
            continue;
        gl->glClientActiveTexture(GL_TEXTURE0 + unit);
        unitChanged = unitChanged || unit != 0;
        tex.buffer->bind();
        gl->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl->glTexCoordPointer(tex.components, tex.type, tex.stride, nullptr);
    }
    if (unitChanged)
        gl->glClientActiveTexture(GL_TEXTURE0);
    unsigned int bound = KyElementBuffer::getBoundBuffer();
    for (int i = 0; i < buffers.count(); ++i) {
        const KyPrimIndexBuffer& prim = buffers[i];
        const KyElementBuffer* element = prim.getBuffer();
        if (!element || prim.getCount() < 1)
            continue;
        if (element->getName() != bound) {
            KyElementBuffer::bindBuffer(element->getName());
            bound = element->getName();
        }
        gl->glDrawElements(prim.getMode(), prim.getCount(), GL_UNSIGNED_INT, nullptr);
    }
    gl->glPopClientAttrib();
    KyVertexBuffer::bindBuffer(0);
    KyElementBuffer::bindBuffer(0);
    checkGLError(QStringLiteral("KyVBOPack::drawPrimIndexBuffers"), QString(), 0);
}
