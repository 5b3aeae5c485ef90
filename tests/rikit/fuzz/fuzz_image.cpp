// Fuzz target of the texture tool's image readers (TIFF, JPEG, PNG and BMP), on the bytes of a
// file as tdlmake reads them. Besides the sanitizers' findings, an input fails when a picture that
// decodes has a size or a channel layout that does not match its data.
//
// The seeds are small images of every format that the suite's command writes with ImageMagick.
#include "imagedecoder.h"

#include <cstdio>
#include <cstdlib>

using namespace rikit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TexturePicture p;
    std::string why;
    if (!ImageDecoder::decode(data, size, p, why))
        return 0;
    if (p.width < 1 || p.height < 1 || p.channels < 1 || p.channels > 4 ||
        (p.bytesPerChannel != 1 && p.bytesPerChannel != 2) || p.data.size() != p.rowBytes() * p.height) {
        std::fprintf(stderr, "a picture of %u x %u x %u that holds %zu bytes\n", p.width, p.height, p.channels,
                     p.data.size());
        std::abort();
    }
    return 0;
}
