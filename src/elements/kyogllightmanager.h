#pragma once

#include "base/kycoreexport.h"

#include <vector>

// Hands out the OpenGL light slots GL_LIGHT1 and up to the scene's lights; GL_LIGHT0 is kept
// for the light a caller places there itself (the head light, or the one light of a render's
// light pass). One for the whole process, used only on the GUI thread.
class KYCORE_EXPORT KyOGLLightManager
{
public:
    static KyOGLLightManager& instance();

    // A free slot's enumerant, marked used; -1 when every slot is taken or there is none. The
    // first call sizes the manager to the OpenGL lights less one.
    int takeLightIndex();
    // Frees the slot of that enumerant, which is the next one handed out; GL_LIGHT0 and below
    // are ignored.
    void releaseLightIndex(int enumerant);
    // Forgets every slot; the next call sizes the manager for numLights OpenGL lights, or asks
    // OpenGL again when numLights is 0. For a context of another driver.
    void reset(int numLights = 0);
    // The slots handed out; 0 until first used.
    int getCount() const { return m_count; }

private:
    KyOGLLightManager() = default;

    int m_count = 0;
    int m_cursor = 0;
    int m_numLights = 0;
    std::vector<unsigned char> m_used;
};
