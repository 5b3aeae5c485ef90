/*
 * Adds a source image onto dest through kyBlendPixels, with a weight table made once.
 */
#include "render/kyaddblend.h"

#include "render/kyimageblendloop.h"

KyAddBlend::KyAddBlend(QObject* parent)
    : KyImageBlend(parent)
{
}

KyAddBlend::~KyAddBlend() = default;

void KyAddBlend::blendImage(QImage& dest, const QImage& src) const
{
    static const KyBlendWeights weights([](int alpha) { return kyBlendByteWeight(alpha); });
    kyBlendPixels<false>(dest, src, weights, [](int d, int s, double a, double rest) -> quint32 {
        // With d 200, s 100, a 1 and rest 0 the sum is 300, stored as 255.
        const double v = (d + s) * a + d * rest;
        return v > 255.0 ? 255u : quint32(int(v));
    });
}

QString KyAddBlend::getDescription() const
{
    return tr("Additive Blend");
}
