/*
 * Sends the spot light's cone after the base class has set up the program, so a changed spread
 * angle shows at the next setGL.
 */
#include "opengl/kyoglspotlightshader.h"

#include "elements/kyspotlight.h"
#include "properties/kyfloatproperty.h"

KyOGLSpotLightShader::KyOGLSpotLightShader()
{
    setLightSources("spotlight_frag");
}

KyOGLSpotLightShader::~KyOGLSpotLightShader() = default;

void KyOGLSpotLightShader::setLight(KySpotLight* light)
{
    m_light = light;
}

void KyOGLSpotLightShader::setCone(float inside, float outside)
{
    setUniform1f("u_coneinside", inside);
    setUniform1f("u_coneoutside", outside);
}

void KyOGLSpotLightShader::setGL(const KyCamera* camera)
{
    KyOGLDefaultShader::setGL(camera);
    if (!m_light)
        return;
    // Degrees become radians here: 45 * 0.01745329 is about 0.785.
    const KyFloatProperty* spread = m_light->getSpreadAngleControl();
    if (spread)
        setCone(0.0f, float(spread->getValue()) * 0.01745329f);
}
