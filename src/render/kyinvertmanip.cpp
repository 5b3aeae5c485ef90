/*
 * Flips the colour bits of an image in place while its switch is on, and keeps that switch in XML
 * as an On element holding yes or no. Both loaders go through setOn, so reading a file signals a
 * change only when the value differs.
 */
#include "render/kyinvertmanip.h"

#include "render/kyimagepixels.h"

#include <QtXml/QDomElement>

struct KyInvertManip::Private
{
    bool on = false;
};

KyInvertManip::KyInvertManip(bool on)
    : d(std::make_unique<Private>())
{
    d->on = on;
}

KyInvertManip::~KyInvertManip() = default;

void KyInvertManip::manipulate(QImage& image) const
{
    if (!d->on || image.isNull())
        return;
    // Must precede the row access, which reads each pixel as one 32-bit word. The XOR then turns
    // 0x80102030 into 0x80efdfcf, and a second pass would restore it.
    kyImageTo32Bits(image);
    for (int y = 0; y < image.height(); ++y) {
        quint32* row = kyImageRow(image, y);
        for (int x = 0; x < image.width(); ++x)
            row[x] ^= 0x00ffffffu;
    }
}

QString KyInvertManip::getDescription() const
{
    return QStringLiteral("Invert Colors");
}

void KyInvertManip::setOn(bool onOff)
{
    if (onOff == d->on)
        return;
    d->on = onOff;
    emit manipulationChanged();
}

bool KyInvertManip::isOn() const
{
    return d->on;
}

bool KyInvertManip::loadElementFromDOM(const QDomElement& element)
{
    if (element.tagName() != QLatin1String("On"))
        return KyImageManip::loadElementFromDOM(element);
    // Text other than an exact "yes" switches the inversion off.
    setOn(element.text() == QLatin1String("yes"));
    return true;
}

void KyInvertManip::addElementsToDOM(QDomDocument& doc, QDomElement& element) const
{
    QDomElement on = doc.createElement(QStringLiteral("On"));
    on.appendChild(doc.createTextNode(d->on ? QStringLiteral("yes") : QStringLiteral("no")));
    element.appendChild(on);
}

void KyInvertManip::loadLegacyAttributes(const QDomElement& element)
{
    // Without the attribute the switch keeps its present state.
    if (element.hasAttribute(QStringLiteral("On")))
        setOn(element.attribute(QStringLiteral("On")) == QLatin1String("yes"));
}
