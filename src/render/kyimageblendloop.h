#pragma once

#include "render/kyimagepixels.h"

#include <array>

// The pixel loop the built-in blends share. The weight of a source pixel depends only on its alpha,
// so each blend fills a table of the 256 weights once (a and 1 - a, as the doubles its formula
// uses) and the loop looks them up; Channel computes one colour channel from the dest value d,
// the source value s and the two weights, and is inlined into the loop.
struct KyBlendWeights
{
    std::array<double, 256> a;
    std::array<double, 256> rest;

    template <typename Weight>
    explicit KyBlendWeights(Weight weight)
    {
        for (int i = 0; i < 256; ++i) {
            const float w = weight(i);
            a[size_t(i)] = double(w);
            rest[size_t(i)] = 1.0 - double(w);
        }
    }
};

template <bool AddAlpha, typename Channel>
inline void kyBlendPixels(QImage& dest, const QImage& srcImage, const KyBlendWeights& w, Channel channel)
{
    if (dest.isNull() || srcImage.isNull())
        return;
    kyImageTo32Bits(dest);
    QImage src = srcImage;
    kyImageTo32Bits(src);
    KyImageOverlap o;
    const int dx = src.offset().x(), dy = src.offset().y();
    if (!o.compute(dest.size(), src.size(), dx, dy))
        return;
    for (int y = o.y0; y < o.y1; ++y) {
        const quint32* s = kyImageRow(src, y) + o.x0;
        quint32* d = kyImageRow(dest, y + dy) + (o.x0 + dx);
        for (int x = o.x0; x < o.x1; ++x, ++s, ++d) {
            const quint32 sp = *s, dp = *d;
            const unsigned sa = sp >> 24;
            const double a = w.a[sa], rest = w.rest[sa];
            const quint32 r = channel(int((dp >> 16) & 0xff), int((sp >> 16) & 0xff), a, rest);
            const quint32 g = channel(int((dp >> 8) & 0xff), int((sp >> 8) & 0xff), a, rest);
            const quint32 b = channel(int(dp & 0xff), int(sp & 0xff), a, rest);
            quint32 alpha = dp >> 24;
            if constexpr (AddAlpha)
                alpha = std::min(alpha + sa, 255u);
            *d = (alpha << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

// The about-1/255 factor of the additive blends, the single-precision constant widened to double.
inline constexpr double kyBlendByteFactor = double(0.00392157f);

inline float kyBlendByteWeight(int alpha)
{
    return float(kyBlendByteFactor * alpha);
}
