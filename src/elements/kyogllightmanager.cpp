/*
 * Shares out light slots from one table for the process. takeLightIndex() sizes the table on
 * demand and searches it round from the cursor, releaseLightIndex() puts the cursor on the freed
 * slot, and reset() empties the table, so an index handed out earlier must not be used after it.
 */
#include "elements/kyogllightmanager.h"

#include "opengl/kyopengl.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <new>

namespace {
const int kyGLLight1 = 0x4001;
}

KyOGLLightManager& KyOGLLightManager::instance()
{
    static KyOGLLightManager manager;
    return manager;
}

int KyOGLLightManager::takeLightIndex()
{
    if (m_count < 1) {
        const int lights = m_numLights > 0 ? m_numLights : (kyOGL ? kyOGL->getNumLights() : 0);
        // One light is left out for GL_LIGHT0: 8 lights give 7 slots, 0x4001 to 0x4007. With no
        // lights the count stays below 1 and the next call asks again.
        m_count = lights - 1;
        if (m_count > 0) {
            try {
                m_used.assign(size_t(m_count), 0);
            } catch (const std::bad_alloc&) {
                m_count = 0;
                throw QString(QStringLiteral("Out of Memory"));
            }
            m_cursor = 0;
        }
    }
    if (m_count < 1)
        return -1;
    if (m_cursor >= m_count)
        m_cursor = 0;
    for (int n = 0, slot = m_cursor; n < m_count; ++n, slot = (slot + 1) % m_count) {
        if (!m_used[size_t(slot)]) {
            m_used[size_t(slot)] = 1;
            m_cursor = slot + 1;
            return kyGLLight1 + slot;
        }
    }
    return -1;
}

void KyOGLLightManager::releaseLightIndex(int enumerant)
{
    if (enumerant < kyGLLight1)
        return;
    const int slot = enumerant - kyGLLight1;
    if (slot >= m_count) {
        qWarning("Invalid index passed to KyOGLLightManager::releaseLightIndex()");
        return;
    }
    m_used[size_t(slot)] = 0;
    m_cursor = slot;
}

void KyOGLLightManager::reset(int numLights)
{
    m_count = 0;
    m_cursor = 0;
    m_numLights = numLights;
    m_used.clear();
}
