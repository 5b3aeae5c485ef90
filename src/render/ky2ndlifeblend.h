#pragma once

#include <QtGui/QImage>

#include <cmath>
#include <initializer_list>

// The pixel rule the clothing blends share: dest (the avatar template) takes the clothing pixel
// wherever covered(i) holds and the clothing is nearly opaque. The images are one run of pixels
// each; one that is too small or not 32 bits leaves dest as it was.
// Whether the region covers pixel i: red / 255 + level reaches 1.
inline bool ky2ndLifeCovers(const quint32* mask, float level, qsizetype i)
{
    const float x = float(double((mask[i] >> 16) & 0xff) / 255.0 + double(level));
    return float(int(std::floor(x))) > 0.99f;
}

// Checks the images; false (with one warning naming the blend) when one cannot serve.
bool ky2ndLifeImagesFit(const char* blend, const QImage& dest, const QImage& src,
                        std::initializer_list<const QImage*> masks);
