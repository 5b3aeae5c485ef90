#pragma once

#include "script/kybutton.h"

class QCheckBox;

// The scripts' check box; with a third state it reads checked in its middle state too.
class KYCORE_EXPORT KyCheckBox : public KyButton
{
    Q_OBJECT
    Q_PROPERTY(bool checked READ isChecked WRITE setChecked)
    Q_PROPERTY(bool tristate READ isTristate WRITE setTristate)

public:
    explicit KyCheckBox(KyWidget* parent);
    ~KyCheckBox() override;

    // Not off.
    bool isChecked() const;
    void setChecked(bool checked);
    bool isTristate() const;
    void setTristate(bool tristate);

private:
    QCheckBox* checkBox() const;
};
