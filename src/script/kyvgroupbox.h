#pragma once

#include "script/kygroupbox.h"

// The scripts' group box that lays the widgets made in it out one below the other, in one column.
class KYCORE_EXPORT KyVGroupBox : public KyGroupBox
{
    Q_OBJECT
public:
    explicit KyVGroupBox(KyWidget* parent);
    ~KyVGroupBox() override;
};
