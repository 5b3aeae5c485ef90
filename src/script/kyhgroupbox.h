#pragma once

#include "script/kygroupbox.h"

// The scripts' group box that lays the widgets made in it out side by side, in one row.
class KYCORE_EXPORT KyHGroupBox : public KyGroupBox
{
    Q_OBJECT
public:
    explicit KyHGroupBox(KyWidget* parent);
    ~KyHGroupBox() override;
};
