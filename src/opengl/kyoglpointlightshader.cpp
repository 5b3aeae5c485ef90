/*
 * Selects the point light's text; the base class does the rest.
 */
#include "opengl/kyoglpointlightshader.h"

KyOGLPointLightShader::KyOGLPointLightShader()
{
    setLightSources("pointlight_frag");
}

KyOGLPointLightShader::~KyOGLPointLightShader() = default;
