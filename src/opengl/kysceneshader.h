#pragma once

#include "base/kycoreexport.h"
#include "opengl/kyopenglshader.h"

class KyMaterial;
class KyTexture;
class QOpenGLFunctions_2_1;

// The program of a draw style that shades the scene itself: each material tells it, while its
// polygons are drawn, what it looks like.
class KYCORE_EXPORT KySceneShader : public KyOpenGLShader
{
    Q_OBJECT
public:
    KySceneShader();
    ~KySceneShader() override;

    virtual void setCurrentMaterial(const KyMaterial* material) = 0;
    virtual void unsetCurrentMaterial() const = 0;

protected:
    // Texturing on for that unit (GL_TEXTURE0 + n), modulating the colour, with the map bound;
    // the active unit is left there.
    static void bindMapOn(QOpenGLFunctions_2_1* gl, unsigned int unit, const KyTexture* map);
    // Texturing off again on the bump unit (3) when asked, the opacity unit (1) and the colour
    // unit (0), which is left active with no texture bound.
    static void releaseMapUnits(QOpenGLFunctions_2_1* gl, bool bumpUnit);
};
