#pragma once

#include "kypresetfilteraction.h"

// Saves a materials preset from the menus.
class KyMaterialsFilterAction : public KyPresetFilterAction
{
    Q_OBJECT
public:
    Q_INVOKABLE KyMaterialsFilterAction();
    ~KyMaterialsFilterAction() override;
};
