/*
 * Mirrors an image according to two flags, which the constructor, the setters and the loaders
 * share through the private struct. The setters announce real changes only, and both loaders go
 * through them, so reading a file signals listeners just as a direct call does. The flags are
 * saved as attributes of a Flip child element, which loading recognises by its tag.
 */
#include "render/kyflipmanip.h"

#include <QtGui/QImage>
#include <QtXml/QDomElement>

struct KyFlipManip::Private
{
    bool horizontal = false;
    bool vertical = false;
};

KyFlipManip::KyFlipManip(bool horizontal, bool vertical)
    : d(std::make_unique<Private>())
{
    d->horizontal = horizontal;
    d->vertical = vertical;
}

KyFlipManip::~KyFlipManip() = default;

void KyFlipManip::manipulate(QImage& image) const
{
    // With both flags off the image is left untouched, sparing the copy that mirrored() makes;
    // with both on, the result is a half turn.
    if (d->horizontal || d->vertical)
        image = image.mirrored(d->horizontal, d->vertical);
}

QString KyFlipManip::getDescription() const
{
    return QStringLiteral("Flip");
}

void KyFlipManip::setFlipHorizontal(bool onOff)
{
    if (onOff == d->horizontal)
        return;
    d->horizontal = onOff;
    emit manipulationChanged();
}

void KyFlipManip::setFlipVertical(bool onOff)
{
    if (onOff == d->vertical)
        return;
    d->vertical = onOff;
    emit manipulationChanged();
}

bool KyFlipManip::flipHorizontal() const
{
    return d->horizontal;
}

bool KyFlipManip::flipVertical() const
{
    return d->vertical;
}

bool KyFlipManip::loadElementFromDOM(const QDomElement& element)
{
    if (element.tagName() != QLatin1String("Flip"))
        return KyImageManip::loadElementFromDOM(element);
    // A missing attribute clears its flag.
    setFlipHorizontal(element.attribute(QStringLiteral("Horiz")) == QLatin1String("yes"));
    setFlipVertical(element.attribute(QStringLiteral("Vert")) == QLatin1String("yes"));
    return true;
}

void KyFlipManip::addElementsToDOM(QDomDocument& doc, QDomElement& element) const
{
    QDomElement flip = doc.createElement(QStringLiteral("Flip"));
    flip.setAttribute(QStringLiteral("Horiz"), d->horizontal ? QStringLiteral("yes") : QStringLiteral("no"));
    flip.setAttribute(QStringLiteral("Vert"), d->vertical ? QStringLiteral("yes") : QStringLiteral("no"));
    element.appendChild(flip);
}

// An absent attribute leaves its flag as it was, whereas a Flip element without it clears the
// flag.
void KyFlipManip::loadLegacyAttributes(const QDomElement& element)
{
    if (element.hasAttribute(QStringLiteral("Horiz")))
        setFlipHorizontal(element.attribute(QStringLiteral("Horiz")) == QLatin1String("yes"));
    if (element.hasAttribute(QStringLiteral("Vert")))
        setFlipVertical(element.attribute(QStringLiteral("Vert")) == QLatin1String("yes"));
}
