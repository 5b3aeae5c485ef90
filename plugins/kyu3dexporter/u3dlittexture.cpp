/*
 * Gathers up to eight texture layers for a shader and writes them after the shader's own fields.
 * addLayer() keeps one layer per index from 0 to 7, and write() relies on this when it uses the
 * index as an array slot and a bit position. The order in which layers were added does not affect
 * the file.
 */
#include "u3dlittexture.h"

#include "u3dbitstream.h"

namespace {

constexpr quint32 kyAlways = 0x617;
constexpr quint32 kyMultiply = 0x605;

} // namespace

U3DLitTexture::U3DLitTexture(const U3DString& name, const U3DString& materialName)
    : U3DBlock(kyType)
    , m_name(name)
    , m_materialName(materialName)
{
}

void U3DLitTexture::addLayer(const TextureInfo& layer)
{
    // An index out of range is dropped without notice.
    if (layer.index < 0 || layer.index > 7)
        return;
    for (int i = 0; i < m_layers.count(); ++i) {
        if (m_layers[i].index == layer.index) {
            m_layers[i] = layer;
            return;
        }
    }
    m_layers.append(layer);
}

unsigned int U3DLitTexture::write(U3DBitStream& stream)
{
    // Layers are written by channel, lowest first, as the channel bits list them.
    const TextureInfo* byIndex[8] = {};
    // One bit per channel: layers 0 and 2, with alpha on layer 2, give channels 5 and
    // alphaChannels 4.
    quint32 channels = 0;
    quint32 alphaChannels = 0;
    for (int i = 0; i < m_layers.count(); ++i) {
        const TextureInfo& layer = m_layers[i];
        // The pointers refer into m_layers, which must not change during the write.
        byIndex[layer.index] = &layer;
        channels |= 1u << layer.index;
        if (layer.alpha)
            alphaChannels |= 1u << layer.index;
    }
    stream.writeString(m_name);
    stream.writeU32(1);
    stream.writeF32(0.0f);
    stream.writeU32(kyAlways);
    stream.writeU32(kyMultiply);
    stream.writeU32(1);
    stream.writeU32(channels);
    stream.writeU32(alphaChannels);
    stream.writeString(m_materialName);
    // Empty slots write nothing; the channel bits already tell a reader which layers follow.
    for (const TextureInfo* layer : byIndex) {
        if (!layer)
            continue;
        stream.writeString(layer->textureName);
        stream.writeF32(layer->intensity);
        stream.writeU8(layer->blendFunction);
        stream.writeU8(layer->blendSource);
        stream.writeF32(layer->blendConstant);
        stream.writeU8(layer->textureMode);
        for (float v : layer->transform)
            stream.writeF32(v);
        for (float v : layer->wrapTransform)
            stream.writeF32(v);
        stream.writeU8(quint8((layer->repeatFirst ? 0x1 : 0) | (layer->repeatSecond ? 0x2 : 0)));
    }
    return 0;
}
