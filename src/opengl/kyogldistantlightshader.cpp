/*
 * Selects the distant light's text; the base class does the rest.
 */
#include "opengl/kyogldistantlightshader.h"

KyOGLDistantLightShader::KyOGLDistantLightShader()
{
    setLightSources("distantlight_frag");
}

KyOGLDistantLightShader::~KyOGLDistantLightShader() = default;
