/*
 * Adds to a component the blend and the optional mask of a layer, both owned as raw pointers and
 * deleted with it. The constructors and setBlendMode() keep the blend non-null, which saving
 * relies on, while the mask may be null. Loading handles the tags Visible, BlendMode and Mask here
 * and passes other tags to KyImageComponent; blend and mask read from a file go through the same
 * setters as those set by a caller.
 */
#include "render/kyimagelayer.h"

#include "base/kyscriptownership.h"
#include "render/kyalphablend.h"
#include "render/kyimagemask.h"
#include "render/kyimagemgr.h"

#include <QtXml/QDomElement>

#include <new>

struct KyImageLayer::Private
{
    KyImageBlend* blend = nullptr;
    KyImageMask* mask = nullptr;
};

KyImageLayer::KyImageLayer()
    : d(std::make_unique<Private>())
{
    d->blend = KyImageMgr::getDefaultBlendMode();
}

KyImageLayer::KyImageLayer(KyImageBlend* blend)
    : d(std::make_unique<Private>())
{
    if (!blend) {
        qWarning("NULL KyImageBlend pointer passed to KyImageLayer::KyImageLayer()");
        blend = KyImageMgr::getDefaultBlendMode();
    }
    d->blend = blend;
}

KyImageLayer::~KyImageLayer()
{
    delete d->blend;
    delete d->mask;
}

void KyImageLayer::addedToImage(KyLayeredImage*) {}

void KyImageLayer::setBlendMode(KyImageBlend* mode)
{
    // This test must come first: deleting the current blend and then storing the same pointer
    // would leave it dangling.
    if (mode == d->blend)
        return;
    if (!mode) {
        qWarning("NULL pointer passed to KyImageLayer::setBlendMode()");
        return;
    }
    // The old blend is gone before the signals go out, so listeners must use the pointer they are
    // given.
    delete d->blend;
    d->blend = mode;
    KyScriptOwnership::take(mode);
    emit blendModeChanged(mode);
    emit imageDataChanged();
}

KyImageBlend* KyImageLayer::getBlendMode() const
{
    return d->blend;
}

void KyImageLayer::setMask(KyImageMask* mask)
{
    // As in setBlendMode(), setting the present mask again must not delete it. Null is accepted
    // and leaves the layer without a mask.
    if (mask == d->mask)
        return;
    delete d->mask;
    d->mask = mask;
    KyScriptOwnership::take(mask);
    emit maskChanged(mask);
    emit imageDataChanged();
}

KyImageMask* KyImageLayer::getMask() const
{
    return d->mask;
}

bool KyImageLayer::loadElementFromDOM(const QDomElement& element)
{
    const QString tag = element.tagName();
    if (tag == QLatin1String("Visible")) {
        // Any text other than "no" shows the layer, an empty element included.
        setVisible(element.text() != QLatin1String("no"));
        return true;
    }
    if (tag == QLatin1String("BlendMode")) {
        loadBlendMode(element);
        return true;
    }
    if (tag == QLatin1String("Mask")) {
        auto* mask = new (std::nothrow) KyImageMask;
        if (!mask)
            throw QString(QStringLiteral("Out of Memory"));
        // The new mask is read completely before setMask(), so a failure leaves the present mask
        // in place.
        if (!mask->loadFromDOM(element)) {
            delete mask;
            return false;
        }
        setMask(mask);
        return true;
    }
    return KyImageComponent::loadElementFromDOM(element);
}

void KyImageLayer::loadBlendMode(const QDomElement& element)
{
    // The first child that names a known blend wins and later ones are ignored. If none is known,
    // the layer keeps the blend it has.
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        KyImageBlend* blend = KyImageMgr::findBlendMode(tag);
        // Alpha blending works even when no factory for it is registered.
        if (!blend && tag == QLatin1String("AlphaBlend")) {
            blend = new (std::nothrow) KyAlphaBlend;
            if (!blend)
                throw QString(QStringLiteral("Out of Memory"));
        }
        if (blend) {
            setBlendMode(blend);
            return;
        }
        log(QStringLiteral("Unrecognized blend mode in KSI file: %1").arg(tag));
    }
}

void KyImageLayer::addElementsToDOM(QDomDocument& doc, QDomElement& element) const
{
    KyImageComponent::addElementsToDOM(doc, element);
    QDomElement visible = doc.createElement(QStringLiteral("Visible"));
    visible.appendChild(doc.createTextNode(isVisible() ? QStringLiteral("yes") : QStringLiteral("no")));
    element.appendChild(visible);
    QDomElement blendMode = doc.createElement(QStringLiteral("BlendMode"));
    // Written as an empty element named after the class, the name loadBlendMode() looks up; no
    // blend settings are stored.
    blendMode.appendChild(doc.createElement(QString::fromLatin1(d->blend->metaObject()->className())));
    element.appendChild(blendMode);
    if (d->mask) {
        QDomElement mask = doc.createElement(QStringLiteral("Mask"));
        d->mask->writeToDOM(doc, mask);
        element.appendChild(mask);
    }
}
