#pragma once

#include "render/kyimagepixels.h"

#include <array>
#include <functional>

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

// Rows from y0 up to y1 of a blend, split into bands for the thread pool when the image is large:
// the rows are independent, so the bands may run at once. Small images stay on the caller's
// thread, where starting tasks would cost more than the work.
void kyBlendRows(int y0, int y1, qsizetype pixels, const std::function<void(int, int)>& band);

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
    // Detached once here, so the bands write into memory of this image alone.
    uchar* destBits = dest.bits();
    const qsizetype destStride = dest.bytesPerLine();
    const uchar* srcBits = src.constBits();
    const qsizetype srcStride = src.bytesPerLine();
    const auto rows = [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            const auto* s = reinterpret_cast<const quint32*>(srcBits + y * srcStride) + o.x0;
            auto* d = reinterpret_cast<quint32*>(destBits + (y + dy) * destStride) + (o.x0 + dx);
            for (int x = o.x0; x < o.x1; ++x, ++s, ++d) {
                const quint32 sp = *s, dp = *d;
                const unsigned sa = sp >> 24;
                if constexpr (AddAlpha) {
                    // Exact shortcuts of the formula: a weight of 0 keeps the dest pixel, one of 1
                    // (alpha 255 gives exactly 1.0) copies the source's colours.
                    if (sa == 0)
                        continue;
                    if (sa == 255) {
                        *d = sp;
                        continue;
                    }
                }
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
    };
    kyBlendRows(o.y0, o.y1, qsizetype(o.x1 - o.x0) * (o.y1 - o.y0), rows);
}

// The about-1/255 factor of the additive blends, the single-precision constant widened to double.
inline constexpr double kyBlendByteFactor = double(0.00392157f);

inline float kyBlendByteWeight(int alpha)
{
    return float(kyBlendByteFactor * alpha);
}
