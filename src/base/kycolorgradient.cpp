/*
 * Keeps colour keys sorted by value and answers a colour query by finding the two keys around the
 * parameter and blending them in the chosen model. The sorting is done on insertion, and the
 * search in getColor relies on it. Edits that take effect emit gradientChanged after the keys or
 * the model have been updated, so a listener that queries at once sees the new state.
 */
#include "base/kycolorgradient.h"

#include "base/kycolorkey.h"
#include "base/kytarray.h"

#include <new>

struct KyColorGradient::Private
{
    KyTArray<KyColorKey> keys{8};
    ColorModel model = RGB;
};

namespace {

// A hue cut to whole degrees, brought into 0 to 360 (360 itself stands for 0).
int kyColorGradientHue(float hue)
{
    // The cast cuts toward zero, then whole turns are taken off or added: 361 gives 1, 721 gives
    // 1, -5 gives 355 and -361 gives 359.
    int h = static_cast<int>(hue);
    if (h > 360)
        h -= 360 * ((h - 361) / 360 + 1);
    else if (h < 0)
        h += 360 * ((-1 - h) / 360) + 360;
    return h == 360 ? 0 : h;
}

} // namespace

KyColorGradient::KyColorGradient(ColorModel model)
    : d(new (std::nothrow) Private)
{
    // The non-throwing new returns null on failure, so running out of memory for this block
    // reaches the caller as a thrown QString, not as std::bad_alloc.
    if (!d)
        throw QString(QStringLiteral("Out of Memory"));
    d->model = model;
}

// Defined here because the unique_ptr needs the complete Private type to delete it.
KyColorGradient::~KyColorGradient() = default;

int KyColorGradient::getNumGradients() const
{
    return d->keys.count();
}

double KyColorGradient::getGradientValue(int i) const
{
    return d->keys[i].value;
}

QColor KyColorGradient::getGradientColor(int i) const
{
    return QColor(QRgb(d->keys[i].color));
}

QColor KyColorGradient::getColor(float t) const
{
    const KyTArray<KyColorKey>& keys = d->keys;
    const int n = keys.count();
    if (n < 1)
        return QColor(Qt::black);
    const KyColorKey* k = keys.getValues();
    // Outside the keys the end colours hold; this also guarantees that the first key lies below t
    // in the search that follows.
    if (t <= k[0].value)
        return QColor(QRgb(k[0].color));
    if (t >= k[n - 1].value)
        return QColor(QRgb(k[n - 1].color));
    for (int i = 1; i < n; ++i) {
        // Keys of equal value make a hard step: with keys at 0, 0.5 (A), 0.5 (B) and 1, t = 0.4
        // blends toward A, 0.5 gives A and 0.6 blends from B.
        if (k[i].value == t)
            return QColor(QRgb(k[i].color));
        if (k[i].value > t) {
            // The key before lies strictly below t and this one strictly above, so the divisor is
            // positive and f falls between 0 and 1.
            const float f = float((double(t) - double(k[i - 1].value))
                                  / (double(k[i].value) - double(k[i - 1].value)));
            if (d->model == HSV)
                return getHSVInterpolation(f, k[i - 1].color, k[i].color);
            return getRGBInterpolation(f, k[i - 1].color, k[i].color);
        }
    }
    // Reached when t is NaN, for which each comparison above is false.
    return QColor(Qt::black);
}

KyColorGradient::ColorModel KyColorGradient::getColorModel() const
{
    return d->model;
}

void KyColorGradient::setColorModel(ColorModel model)
{
    if (model == d->model)
        return;
    d->model = model;
    emit gradientChanged();
}

void KyColorGradient::addGradientColor(QColor color, float value)
{
    // The toolkit's rgb() drops transparency, so keys are stored opaque.
    const KyColorKey key{value, color.rgb()};
    int i = 0;
    // Finds the first key with a greater value; inserting there keeps the ascending order that
    // getColor needs.
    while (i < d->keys.count() && !(d->keys.getValues()[i].value > value))
        ++i;
    d->keys.insert(i, key);
    emit gradientChanged();
}

void KyColorGradient::setGradientColor(int i, QColor color)
{
    if (i < 0 || i >= d->keys.count()) {
        qWarning("Index out of range in KyColorGradient::setGradientColor()");
        return;
    }
    d->keys[i].color = color.rgb();
    emit gradientChanged();
}

void KyColorGradient::removeGradientColor(int i)
{
    if (i < 0 || i >= d->keys.count()) {
        qWarning("Index out of range in KyColorGradient::removeGradientColot()");
        return;
    }
    d->keys.removeByIndex(i, 1);
    emit gradientChanged();
}

void KyColorGradient::clear()
{
    d->keys.clear();
    emit gradientChanged();
}

QColor KyColorGradient::getRGBInterpolation(float t, unsigned int c1, unsigned int c2) const
{
    const int r1 = qRed(c1), g1 = qGreen(c1), b1 = qBlue(c1);
    // The cast cuts the change, not the sum: from 200 to 101 at t = 0.5 the change of -49.5
    // becomes -49, giving 151.
    return QColor(r1 + static_cast<int>(float(qRed(c2) - r1) * t),
                  g1 + static_cast<int>(float(qGreen(c2) - g1) * t),
                  b1 + static_cast<int>(float(qBlue(c2) - b1) * t));
}

QColor KyColorGradient::getHSVInterpolation(float t, unsigned int c1, unsigned int c2) const
{
    int hue1, sat1, val1, hue2, sat2, val2;
    QColor(QRgb(c1)).getHsv(&hue1, &sat1, &val1);
    QColor(QRgb(c2)).getHsv(&hue2, &sat2, &val2);

    float hue;
    if (hue1 < hue2) {
        const int diff = hue2 - hue1;
        // A gap of 180 degrees or more is crossed the other way: from 10 to 350 the gap is 340, so
        // the hue falls by 20 * t, and t = 0.75 gives -5, later wrapped to 355. At exactly 180 a
        // lower first hue runs downward.
        hue = diff < 180 ? float(hue1) + float(diff) * t : float(hue1) - float(360 - diff) * t;
    } else {
        const int diff = hue1 - hue2;
        // The mirror case: from 350 to 10 the hue rises by 20 * t, so t = 0.5 gives 360, which is
        // wrapped to 0. Two equal hues also come here and stay put, as their difference is 0.
        hue = diff < 180 ? float(hue1) - float(diff) * t : float(hue1) + float(360 - diff) * t;
    }
    const int sat = static_cast<int>(float(sat1) + float(sat2 - sat1) * t);
    const int val = static_cast<int>(float(val1) + float(val2 - val1) * t);
    return QColor::fromHsv(kyColorGradientHue(hue), sat, val);
}
