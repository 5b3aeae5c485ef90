#pragma once

#include "base/kycoreexport.h"
#include "elements/kydistantlight.h"

#include <memory>

// A distant light narrowed to a cone: it shines from its position down its -Z axis within its
// spread angle, and can be aimed and framed like a camera. In OpenGL a spot light with a cutoff
// and an exponent from the spread; for the renderer "spotlight" or "shadowspotlight".
class KYCORE_EXPORT KySpotLight : public KyDistantLight
{
    Q_OBJECT

public:
    Q_INVOKABLE KySpotLight();
    ~KySpotLight() override;

    void setGL(int width, int height, const QRect& view, int pass, int totalPasses, bool depthOfField) override;
    void create(const KyRenderSettings& settings, const QString& shadowMap) const override;
    void setShadowTransform(const KyRenderSettings& settings, const KyCamera* camera) const override;
    double getFocalDistance() const override;
    // The double form, which the camera property writes, stays the light's: it does nothing.
    using KyDistantLight::setFocalDistance;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;
    void draw(const KyDrawStyle& style) override;
    QPixmap getIcon() const override;

    // The OpenGL spot exponent of a cone of that full spread in degrees, at most what OpenGL takes.
    static float spotExponent(float spread);

public slots:
    bool isDirectional() const override;
    // The distance to what the light was last aimed at or framed on; not saved.
    virtual void setFocalDistance(float distance);
    // Turns the light towards target and keeps the distance.
    void aimAt(const KyVec3& target) override;
    // Moves the light back along its own axis until the cone takes in box.
    void frame(const KyBox3& box, float aspect) override;
    KyBox3 getLocalBoundingBox() override;
    KyFloatProperty* getSpreadAngleControl() const;

protected:
    void setGLLighting(const KyDrawStyle& style, int pass, int totalPasses) override;
    void unsetGLLighting(const KyDrawStyle& style) override;

private:
    float getSpread() const;

    struct Private;
    std::unique_ptr<Private> d;
};
