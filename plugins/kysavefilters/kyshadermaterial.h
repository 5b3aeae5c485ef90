#pragma once

#include "base/kytsharedpointer.h"
#include "render/kymaterial.h"

#include <memory>

class KyColorProperty;
class KyFloatProperty;
class KyRSLShader;

Q_MOC_INCLUDE("kyrslshader.h")
Q_MOC_INCLUDE("properties/kycolorproperty.h")
Q_MOC_INCLUDE("properties/kyfloatproperty.h")

// A surface material whose look in a render comes from RenderMan shaders. A definition script,
// named when the material is made, creates its properties and shaders; the viewports preview it
// from a few conventionally named properties.
class KyShaderMaterial : public KyMaterial
{
    Q_OBJECT
public:
    Q_INVOKABLE KyShaderMaterial();
    explicit KyShaderMaterial(const QString& definitionFile);
    ~KyShaderMaterial() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void postLoadFile(const KyInFile* file) override;
    unsigned int finishLoad(const KyInFile* file) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;
    void copyFrom(const KyElement* source) override;

    // Every map of a numeric, mappable property, in property order, a shared one as often as it is
    // used.
    void getAllMaps(QList<KyTSharedPointer<KyTexture>>& maps) const override;
    // Every map of a mapped property and every image of an image property, each texture once.
    virtual void getAllImages(QList<KyTSharedPointer<KyTexture>>& images) const;

    int getNumShaders() const;
    KyRSLShader* getShader(int index) const;

public slots:
    void setMaterialName(const QString& name);
    void setDefinitionFile(const QString& definitionFile);
    bool addShader(KyRSLShader* shader);
    void setDiffuseColor(const QColor& color) override;
    void setColorMap(const KyTexture* img) override;
    void setBaseOpacity(float val) override;
    void setOpacityMap(const KyTexture* img) override;
    QString getMaterialName() const override;
    KyColorProperty* getDiffuseProperty() const;
    QColor getDiffuseColor() const override;
    bool isColorMappable() const override;
    KyTexture* getColorMap() const override;
    KyFloatProperty* getOpacityProperty() const;
    double getBaseOpacity() const override;
    bool isOpaque() const override;
    bool isOpacityMappable() const override;
    KyTexture* getOpacityMap() const override;
    QString getDefinitionFile() const;
    int getNumUVMaps() const override;
    // For scripts: the textures of getAllImages.
    QObjectList getAllImages() const;

protected:
    // The viewports' preview, from the conventionally named properties a definition made.
    void setGLMat(const KyDrawStyle& style) const override;
    void unsetGLMat(const KyDrawStyle& style) const override;
    void setShader(const KyRenderSettings& settings) const override;

private:
    void makeProperties();
    // Every property the material has announces its changes as a change of the material.
    void connectProperties();

    struct Private;
    std::unique_ptr<Private> d;
};
