#pragma once

#include "base/kybase.h"

#include <QtGui/QColor>

#include <memory>

class KyElement;
class KyMatrix4;
class KyNumericProperty;
class KyProperty;
class KyRenderSettings;
class KyShaderParam;
class KyVec3;

Q_MOC_INCLUDE("base/kymatrix4.h")
Q_MOC_INCLUDE("base/kyvec3.h")
Q_MOC_INCLUDE("elements/kyelement.h")
Q_MOC_INCLUDE("properties/kynumericproperty.h")

// One RenderMan shader of a shader material or a shader light, its owner: which shader it is, the
// scripts that define and feed it, when it takes part in a render, and the bindings that turn the
// owner's properties into the shader's parameters when the owner is rendered.
class KyRSLShader : public KyBase
{
    Q_OBJECT
public:
    enum ShaderType {
        None = 0,
        Surface = 1,
        Light = 2,
        LightArea = 3,
        VolumeAtmosphere = 4,
        VolumeInterior = 5,
        VolumeExterior = 6,
        Displacement = 7,
        Imager = 8
    };
    Q_ENUM(ShaderType)

    Q_INVOKABLE KyRSLShader();
    ~KyRSLShader() override;

    void loadSection(KyInFile* file, short sectionId) override;
    unsigned int finishLoad(const KyInFile* file) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void save(KyOutFile* file) const override;

    // Only a shader material or a shader light can own a shader; anything else keeps the owner.
    void setOwner(KyElement* owner);
    // Emits the shader for the render pass the settings describe.
    virtual void setShader(const KyRenderSettings& settings);

    int getNumBindings() const;
    const KyShaderParam* getBinding(int index) const;

public slots:
    bool setShaderType(KyRSLShader::ShaderType shaderType);
    bool setShaderFile(const QString& shaderFile);
    bool setDefinitionFile(const QString& definitionFile);
    bool setRenderTimeFile(const QString& renderTimeFile);
    void setActiveInShadowPass(bool yesNo);
    void setOnlyInShadowPass(bool yesNo);
    bool addShaderProperty(KyProperty* prop, const QString& token);
    bool addMappableProperty(KyNumericProperty* prop, const QString& token, const QString& mapToken);
    bool addMapProperty(KyNumericProperty* prop, const QString& mapToken);
    bool removeProperty(KyProperty* prop);
    bool removeProperty(const QString& name);

    void setFloatAttrib(const QString& attrib, const QString& token, float val);
    void setIntegerAttrib(const QString& attrib, const QString& token, int val);
    void setColorAttrib(const QString& attrib, const QString& token, float r, float g, float b);
    void setColorAttrib(const QString& attrib, const QString& token, float r, float g, float b, bool isFloat);
    void setStringAttrib(const QString& attrib, const QString& token, const QString& val);
    void setPointAttrib(const QString& attrib, const QString& token, const KyVec3& vec);
    void setVectorAttrib(const QString& attrib, const QString& token, const KyVec3& vec);
    void setNormalAttrib(const QString& attrib, const QString& token, const KyVec3& vec);
    void setMatrixAttrib(const QString& attrib, const QString& token, const KyMatrix4& mtx);
    void setFloatToken(const QString& token, float val);
    void setIntegerToken(const QString& token, int val);
    void setColorToken(const QString& token, const QColor& val);
    void setStringToken(const QString& token, const QString& val);
    void setPointToken(const QString& token, const KyVec3& vec);
    void setVectorToken(const QString& token, const KyVec3& vec);
    void setNormalToken(const QString& token, const KyVec3& vec);
    void setMatrixToken(const QString& token, const KyMatrix4& mtx);

    KyElement* getOwner() const;
    KyRSLShader::ShaderType getShaderType() const;
    QString getShaderFile() const;
    QString getDefinitionFile() const;
    QString getRenderTimeFile() const;
    bool isActiveInShadowPass() const;
    bool isOnlyInShadowPass() const;
    int getNumProperties() const;
    KyProperty* findProperty(const QString& name) const;
    KyProperty* findPropertyByToken(const QString& token) const;
    QString findTokenByProperty(KyProperty* prop) const;
    QString findMapTokenByProperty(KyNumericProperty* prop) const;

signals:
    void propertyAdded(KyProperty* prop);
    void propertyRemoved(KyProperty* prop);
    void propertyListChanged();

private:
    enum BindingKind { GeneralBinding, MappableBinding, MapBinding };
    bool addBinding(BindingKind kind, KyProperty* prop, const QString& token, const QString& mapToken);
    // The attribute call, when a render is in progress.
    void attribute(const QString& attrib, const QString& token, const void* value) const;
    // Runs the render-time script in the restricted engine; the emission goes on whatever it does.
    void runRenderTimeScript(const KyRenderSettings& settings);
    bool passesGate(const KyRenderSettings& settings) const;
    void emitShaderCall();

    struct Private;
    std::unique_ptr<Private> d;
};
