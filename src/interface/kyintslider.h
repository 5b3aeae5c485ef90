#pragma once

#include "interface/kyslider.h"

#include <memory>

// A slider over an integer value: a range, clamping, a nudge step, a spinner drag whose step per
// pixel grows from the left end of the widget to its right end, percent display, an indeterminate
// text in place of the number, and typed arithmetic. The text is built by a virtual operation, so
// sliders over other kinds of integers (item indexes) show their own text.
class KYCORE_EXPORT KyIntSlider : public KySlider
{
    Q_OBJECT
public:
    explicit KyIntSlider(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyIntSlider() override;

    // A finite number limited to the int range, then truncated toward zero; NaN gives 0.
    static int toInt(double value);

public slots:
    int getValue() const;
    // Applied only when the new end keeps min below max and differs from the old one.
    void setMin(int min);
    void setMax(int max);
    // The two ends in either order; the value is left alone.
    void setMinMax(int min, int max);
    int getMin() const;
    int getMax() const;
    void setSensitivity(int sensitivity);
    int getSensitivity() const;
    // The value change per pixel of the current or last spinner drag, truncated toward zero.
    int getScaleFactor() const;
    void setDisplayAsPercent(bool onOff);
    bool getDisplayAsPercent() const;
    // An empty text keeps the indeterminate text there was ("<Multiple>" at first).
    void setIndeterminate(bool onOff, const QString& text = QString());
    bool getIndeterminate() const;
    QString getIndeterminateText() const;
    // Clamped to the range while the slider is clamped; emits valueChanged whenever it stores,
    // and always while indeterminate.
    void setValue(int value);
    void setPosition(float fraction) override;
    void step(bool positive) override;
    float getPosition() const override;

signals:
    void valueChanged(int value);

protected:
    void startSpinnerDrag(int x) override;
    void dragSpinner(int dx) override;
    void endSpinnerDrag() override;
    void textChanged(const QString& text) override;
    // The indeterminate text, or the number (with "%" in percent display).
    virtual void updateText();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
