/*
 * Scales the alpha of each pixel in place and leaves the colour bits alone. The opacity is stored
 * as given and limited only when applied, so getOpacity and the saved "Value" element show the
 * unlimited number.
 */
#include "render/kyopacitymanip.h"

#include "render/kyimagepixels.h"

#include <QtXml/QDomElement>

struct KyOpacityManip::Private
{
    float opacity = 1.0f;
};

KyOpacityManip::KyOpacityManip(float opacity)
    : d(std::make_unique<Private>())
{
    d->opacity = opacity;
}

KyOpacityManip::~KyOpacityManip() = default;

void KyOpacityManip::manipulate(QImage& image) const
{
    // Full opacity would change no alpha, so the image is left untouched.
    if (d->opacity == 1.0f || image.isNull())
        return;
    kyImageAlphaOn(image);
    // Stored opacities are not limited (a file or a script may give any number); outside 0..1 the
    // 8-bit alpha would wrap. Not a number fades fully.
    const float opacity = d->opacity > 0.0f ? std::min(d->opacity, 1.0f) : 0.0f;
    // Fixed point with 256 as one: opacity 0.5 gives 128, and alpha 255 becomes 255 * 128 >> 8 =
    // 127. At 1 the factor is 256, which returns every alpha exactly.
    const quint32 n = quint32(opacity * 256.0f);
    for (int y = 0; y < image.height(); ++y) {
        quint32* row = kyImageRow(image, y);
        for (int x = 0; x < image.width(); ++x) {
            const quint32 alpha = ((row[x] >> 24) * n) >> 8;
            row[x] = (row[x] & 0x00ffffffu) | (alpha << 24);
        }
    }
}

QString KyOpacityManip::getDescription() const
{
    return QStringLiteral("Image Opactiy");
}

void KyOpacityManip::setOpacity(float opacity)
{
    if (opacity == d->opacity)
        return;
    d->opacity = opacity;
    emit manipulationChanged();
}

float KyOpacityManip::getOpacity() const
{
    return d->opacity;
}

bool KyOpacityManip::loadElementFromDOM(const QDomElement& element)
{
    if (element.tagName() != QLatin1String("Value"))
        return KyImageManip::loadElementFromDOM(element);
    bool ok = false;
    const float opacity = element.text().toFloat(&ok);
    // Text that is no number keeps the present opacity, yet the element still counts as handled.
    if (ok)
        setOpacity(opacity);
    return true;
}

void KyOpacityManip::addElementsToDOM(QDomDocument& doc, QDomElement& element) const
{
    QDomElement value = doc.createElement(QStringLiteral("Value"));
    value.appendChild(doc.createTextNode(QString::number(d->opacity, 'g', 6)));
    element.appendChild(value);
}
