#pragma once

#include "base/kycoreexport.h"
#include "base/kytime.h"
#include "render/kymaterial.h"

#include <memory>

Q_MOC_INCLUDE("properties/kyboolproperty.h")
Q_MOC_INCLUDE("properties/kycolorproperty.h")
Q_MOC_INCLUDE("properties/kyenumproperty.h")
Q_MOC_INCLUDE("properties/kyfloatproperty.h")
Q_MOC_INCLUDE("render/kytexture.h")

class KyBoolProperty;
class KyColorProperty;
class KyEnumProperty;
class KyFloatProperty;
class KyProperty;
class KyTexture;

// The material of every surface that has no other: diffuse, specular, ambient, opacity, bump,
// displacement, reflection and refraction channels, most of which an image may drive, and the
// lighting model that chooses the renderer's shader. The viewports draw it in fixed-function
// OpenGL; the renderer gets the channels as shader parameters.
// What the fixed-function styles set for a default material, worked out from the channels once
// and again only after they change: every material group of every shape sets it in every frame.
struct KyDefaultMaterialGLState
{
    bool valid = false;
    bool translucent = false;
    KyTime time = 0;
    float diffuse[4] = {};
    float ambient[4] = {};
    float specular[4] = {};
    float shininess = 0.0f;
    // Held by their channels, which announce a change of map.
    const KyTexture* colorMap = nullptr;
    const KyTexture* opacityMap = nullptr;
};

class KYCORE_EXPORT KyDefaultMaterial : public KyMaterial
{
    Q_OBJECT
public:
    enum : int { NumChannels = 21 };

    Q_INVOKABLE KyDefaultMaterial();
    ~KyDefaultMaterial() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;
    // Brings materials of older files up to the current channels.
    void postLoadFile(const KyInFile* file) override;

