#pragma once

#include "interface/kyslider.h"

#include <memory>

// The slider through which the interface edits one floating-point number: its range and the
// clamping to it, the step of one nudge and the step per pixel of a spinner drag, the value text
// (plain or as a percentage, with more decimals for smaller values), an indeterminate state that
// shows a text in place of the number, and typed text worked out as arithmetic.
class KYCORE_EXPORT KyFloatSlider : public KySlider
{
    Q_OBJECT
public:
    explicit KyFloatSlider(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyFloatSlider() override;

public slots:
    // Clamped to the range when the slider clamps; emits valueChanged when it stores, which is
    // always while indeterminate.
    void setValue(float value);
    float getValue() const;
    // None of the range setters changes the value; a range with its ends the wrong way round is
    // ignored, setMinMax takes its ends in either order.
    void setMin(float min);
    void setMax(float max);
    void setMinMax(float a, float b);
    float getMin() const;
    float getMax() const;
    void setSensitivity(float sensitivity);
    float getSensitivity() const;
    // The value change per pixel of the current or last spinner drag.
    float getScaleFactor() const;
    void setDisplayAsPercent(bool onOff);
    bool getDisplayAsPercent() const;
    // An empty text keeps the one shown before ("<Multiple>" at first); nothing is emitted.
    void setIndeterminate(bool onOff, const QString& text = QString());
    bool getIndeterminate() const;

    void setPosition(float fraction) override;
    void step(bool positive) override;
    float getPosition() const override;

signals:
    void valueChanged(float value);

protected:
    void startSpinnerDrag(int x) override;
    void dragSpinner(int offset) override;
    void endSpinnerDrag() override;
    void textChanged(const QString& text) override;

private:
    void updateText();

    struct Private;
    std::unique_ptr<Private> d;
};
