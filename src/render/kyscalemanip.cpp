/*
 * Scales an image by separate width and height factors and stores them as attributes of a Scale
 * element. The single-factor setters pass through setScale, so a change is announced there and an
 * unchanged pair stays silent. manipulate works out the target size first and leaves the image
 * alone when that size is unusable.
 */
#include "render/kyscalemanip.h"

#include "render/kyimagepixels.h"

#include <QtGui/QImage>
#include <QtXml/QDomElement>

#include <cmath>

struct KyScaleManip::Private
{
    float width = 1.0f;
    float height = 1.0f;
};

KyScaleManip::KyScaleManip(float width, float height)
    : d(std::make_unique<Private>())
{
    d->width = width;
    d->height = height;
}

KyScaleManip::~KyScaleManip() = default;

void KyScaleManip::manipulate(QImage& image) const
{
    if ((d->width == 1.0f && d->height == 1.0f) || image.isNull())
        return;
    // Fractions of a pixel are dropped: 101 pixels at factor 0.5 give 50. The result stays a
    // double until its range is tested, because converting a value too large for int is undefined.
    const double w = std::trunc(double(image.width()) * double(d->width));
    // The negated test below also turns away NaN, for which each comparison is false.
    const double h = std::trunc(double(image.height()) * double(d->height));
    // A factor that leaves no pixel changes nothing, and so does one (read from a file) that would
    // ask for more memory than an image file may.
    if (!(w >= 1.0 && h >= 1.0 && w <= double(INT_MAX) && h <= double(INT_MAX))
        || !kyImageSizeAllowed(QSize(int(w), int(h))))
        return;
    image = image.scaled(int(w), int(h), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString KyScaleManip::getDescription() const
{
    return QStringLiteral("Scale");
}

void KyScaleManip::setScale(float width, float height)
{
    if (width == d->width && height == d->height)
        return;
    d->width = width;
    d->height = height;
    emit manipulationChanged();
}

void KyScaleManip::setWidthScale(float width)
{
    setScale(width, d->height);
}

void KyScaleManip::setHeightScale(float height)
{
    setScale(d->width, height);
}

float KyScaleManip::getWidthScale() const
{
    return d->width;
}

float KyScaleManip::getHeightScale() const
{
    return d->height;
}

bool KyScaleManip::loadElementFromDOM(const QDomElement& element)
{
    if (element.tagName() != QLatin1String("Scale"))
        return KyImageManip::loadElementFromDOM(element);
    // toFloat gives 0 for text that is no number.
    setScale(element.attribute(QStringLiteral("W"), QStringLiteral("1")).toFloat(),
             element.attribute(QStringLiteral("H"), QStringLiteral("1")).toFloat());
    return true;
}

void KyScaleManip::addElementsToDOM(QDomDocument& doc, QDomElement& element) const
{
    QDomElement scale = doc.createElement(QStringLiteral("Scale"));
    // Six significant digits are kept, so a factor of one third is written as 0.333333.
    scale.setAttribute(QStringLiteral("W"), QString::number(d->width, 'g', 6));
    scale.setAttribute(QStringLiteral("H"), QString::number(d->height, 'g', 6));
    element.appendChild(scale);
}

void KyScaleManip::loadLegacyAttributes(const QDomElement& element)
{
    bool ok = false;
    // A missing or unreadable legacy attribute keeps the current factor, whereas a missing one in
    // the Scale element means 1. The two sides are set separately, so loading both can emit two
    // change signals.
    const float w = element.attribute(QStringLiteral("W")).toFloat(&ok);
    if (ok)
        setWidthScale(w);
    const float h = element.attribute(QStringLiteral("H")).toFloat(&ok);
    if (ok)
        setHeightScale(h);
}
