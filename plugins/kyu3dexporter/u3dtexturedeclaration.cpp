/*
 * Writes a texture's size and type, then one record per image, ahead of the continuations that
 * bring the bytes.
 */
#include "u3dtexturedeclaration.h"

#include "u3dbitstream.h"

U3DTextureDeclaration::U3DTextureDeclaration(const U3DString& name, quint32 width, quint32 height, ImageType imageType)
    : U3DBlock(kyType)
    , m_name(name)
    , m_width(width)
    , m_height(height)
    , m_imageType(imageType)
{
}

unsigned int U3DTextureDeclaration::write(U3DBitStream& stream)
{
    stream.writeString(m_name);
    // Height goes before width, the reverse of the constructor's order.
    stream.writeU32(m_height);
    stream.writeU32(m_width);
    stream.writeU8(m_imageType);
    stream.writeU32(quint32(m_images.count()));
    for (int i = 0; i < m_images.count(); ++i) {
        const Information& image = m_images[i];
        stream.writeU8(image.compression);
        stream.writeU8(image.channels);
        // The images are always carried in the file; no outside references are written.
        stream.writeU16(0);
        // A reader needs this to know how many bytes the image's continuation holds.
        stream.writeU32(image.byteCount);
    }
    return 0;
}
