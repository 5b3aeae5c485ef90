/*
 * Mixes source and dest by weight through kyBlendPixels, with a weight table made once.
 */
#include "render/kyalphablend.h"

#include "render/kyimageblendloop.h"

KyAlphaBlend::KyAlphaBlend(QObject* parent)
    : KyImageBlend(parent)
{
}

KyAlphaBlend::~KyAlphaBlend() = default;

void KyAlphaBlend::blendImage(QImage& dest, const QImage& src) const
{
    static const KyBlendWeights weights([](int alpha) { return float(alpha / 255.0); });
    kyBlendPixels<true>(dest, src, weights, [](int d, int s, double a, double rest) -> quint32 {
        // The cast drops the fraction: s 200, d 101 and both weights 0.5 give 150.5, stored as
        // 150.
        return quint32(int(s * a + d * rest));
    });
}

QString KyAlphaBlend::getDescription() const
{
    return tr("Alpha Channel Blend");
}
