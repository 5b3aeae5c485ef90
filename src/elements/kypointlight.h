#pragma once

#include "base/kycoreexport.h"
#include "elements/kydistantlight.h"

// A light that shines from its position in every direction; its rotation and scale do not
// matter and are hidden. In OpenGL a positional light with a fixed quadratic fall-off and no
// shadow; for the renderer "pointlight" or, ray-traced, "shadowpointlight".
class KYCORE_EXPORT KyPointLight : public KyDistantLight
{
    Q_OBJECT

public:
    Q_INVOKABLE KyPointLight();
    ~KyPointLight() override;

    void setGLShadow(int pass, int totalPasses, int* shadowMapSize) override;
    void unsetGLShadow() override;
    bool canViewThrough() const override;
    void create(const KyRenderSettings& settings, const QString& shadowMap) const override;
    void draw(const KyDrawStyle& style) override;
    QPixmap getIcon() const override;

public slots:
    bool isDirectional() const override;
    KyBox3 getLocalBoundingBox() override;

protected:
    void setGLLighting(const KyDrawStyle& style, int pass, int totalPasses) override;
    void unsetGLLighting(const KyDrawStyle& style) override;
};
