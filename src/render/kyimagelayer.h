#pragma once

#include "render/kyimageblend.h"
#include "render/kyimagecomponent.h"
#include "render/kyimagemask.h"

class KyLayeredImage;

// Base of the layers of a layered image: a component with the blend that puts it onto the layers
// below and an optional mask; it owns both. The image manager receives every factory whose class
// derives from it.
class KYCORE_EXPORT KyImageLayer : public KyImageComponent
{
    Q_OBJECT
public:
    KyImageLayer();
    // A null blend is refused for the default one.
    explicit KyImageLayer(KyImageBlend* blend);
    ~KyImageLayer() override;

    // Called once the layer stands in the image's stack.
    virtual void addedToImage(KyLayeredImage* image);

    bool loadElementFromDOM(const QDomElement& element) override;
    void addElementsToDOM(QDomDocument& doc, QDomElement& element) const override;

public slots:
    virtual QString getDescription() const = 0;
    void setBlendMode(KyImageBlend* mode);
    KyImageBlend* getBlendMode() const;
    void setMask(KyImageMask* mask);
    KyImageMask* getMask() const;

signals:
    void blendModeChanged(KyImageBlend* mode);
    void maskChanged(KyImageMask* mask);

private:
    void loadBlendMode(const QDomElement& element);

    struct Private;
    std::unique_ptr<Private> d;
};
