#pragma once

#include "base/kycoreexport.h"
#include "base/kymatrix4.h"
#include "elements/kylight.h"

#include <memory>

Q_MOC_INCLUDE("properties/kycolorproperty.h")
Q_MOC_INCLUDE("properties/kyfloatproperty.h")

class KyColorProperty;
class KyFloatProperty;
struct KyEmbeddedMesh;

// The light of parallel rays: only its direction counts. It carries the light values every
// built-in light shares (illumination, colour, intensity, shadow softness and bias). In OpenGL it
// is a directional light with a depth-texture shadow over the scene box; for the renderer it is
// "distantlight" or "shadowdistantlight".
class KYCORE_EXPORT KyDistantLight : public KyLight
{
    Q_OBJECT

public:
    enum Illumination { Off = 0, DiffuseOnly = 1, SpecularOnly = 2, On = 3 };
    Q_ENUM(Illumination)

    Q_INVOKABLE KyDistantLight();
    ~KyDistantLight() override;

    virtual void setFocalLength(float length);
    using KyLight::setFocalLength;

    void setGL(int width, int height, const QRect& view, int pass, int totalPasses, bool depthOfField) override;
    void create(const KyRenderSettings& settings, const QString& shadowMap) const override;
    void setShadowTransform(const KyRenderSettings& settings, const KyCamera* camera) const override;
    void setGLShadow(int pass, int totalPasses, int* shadowMapSize) override;
    void unsetGLShadow() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;
    void draw(const KyDrawStyle& style) override;

    // The edge of the last OpenGL shadow map, and what maps world points into it.
    int getShadowMapSize() const;
    const KyMatrix4& getShadowTextureMatrix() const;

public slots:
    // Minus and plus the size of the box of visible shadow-casting objects.
    double getNearClippingPlane() const override;
    double getFarClippingPlane() const override;
    KyVec3 getWSDirection() const override;
    QColor getDiffuseColor() const override;
    // Neither "Off" nor of intensity 0.
    bool isOn() const override;
    double getIntensity() const;
    KyEnumProperty* getIlluminationControl() const;
    KyFloatProperty* getShadowSoftnessControl() const;
    KyFloatProperty* getShadowBiasControl() const;
    KyColorProperty* getDiffuseColorControl() const;
    KyFloatProperty* getIntensityControl() const;
    KyBox3 getLocalBoundingBox() override;

protected:
    void setGLLighting(const KyDrawStyle& style, int pass, int totalPasses) override;
    void unsetGLLighting(const KyDrawStyle& style) override;

    int getIllumination() const;
    float getShadowSoftness() const;
    float getShadowBias() const;
    // The light's world-space frame pushed on the GL matrix stack, where GL light enumerant is
    // then placed; null, with nothing pushed, when enumerant is no GL light or GL has no functions.
    QOpenGLFunctions_2_1* pushGLLightFrame(int enumerant) const;
    // Colour times intensity, and the diffuse and specular terms the illumination makes of it.
    void loadGLColors(int enumerant) const;
    // Binds the shadow map on texture unit 2 with its eye-linear coordinates, in render quality.
    void bindGLShadow(const KyDrawStyle& style) const;
    void unbindGLShadow() const;
    // The world-space rotation as an axis and an angle in degrees.
    void getWSAxisAngle(KyVec3& axis, float& degrees) const;
    // The box of every shadow-casting node's world-space box.
    static KyBox3 castersBox();
    // Draws mesh as the light's wire avatar in the colour times the intensity; what throws
    // inside is reported as failure.
    void drawAvatar(const KyDrawStyle& style, const KyEmbeddedMesh* mesh, const char* failure);
    // The shadow pass of setGLShadow once the size is known: the texture and setGL.
    void prepareShadowMap(int size, int pass, int totalPasses);

    // A light value of this light: labelled, filed under path, listed, and redrawn on change.
    void addLightProperty(KyProperty* prop, const QString& label, const char* path);
    // A file pointed a light value at another property: the light redraws on that one's changes
    // rather than on those of the one it replaces (either may be null).
    void followLightProperty(KyProperty* replaced, KyProperty* prop);

    // The values every light source of the renderer takes: the colour, the intensity and the two
    // switches of the illumination.
    struct SourceValues
    {
        float color[3];
        float intensity;
        float nonSpecular;
        float nonDiffuse;
    };
    SourceValues getSourceValues() const;
    // The samples the render options ask of a shadow, 1 without options.
    static float getShadowSamples(const KyRenderSettings& settings);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
