#pragma once

#include "base/kycoreexport.h"
#include "opengl/kysceneshader.h"

// The default scene shader. For bump mapping it reads two surface directions per vertex, S and
// T, from two vertex attributes of its program.
class KYCORE_EXPORT KyOGLDefaultShader : public KySceneShader
{
    Q_OBJECT
public:
    KyOGLDefaultShader();
    ~KyOGLDefaultShader() override;

    bool needsBump() const { return m_needsBump; }
    void setNeedsBump(bool onOff) { m_needsBump = onOff; }
    // The program's attribute locations of S and T; -1 for none.
    void setSTLocations(int sLocation, int tLocation);
    int getSLocation() const { return m_sLocation; }
    int getTLocation() const { return m_tLocation; }
    // Sends S and T for the next vertex when both locations are valid; nothing otherwise.
    void setSTVectors(const float (&s)[3], const float (&t)[3]) const;
    // The shadow map the program reads: the texture unit it is bound on and its edge in texels;
    // cleared, the program draws without shadow (unit -1, size 0).
    void setShadowMap(int textureUnit, int size);
    void clearShadowMap();
    int getShadowMapUnit() const { return m_shadowUnit; }
    int getShadowMapSize() const { return m_shadowSize; }

private:
    bool m_needsBump = false;
    int m_sLocation = -1;
    int m_tLocation = -1;
    int m_shadowUnit = -1;
    int m_shadowSize = 0;
};
