#pragma once

#include "elements/kylight.h"

#include <memory>

class KyColorProperty;
class KyFloatProperty;
class KyRSLShader;

Q_MOC_INCLUDE("kyrslshader.h")
Q_MOC_INCLUDE("properties/kycolorproperty.h")
Q_MOC_INCLUDE("properties/kyfloatproperty.h")

// A scene light whose part in a render comes from RenderMan light shaders, and which imitates a
// null, point, distant or spot light in the viewports. A definition script, named when the light
// is made, creates its further properties and its shaders.
class KyShaderLight : public KyLight
{
    Q_OBJECT
public:
    // Of a fixed width, so that a type read from a file or a script outside the list is still one.
    enum LightType : int { NullLight = 0, AmbientLight = 1, PointLight = 2, DistantLight = 3, SpotLight = 4 };
    Q_ENUM(LightType)

    Q_INVOKABLE KyShaderLight();
    KyShaderLight(const QString& definitionFile, LightType type);
    ~KyShaderLight() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void postLoadFile(const KyInFile* file) override;
    unsigned int finishLoad(const KyInFile* file) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;
    void draw(const KyDrawStyle& style) override;
    QPixmap getIcon() const override;
    void setGL(int width, int height, const QRect& view, int pass, int totalPasses, bool depthOfField) override;
    void setGLShadow(int pass, int totalPasses, int* shadowMapSize) override;
    double getFocalDistance() const override;
    // The render's settings are no script type, so these two stay out of the script interface.
    void create(const KyRenderSettings& settings, const QString& shadowMap) const override;
    void setShadowTransform(const KyRenderSettings& settings, const KyCamera* camera) const override;

    int getNumShaders() const;
    KyRSLShader* getShader(int index) const;

public slots:
    void setFocalDistance(double distance) override;
    void aimAt(const KyVec3& pos) override;
    void frame(const KyBox3& box, float aspect) override;
    void setLightName(const QString& name);
    void setLightType(KyShaderLight::LightType type);
    void setUseLocalShaderSpace(bool onOff);
    void setDefinitionFile(const QString& definitionFile);
    bool addShader(KyRSLShader* shader);
    void setGLShadow(int pass, int totalPasses);
    void unsetGLShadow() override;
    virtual QString getLightName() const;
    KyShaderLight::LightType getLightType() const;
    bool usesLocalShaderSpace() const;
    QString getDefinitionFile() const;
    KyColorProperty* getColorControl() const;
    KyFloatProperty* getIntensityControl() const;
    virtual double getIntensity() const;
    QString getShadowMapPath() const;
    QColor getDiffuseColor() const override;
    bool isDirectional() const override;
    bool isOn() const override;
    void setGL(int width, int height, const QRect& view);
    void setGL(int width, int height, const QRect& view, int pass);
    void setGL(int width, int height, const QRect& view, int pass, int totalPasses);
    double getNearClippingPlane() const override;
    double getFarClippingPlane() const override;
    bool canViewThrough() const override;

protected:
    void setGLLighting(const KyDrawStyle& style, int pass, int totalPasses) override;
    void unsetGLLighting(const KyDrawStyle& style) override;

private:
    void makeProperties();
    // Every property the light has announces its changes as a change of what it draws.
    void connectProperties();
    // The definition script's float or enumerated property of that name, when it made one.
    KyFloatProperty* findFloat(const char* name) const;
    struct Private;
    std::unique_ptr<Private> d;
};
