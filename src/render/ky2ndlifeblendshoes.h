#pragma once

#include "render/kyimageblend.h"

#include <QtGui/QImage>

// Lays shoes onto the avatar template: a pixel is covered by one region.
// Made by plug-ins only: it has no factory, so a layered-image file cannot name it.
class KYCORE_EXPORT Ky2ndLifeBlendShoes : public KyImageBlend
{
    Q_OBJECT
public:
    // The regions of the template the garment covers, each a mask (only its red counts) and a
    // level that widens it. Copies share the masks' pixels.
    struct LayerSet
    {
        LayerSet() = default;
        LayerSet(const QImage& mask_, float level_)
            : mask(mask_), level(level_)
        {
        }
        QImage mask;
        float level = 0.0f;
    };

    Ky2ndLifeBlendShoes();
    explicit Ky2ndLifeBlendShoes(const LayerSet& layerSet);
    Ky2ndLifeBlendShoes(const Ky2ndLifeBlendShoes& other);
    Ky2ndLifeBlendShoes& operator=(const Ky2ndLifeBlendShoes& other);
    ~Ky2ndLifeBlendShoes() override;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void blendImage(QImage& dest, const QImage& src) const override;

public slots:
    QString getDescription() const override;
    // Emits both signals every time, equal record or not.
    void setLayerSet(const Ky2ndLifeBlendShoes::LayerSet& layerSet);
    const Ky2ndLifeBlendShoes::LayerSet& getLayerSet() const;

signals:
    void layerSetChanged(const Ky2ndLifeBlendShoes::LayerSet& layerSet);

private:
    LayerSet m_layerSet;
};
