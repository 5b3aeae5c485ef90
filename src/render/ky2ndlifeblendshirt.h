#pragma once

#include "render/kyimageblend.h"

#include <QtGui/QImage>

// Lays a shirt onto the avatar template: a pixel is covered only where all four regions agree.
// Made by plug-ins only: it has no factory, so a layered-image file cannot name it.
class KYCORE_EXPORT Ky2ndLifeBlendShirt : public KyImageBlend
{
    Q_OBJECT
public:
    // The regions of the template the garment covers, each a mask (only its red counts) and a
    // level that widens it. Copies share the masks' pixels.
    struct LayerSet
    {
        LayerSet() = default;
        LayerSet(const QImage& mask1_, const QImage& mask2_, const QImage& mask3_, const QImage& mask4_, float level1_, float level2_, float level3_, float level4_)
            : mask1(mask1_), mask2(mask2_), mask3(mask3_), mask4(mask4_), level1(level1_), level2(level2_), level3(level3_), level4(level4_)
        {
        }
        QImage mask1;
        QImage mask2;
        QImage mask3;
        QImage mask4;
        float level1 = 0.0f;
        float level2 = 0.0f;
        float level3 = 0.0f;
        float level4 = 0.0f;
    };

    Ky2ndLifeBlendShirt();
    explicit Ky2ndLifeBlendShirt(const LayerSet& layerSet);
    Ky2ndLifeBlendShirt(const Ky2ndLifeBlendShirt& other);
    Ky2ndLifeBlendShirt& operator=(const Ky2ndLifeBlendShirt& other);
    ~Ky2ndLifeBlendShirt() override;

    // Not slots: scripts reach the base's slots of these names, the script forms among them, and
    // through them these overrides.
    void blendImage(QImage& dest, const QImage& src) const override;

public slots:
    QString getDescription() const override;
    // Emits both signals every time, equal record or not.
    void setLayerSet(const Ky2ndLifeBlendShirt::LayerSet& layerSet);
    const Ky2ndLifeBlendShirt::LayerSet& getLayerSet() const;

signals:
    void layerSetChanged(const Ky2ndLifeBlendShirt::LayerSet& layerSet);

private:
    LayerSet m_layerSet;
};
