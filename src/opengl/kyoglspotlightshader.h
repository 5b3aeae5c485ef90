#pragma once

#include "base/kycoreexport.h"
#include "opengl/kyogldefaultshader.h"

#include <QtCore/QPointer>

class KySpotLight;

// The default materials' program lit by a spot light (OpenGL light 0), whose cone follows the
// light's spread angle.
class KYCORE_EXPORT KyOGLSpotLightShader : public KyOGLDefaultShader
{
    Q_OBJECT
public:
    KyOGLSpotLightShader();
    ~KyOGLSpotLightShader() override;

    void setGL(const KyCamera* camera) override;
    // Not owned: the cone is read from it at each setGL.
    void setLight(KySpotLight* light);
    // Radians, straight into the program, which must be in use.
    void setCone(float inside, float outside);

private:
    QPointer<KySpotLight> m_light;
};
