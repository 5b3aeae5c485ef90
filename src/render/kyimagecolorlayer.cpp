/*
 * Produces an opaque image of a single colour, built afresh on each request from the stored colour
 * and size. The size may come from setSize, from the Width and Height elements of a file or,
 * failing these, from the layered image when the layer is added to it. Until one of them has
 * supplied it, the layer yields a null image.
 */
#include "render/kyimagecolorlayer.h"

#include "render/kyimagepixels.h"
#include "render/kylayeredimage.h"

#include <QtXml/QDomElement>

struct KyImageColorLayer::Private
{
    // Negative means not set yet: addedToImage then chooses a size, and saving leaves the size
    // out.
    QSize size{-1, -1};
    QColor color;
};

KyImageColorLayer::KyImageColorLayer()
    : d(std::make_unique<Private>())
{
}

KyImageColorLayer::KyImageColorLayer(const QColor& color)
    : d(std::make_unique<Private>())
{
    d->color = color;
}

KyImageColorLayer::KyImageColorLayer(const QColor& color, KyImageBlend* blend)
    : KyImageLayer(blend)
    , d(std::make_unique<Private>())
{
    d->color = color;
}

KyImageColorLayer::~KyImageColorLayer() = default;

void KyImageColorLayer::setColor(const QColor& color)
{
    if (color == d->color)
        return;
    d->color = color;
    emit colorChanged(color);
}

QColor KyImageColorLayer::getColor() const
{
    return d->color;
}

void KyImageColorLayer::setSize(const QSize& size)
{
    if (size == d->size)
        return;
    d->size = size;
    emit sizeChanged(size);
}

QSize KyImageColorLayer::getSize()
{
    return d->size;
}

QImage KyImageColorLayer::getImageData()
{
    if (d->size.width() < 1 || d->size.height() < 1)
        return QImage();
    QImage image(d->size, QImage::Format_ARGB32);
    if (image.isNull())
        throw QString(QStringLiteral("Out of Memory"));
    // An invalid colour is painted black. The fill forces alpha to 255, so a translucent colour
    // still gives an opaque layer.
    const QColor c = d->color.isValid() ? d->color.toRgb() : QColor(Qt::black);
    image.fill(qRgba(c.red(), c.green(), c.blue(), 255));
    return image;
}

QString KyImageColorLayer::getDescription() const
{
    return tr("Color");
}

void KyImageColorLayer::addedToImage(KyLayeredImage* image)
{
    // A size of its own, even an empty one read from a file, is kept.
    if (d->size.width() >= 0 && d->size.height() >= 0)
        return;
    // An image without a usable size, or no image at all, leads to 32 x 32, so the layer has
    // pixels to show.
    d->size = image ? image->getSize() : QSize();
    if (d->size.width() < 1 || d->size.height() < 1)
        d->size = QSize(32, 32);
}

bool KyImageColorLayer::loadElementFromDOM(const QDomElement& element)
{
    const QString tag = element.tagName();
    if (tag == QLatin1String("Color")) {
        setColor(QColor::fromString(element.text()));
        return true;
    }
    const bool width = tag == QLatin1String("Width");
    if (width || tag == QLatin1String("Height")) {
        const int value = element.text().toInt();
        // Each element replaces one dimension and keeps the other: from the unset size, Width 640
        // gives 640 x -1, and Height 480 then completes it to 640 x 480.
        const QSize size = width ? QSize(value, d->size.height()) : QSize(d->size.width(), value);
        if (!kyImageSizeAllowed(size)) {
            log(QStringLiteral("Color layer size too large in KSI file: %1 x %2").arg(size.width()).arg(size.height()));
            // The element counts as handled, and the size held before it stays.
            return true;
        }
        d->size = size;
        return true;
    }
    return KyImageLayer::loadElementFromDOM(element);
}

void KyImageColorLayer::addElementsToDOM(QDomDocument& doc, QDomElement& element) const
{
    KyImageLayer::addElementsToDOM(doc, element);
    QDomElement color = doc.createElement(QStringLiteral("Color"));
    // name() writes #rrggbb without alpha, which loses nothing visible as the layer is painted
    // opaque.
    color.appendChild(doc.createTextNode(d->color.name()));
    element.appendChild(color);
    if (d->size.width() >= 0 && d->size.height() >= 0) {
        QDomElement w = doc.createElement(QStringLiteral("Width"));
        w.appendChild(doc.createTextNode(QString::number(d->size.width())));
        element.appendChild(w);
        QDomElement h = doc.createElement(QStringLiteral("Height"));
        h.appendChild(doc.createTextNode(QString::number(d->size.height())));
        element.appendChild(h);
    }
}
