#include "interface/kyintslider.h"

#include "interface/kyarithmeticevaluator.h"
#include "interface/kytsliderstate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

// The spinner's indicator stays in the middle: an integer spinner never moves it.
struct KyIntSlider::Private : KyTSliderState<int>
{
    Private() : KyTSliderState(1) {}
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
    if (!d->take(value, isClamped()))
        return;
    updateText();
    emit valueChanged(value);
    repaint();
}

void KyIntSlider::setMin(int min)
{
    if (d->setMin(min))
        update();
}

void KyIntSlider::setMax(int max)
{
    if (d->setMax(max))
        update();
}

void KyIntSlider::setMinMax(int min, int max)
{
    if (d->setMinMax(min, max))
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
    if (d->setPercent(onOff))
        updateText();
}

bool KyIntSlider::getDisplayAsPercent() const
{
    return d->percent;
}

void KyIntSlider::setIndeterminate(bool onOff, const QString& text)
{
    if (d->setIndeterminate(onOff, text))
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
    d->startDrag(x, width());
}

void KyIntSlider::dragSpinner(int dx)
{
    if (!d->dragTo(toInt(double(d->dragTotal) + double(dx))))
        return;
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
    if (d->percent)
        text += QLatin1Char('%');
    setText(text);
}
