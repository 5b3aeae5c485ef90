#pragma once

#include "base/kycoreexport.h"
#include "opengl/kysceneshader.h"

// The cartoon program: colours posterised into a few bands of brightness with soft edges.
class KYCORE_EXPORT KyCartoonShader : public KySceneShader
{
    Q_OBJECT
public:
    KyCartoonShader();
    ~KyCartoonShader() override;

    void setGL(const KyCamera* camera) override;
    void setCurrentMaterial(const KyMaterial* material) override;
    void unsetCurrentMaterial() const override;

    // The program must be in use for these.
    void setNumClamps(int n);
    void setBlendValue(float b);
    void setTextureMap(int unit);
    void setOpacityMap(int unit);
    void clearTextureMap();
    void clearOpacityMap();

private:
    mutable bool m_mapsBound = false;
};
