/*
 * Loads a grey image on demand and uses it to set the alpha of a layer's pixels. The file is
 * cached as in a file layer: a null image means "not loaded", and a new file name clears it.
 * maskImage() works on a copy, runs the mask's manipulators on it, lines it up with the target by
 * the two image offsets and changes the alpha where they overlap.
 */
#include "render/kyimagemask.h"

#include "render/kyimagepixels.h"

#include <QtXml/QDomElement>

struct KyImageMask::Private
{
    QString filename;
    QImage image;
};

KyImageMask::KyImageMask()
    : d(std::make_unique<Private>())
{
}

KyImageMask::KyImageMask(const QString& filename)
    : d(std::make_unique<Private>())
{
    d->filename = filename;
}

KyImageMask::~KyImageMask() = default;

void KyImageMask::setFilename(const QString& filename)
{
    if (filename == d->filename)
        return;
    d->filename = filename;
    d->image = QImage();
    emit filenameChanged(filename);
}

QString KyImageMask::getFilename() const
{
    return d->filename;
}

QImage KyImageMask::loadedImage() const
{
    // The cache can be filled in a const method because d is a pointer to a non-const struct.
    if (d->image.isNull())
        d->image = loadImageFile(d->filename, QT_TR_NOOP("Error: Couldn't find mask image: %1"));
    return d->image;
}

QImage KyImageMask::getImageData()
{
    return loadedImage();
}

QSize KyImageMask::getSize()
{
    return loadedImage().size();
}

void KyImageMask::maskImage(QImage& target) const
{
    if (!isVisible() || target.isNull())
        return;
    // The copy keeps the manipulators from altering the cached pixels, which would add up from
    // call to call.
    QImage m = loadedImage().copy();
    manipulateImage(m);
    kyImageTo32Bits(m);
    kyImageAlphaOn(target);
    KyImageOverlap o;
    // Shift from mask to target coordinates: with a mask offset of 10 and a target offset of 4, dx
    // is 6 and mask column 0 falls on target column 6.
    const int dx = m.offset().x() - target.offset().x();
    const int dy = m.offset().y() - target.offset().y();
    if (m.isNull() || !o.compute(target.size(), m.size(), dx, dy))
        return;
    // Without alpha in the mask, its grey replaces the target's alpha; with it, the target's alpha
    // is scaled.
    const bool maskAlpha = kyImageHasAlpha(m);
    for (int y = o.y0; y < o.y1; ++y) {
        const quint32* mrow = kyImageRow(m, y);
        quint32* trow = kyImageRow(target, y + dy);
        for (int x = o.x0; x < o.x1; ++x) {
            const quint32 mp = mrow[x];
            const quint32 grey = (((mp >> 16) & 0xff) + ((mp >> 8) & 0xff) + (mp & 0xff)) / 3;
            quint32& tp = trow[x + dx];
            quint32 alpha = grey;
            if (maskAlpha) {
                const quint32 a = mp >> 24;
                // Mixes grey towards 255 as the mask gets more transparent: grey 100 with a = 128
                // gives 177, and a target alpha of 200 becomes 138. With a = 0 the target alpha
                // stays unchanged.
                const quint32 v = (grey * a + (255 - a) * 255) / 255;
                alpha = (tp >> 24) * v / 255;
            }
            tp = (tp & 0x00ffffffu) | (alpha << 24);
        }
    }
}

bool KyImageMask::loadElementFromDOM(const QDomElement& element)
{
    if (element.tagName() != QLatin1String("Path"))
        return KyImageComponent::loadElementFromDOM(element);
    setFilename(resolvePath(element.text()));
    return true;
}

void KyImageMask::addElementsToDOM(QDomDocument& doc, QDomElement& element) const
{
    KyImageComponent::addElementsToDOM(doc, element);
    addPathElement(doc, element, d->filename);
}
