/*
 * Subtracts source from dest through the shared pixel loop, with weights built once, on the first
 * blend, for all instances.
 */
#include "render/kysubtractblend.h"

#include "render/kyimageblendloop.h"

KySubtractBlend::KySubtractBlend(QObject* parent)
    : KyImageBlend(parent)
{
}

KySubtractBlend::~KySubtractBlend() = default;

void KySubtractBlend::blendImage(QImage& dest, const QImage& src) const
{
    static const KyBlendWeights weights([](int alpha) { return kyBlendByteWeight(alpha); });
    kyBlendPixels<false>(dest, src, weights, [](int d, int s, double a, double rest) -> quint32 {
        // With a and rest both 0.5, dest 100 and source 60 give 20 + 50 = 70.
        const double v = (d - s) * a + d * rest;
        return v < 0.0 ? 0u : quint32(int(v));
    });
}

QString KySubtractBlend::getDescription() const
{
    return tr("Subtractive Blend");
}
