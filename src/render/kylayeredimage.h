#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"
#include "render/kyimagelayer.h"

#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtGui/QImage>

class KyLayeredImageData;
class QDomDocument;
class QDomElement;

// A stack of image layers of one size, flattened bottom first into one 32-bit ARGB image; stored
// as the XML layered-image file. Copies are handles on one stack: a change through one is seen
// through all of them.
class KYCORE_EXPORT KyLayeredImage : public KyBase
{
    Q_OBJECT
public:
    KyLayeredImage();
    explicit KyLayeredImage(const QSize& size);
    KyLayeredImage(const KyLayeredImage& other);
    KyLayeredImage& operator=(const KyLayeredImage& other);
    ~KyLayeredImage() override;

    const QList<KyImageLayer*>& imageLayerIterator() const;

    void writeToDOM(QDomDocument& doc, QDomElement& element) const;
    // Appends the layers read to those already here; false only when a layer fails to read.
    bool loadFromDOM(const QDomElement& element);

public slots:
    void setSize(const QSize& size);
    // (0, 0) while the size is not set.
    QSize getSize() const;
    int getLayerCount() const;
    KyImageLayer* getLayer(int index) const;
    void addLayer(KyImageLayer* layer);
    void insertLayer(KyImageLayer* layer, int index);
    bool removeLayer(KyImageLayer* layer);
    bool replaceLayer(KyImageLayer* oldLayer, KyImageLayer* newLayer);
    void moveLayer(int from, int to);
    QImage getFlattenedImage() const;
    // With freeMem the file layers let go of their pixels once they are composited.
    QImage getFlattenedImage(bool freeMem) const;

signals:
    void layerListChanged();
    void sizeChanged(const QSize& size);

private:
    bool loadLayers(const QDomElement& element);

    KyLayeredImageData* d;
};
