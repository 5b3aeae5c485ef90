// The benchmark's display driver: keeps the delivered pixels in memory and nothing more.
#include "rikitdspy.h"

#include <cstring>
#include <vector>

namespace {
// Holds one picture between the display calls: open allocates it and hands it out as the handle,
// data copies rectangles of pixels into it, and close deletes it, after which the handle is dead.
// Queries are all answered as unsupported.
struct Image
{
    int width, height;
    std::vector<unsigned char> pixels;
};
} // namespace

extern "C" {

__attribute__((visibility("default"))) PtDspyError DspyImageOpen(PtDspyImageHandle* image, const char*, const char*,
                                                                   int width, int height, int, const UserParameter*,
                                                                   int formatCount, PtDspyDevFormat*, PtFlagStuff*)
{
    *image = new Image{width, height, std::vector<unsigned char>(size_t(width) * size_t(height) * size_t(formatCount))};
    return PkDspyErrorNone;
}

__attribute__((visibility("default"))) PtDspyError DspyImageQuery(PtDspyImageHandle, PtDspyQueryType, int, void*)
{
    return PkDspyErrorUnsupported;
}

__attribute__((visibility("default"))) PtDspyError DspyImageData(PtDspyImageHandle image, int x0, int x1, int y0,
                                                                   int y1, int entry, const unsigned char* data)
{
    // x1 and y1 are exclusive and entry is the bytes per pixel, which must match the formatCount
    // given at open. With width 640, x0 = 16, x1 = 32, y0 = 8 and entry 4, row 9 copies 64 bytes
    // from data + 64 to offset 23,104.
    auto* im = static_cast<Image*>(image);
    for (int y = y0; y < y1; ++y)
        std::memcpy(&im->pixels[(size_t(y) * size_t(im->width) + size_t(x0)) * size_t(entry)],
                    data + size_t(y - y0) * size_t(x1 - x0) * size_t(entry), size_t(x1 - x0) * size_t(entry));
    return PkDspyErrorNone;
}

__attribute__((visibility("default"))) PtDspyError DspyImageClose(PtDspyImageHandle image)
{
    delete static_cast<Image*>(image);
    return PkDspyErrorNone;
}

} // extern "C"
