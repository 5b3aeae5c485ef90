#pragma once

#include "base/kycoreexport.h"
#include "opengl/kydrawstyle.h"

class KyLight;
class KyOGLDistantLightShader;
class KyOGLPointLightShader;
class KyOGLSpotLightShader;

// The lit style that shades the scene with the default materials' programs, one light at a time:
// the programs are shared by every such style and made on first use.
class KYCORE_EXPORT KyDefaultStyle : public KyDrawStyle
{
    Q_OBJECT
public:
    KyDefaultStyle();
    ~KyDefaultStyle() override;

    // The spot, the point and the distant program all compile and link here; the first that does
    // not ends the test.
    bool shadersValid() const;
    // Chooses the program of the light's kind; a spot light also gives its cone.
    void setLight(KyLight* light);
    // The program of the last light; null before.
    KySceneShader* shader() const override;

    static KyOGLSpotLightShader* spotLightShader();
    static KyOGLPointLightShader* pointLightShader();
    static KyOGLDistantLightShader* distantLightShader();

private:
    KySceneShader* m_shader = nullptr;
};
