#pragma once

#include "base/kycoreexport.h"
#include "opengl/kyogldefaultshader.h"

// The default materials' program lit by a point light (OpenGL light 0).
class KYCORE_EXPORT KyOGLPointLightShader : public KyOGLDefaultShader
{
    Q_OBJECT
public:
    KyOGLPointLightShader();
    ~KyOGLPointLightShader() override;
};
