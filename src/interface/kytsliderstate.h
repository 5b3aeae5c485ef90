#pragma once

#include <QtCore/QString>

#include <algorithm>
#include <cmath>

// What the float and int sliders keep and do alike over their number type: the value and its
// range, the nudge step, the spinner drag's step and its counters, percent display and the
// indeterminate state. The text, the arithmetic of nudges and drags, and the signals stay each
// slider's own.
template <class T>
struct KyTSliderState
{
    explicit KyTSliderState(T nudge) : sensitivity(nudge) {}

    // The value to store, clamped while the slider clamps; false when it is the value stored and
    // the slider is not indeterminate, so that nothing is stored or emitted.
    bool take(T& v, bool clamped)
    {
        if (clamped) {
            if (v < min)
                v = min;
            else if (v > max)
                v = max;
        }
        if (v == value && !indeterminate)
            return false;
        value = v;
        return true;
    }

    // The range setters leave the value alone; each answers whether the range changed. A single
    // end that would not keep min below max is ignored, setMinMax takes its ends in either order.
    bool setMin(T m)
    {
        if (!(m < max) || m == min)
            return false;
        min = m;
        return true;
    }
    bool setMax(T m)
    {
        if (!(m > min) || m == max)
            return false;
        max = m;
        return true;
    }
    bool setMinMax(T a, T b)
    {
        if (a == min && b == max)
            return false;
        if (b > a) {
            min = a;
            max = b;
        } else {
            min = b;
            max = a;
        }
        return true;
    }

    // False when unchanged.
    bool setPercent(bool onOff)
    {
        if (percent == onOff)
            return false;
        percent = onOff;
        return true;
    }
    // An empty text keeps the one there was; false when nothing changed.
    bool setIndeterminate(bool onOff, const QString& text)
    {
        if (onOff == indeterminate && text.isEmpty())
            return false;
        if (!text.isEmpty())
            indeterminateText = text;
        indeterminate = onOff;
        return true;
    }

    // A spinner drag that starts at x of a widget width wide: the step per pixel blends,
    // sine-squared, from a hundredth of the sensitivity at the left end to the whole sensitivity
    // at the right end.
    void startDrag(int x, int width)
    {
        const int w = std::max(1, width);
        const float s = std::sin(float(x) / float(w) * 90.0f * 0.01745329052209854f);
        const float f = s * s;
        const float nudge = float(sensitivity);
        dragStep = nudge / 100.0f * (1.0f - f) + nudge * f;
        dragStartValue = value;
        dragTotal = 0;
        lastDragTotal = 0;
        spinnerPosition = 0.5f;
    }
    // The drag's pixels in all; false when that is where it stood.
    bool dragTo(int total)
    {
        dragTotal = total;
        if (total == lastDragTotal)
            return false;
        lastDragTotal = total;
        return true;
    }

    T value = 0;
    T dragStartValue = 0;
    float dragStep = 1.0f;
    T sensitivity;
    T min = 0;
    T max = 1;
    float spinnerPosition = 0.5f;
    int dragTotal = 0;
    int lastDragTotal = 0;
    bool percent = false;
    bool indeterminate = false;
    QString indeterminateText = QStringLiteral("<Multiple>");
};
