#pragma once

#include "script/kyboxlayout.h"

// The scripts' box that puts what is added to it side by side, from left to right.
class KYCORE_EXPORT KyHBoxLayout : public KyBoxLayout
{
    Q_OBJECT
public:
    explicit KyHBoxLayout(KyWidget* parent);
    explicit KyHBoxLayout(KyLayout* parent);
    ~KyHBoxLayout() override;
};
