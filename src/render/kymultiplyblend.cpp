/*
 * Gives the shared pixel loop the multiply formula and a weight table built on the first call.
 */
#include "render/kymultiplyblend.h"

#include "render/kyimageblendloop.h"

KyMultiplyBlend::KyMultiplyBlend(QObject* parent)
    : KyImageBlend(parent)
{
}

KyMultiplyBlend::~KyMultiplyBlend() = default;

void KyMultiplyBlend::blendImage(QImage& dest, const QImage& src) const
{
    static const KyBlendWeights weights([](int alpha) { return kyBlendByteWeight(alpha); });
    kyBlendPixels<false>(dest, src, weights, [](int d, int s, double a, double rest) -> quint32 {
        // Mixes the colours' product with the unchanged dest by a and rest; the cap keeps the
        // result within a byte.
        const double v = d * kyBlendByteFactor * s * a + d * rest;
        return v > 255.0 ? 255u : quint32(int(v));
    });
}

QString KyMultiplyBlend::getDescription() const
{
    return tr("Multiplicative Blend");
}
