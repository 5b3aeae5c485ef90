/*
 * Declares a texture before its image data arrives; the caller adds one record per image, in the
 * order of the continuations' indices.
 */
#pragma once

#include "u3dblock.h"

// A texture's size, type and the formats of the images that continuations carry.
class U3DTextureDeclaration : public U3DBlock
{
public:
    static constexpr quint32 kyType = 0xFFFFFF55;
    // The values combine Channel bits: Rgb is 2 + 4 + 8 = 14, and Rgba adds Alpha's 1.
    enum ImageType : quint8 { Alpha = 0x01, Rgb = 0x0E, Rgba = 0x0F };
    enum Channel : quint8 { AlphaChannel = 0x01, BlueChannel = 0x02, GreenChannel = 0x04, RedChannel = 0x08, LuminanceChannel = 0x10 };

    struct Information
    {
        quint8 compression = 0x02;
        quint8 channels = 0;
        // Must equal the size of the encoded image in its continuation.
        quint32 byteCount = 0;
        bool external = false;
    };

    U3DTextureDeclaration(const U3DString& name, quint32 width, quint32 height, ImageType imageType);
    unsigned int write(U3DBitStream& stream) override;
    void addImage(const Information& image) { m_images.append(image); }

private:
    U3DString m_name;
    quint32 m_width;
    quint32 m_height;
    ImageType m_imageType;
    U3DTList<Information> m_images;
};
