/*
 * Serves the pixels of an image file and caches them on first use. A null cached image means "not
 * loaded", so setFilename() and releaseImageData() only have to clear it and the next
 * getImageData() reads the file. In the layered-image file the layer adds one Path element to
 * those of its base class.
 */
#include "render/kyimagefilelayer.h"

#include <QtXml/QDomElement>

struct KyImageFileLayer::Private
{
    QString filename;
    QImage image;
};

KyImageFileLayer::KyImageFileLayer()
    : d(std::make_unique<Private>())
{
}

KyImageFileLayer::KyImageFileLayer(const QString& filename)
    : d(std::make_unique<Private>())
{
    d->filename = filename;
}

KyImageFileLayer::KyImageFileLayer(const QString& filename, KyImageBlend* blend)
    : KyImageLayer(blend)
    , d(std::make_unique<Private>())
{
    d->filename = filename;
}

KyImageFileLayer::~KyImageFileLayer() = default;

void KyImageFileLayer::setFilename(const QString& filename)
{
    if (filename == d->filename)
        return;
    d->filename = filename;
    d->image = QImage();
    emit filenameChanged(filename);
}

QString KyImageFileLayer::getFilename() const
{
    return d->filename;
}

void KyImageFileLayer::releaseImageData()
{
    d->image = QImage();
}

QImage KyImageFileLayer::getImageData()
{
    // A failed load leaves the cache null, so the next request tries the file again and logs
    // again.
    if (d->image.isNull())
        d->image = loadImageFile(d->filename, QT_TR_NOOP("Error: Couldn't find layer image: %1"));
    return d->image;
}

QSize KyImageFileLayer::getSize()
{
    // Asking for the size loads the whole image if it is not cached.
    return getImageData().size();
}

QString KyImageFileLayer::getDescription() const
{
    return tr("File");
}

bool KyImageFileLayer::loadElementFromDOM(const QDomElement& element)
{
    if (element.tagName() != QLatin1String("Path"))
        return KyImageLayer::loadElementFromDOM(element);
    setFilename(resolvePath(element.text()));
    return true;
}

void KyImageFileLayer::addElementsToDOM(QDomDocument& doc, QDomElement& element) const
{
    KyImageLayer::addElementsToDOM(doc, element);
    addPathElement(doc, element, d->filename);
}
