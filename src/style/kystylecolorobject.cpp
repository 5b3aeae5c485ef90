/*
 * Holds one QColor and reads both its red, green, blue and its hue, saturation, value out of it,
 * so the two models describe the same stored colour and nothing has to be kept in step.
 */
#include "style/kystylecolorobject.h"

struct KyStyleColorObject::Private
{
    QColor color;
};

KyStyleColorObject::KyStyleColorObject(QObject* parent, const char* name, const QColor& color)
    : QObject(parent), d(std::make_unique<Private>())
{
    setObjectName(QString::fromLatin1(name));
    d->color = color;
}

KyStyleColorObject::~KyStyleColorObject() = default;

QColor KyStyleColorObject::color() const
{
    return d->color;
}

void KyStyleColorObject::setColor(const QColor& color)
{
    d->color = color;
}

KyStyleColorObject& KyStyleColorObject::operator=(const QColor& color)
{
    d->color = color;
    return *this;
}

int KyStyleColorObject::red() const
{
    return d->color.red();
}

int KyStyleColorObject::green() const
{
    return d->color.green();
}

int KyStyleColorObject::blue() const
{
    return d->color.blue();
}

int KyStyleColorObject::hue() const
{
    return d->color.hsvHue();
}

int KyStyleColorObject::saturation() const
{
    return d->color.hsvSaturation();
}

int KyStyleColorObject::value() const
{
    return d->color.value();
}

void KyStyleColorObject::setRed(int red)
{
    d->color.setRed(qBound(0, red, 255));
}

void KyStyleColorObject::setGreen(int green)
{
    d->color.setGreen(qBound(0, green, 255));
}

void KyStyleColorObject::setBlue(int blue)
{
    d->color.setBlue(qBound(0, blue, 255));
}

void KyStyleColorObject::setHue(int hue)
{
    // Takes the colour apart as HSV, replaces the hue and stores the result as RGB. The alpha is
    // passed along because fromHsv() would otherwise make the colour opaque. At saturation 0 the
    // new hue is lost: a grey stays the same grey.
    d->color = QColor::fromHsv(qBound(-1, hue, 359), d->color.hsvSaturation(), d->color.value(), d->color.alpha()).toRgb();
}

void KyStyleColorObject::setSaturation(int saturation)
{
    // A grey reports hue -1, which fromHsv() takes as colourless, so a higher saturation leaves it
    // grey.
    d->color = QColor::fromHsv(d->color.hsvHue(), qBound(0, saturation, 255), d->color.value(), d->color.alpha()).toRgb();
}

void KyStyleColorObject::setValue(int value)
{
    d->color = QColor::fromHsv(d->color.hsvHue(), d->color.hsvSaturation(), qBound(0, value, 255), d->color.alpha()).toRgb();
}

QVariant KyStyleColorObject::light(int factor) const
{
    return QVariant::fromValue(d->color.lighter(factor));
}

QVariant KyStyleColorObject::dark(int factor) const
{
    return QVariant::fromValue(d->color.darker(factor));
}
