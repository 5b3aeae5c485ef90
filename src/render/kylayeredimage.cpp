/*
 * Holds a stack of layers in reference-counted data and composites it over white. Each handle
 * holds one reference to that data, and a layer put in belongs to the stack, which deletes it on
 * removal, on replacement or at its own end. Signals come only from the handle through which a
 * change was made, although the other handles see the change too. Reading a file adds its layers
 * through addLayer, so they follow the same path as layers added by hand.
 */
#include "render/kylayeredimage.h"

#include "base/kyapp.h"
#include "base/kyrefcounteditem.h"
#include "base/kyscriptownership.h"
#include "render/kyimageblend.h"
#include "render/kyimagecolorlayer.h"
#include "render/kyimagefilelayer.h"
#include "render/kyimagemask.h"
#include "render/kyimagemgr.h"
#include "render/kyimagepixels.h"

#include <QtXml/QDomElement>

#include <new>

// The stack that every handle of one layered image shares; it owns the layers.
class KyLayeredImageData : public KyRefCountedItem
{
public:
    ~KyLayeredImageData() override { qDeleteAll(layers); }

    // A negative side means that no size is set yet, which lets the first layer put in supply one.
    QSize size{-1, -1};
    QList<KyImageLayer*> layers;
};

namespace {

// The reference taken here belongs to the handle under construction, whose destructor gives it
// back. Failure is thrown as a QString, as elsewhere in this code.
KyLayeredImageData* kyNewLayeredImageData()
{
    auto* data = new (std::nothrow) KyLayeredImageData;
    if (!data)
        throw QString(QStringLiteral("Out of Memory"));
    data->ref();
    return data;
}

void kyLayeredImageLog(const QString& text)
{
    if (kyApp)
        kyApp->log(text);
}

} // namespace

KyLayeredImage::KyLayeredImage()
    : d(kyNewLayeredImageData())
{
}

KyLayeredImage::KyLayeredImage(const QSize& size)
    : d(kyNewLayeredImageData())
{
    d->size = size;
}

// The base is built fresh because a QObject cannot be copied: connections made to the other handle
// do not carry over, only the stack is shared.
KyLayeredImage::KyLayeredImage(const KyLayeredImage& other)
    : KyBase()
    , d(other.d)
{
    d->ref();
}

KyLayeredImage& KyLayeredImage::operator=(const KyLayeredImage& other)
{
    // The new reference is taken before the old one is dropped, so that assigning a handle to
    // itself cannot let go of the stack's last reference in between.
    other.d->ref();
    d->unref();
    d = other.d;
    return *this;
}

KyLayeredImage::~KyLayeredImage()
{
    d->unref();
}

const QList<KyImageLayer*>& KyLayeredImage::imageLayerIterator() const
{
    return d->layers;
}

void KyLayeredImage::setSize(const QSize& size)
{
    // Layers are not resized here; only the area that flattening fills changes.
    if (size == d->size)
        return;
    d->size = size;
    emit sizeChanged(size);
}

QSize KyLayeredImage::getSize() const
{
    if (d->size.width() < 0 || d->size.height() < 0)
        return QSize(0, 0);
    return d->size;
}

int KyLayeredImage::getLayerCount() const
{
    return int(d->layers.size());
}

KyImageLayer* KyLayeredImage::getLayer(int index) const
{
    if (index < 0 || index >= d->layers.size()) {
        qWarning("Index out of range in KyLayeredImage::getLayer()");
        return nullptr;
    }
    return d->layers.at(index);
}

void KyLayeredImage::addLayer(KyImageLayer* layer)
{
    insertLayer(layer, int(d->layers.size()));
}

void KyLayeredImage::insertLayer(KyImageLayer* layer, int index)
{
    if (!layer) {
        qWarning("NULL pointer passed to KyLayeredImage::insertLayer()");
        return;
    }
    // An index out of range is clamped, not refused: in a stack of three, -5 inserts at 0 and 99
    // at 3.
    d->layers.insert(std::clamp<qsizetype>(index, 0, d->layers.size()), layer);
    KyScriptOwnership::take(layer);
    layer->addedToImage(this);
    // Once both sides are set, further layers leave the size as it is.
    if (d->size.width() < 0 || d->size.height() < 0)
        d->size = layer->getSize();
    emit layerListChanged();
}

bool KyLayeredImage::removeLayer(KyImageLayer* layer)
{
    // The list is searched first, so a layer that belongs to another stack is neither removed nor
    // deleted. After success the caller's pointer is dangling.
    if (!d->layers.removeOne(layer))
        return false;
    delete layer;
    emit layerListChanged();
    return true;
}

bool KyLayeredImage::replaceLayer(KyImageLayer* oldLayer, KyImageLayer* newLayer)
{
    const qsizetype index = d->layers.indexOf(oldLayer);
    // A refused call changes nothing, and newLayer stays with the caller.
    if (index < 0 || !newLayer)
        return false;
    d->layers[index] = newLayer;
    KyScriptOwnership::take(newLayer);
    delete oldLayer;
    newLayer->addedToImage(this);
    emit layerListChanged();
    return true;
}

void KyLayeredImage::moveLayer(int from, int to)
{
    const int count = int(d->layers.size());
    // Unlike in insertLayer, a target equal to the count is refused. Moving 0 to 2 in A, B, C
    // gives B, C, A.
    if (from < 0 || from >= count || to < 0 || to >= count) {
        qWarning("Index out of range in KyLayeredImage::moveLayer()");
        return;
    }
    d->layers.move(from, to);
}

