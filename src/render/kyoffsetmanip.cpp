/*
 * Keeps an x and y position and writes it into an image as its offset. The setters and both
 * loading paths go through setOffset, the one place that announces a change. The position is saved
 * as a "Pos" element with X and Y attributes, which loadElementFromDOM reads back.
 */
#include "render/kyoffsetmanip.h"

#include <QtGui/QImage>
#include <QtXml/QDomElement>

struct KyOffsetManip::Private
{
    int x = 0;
    int y = 0;
};

KyOffsetManip::KyOffsetManip(int x, int y)
    : d(std::make_unique<Private>())
{
    d->x = x;
    d->y = y;
}

KyOffsetManip::~KyOffsetManip() = default;

void KyOffsetManip::manipulate(QImage& image) const
{
    image.setOffset(QPoint(d->x, d->y));
}

QString KyOffsetManip::getDescription() const
{
    return QStringLiteral("Offset");
}

void KyOffsetManip::setOffset(int x, int y)
{
    // The same offset again emits nothing, so listeners hear of real changes only.
    if (x == d->x && y == d->y)
        return;
    d->x = x;
    d->y = y;
    emit manipulationChanged();
}

void KyOffsetManip::setXOffset(int x)
{
    setOffset(x, d->y);
}

void KyOffsetManip::setYOffset(int y)
{
    setOffset(d->x, y);
}

int KyOffsetManip::getXOffset() const
{
    return d->x;
}

int KyOffsetManip::getYOffset() const
{
    return d->y;
}

bool KyOffsetManip::loadElementFromDOM(const QDomElement& element)
{
    // Other tags are left to the base class.
    if (element.tagName() != QLatin1String("Pos"))
        return KyImageManip::loadElementFromDOM(element);
    // toInt gives 0 for text that is no number.
    setOffset(element.attribute(QStringLiteral("X"), QStringLiteral("0")).toInt(),
              element.attribute(QStringLiteral("Y"), QStringLiteral("0")).toInt());
    return true;
}

void KyOffsetManip::addElementsToDOM(QDomDocument& doc, QDomElement& element) const
{
    QDomElement pos = doc.createElement(QStringLiteral("Pos"));
    pos.setAttribute(QStringLiteral("X"), QString::number(d->x));
    pos.setAttribute(QStringLiteral("Y"), QString::number(d->y));
    element.appendChild(pos);
}

void KyOffsetManip::loadLegacyAttributes(const QDomElement& element)
{
    // Unlike in "Pos", an attribute that is missing or no number keeps its coordinate: with X "12"
    // and no Y, only x changes.
    bool ok = false;
    const int x = element.attribute(QStringLiteral("X")).toInt(&ok);
    if (ok)
        setXOffset(x);
    const int y = element.attribute(QStringLiteral("Y")).toInt(&ok);
    if (ok)
        setYOffset(y);
}
