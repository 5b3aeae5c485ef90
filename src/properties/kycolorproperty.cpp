/*
 * Stores a colour as an int property's value and blends between keys in HSV instead of treating
 * the word as a number. Setters turn a QColor into a word and write it only when it differs from
 * the present one; getColorValue turns the word back.
 */
#include "properties/kycolorproperty.h"

#include "elements/kyscene.h"
#include "properties/kyintkeyarray.h"

namespace {

int kyColorPropertyWord(const QColor& color)
{
    // rgb() gives an opaque alpha whatever the colour's own, so red becomes 0xffff0000. Such a
    // word is negative as an int, hence the casts to quint32 on reading.
    return int(color.rgb());
}

} // namespace

KyColorProperty::KyColorProperty() = default;

KyColorProperty::KyColorProperty(const QString& name, bool canAnimate, bool isUserProperty)
    : KyIntProperty(name, canAnimate, isUserProperty, 0)
{
}

KyColorProperty::KyColorProperty(const QString& name, bool canAnimate, bool isUserProperty,
                                 const QColor& defaultValue)
    : KyIntProperty(name, canAnimate, isUserProperty, kyColorPropertyWord(defaultValue))
{
}

KyColorProperty::~KyColorProperty() = default;

QString KyColorProperty::getWidgetClass() const
{
    return QStringLiteral("KyColorPropertyWgt");
}

int KyColorProperty::getValue(KyTime tm) const
{
    const KyIntKeyArray& keyArray = getKeys();
    const int n = keyArray.count();
    const KyIntKey* keys = keyArray.getValues();
    if (n == 0)
        return getDefaultValue();
    // Without animation the first key holds the value for all times.
    if (!canAnimate())
        return keys[0].value;
    const KyIntKey* b = nullptr;
    qint64 elapsed = 0;
    qint64 span = 1;
    const KyIntKey& a = KyIntKeyArray::getSegmentAt(keys, n, tm, b, elapsed, span);
    // No second key means there is nothing to blend with at tm.
    if (!b)
        return a.value;
    QColor from(QRgb(quint32(a.value)));
    const QColor to(QRgb(quint32(b->value)));
    int h0 = 0, s0 = 0, v0 = 0;
    int h1 = 0, s1 = 0, v1 = 0;
    from.getHsv(&h0, &s0, &v0);
    to.getHsv(&h1, &s1, &v1);
    // Hue runs as a plain number, without wrapping at 360.
    const auto mix = [&](int x, int y) { return KyIntKeyArray::interpolate(x, y, elapsed, span); };
    // From red, hue 0, to blue, hue 240, the midpoint is 120, green. From hue 350 to 10 the blend
    // passes 180 rather than 0.
    from.setHsv(mix(h0, h1), mix(s0, s1), mix(v0, v1));
    return kyColorPropertyWord(from);
}

void KyColorProperty::setColorValue(const QColor& color)
{
    const int word = kyColorPropertyWord(color);
    // A property that reads as the word 0 still differs from black, 0xff000000, so setting black
    // writes it. Without a scene the time is 0.
    if (getValue() != word)
        setValue(kyScene ? kyScene->getTime() : 0, word);
}

void KyColorProperty::setColorValue(KyTime tm, const QColor& color)
{
    // The colour at tm decides, so a key can be set at any time.
    const int word = kyColorPropertyWord(color);
    if (getValue(tm) != word)
        setValue(tm, word);
}

QColor KyColorProperty::getColorValue() const
{
    return QColor(QRgb(quint32(getValue())));
}
