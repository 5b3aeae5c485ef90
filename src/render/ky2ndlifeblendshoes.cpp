/*
 * Copies nearly opaque shoe pixels over the template where a single mask covers them. The mask and
 * its level are set together through the layer set, and blendImage() applies them to dest in place
 * once the image check has passed.
 */
#include "render/ky2ndlifeblendshoes.h"

#include "render/ky2ndlifeblend.h"

Ky2ndLifeBlendShoes::Ky2ndLifeBlendShoes() = default;

Ky2ndLifeBlendShoes::Ky2ndLifeBlendShoes(const LayerSet& layerSet)
    : m_layerSet(layerSet)
{
}

Ky2ndLifeBlendShoes::Ky2ndLifeBlendShoes(const Ky2ndLifeBlendShoes& other)
    : KyImageBlend()
    , m_layerSet(other.m_layerSet)
{
}

Ky2ndLifeBlendShoes& Ky2ndLifeBlendShoes::operator=(const Ky2ndLifeBlendShoes& other)
{
    m_layerSet = other.m_layerSet;
    return *this;
}

Ky2ndLifeBlendShoes::~Ky2ndLifeBlendShoes() = default;

void Ky2ndLifeBlendShoes::setLayerSet(const LayerSet& layerSet)
{
    m_layerSet = layerSet;
    emit layerSetChanged(m_layerSet);
    emit blendMethodChanged();
}

const Ky2ndLifeBlendShoes::LayerSet& Ky2ndLifeBlendShoes::getLayerSet() const
{
    return m_layerSet;
}

QString Ky2ndLifeBlendShoes::getDescription() const
{
    return tr("2nd Life Blend Shoes");
}

void Ky2ndLifeBlendShoes::blendImage(QImage& dest, const QImage& src) const
{
    const LayerSet& s = m_layerSet;
    if (!ky2ndLifeImagesFit("Ky2ndLifeBlendShoes", dest, src, {&s.mask}))
        return;
    const qsizetype n = qsizetype(dest.width()) * dest.height();
    // bits() detaches dest from any image sharing its pixels, so those copies keep the old
    // picture.
    auto* d = reinterpret_cast<quint32*>(dest.bits());
    const auto* c = reinterpret_cast<const quint32*>(src.constBits());
    const auto* m1 = reinterpret_cast<const quint32*>(s.mask.constBits());
    for (qsizetype i = 0; i < n; ++i) {
        // At level 0 only a red of 255 covers; at level 1 every pixel does, whatever the mask
        // holds.
        if ((c[i] >> 24) > 250 && (ky2ndLifeCovers(m1, s.level, i)))
            d[i] = c[i];
    }
}
