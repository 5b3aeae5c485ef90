#pragma once

#include <QtGui/QImage>

// Pixel helpers shared by the blends, manipulators and masks. Every image they touch holds 32-bit
// words 0xAARRGGBB; Format_ARGB32 says the alpha bytes count, Format_RGB32 that they do not (its
// bytes are kept as they are all the same, so a quarter turn can carry alpha in an RGB32 image).

// Brings an image to 32 bits without touching images that already are 32-bit words.
inline void kyImageTo32Bits(QImage& image)
{
    const QImage::Format f = image.format();
    if (f == QImage::Format_ARGB32 || f == QImage::Format_RGB32 || image.isNull())
        return;
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// Whether the alpha bytes of a 32-bit image count.
inline bool kyImageHasAlpha(const QImage& image)
{
    return image.format() == QImage::Format_ARGB32;
}

// Makes the alpha bytes count, the pixels unchanged.
inline void kyImageAlphaOn(QImage& image)
{
    kyImageTo32Bits(image);
    if (image.format() == QImage::Format_RGB32)
        image.reinterpretAsFormat(QImage::Format_ARGB32);
}

// The rows of a 32-bit image as words; bits() detaches a shared image first.
inline quint32* kyImageRow(QImage& image, int y)
{
    return reinterpret_cast<quint32*>(image.scanLine(y));
}
inline const quint32* kyImageRow(const QImage& image, int y)
{
    return reinterpret_cast<const quint32*>(image.constScanLine(y));
}

// The part of src that falls on dest when src pixel (x, y) lands on dest pixel (x + dx, y + dy):
// src columns [x0, x1) and rows [y0, y1); false when nothing overlaps.
struct KyImageOverlap
{
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;

    bool compute(const QSize& dest, const QSize& src, int dx, int dy)
    {
        // 64-bit sums: an offset read from a file can be anything an int holds.
        x0 = int(std::max<qint64>(0, -qint64(dx)));
        x1 = int(std::min<qint64>(src.width(), qint64(dest.width()) - dx));
        y0 = int(std::max<qint64>(0, -qint64(dy)));
        y1 = int(std::min<qint64>(src.height(), qint64(dest.height()) - dy));
        return x0 < x1 && y0 < y1;
    }
};

// Whether an image of that size stays within the reader's allocation limit (in megabytes, 0 for
// none), so that a size read from a file never asks for more memory than an image file may.
bool kyImageSizeAllowed(const QSize& size);