QImage KyLayeredImage::getFlattenedImage() const
{
    return getFlattenedImage(false);
}

QImage KyLayeredImage::getFlattenedImage(bool freeMem) const
{
    const QSize size = getSize();
    QImage result(size, QImage::Format_ARGB32);
    // A null image is expected for an empty size; for a positive one it means that the allocation
    // failed.
    if (size.width() > 0 && size.height() > 0 && result.isNull())
        throw QString(QStringLiteral("Out of Memory"));
    // Opaque white is the ground, so a stack with no visible layer flattens to plain white.
    result.fill(0xffffffffu);
    for (KyImageLayer* layer : std::as_const(d->layers)) {
        if (layer->isVisible()) {
            // Implicit sharing stands in for the deep copy: whatever changes the working image
            // detaches it from the layer's cached pixels first.
            QImage work = layer->getImageData();
            // The order matters: the mask works on the manipulated pixels, and the blend then
            // reads the masked ones. A layer without a blend mode adds nothing to the result.
            layer->manipulateImage(work);
            if (KyImageMask* mask = layer->getMask())
                mask->maskImage(work);
            if (KyImageBlend* blend = layer->getBlendMode())
                blend->blendImage(result, work);
        }
        // Outside the visibility test, so hidden file layers release their pixels as well.
        if (freeMem) {
            if (auto* file = qobject_cast<KyImageFileLayer*>(layer))
                file->releaseImageData();
        }
    }
    return result;
}

void KyLayeredImage::writeToDOM(QDomDocument& doc, QDomElement& element) const
{
    QDomElement version = doc.createElement(QStringLiteral("Version"));
    version.appendChild(doc.createTextNode(QStringLiteral("1.1")));
    element.appendChild(version);
    const QSize size = getSize();
    // An unset size is left out of the file, since getSize gives (0, 0) for it.
    if (size.width() >= 1 && size.height() >= 1) {
        QDomElement s = doc.createElement(QStringLiteral("Size"));
        s.setAttribute(QStringLiteral("Width"), QString::number(size.width()));
        s.setAttribute(QStringLiteral("Height"), QString::number(size.height()));
        element.appendChild(s);
    }
    QDomElement layers = doc.createElement(QStringLiteral("Layers"));
    for (const KyImageLayer* layer : std::as_const(d->layers)) {
        // The class name becomes the tag, by which loadLayers looks for the kind of layer to make.
        QDomElement l = doc.createElement(QString::fromLatin1(layer->metaObject()->className()));
        layer->writeToDOM(doc, l);
        layers.appendChild(l);
    }
    element.appendChild(layers);
}

bool KyLayeredImage::loadFromDOM(const QDomElement& element)
{
    // Elements take effect in file order. As writeToDOM puts Size before Layers, the stored size
    // is set before a first layer could supply its own.
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        if (tag == QLatin1String("Version")) {
            bool ok = false;
            // The version is only reported on; reading goes on whatever it says. A stored "1.1"
            // parses to the same float as 1.1f and so logs nothing.
            const float version = child.text().toFloat(&ok);
            if (!ok)
                kyLayeredImageLog(QStringLiteral("Invalid version number while reading layered image."));
            else if (version > 1.1f)
                kyLayeredImageLog(QStringLiteral("Version newer than expected while reading layered image."));
        } else if (tag == QLatin1String("Size")) {
            bool okW = false, okH = false;
            const QSize size(child.attribute(QStringLiteral("Width")).toInt(&okW),
                             child.attribute(QStringLiteral("Height")).toInt(&okH));
            if (!okW || !okH || size.width() < 1 || size.height() < 1)
                continue;
            // Flattening allocates the whole area at four bytes a pixel, so a huge size is dropped
            // here and the former one stays.
            if (!kyImageSizeAllowed(size)) {
                kyLayeredImageLog(QStringLiteral("Image size too large in KSI file: %1 x %2")
                                      .arg(size.width())
                                      .arg(size.height()));
                continue;
            }
            setSize(size);
        } else if (tag == QLatin1String("Layers")) {
            if (!loadLayers(child))
                return false;
        } else {
            kyLayeredImageLog(QStringLiteral("Unrecognized element in KSI file: %1").arg(tag));
        }
    }
    return true;
}

bool KyLayeredImage::loadLayers(const QDomElement& element)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        // The image manager is asked first; the two built-in tags are a fallback for when it gives
        // no layer.
        KyImageLayer* layer = KyImageMgr::findLayer(tag);
        if (!layer) {
            if (tag == QLatin1String("FileLayer"))
                layer = new (std::nothrow) KyImageFileLayer;
            else if (tag == QLatin1String("ColorLayer"))
                layer = new (std::nothrow) KyImageColorLayer;
            else {
                kyLayeredImageLog(QStringLiteral("Unrecognized layer in KSI file: %1").arg(tag));
                // An unknown layer is skipped and the rest still load, whereas a known one that
                // fails to read ends the load.
                continue;
            }
            if (!layer)
                throw QString(QStringLiteral("Out of Memory"));
        }
        // Until addLayer the layer has no other owner, so it is deleted here on failure. Layers
        // added before it remain in the stack.
        if (!layer->loadFromDOM(child)) {
            delete layer;
            return false;
        }
        addLayer(layer);
    }
    return true;
}
