#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

#include <memory>

class QSlider;

// A slider over an integer value in a range, with its value shown as text beside it. Unclamped,
// a value set from code may leave the range; the slider then stays at its nearest end.
class KYCORE_EXPORT KyIntSlider : public QWidget
{
    Q_OBJECT
public:
    explicit KyIntSlider(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyIntSlider() override;

    void setMinMax(int min, int max);
    int getMin() const;
    int getMax() const;
    int getValue() const;
    virtual void setTextVisible(bool visible);
    virtual void setClamped(bool clamped);
    bool isClamped() const;
    QString getText() const;

public slots:
    // Emits valueChanged when the value changes.
    void setValue(int value);

signals:
    void valueChanged(int value);

protected:
    virtual QString formatText(int value) const;
    void updateText();

private:
    void sliderMoved(int value);

    struct Private;
    std::unique_ptr<Private> d;
};
