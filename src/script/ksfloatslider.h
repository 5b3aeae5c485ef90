#pragma once

#include "script/ksslider.h"

class KyFloatSlider;

// The scripts' float slider, the styled slider of the application's panes. It keeps single
// precision: a number written is rounded to it, a number read widened from it. Every value lives in
// the slider: a new minimum is taken only below the maximum, a new maximum only above the minimum,
// and a clamped slider keeps its value in the range.
class KYCORE_EXPORT KsFloatSlider : public KsSlider
{
    Q_OBJECT
    Q_PROPERTY(double min READ getMin WRITE setMin)
    Q_PROPERTY(double max READ getMax WRITE setMax)
    Q_PROPERTY(double value READ getValue WRITE setValue)
    Q_PROPERTY(bool textEditable READ isTextEditable WRITE setTextEditable)
    Q_PROPERTY(bool clamped READ isClamped WRITE setClamped)
    Q_PROPERTY(bool displayAsPercent READ getDisplayAsPercent WRITE setDisplayAsPercent)
    Q_PROPERTY(bool indeterminate READ isIndeterminate WRITE setIndeterminate)
    Q_PROPERTY(bool textVisible READ isTextVisible WRITE setTextVisible)
    Q_PROPERTY(double sensitivity READ getSensitivity WRITE setSensitivity)

public:
    explicit KsFloatSlider(KyWidget* parent);
    ~KsFloatSlider() override;

    double getMin() const;
    void setMin(double min);
    double getMax() const;
    void setMax(double max);
    double getValue() const;
    void setValue(double value);
    bool getDisplayAsPercent() const;
    void setDisplayAsPercent(bool percent);
    bool isIndeterminate() const;
    // The slider keeps the text it shows in that state.
    void setIndeterminate(bool indeterminate);
    double getSensitivity() const;
    void setSensitivity(double sensitivity);

signals:
    void valueChanged(float val);

private:
    KyFloatSlider* slider() const;
};
