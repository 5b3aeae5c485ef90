#pragma once
// The texture tool's image readers: TIFF (libtiff), JPEG (libjpeg), PNG (libpng) and
// uncompressed 24- and 32-bit BMP (our own), told apart by their first bytes. Each gives the
// picture as the file holds it: grey, grey and alpha, RGB or RGBA, of 8 or 16 bits.
#include "texturefile.h"

#include <string>

namespace rikit {

class ImageDecoder
{
public:
    // The most pixels on a side, and the most decoded bytes a compressed file may stand for per
    // byte of the file: a header that claims more is refused before anything is allocated.
    static constexpr uint32_t kMaxSide = 65536;
    static constexpr uint64_t kMaxRatio = 4096;

    static bool decodeFile(const std::string& path, TexturePicture& out, std::string& error);
    static bool decode(const unsigned char* bytes, size_t size, TexturePicture& out, std::string& error);

private:
    static bool decodeTiff(const unsigned char* bytes, size_t size, TexturePicture& out, std::string& error);
    static bool decodeJpeg(const unsigned char* bytes, size_t size, TexturePicture& out, std::string& error);
    static bool decodePng(const unsigned char* bytes, size_t size, TexturePicture& out, std::string& error);
    static bool decodeBmp(const unsigned char* bytes, size_t size, TexturePicture& out, std::string& error);
    // Checks a header's claim before the picture is allocated and gives the picture its shape.
    static bool shape(TexturePicture& out, uint64_t width, uint64_t height, uint64_t channels,
                      uint64_t bytesPerChannel, uint64_t fileSize, bool compressed, std::string& error);
};

} // namespace rikit
