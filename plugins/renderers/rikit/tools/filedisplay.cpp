// The "file" display driver: writes the image as an uncompressed TIFF under the display's name,
// through a temporary file renamed at close.
#include "replacingfile.h"
#include "rikitdspy.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One open image: 8-bit samples, channels interleaved, rows from the top. DspyImageOpen allocates
// it and DspyImageClose deletes it.
struct Image
{
    std::string path;
    int width = 0, height = 0, channels = 0;
    std::vector<unsigned char> pixels;
};

// Low byte first, as the "II" mark at the start of the file promises.
void put16(std::vector<unsigned char>& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void put32(std::vector<unsigned char>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

bool writeTiff(const Image& im)
{
    std::vector<unsigned char> b = {'I', 'I', 42, 0};
    const uint32_t dataSize = uint32_t(im.pixels.size());
    // The file is laid out as an 8-byte header, the pixels, one 16-bit depth per channel, then the
    // directory. A 2 x 1 RGB image has 6 bytes of pixels, so the depths start at 14 and the
    // directory at 20.
    const uint32_t bitsOffset = 8 + dataSize;
    // Has to equal the number of entry() calls below; the eleventh is the alpha entry.
    const int entries = im.channels == 4 ? 11 : 10;
    const uint32_t ifdOffset = bitsOffset + uint32_t(2 * im.channels);
    put32(b, ifdOffset);
    b.insert(b.end(), im.pixels.begin(), im.pixels.end());
    for (int c = 0; c < im.channels; ++c)
        put16(b, 8);
    put16(b, uint16_t(entries));
    // Each entry is 12 bytes. A single 16-bit value (type 3) sits in the first half of the value
    // field, with zeros after it; anything else fills all four bytes with a number or a file
    // offset.
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        put16(b, tag);
        put16(b, type);
        put32(b, count);
        if (type == 3 && count == 1) {
            put16(b, uint16_t(value));
            put16(b, 0);
        } else {
            put32(b, value);
        }
    };
    // TIFF wants the entries in ascending order of tag.
    entry(256, 4, 1, uint32_t(im.width));
    entry(257, 4, 1, uint32_t(im.height));
    // One depth fits in the entry itself; three or four do not, so the entry points to the list
    // after the pixels.
    entry(258, 3, uint32_t(im.channels), im.channels == 1 ? 8 : bitsOffset);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, im.channels >= 3 ? 2 : 1);
    // All rows form a single strip that starts right after the header.
    entry(273, 4, 1, 8);
    entry(277, 3, 1, uint32_t(im.channels));
    entry(278, 4, 1, uint32_t(im.height));
    entry(279, 4, 1, dataSize);
    entry(284, 3, 1, 1);
    if (im.channels == 4)
        entry(338, 3, 1, 1); // associated (premultiplied) alpha
    // A next-directory offset of 0 ends the list of directories.
    put32(b, 0);
    return rikit::replaceFileContents(im.path, b.data(), b.size());
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) PtDspyError DspyImageOpen(PtDspyImageHandle* image, const char*,
                                                                   const char* filename, int width, int height, int,
                                                                   const UserParameter*, int formatCount,
                                                                   PtDspyDevFormat* format, PtFlagStuff*)
{
    if (!image || !filename || width <= 0 || height <= 0 || formatCount < 1 || formatCount > 4)
        return PkDspyErrorBadParams;
    // Asks for 8-bit samples in every channel, so that DspyImageData can copy bytes unconverted.
    for (int i = 0; i < formatCount; ++i)
        format[i].type = PkDspyUnsigned8;
    Image* im = new Image;
    im->path = filename;
    im->width = width;
    im->height = height;
    // Two channels are stored as one: DspyImageData copies the first byte of each entry and skips
    // the second.
    im->channels = formatCount == 2 ? 1 : formatCount;
    // Pixels that are never delivered stay zero.
    im->pixels.assign(size_t(width) * size_t(height) * size_t(im->channels), 0);
    *image = im;
    return PkDspyErrorNone;
}

__attribute__((visibility("default"))) PtDspyError DspyImageQuery(PtDspyImageHandle image, PtDspyQueryType type,
                                                                    int datalen, void* data)
{
    if (!data)
        return PkDspyErrorBadParams;
    if (type == PkSizeQuery && datalen >= int(sizeof(PtDspySizeInfo))) {
        const Image* im = static_cast<const Image*>(image);
        // Before an image is open, 640 x 480 is reported.
        PtDspySizeInfo info{im ? unsigned(im->width) : 640u, im ? unsigned(im->height) : 480u, 1.0f};
        std::memcpy(data, &info, sizeof(info));
        return PkDspyErrorNone;
    }
    return PkDspyErrorUnsupported;
}

__attribute__((visibility("default"))) PtDspyError DspyImageData(PtDspyImageHandle image, int xmin, int xmaxp1,
                                                                   int ymin, int ymaxp1, int entrysize,
                                                                   const unsigned char* data)
{
    Image* im = static_cast<Image*>(image);
    // An entry may be longer than the stored channels, its extra bytes being ignored, but not
    // shorter, as the copy would read past it.
    if (!im || !data || xmin < 0 || ymin < 0 || xmaxp1 > im->width || ymaxp1 > im->height || xmin >= xmaxp1 ||
        ymin >= ymaxp1 || entrysize < im->channels)
        return PkDspyErrorBadParams;
    for (int y = ymin; y < ymaxp1; ++y)
        for (int x = xmin; x < xmaxp1; ++x) {
            // The source is packed to the delivered rectangle, not to the image. With xmin 16,
            // xmaxp1 32 and 4-byte entries, x = 17 in the second row is at (1 * 16 + 1) * 4 = 68.
            const unsigned char* src = data + (size_t(y - ymin) * size_t(xmaxp1 - xmin) + size_t(x - xmin)) * size_t(entrysize);
            std::memcpy(&im->pixels[(size_t(y) * size_t(im->width) + size_t(x)) * size_t(im->channels)], src,
                        size_t(im->channels));
        }
    return PkDspyErrorNone;
}

__attribute__((visibility("default"))) PtDspyError DspyImageClose(PtDspyImageHandle image)
{
    Image* im = static_cast<Image*>(image);
    if (!im)
        return PkDspyErrorBadParams;
    // Nothing reaches the disk before this point, and the image is freed on failure too.
    const bool ok = writeTiff(*im);
    delete im;
    return ok ? PkDspyErrorNone : PkDspyErrorNoResource;
}

} // extern "C"
