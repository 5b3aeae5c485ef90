#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>

#include <memory>

Q_MOC_INCLUDE("render/kyshaderparameter.h")

class KyShaderParameter;

// What a renderer reads from a compiled shader: its kind and its parameters, which the
// description owns.
class KYCORE_EXPORT KyShaderDescription : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int type READ getTypeAsInt)
public:
    enum KyShaderType {
        SurfaceShader = 0,
        LightShader = 1,
        DisplacementShader = 2,
        VolumeShader = 3,
        ImageShader = 4
    };
    Q_ENUM(KyShaderType)

    explicit KyShaderDescription(KyShaderType type);
    ~KyShaderDescription() override;

    // Appends; the description takes the parameter over.
    void addParameter(KyShaderParameter* parameter);
    KyShaderType getType() const;
    int getTypeAsInt() const;

public slots:
    int getNumParameters() const;
    // Null outside 0 … count - 1.
    const KyShaderParameter* getParameter(int index) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
