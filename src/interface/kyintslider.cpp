#include "interface/kyintslider.h"

#include "interface/kyarithmeticevaluator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

struct KyIntSlider::Private
{
    int value = 0;
    int dragStartValue = 0;
    float dragStep = 1.0f;
    // Never moved: an integer spinner keeps its indicator in the middle.
    float spinnerPosition = 0.5f;
    int sensitivity = 1;
    int min = 0;
    int max = 1;
    int dragTotal = 0;
    int lastDragTotal = 0;
    bool displayAsPercent = false;
    bool indeterminate = false;
    QString indeterminateText = QStringLiteral("<Multiple>");
};

KyIntSlider::KyIntSlider(QWidget* parent, const char* name)
    : KySlider(parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->indeterminateText = tr("<Multiple>");
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    updateText();
}

KyIntSlider::~KyIntSlider() = default;

int KyIntSlider::toInt(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double low = double(std::numeric_limits<int>::min());
    constexpr double high = double(std::numeric_limits<int>::max());
    return int(std::trunc(std::clamp(value, low, high)));
}

int KyIntSlider::getValue() const
{
    return d->value;
}

void KyIntSlider::setValue(int value)
{
    if (isClamped())
        value = std::clamp(value, d->min, d->max);
    if (value == d->value && !d->indeterminate)
        return;
    d->value = value;
    updateText();
    emit valueChanged(value);
    repaint();
}

void KyIntSlider::setMin(int min)
{
    if (min >= d->max || min == d->min)
        return;
    d->min = min;
    update();
}

void KyIntSlider::setMax(int max)
{
    if (max <= d->min || max == d->max)
        return;
    d->max = max;
    update();
}

void KyIntSlider::setMinMax(int min, int max)
{
    if (min == d->min && max == d->max)
        return;
    d->min = std::min(min, max);
    d->max = std::max(min, max);
    update();
}

int KyIntSlider::getMin() const
{
    return d->min;
}

int KyIntSlider::getMax() const
{
    return d->max;
}

void KyIntSlider::setSensitivity(int sensitivity)
{
    d->sensitivity = sensitivity;
}

int KyIntSlider::getSensitivity() const
{
    return d->sensitivity;
}

int KyIntSlider::getScaleFactor() const
{
    return toInt(d->dragStep);
}

void KyIntSlider::setDisplayAsPercent(bool onOff)
{
    if (d->displayAsPercent == onOff)
        return;
    d->displayAsPercent = onOff;
    updateText();
}

bool KyIntSlider::getDisplayAsPercent() const
{
    return d->displayAsPercent;
}

void KyIntSlider::setIndeterminate(bool onOff, const QString& text)
{
    if (onOff == d->indeterminate && text.isEmpty())
        return;
    if (!text.isEmpty())
        d->indeterminateText = text;
    d->indeterminate = onOff;
    updateText();
}

bool KyIntSlider::getIndeterminate() const
{
    return d->indeterminate;
}

QString KyIntSlider::getIndeterminateText() const
{
    return d->indeterminateText;
}

void KyIntSlider::step(bool positive)
{
    // In wide arithmetic: a nudge at the end of the int range stops there.
    const long long next = (long long)d->value + (positive ? d->sensitivity : -(long long)d->sensitivity);
    setValue(toInt(double(next)));
}

void KyIntSlider::setPosition(float fraction)
{
    // 0.5 added before truncating rounds the non-negative results to the nearest integer.
    setValue(toInt((double(d->max) - double(d->min)) * double(fraction) + double(d->min) + 0.5));
}

float KyIntSlider::getPosition() const
{
    if (isClamped() && d->max != d->min)
        return float((double(d->value) - double(d->min)) / (double(d->max) - double(d->min)));
    return d->spinnerPosition;
}

void KyIntSlider::startSpinnerDrag(int x)
{
    // The step per pixel blends, sine-squared, from a hundredth of the sensitivity at the left end
    // of the widget to the whole sensitivity at its right end.
    const int w = std::max(width(), 1);
    const float s = std::sin(float(x) / float(w) * 90.0f * 0.01745329052209854f);
    const float f = s * s;
    const float sensitivity = float(d->sensitivity);
    d->dragStep = sensitivity / 100.0f * (1.0f - f) + sensitivity * f;
    d->dragStartValue = d->value;
    d->dragTotal = 0;
    d->lastDragTotal = 0;
}

void KyIntSlider::dragSpinner(int dx)
{
    d->dragTotal = toInt(double(d->dragTotal) + double(dx));
    if (d->dragTotal == d->lastDragTotal)
        return;
    d->lastDragTotal = d->dragTotal;
    // The change in single precision, as the step is (a hundred pixels of a step of 0.01 make one
    // whole unit); the start value added in double precision, so large values keep every digit.
    const float change = float(d->dragTotal) * d->dragStep;
    setValue(toInt(double(change) + double(d->dragStartValue)));
}

void KyIntSlider::endSpinnerDrag()
{
}

void KyIntSlider::textChanged(const QString& text)
{
    QString typed = text;
    if (typed.endsWith(QLatin1Char('%')))
        typed.chop(1);
    double number = 0.0;
    if (!KyArithmeticEvaluator::evaluate(typed, number)) {
        updateText();
        return;
    }
    // A typed number is taken as it is, in percent display too.
    setValue(toInt(number));
}

void KyIntSlider::updateText()
{
    if (d->indeterminate) {
        setText(d->indeterminateText);
        return;
    }
    QString text = QString::number(d->value);
    if (d->displayAsPercent)
        text += QLatin1Char('%');
    setText(text);
}
