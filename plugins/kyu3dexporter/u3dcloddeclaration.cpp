/*
 * Writes the declaration that announces a mesh before its continuation arrives. Its counts are
 * plain fields filled in by the caller, and they are written in a fixed order with the shadings
 * between them and the resolution.
 */
#include "u3dcloddeclaration.h"

#include "u3dbitstream.h"

namespace {

constexpr quint32 kyQuality = 300;

} // namespace

U3DClodDeclaration::U3DClodDeclaration(const U3DString& name)
    : U3DBlock(kyType)
    , m_name(name)
{
}

unsigned int U3DClodDeclaration::write(U3DBitStream& stream)
{
    stream.writeString(m_name);
    stream.writeU32(0);
    stream.writeU32(meshAttributes);
    stream.writeU32(faceCount);
    stream.writeU32(positionCount);
    stream.writeU32(normalCount);
    stream.writeU32(0);
    stream.writeU32(0);
    stream.writeU32(texCoordCount);
    stream.writeU32(quint32(m_shadings.count()));
    for (int i = 0; i < m_shadings.count(); ++i) {
        const Shading& shading = m_shadings[i];
        stream.writeU32(shading.attributes);
        stream.writeU32(shading.textureLayers);
        // One dimension count per layer: each layer's coordinates are 2D, so a shading with no
        // layers writes none.
        for (quint32 layer = 0; layer < shading.textureLayers; ++layer)
            stream.writeU32(2);
        stream.writeU32(shading.originalId);
    }
    // One fixed resolution: nothing is refined progressively.
    stream.writeU32(positionCount);
    stream.writeU32(positionCount);
    for (int i = 0; i < 3; ++i)
        stream.writeU32(kyQuality);
    for (int i = 0; i < 5; ++i)
        stream.writeF32(1.0f);
    for (int i = 0; i < 3; ++i)
        stream.writeF32(1.0f);
    stream.writeU32(0);
    return 0;
}
