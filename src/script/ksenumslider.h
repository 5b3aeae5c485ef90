#pragma once

#include "script/ksslider.h"

class KyEnumSlider;

// The scripts' enumeration slider: an integer slider over named choices, the value being the
// index of the current one.
class KYCORE_EXPORT KsEnumSlider : public KsSlider
{
    Q_OBJECT
    Q_PROPERTY(int value READ getValue WRITE setValue)
    Q_PROPERTY(int count READ getCount)

public:
    explicit KsEnumSlider(KyWidget* parent);
    ~KsEnumSlider() override;

    int getValue() const;
    void setValue(int value);
    int getCount() const;

public slots:
    void clear();
    // The new choice's index.
    int addItem(const QString& label);
    // The choice's name; "" for an index that names none.
    QString getItem(int which) const;

signals:
    void valueChanged(int val);

private:
    KyEnumSlider* slider() const;
};
