#pragma once

#include "render/kyimagelayer.h"

#include <QtGui/QColor>

// A layer of one opaque colour.
class KYCORE_EXPORT KyImageColorLayer : public KyImageLayer
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ getColor WRITE setColor)
public:
    KyImageColorLayer();
    explicit KyImageColorLayer(const QColor& color);
    KyImageColorLayer(const QColor& color, KyImageBlend* blend);
    ~KyImageColorLayer() override;

    void setColor(const QColor& color);
    QColor getColor() const;

    // A layer without a size takes the image's, or 32 x 32 when the image has none.
    void addedToImage(KyLayeredImage* image) override;
    bool loadElementFromDOM(const QDomElement& element) override;
    void addElementsToDOM(QDomDocument& doc, QDomElement& element) const override;

public slots:
    QImage getImageData() override;
    QSize getSize() override;
    QString getDescription() const override;
    void setSize(const QSize& size);

signals:
    void sizeChanged(const QSize& size);
    void colorChanged(const QColor& color);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
