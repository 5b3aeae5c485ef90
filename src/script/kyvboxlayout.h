#pragma once

#include "script/kyboxlayout.h"

// The scripts' box that puts what is added to it one below the other, from top to bottom.
class KYCORE_EXPORT KyVBoxLayout : public KyBoxLayout
{
    Q_OBJECT
public:
    explicit KyVBoxLayout(KyWidget* parent);
    explicit KyVBoxLayout(KyLayout* parent);
    ~KyVBoxLayout() override;
};
