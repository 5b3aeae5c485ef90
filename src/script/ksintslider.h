#pragma once

#include "script/ksslider.h"

class KyIntSlider;

// The scripts' integer slider, the styled slider of the application's panes. Every value lives in
// the slider: a new minimum is taken only below the maximum, a new maximum only above the minimum,
// and a clamped slider keeps its value in the range.
class KYCORE_EXPORT KsIntSlider : public KsSlider
{
    Q_OBJECT
    Q_PROPERTY(int min READ getMin WRITE setMin)
    Q_PROPERTY(int max READ getMax WRITE setMax)
    Q_PROPERTY(int value READ getValue WRITE setValue)
    Q_PROPERTY(bool textEditable READ isTextEditable WRITE setTextEditable)
    Q_PROPERTY(bool clamped READ isClamped WRITE setClamped)
    Q_PROPERTY(bool displayAsPercent READ getDisplayAsPercent WRITE setDisplayAsPercent)
    Q_PROPERTY(bool indeterminate READ isIndeterminate WRITE setIndeterminate)
    Q_PROPERTY(bool textVisible READ isTextVisible WRITE setTextVisible)
    Q_PROPERTY(int sensitivity READ getSensitivity WRITE setSensitivity)

public:
    explicit KsIntSlider(KyWidget* parent);
    ~KsIntSlider() override;

    int getMin() const;
    void setMin(int min);
    int getMax() const;
    void setMax(int max);
    int getValue() const;
    void setValue(int value);
    bool getDisplayAsPercent() const;
    void setDisplayAsPercent(bool percent);
    bool isIndeterminate() const;
    // The slider keeps the text it shows in that state.
    void setIndeterminate(bool indeterminate);
    int getSensitivity() const;
    void setSensitivity(int sensitivity);

signals:
    void valueChanged(int val);

private:
    KyIntSlider* slider() const;
};
