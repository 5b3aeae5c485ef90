#pragma once

#include "base/kycoreexport.h"
#include "opengl/kydrawstyle.h"

#include <QtCore/QPointer>

#include <memory>

class KyLight;
class KyOGLDefaultShader;

// The lit style that shades the scene with the default materials' GLSL programs, one light at
// a time.
class KYCORE_EXPORT KyDefaultStyle : public KyDrawStyle
{
    Q_OBJECT
public:
    KyDefaultStyle();
    ~KyDefaultStyle() override;

    // Whether the default-material programs compiled and linked on this context; without their
    // texts they do not.
    bool shadersValid() const;
    // The light the programs shade with.
    void setLight(KyLight* light);
    KyLight* getLight() const;
    KySceneShader* shader() const override;

private:
    std::unique_ptr<KyOGLDefaultShader> m_shader;
    QPointer<KyLight> m_light;
    bool m_valid = false;
};
