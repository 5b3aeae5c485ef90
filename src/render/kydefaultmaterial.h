#pragma once

#include "base/kycoreexport.h"
#include "render/kymaterial.h"

#include <memory>

Q_MOC_INCLUDE("properties/kycolorproperty.h")
Q_MOC_INCLUDE("render/kytexture.h")

class KyColorProperty;
class KyTexture;

// The material every shape can fall back on: a diffuse and an ambient colour, each of which an
// image may stand in for.
class KYCORE_EXPORT KyDefaultMaterial : public KyMaterial
{
    Q_OBJECT
public:
    Q_INVOKABLE KyDefaultMaterial();
    ~KyDefaultMaterial() override;

    QColor getDiffuseColor() const override;
    int getNumUVMaps() const override;
    // The colour map, then the ambient map, where they are set.
    void getAllMaps(QList<KyTSharedPointer<KyTexture>>& maps) const override;

protected:
    // In the textured styles the colour map is laid on, modulated by the diffuse colour.
    void setGLMat(const KyDrawStyle& style) const override;
    void unsetGLMat(const KyDrawStyle& style) const override;

public slots:
    void setColorMap(const KyTexture* map);
    void setAmbientColorMap(const KyTexture* map);
    KyTexture* getColorMap() const;
    KyTexture* getAmbientColorMap() const;
    KyColorProperty* getDiffuseColorControl() const;
    KyColorProperty* getAmbientColorControl() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
