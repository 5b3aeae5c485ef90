/*
 * Holds one float and its range, and turns nudges, spinner drags, track positions and typed
 * expressions into calls of setValue, which stores, rewrites the text, emits and repaints. The
 * stored state and the decision whether a change counts lie in KyTSliderState; the methods here
 * redraw or reformat when it reports one. A drag runs through startSpinnerDrag, dragSpinner and
 * endSpinnerDrag, and spinnerPosition rests at 0.5 between drags.
 */
#include "interface/kyfloatslider.h"

#include "interface/kyarithmeticevaluator.h"
#include "interface/kytsliderstate.h"

#include <cfloat>
#include <cmath>
#include <new>

struct KyFloatSlider::Private : KyTSliderState<float>
{
    Private() : KyTSliderState(0.01f) {}
};

KyFloatSlider::KyFloatSlider(QWidget* parent, const char* name)
    : KySlider(parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    updateText();
}

KyFloatSlider::~KyFloatSlider() = default;

void KyFloatSlider::setValue(float value)
{
    if (!d->take(value, isClamped()))
        return;
    // The text is renewed before the signal, so a slot that looks at the slider finds text and
    // value in agreement.
    updateText();
    emit valueChanged(value);
    repaint();
}

float KyFloatSlider::getValue() const
{
    return d->value;
}

void KyFloatSlider::setMin(float min)
{
    if (d->setMin(min))
        update();
}

void KyFloatSlider::setMax(float max)
{
    if (d->setMax(max))
        update();
}

void KyFloatSlider::setMinMax(float a, float b)
{
    if (d->setMinMax(a, b))
        update();
}

float KyFloatSlider::getMin() const
{
    return d->min;
}

float KyFloatSlider::getMax() const
{
    return d->max;
}

void KyFloatSlider::setSensitivity(float sensitivity)
{
    d->sensitivity = sensitivity;
}

float KyFloatSlider::getSensitivity() const
{
    return d->sensitivity;
}

float KyFloatSlider::getScaleFactor() const
{
    return d->dragStep;
}

void KyFloatSlider::setDisplayAsPercent(bool onOff)
{
    if (d->setPercent(onOff))
        updateText();
}

bool KyFloatSlider::getDisplayAsPercent() const
{
    return d->percent;
}

void KyFloatSlider::setIndeterminate(bool onOff, const QString& text)
{
    if (d->setIndeterminate(onOff, text))
        updateText();
}

bool KyFloatSlider::getIndeterminate() const
{
    return d->indeterminate;
}

void KyFloatSlider::setPosition(float fraction)
{
    setValue(d->min + (d->max - d->min) * fraction);
}

float KyFloatSlider::getPosition() const
{
    // Equal ends would divide by zero, so they fall back to the spinner position. A value of 1 in
    // 0 to 4 gives 0.25.
    if (isClamped() && d->max != d->min)
        return (d->value - d->min) / (d->max - d->min);
    return d->spinnerPosition;
}

void KyFloatSlider::step(bool positive)
{
    setValue(positive ? d->value + d->sensitivity : d->value - d->sensitivity);
}

void KyFloatSlider::startSpinnerDrag(int x)
{
    d->startDrag(x, width());
}

void KyFloatSlider::dragSpinner(int offset)
{
    if (!d->dragTo(d->dragTotal + offset))
        return;
    const int t = d->dragTotal;
    // The logarithm keeps long drags on the track: 1 pixel leaves 0.5, 10 pixels give 0.6 and 100
    // give 0.7. Zero has no logarithm and is handled apart.
    if (t < 0)
        d->spinnerPosition = std::max(0.0f, 0.5f - std::log10(float(-t)) / 10.0f);
    else if (t > 0)
        d->spinnerPosition = std::min(1.0f, 0.5f + std::log10(float(t)) / 10.0f);
    else
        d->spinnerPosition = 0.5f;
    // Worked out from the start of the drag, not from the last value, so rounding does not add up.
    // A start of 2 with a step of 0.01 and 50 pixels gives 2.5.
    setValue(float(t) * d->dragStep + d->dragStartValue);
}

void KyFloatSlider::endSpinnerDrag()
{
    d->spinnerPosition = 0.5f;
    if (!isClamped())
        update();
}

void KyFloatSlider::textChanged(const QString& text)
{
    QString expression = text;
    // In percent mode "50" and "50%" both store 0.5.
    if (expression.endsWith(QLatin1Char('%')))
        expression.chop(1);
    double number = 0.0;
    if (KyArithmeticEvaluator::evaluate(expression, number)) {
        if (d->percent)
            number /= 100.0;
        // A number past the float range would store an infinity.
        if (std::fabs(number) <= double(FLT_MAX)) {
            setValue(float(number));
            return;
        }
    }
    // Text that does not evaluate, a number out of range and NaN, which fails the comparison
    // above, all end here: the stored value is shown again.
    updateText();
}

void KyFloatSlider::updateText()
{
    if (d->indeterminate) {
        setText(d->indeterminateText);
        return;
    }
    const float value = d->value;
    const float magnitude = std::fabs(value);
    int decimals = 0;
    if (d->percent) {
        // Smaller values get more decimals: 0.25 shows as 25.0%, 0.005 as 0.50% and 0.0005 as
        // 0.050%.
        if (magnitude >= 0.01f || value == 0.0f)
            decimals = 1;
        else if (magnitude >= 0.001f)
            decimals = 2;
        else
            decimals = 3;
        setText(QString::number(double(value) * 100.0, 'f', decimals) + QLatin1Char('%'));
        return;
    }
    if (magnitude >= 0.1f || value == 0.0f)
        decimals = 2;
    else if (magnitude >= 0.01f)
        decimals = 3;
    else
        decimals = 4;
    setText(QString::number(double(value), 'f', decimals));
}
