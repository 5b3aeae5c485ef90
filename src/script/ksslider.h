#pragma once

#include "script/kywidget.h"

class KySlider;

// What the scripts' three sliders share: the shown text, the label and, for the integer and float
// sliders, the flags of the styled slider they wrap. Each slider declares the properties its
// scripts reach.
class KYCORE_EXPORT KsSlider : public KyWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ getText)
    Q_PROPERTY(bool labelVisible READ isLabelVisible WRITE setLabelVisible)
    Q_PROPERTY(QString label READ getLabel WRITE setLabel)

public:
    ~KsSlider() override;

    QString getText() const;
    bool isLabelVisible() const;
    void setLabelVisible(bool visible);
    QString getLabel() const;
    void setLabel(const QString& label);
    bool isTextEditable() const;
    void setTextEditable(bool editable);
    bool isClamped() const;
    void setClamped(bool clamped);
    bool isTextVisible() const;
    void setTextVisible(bool visible);

signals:
    void editStart();
    void editEnd();

protected:
    explicit KsSlider(KySlider* slider);
    KySlider* getSlider() const;
};
