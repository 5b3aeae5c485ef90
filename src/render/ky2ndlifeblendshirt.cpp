/*
 * Copies nearly opaque shirt pixels over the template where all four masks cover them at once.
 * Each mask is paired with its own level in the layer set, and blendImage() reads the set as it
 * stands at the call. A failed image check ends the blend before any pixel is written.
 */
#include "render/ky2ndlifeblendshirt.h"

#include "render/ky2ndlifeblend.h"

Ky2ndLifeBlendShirt::Ky2ndLifeBlendShirt() = default;

Ky2ndLifeBlendShirt::Ky2ndLifeBlendShirt(const LayerSet& layerSet)
    : m_layerSet(layerSet)
{
}

Ky2ndLifeBlendShirt::Ky2ndLifeBlendShirt(const Ky2ndLifeBlendShirt& other)
    : KyImageBlend()
    , m_layerSet(other.m_layerSet)
{
}

Ky2ndLifeBlendShirt& Ky2ndLifeBlendShirt::operator=(const Ky2ndLifeBlendShirt& other)
{
    // Unlike setLayerSet(), assignment emits no signal.
    m_layerSet = other.m_layerSet;
    return *this;
}

Ky2ndLifeBlendShirt::~Ky2ndLifeBlendShirt() = default;

void Ky2ndLifeBlendShirt::setLayerSet(const LayerSet& layerSet)
{
    // Stored before the signals go out, so a slot that calls getLayerSet() sees the new set.
    m_layerSet = layerSet;
    emit layerSetChanged(m_layerSet);
    emit blendMethodChanged();
}

const Ky2ndLifeBlendShirt::LayerSet& Ky2ndLifeBlendShirt::getLayerSet() const
{
    return m_layerSet;
}

QString Ky2ndLifeBlendShirt::getDescription() const
{
    return tr("2nd Life Blend Shirt");
}

void Ky2ndLifeBlendShirt::blendImage(QImage& dest, const QImage& src) const
{
    const LayerSet& s = m_layerSet;
    if (!ky2ndLifeImagesFit("Ky2ndLifeBlendShirt", dest, src, {&s.mask1, &s.mask2, &s.mask3, &s.mask4}))
        return;
    const qsizetype n = qsizetype(dest.width()) * dest.height();
    auto* d = reinterpret_cast<quint32*>(dest.bits());
    const auto* c = reinterpret_cast<const quint32*>(src.constBits());
    const auto* m1 = reinterpret_cast<const quint32*>(s.mask1.constBits());
    const auto* m2 = reinterpret_cast<const quint32*>(s.mask2.constBits());
    const auto* m3 = reinterpret_cast<const quint32*>(s.mask3.constBits());
    const auto* m4 = reinterpret_cast<const quint32*>(s.mask4.constBits());
    for (qsizetype i = 0; i < n; ++i) {
        // One failing mask is enough to keep the template pixel. With a level of 0.5, a red of 128
        // covers (0.502 + 0.5 reaches 1) and 127 does not (0.498 + 0.5).
        if ((c[i] >> 24) > 250 && (ky2ndLifeCovers(m1, s.level1, i) && ky2ndLifeCovers(m2, s.level2, i) && ky2ndLifeCovers(m3, s.level3, i)
            && ky2ndLifeCovers(m4, s.level4, i)))
            d[i] = c[i];
    }
}
