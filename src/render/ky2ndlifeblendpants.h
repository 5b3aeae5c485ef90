#pragma once

#include "render/kyimageblend.h"

#include <QtGui/QImage>

// Lays trousers onto the avatar template: a pixel is covered by either of two regions.
// Made by plug-ins only: it has no factory, so a layered-image file cannot name it.
class KYCORE_EXPORT Ky2ndLifeBlendPants : public KyImageBlend
{
    Q_OBJECT
public:
    // The regions of the template the garment covers, each a mask (only its red counts) and a
    // level that widens it. Copies share the masks' pixels.
    struct LayerSet
    {
        LayerSet() = default;
        LayerSet(const QImage& mask1_, const QImage& mask2_, float level1_, float level2_)
            : mask1(mask1_), mask2(mask2_), level1(level1_), level2(level2_)
        {
        }
        QImage mask1;
        QImage mask2;
        float level1 = 0.0f;
        float level2 = 0.0f;
    };

    Ky2ndLifeBlendPants();
    explicit Ky2ndLifeBlendPants(const LayerSet& layerSet);
    Ky2ndLifeBlendPants(const Ky2ndLifeBlendPants& other);
    Ky2ndLifeBlendPants& operator=(const Ky2ndLifeBlendPants& other);
    ~Ky2ndLifeBlendPants() override;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void blendImage(QImage& dest, const QImage& src) const override;

public slots:
    QString getDescription() const override;
    // Emits both signals every time, equal record or not.
    void setLayerSet(const Ky2ndLifeBlendPants::LayerSet& layerSet);
    const Ky2ndLifeBlendPants::LayerSet& getLayerSet() const;

signals:
    void layerSetChanged(const Ky2ndLifeBlendPants::LayerSet& layerSet);

private:
    LayerSet m_layerSet;
};
