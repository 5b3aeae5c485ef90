#pragma once

#include "render/kyimagecomponent.h"

// The alpha of a layer taken from an image file: where the mask is dark the layer does not show.
class KYCORE_EXPORT KyImageMask : public KyImageComponent
{
    Q_OBJECT
    Q_PROPERTY(QString filename READ getFilename WRITE setFilename)
public:
    KyImageMask();
    explicit KyImageMask(const QString& filename);
    ~KyImageMask() override;

    void setFilename(const QString& filename);
    QString getFilename() const;
    // Sets the alpha of target, a layer's working copy, from the mask's grey.
    void maskImage(QImage& target) const;

    bool loadElementFromDOM(const QDomElement& element) override;
    void addElementsToDOM(QDomDocument& doc, QDomElement& element) const override;

public slots:
    QImage getImageData() override;
    QSize getSize() override;

signals:
    void filenameChanged(const QString& filename);

private:
    QImage loadedImage() const;

    struct Private;
    std::unique_ptr<Private> d;
};
