/*
 * Turns an image by the stored rotation and saves and loads that rotation as degrees. Scripts, the
 * Rotate element and the legacy attribute all end in setRotation, which emits the change signal
 * for a real change. Turns of 90 and 270 degrees copy pixel by pixel into a new image, while 180
 * uses Qt's mirroring.
 */
#include "render/kyrotatemanip.h"

#include "render/kyimagepixels.h"

#include <QtXml/QDomElement>

struct KyRotateManip::Private
{
    KyRotateManip::Rotation rotation = KyRotateManip::RotNone;
};

namespace {

// A quarter turn into an RGB32 image that keeps the source's alpha bytes: the result says its
// alpha does not count, as the turned images of older files did, and readers of alpha take the
// bytes as they are. Clockwise, source (x, y) lands on (h - 1 - y, x); else on (y, w - 1 - x).
QImage kyQuarterTurn(const QImage& source, bool clockwise)
{
    // QImage shares pixels until one copy is changed, so the conversion of src leaves the caller's
    // image as it was.
    QImage src = source;
    kyImageTo32Bits(src);
    const int w = src.width(), h = src.height();
    QImage out(h, w, QImage::Format_RGB32);
    if (out.isNull())
        throw QString(QStringLiteral("Out of Memory"));
    for (int y = 0; y < h; ++y) {
        const quint32* row = kyImageRow(src, y);
        for (int x = 0; x < w; ++x) {
            // In an image 3 wide and 2 high, pixel (2, 0) goes to (1, 2) clockwise and to (0, 0)
            // the other way.
            if (clockwise)
                kyImageRow(out, x)[h - 1 - y] = row[x];
            else
                kyImageRow(out, w - 1 - x)[y] = row[x];
        }
    }
    return out;
}

} // namespace

KyRotateManip::KyRotateManip(Rotation rotation)
    : d(std::make_unique<Private>())
{
    d->rotation = rotation;
}

KyRotateManip::~KyRotateManip() = default;

void KyRotateManip::manipulate(QImage& image) const
{
    if (image.isNull())
        return;
    switch (d->rotation) {
    case Rot90: image = kyQuarterTurn(image, true); break;
    case Rot180:
        kyImageTo32Bits(image);
        // Mirroring both ways equals a half turn: (x, y) lands on (w - 1 - x, h - 1 - y).
        image = image.mirrored(true, true);
        break;
    case Rot270: image = kyQuarterTurn(image, false); break;
    default: break;
    }
}

QString KyRotateManip::getDescription() const
{
    return QStringLiteral("Rotation");
}

void KyRotateManip::setRotation(Rotation rotation)
{
    if (rotation == d->rotation)
        return;
    d->rotation = rotation;
    emit manipulationChanged();
}

KyRotateManip::Rotation KyRotateManip::getRotation() const
{
    return d->rotation;
}

void KyRotateManip::setDegrees(int degrees)
{
    // Another angle, such as 45, leaves the current rotation and emits nothing.
    switch (degrees) {
    case 0: setRotation(RotNone); break;
    case 90: setRotation(Rot90); break;
    case 180: setRotation(Rot180); break;
    case 270: setRotation(Rot270); break;
    default: break;
    }
}

int KyRotateManip::getDegrees() const
{
    switch (d->rotation) {
    case Rot90: return 90;
    case Rot180: return 180;
    case Rot270: return 270;
    default: return 0;
    }
}

bool KyRotateManip::loadElementFromDOM(const QDomElement& element)
{
    if (element.tagName() != QLatin1String("Rotate"))
        return KyImageManip::loadElementFromDOM(element);
    bool ok = false;
    const int degrees = element.text().toInt(&ok);
    // The element counts as handled even when its text is no number; the rotation then stays as it
    // is.
    if (ok)
        setDegrees(degrees);
    return true;
}

void KyRotateManip::addElementsToDOM(QDomDocument& doc, QDomElement& element) const
{
    QDomElement rotate = doc.createElement(QStringLiteral("Rotate"));
    switch (d->rotation) {
    case RotNone: rotate.appendChild(doc.createTextNode(QStringLiteral("0"))); break;
    case Rot90: rotate.appendChild(doc.createTextNode(QStringLiteral("90"))); break;
    case Rot180: rotate.appendChild(doc.createTextNode(QStringLiteral("180"))); break;
    case Rot270: rotate.appendChild(doc.createTextNode(QStringLiteral("270"))); break;
    // The element is then appended empty, and loading it leaves the rotation unchanged.
    default: qWarning("Invalid rotation in KyRotateManip::addElementsToDOM()"); break;
    }
    element.appendChild(rotate);
}

void KyRotateManip::loadLegacyAttributes(const QDomElement& element)
{
    bool ok = false;
    const int degrees = element.attribute(QStringLiteral("Rotation")).toInt(&ok);
    if (!ok)
        return;
    // Unlike setDegrees, a number other than the three turns resets to no rotation. A missing
    // attribute does not convert and has already returned above.
    setRotation(degrees == 90 ? Rot90 : degrees == 180 ? Rot180 : degrees == 270 ? Rot270 : RotNone);
}
