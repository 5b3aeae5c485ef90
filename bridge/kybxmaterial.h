#pragma once

#include "kybxadapter.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

class KyDefaultMaterial;
class KyMaterial;
class KyShape;

// A surface material; the default material's maps, colours and strengths where it is one.
class KyBxMaterial : public KyBxAdapter<IKyBxMaterial>
{
public:
    explicit KyBxMaterial(KyMaterial* material);
    // The index-th material of the shape, null outside its list or without a shape.
    static IKyBxMaterial* make(KyShape* shape, int index);

    bool isSame(IKyBxMaterial* other) override;
    const char* getName() override;
    const unsigned short* getColorMapFile() override;
    void getDiffuseColor(float rgb[3]) override;
    bool hasSpecular() override;
    void getSpecularColor(float rgb[3]) override;
    bool hasReflection() override;
    void getReflectionColor(float rgb[3]) override;
    int getReflectionStrength() override;
    bool hasGlossiness() override;
    float getGlossiness() override;
    const unsigned short* getBumpMapFile() override;
    float getBumpStrength() override;
    const unsigned short* getOpacityMapFile() override;
    float getBaseOpacity() override;

private:
    KyMaterial* m_material;
    KyDefaultMaterial* m_default;
    QByteArray m_name;
    QString m_colorMapFile;
    QString m_bumpMapFile;
    QString m_opacityMapFile;
};
