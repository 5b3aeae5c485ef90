#pragma once

#include "base/kycoreexport.h"
#include "opengl/kysceneshader.h"

// The default materials' lighting model as a program for one light: diffuse, specular, glossy,
// skin, bump and shadow maps. The light's kind comes with the subclass's texts. Texture units:
// 0 colour map, 1 opacity map, 2 shadow map, 3 bump map. For bump mapping it reads two surface
// directions per vertex, S and T, from two vertex attributes.
class KYCORE_EXPORT KyOGLDefaultShader : public KySceneShader
{
    Q_OBJECT
public:
    KyOGLDefaultShader();
    ~KyOGLDefaultShader() override;

    void setGL(const KyCamera* camera) override;
    void setCurrentMaterial(const KyMaterial* material) override;
    void unsetCurrentMaterial() const override;

    // The current material has a bump map.
    bool needsBump() const { return m_needsBump; }
    // Sends S and T for the next vertex when both attribute locations are valid; nothing otherwise.
    void setSTVectors(const float (&s)[3], const float (&t)[3]) const;
    // The shadow map the program reads: the texture unit it is bound on and its edge in texels;
    // cleared, the program draws without shadow.
    void setShadowMap(int textureUnit, int size);
    void clearShadowMap() const;
    int getShadowMapUnit() const { return m_shadowUnit; }
    int getShadowMapSize() const { return m_shadowSize; }

    // For drawing tests without a program: where S and T go, and whether they are wanted.
    void setSTLocations(int sLocation, int tLocation);
    void setNeedsBump(bool onOff) { m_needsBump = onOff; }

protected:
    // The built-in texts of the program lit by that light text: the vertex text, and the
    // declarations, the light and the main text as the fragment text.
    void setLightSources(const char* lightText);
    // The location of a uniform, as looked up by the last setGL; -1 when absent.
    enum Uniform {
        DiffuseStrength,
        TextureMap,
        HasTextureMap,
        OpacityMap,
        HasOpacityMap,
        BumpMapSize,
        BumpMap,
        ShadowMapSize,
        ShadowMap,
        EyePosition,
        SpecularColor,
        Glossiness,
        BumpStrength,
        MaterialType,
        MultSpecOpac,
        NumUniforms
    };
    int location(Uniform u) const { return m_uniforms[u]; }

private:
    void setTextureMap(int unit) const;
    void setOpacityMap(int unit) const;
    void setBumpMap(int unit, int size) const;
    void clearTextureMap() const;
    void clearOpacityMap() const;
    void clearBumpMap() const;
    void getVariableLocations();
    void setUniform(Uniform u, int value) const;
    void setUniform(Uniform u, float value) const;

    mutable bool m_mapsBound = false;
    bool m_needsBump = false;
    int m_uniforms[NumUniforms];
    int m_sLocation = -1;
    int m_tLocation = -1;
    mutable int m_shadowUnit = -1;
    mutable int m_shadowSize = 0;
};
