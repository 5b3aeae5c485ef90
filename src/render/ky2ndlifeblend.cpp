/*
 * Checks, ahead of the pixel loops, that the images can be walked with one flat index.
 */
#include "render/ky2ndlifeblend.h"

#include <QtCore/QDebug>

namespace {

bool ky2ndLifeFits(const QImage& image, qsizetype pixels)
{
    // Only the pixel count is compared, not the shape: for a 10 x 10 dest, a 20 x 5 mask passes.
    return image.depth() == 32 && qsizetype(image.width()) * image.height() >= pixels
        && image.bytesPerLine() == qsizetype(image.width()) * 4;
}

} // namespace

bool ky2ndLifeImagesFit(const char* blend, const QImage& dest, const QImage& src,
                        std::initializer_list<const QImage*> masks)
{
    const qsizetype n = qsizetype(dest.width()) * dest.height();
    // A null dest has n = 0 and fails.
    bool fits = n > 0 && ky2ndLifeFits(dest, n) && ky2ndLifeFits(src, n);
    for (const QImage* mask : masks)
        fits = fits && ky2ndLifeFits(*mask, n);
    if (!fits)
        qWarning("Images of mismatched size or depth passed to %s::blendImage()", blend);
    return fits;
}
