#pragma once

#include "u3dblock.h"

// A lit texture shader: the material it uses and up to eight texture layers.
class U3DLitTexture : public U3DBlock
{
public:
    static constexpr quint32 kyType = 0xFFFFFF53;

    struct TextureInfo
    {
        U3DString textureName;
        float intensity = 1.0f;
        quint8 blendFunction = 0;
        quint8 blendSource = 1;
        float blendConstant = 1.0f;
        quint8 textureMode = 0;
        float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        float wrapTransform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        bool repeatFirst = true;
        bool repeatSecond = true;
        bool alpha = false;
        int index = 0;
    };

    U3DLitTexture(const U3DString& name, const U3DString& materialName);
    unsigned int write(U3DBitStream& stream) override;
    // A layer of an index already present replaces it.
    void addLayer(const TextureInfo& layer);
    int getNumLayers() const { return m_layers.count(); }

private:
    U3DString m_name;
    U3DString m_materialName;
    U3DTList<TextureInfo> m_layers;
};
