#pragma once

#include "render/kyimagelayer.h"

// A layer that shows an image file, loaded on the first request and kept until the name changes
// or the layered image lets go of it.
class KYCORE_EXPORT KyImageFileLayer : public KyImageLayer
{
    Q_OBJECT
    Q_PROPERTY(QString filename READ getFilename WRITE setFilename)
public:
    KyImageFileLayer();
    explicit KyImageFileLayer(const QString& filename);
    KyImageFileLayer(const QString& filename, KyImageBlend* blend);
    ~KyImageFileLayer() override;

    void setFilename(const QString& filename);
    QString getFilename() const;
    // Lets go of the pixels; the next request loads the file again.
    void releaseImageData();

    bool loadElementFromDOM(const QDomElement& element) override;
    void addElementsToDOM(QDomDocument& doc, QDomElement& element) const override;

public slots:
    QImage getImageData() override;
    QSize getSize() override;
    QString getDescription() const override;

signals:
    void filenameChanged(const QString& filename);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
