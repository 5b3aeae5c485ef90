/*
 * Copies nearly opaque trouser pixels over the template wherever at least one of two masks covers
 * them. The masks and their levels live in one layer set, which setLayerSet() replaces whole and
 * announces. blendImage() reads that set, has the images checked first, and then runs one index
 * over all of them.
 */
#include "render/ky2ndlifeblendpants.h"

#include "render/ky2ndlifeblend.h"

Ky2ndLifeBlendPants::Ky2ndLifeBlendPants() = default;

Ky2ndLifeBlendPants::Ky2ndLifeBlendPants(const LayerSet& layerSet)
    : m_layerSet(layerSet)
{
}

// The base starts afresh, since a QObject cannot be copied; signal connections stay with the
// original.
Ky2ndLifeBlendPants::Ky2ndLifeBlendPants(const Ky2ndLifeBlendPants& other)
    : KyImageBlend()
    , m_layerSet(other.m_layerSet)
{
}

Ky2ndLifeBlendPants& Ky2ndLifeBlendPants::operator=(const Ky2ndLifeBlendPants& other)
{
    m_layerSet = other.m_layerSet;
    return *this;
}

Ky2ndLifeBlendPants::~Ky2ndLifeBlendPants() = default;

void Ky2ndLifeBlendPants::setLayerSet(const LayerSet& layerSet)
{
    m_layerSet = layerSet;
    emit layerSetChanged(m_layerSet);
    emit blendMethodChanged();
}

const Ky2ndLifeBlendPants::LayerSet& Ky2ndLifeBlendPants::getLayerSet() const
{
    return m_layerSet;
}

QString Ky2ndLifeBlendPants::getDescription() const
{
    return tr("2nd Life Blend Pants");
}

void Ky2ndLifeBlendPants::blendImage(QImage& dest, const QImage& src) const
{
    const LayerSet& s = m_layerSet;
    if (!ky2ndLifeImagesFit("Ky2ndLifeBlendPants", dest, src, {&s.mask1, &s.mask2}))
        return;
    const qsizetype n = qsizetype(dest.width()) * dest.height();
    auto* d = reinterpret_cast<quint32*>(dest.bits());
    const auto* c = reinterpret_cast<const quint32*>(src.constBits());
    const auto* m1 = reinterpret_cast<const quint32*>(s.mask1.constBits());
    const auto* m2 = reinterpret_cast<const quint32*>(s.mask2.constBits());
    for (qsizetype i = 0; i < n; ++i) {
        // Alpha must be 251 or more. Pixels are replaced whole, not mixed, so softer edges leave
        // the template showing.
        if ((c[i] >> 24) > 250 && (ky2ndLifeCovers(m1, s.level1, i) || ky2ndLifeCovers(m2, s.level2, i)))
            d[i] = c[i];
    }
}
