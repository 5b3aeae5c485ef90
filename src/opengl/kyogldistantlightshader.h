#pragma once

#include "base/kycoreexport.h"
#include "opengl/kyogldefaultshader.h"

// The default materials' program lit by a distant light (OpenGL light 0).
class KYCORE_EXPORT KyOGLDistantLightShader : public KyOGLDefaultShader
{
    Q_OBJECT
public:
    KyOGLDistantLightShader();
    ~KyOGLDistantLightShader() override;
};
