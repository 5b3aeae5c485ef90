#pragma once

#include "script/kybutton.h"

// The scripts' radio button; checking one in an exclusive group unchecks the others.
class KYCORE_EXPORT KyRadioButton : public KyButton
{
    Q_OBJECT
    Q_PROPERTY(bool checked READ isChecked WRITE setChecked)

public:
    explicit KyRadioButton(KyWidget* parent);
    ~KyRadioButton() override;

    bool isChecked() const;
    void setChecked(bool checked);
};