    void getAllMaps(QList<KyTSharedPointer<KyTexture>>& maps) const override;
    // The channel of that id (0 … 20, the file's pointer ids); null outside.
    KyProperty* getChannel(int id) const;

public slots:
    QColor getDiffuseColor() const override;
    void setDiffuseColor(const QColor& color) override;
    KyTexture* getColorMap() const override;
    void setColorMap(const KyTexture* map) override;
    KyColorProperty* getDiffuseColorControl() const;
    double getDiffuseStrength() const;
    void setDiffuseStrength(float value);
    KyTexture* getDiffuseValueMap() const;
    void setDiffuseValueMap(const KyTexture* map);
    KyFloatProperty* getDiffuseStrengthControl() const;
    double getGlossinessStrength() const;
    void setGlossinessStrength(float value);
    KyTexture* getGlossinessValueMap() const;
    KyFloatProperty* getGlossinessControl() const;
    QColor getSpecularColor() const;
    void setSpecularColor(const QColor& color);
    KyTexture* getSpecularColorMap() const;
    void setSpecularColorMap(const KyTexture* map);
    KyColorProperty* getSpecularColorControl() const;
    double getSpecularStrength() const;
    void setSpecularStrength(float value);
    KyTexture* getSpecularValueMap() const;
    void setSpecularValueMap(const KyTexture* map);
    KyFloatProperty* getSpecularStrengthControl() const;
    bool isMultThroughOpacity() const;
    void setMultThroughOpacity(bool onOff);
    KyBoolProperty* getMultThroughOpacityControl() const;
    QColor getAmbientColor() const;
    void setAmbientColor(const QColor& color);
    KyTexture* getAmbientColorMap() const;
    void setAmbientColorMap(const KyTexture* map);
    KyColorProperty* getAmbientColorControl() const;
    double getAmbientStrength() const;
    void setAmbientStrength(float value);
    KyTexture* getAmbientValueMap() const;
    void setAmbientValueMap(const KyTexture* map);
    KyFloatProperty* getAmbientStrengthControl() const;
    double getBaseOpacity() const override;
    void setBaseOpacity(float value) override;
    KyTexture* getOpacityMap() const override;
    void setOpacityMap(const KyTexture* map) override;
    KyFloatProperty* getOpacityControl() const;
    double getBumpStrength() const;
    void setBumpStrength(float value);
    KyTexture* getBumpMap() const;
    void setBumpMap(const KyTexture* map);
    KyFloatProperty* getBumpControl() const;
    double getBumpMin() const;
    void setBumpMin(float value);
    KyFloatProperty* getBumpMinControl() const;
    double getBumpMax() const;
    void setBumpMax(float value);
    KyFloatProperty* getBumpMaxControl() const;
    double getDisplacementStrength() const;
    void setDisplacementStrength(float value);
    KyTexture* getDisplacementMap() const;
    void setDisplacementMap(const KyTexture* map);
    KyFloatProperty* getDisplacementControl() const;
    double getDisplacementMin() const;
    void setDisplacementMin(float value);
    KyFloatProperty* getDisplacementMinControl() const;
    double getDisplacementMax() const;
    void setDisplacementMax(float value);
    KyFloatProperty* getDisplacementMaxControl() const;
    QColor getReflectionColor() const;
    void setReflectionColor(const QColor& color);
    KyTexture* getReflectionMap() const;
    void setReflectionMap(const KyTexture* map);
    KyColorProperty* getReflectionColorControl() const;
    double getReflectionStrength() const;
    void setReflectionStrength(float value);
    KyTexture* getReflectionValueMap() const;
    void setReflectionValueMap(const KyTexture* map);
    KyFloatProperty* getReflectionStrengthControl() const;
    QColor getRefractionColor() const;
    void setRefractionColor(const QColor& color);
    KyTexture* getRefractionColorMap() const;
    KyColorProperty* getRefractionColorControl() const;
    double getRefractionStrength() const;
    void setRefractionStrength(float value);
    KyTexture* getRefractionValueMap() const;
    void setRefractionValueMap(const KyTexture* map);
    KyFloatProperty* getRefractionStrengthControl() const;
    double getIndexOfRefraction() const;
    void setIndexOfRefraction(float value);
    KyFloatProperty* getIndexOfRefractionControl() const;
    int getSurfaceType() const;
    void setSurfaceType(int value);
    KyEnumProperty* getSurfaceTypeControl() const;
    int getNumUVMaps() const override;
    bool isOpaque() const override;
    bool isColorMappable() const override;
    bool isOpacityMappable() const override;
    QString getMaterialName() const override;

protected:
    void setGLMat(const KyDrawStyle& style) const override;
    void unsetGLMat(const KyDrawStyle& style) const override;
    void setShader(const KyRenderSettings& settings) const override;
    // The surface shader's parameters, into the token buffer.
    int setRenderTokens(const KyRenderSettings& settings) const;

private:
    template <typename T>
    T* channel(int id) const;
    // The channels' OpenGL values, worked out again only after a change.
    const KyDefaultMaterialGLState& glState() const;
    void bindChannel(int id, KyProperty* prop);
    void connectChannel(KyProperty* prop);
    // A channel's property with its default value and settings, added to the element's list.
    KyProperty* makeChannel(int id);
    // Binds every channel that is no property of the material's own to one that is.
    void ownChannels();
    // Each brings files older than its version to it, after the older fixes.
    void do_0x00091200_fix(const KyInFile* file);
    void do_0x00091204_fix(const KyInFile* file);
    void do_0x00091308_fix(const KyInFile* file);
    void do_0x00091800_fix(const KyInFile* file);
    void do_0x01000e00_fix(const KyInFile* file);
    void do_0x01060008_fix(const KyInFile* file);

    struct Private;
    std::unique_ptr<Private> d;
    // Beside the object's own pointers: drawing the material reads it for every frame.
    mutable KyDefaultMaterialGLState m_gl;
};
